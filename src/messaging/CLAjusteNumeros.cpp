/*
 * Rewrites the phone numbers of a contact table in place, one rule per command. Most commands only
 * choose a rule, asking the user for a mask or a country code where one is needed, and hand it to
 * aplicar, which finds the number column, walks the selected rows and reports progress.
 * usarFormaValidada goes its own way: it walks the whole list and picks the rule for each row from
 * the status that a validation run wrote. The table is marked as edited only when a cell really
 * changed.
 */
#include "messaging/CLAjusteNumeros.h"

#include "lists/OperacaoNaTabela.h"

#include "core/Mensagens.h"
#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/RegrasTelefone.h"

using namespace RegrasTelefone;

namespace {
const QString operacaoCodigoPais = QStringLiteral("Adicionando código de país...");
} // namespace

CLAjusteNumeros::CLAjusteNumeros(CLNegGrid &negGrid, Mensagens &mensagens, Progresso &progresso)
    : m_negGrid(negGrid), m_mensagens(mensagens), m_progresso(progresso)
{
}

bool CLAjusteNumeros::aplicar(TabelaContatos &aGrid, const QString &operacao,
                              const std::function<QString(const QString &)> &regra)
{
    const int coluna = getColunaWhatsapp(m_negGrid, aGrid, m_mensagens);
    if (coluna < 0)
        return false;
    const int dados = aGrid.RowCount() - 1;
    const Selecao sel = aGrid.selecao();
    // Row 0 holds the headings, so the range starts at 1 at the lowest, and a selection dragged
    // upwards is put in order. Top 7 and bottom 3 give rows 3 to 7; in a table with headings only,
    // dados is 0 and the loop from 1 to 0 does nothing.
    const int primeira = std::max(1, std::min(sel.top, sel.bottom));
    const int ultima = std::min(dados, std::max(sel.top, sel.bottom));

    m_progresso.setProgress(operacao, dados, QStringLiteral("Total: ") + Texto::formatarContador(dados));
    bool mudou = false;
    {
        // The guard lives for this block only, so it ends before the progress is hidden, after a
        // cancel too. Its name hides the text parameter, which was used just above.
        OperacaoNaTabela operacao(aGrid);
        for (int linha = primeira; linha <= ultima; ++linha) {
            // Rows changed before a cancel stay changed, and mudou still marks the table as
            // edited.
            if (m_progresso.cancelou()) {
                m_mensagens.mostrarInformacao(QStringLiteral("O processamento foi interrompido"));
                break;
            }
            const QString antes = aGrid.celula(coluna, linha);
            const QString depois = regra(antes);
            if (depois != antes) {
                aGrid.setCelula(coluna, linha, depois);
                mudou = true;
            }
            m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(linha));
        }
    }
    m_progresso.ocultar();
    if (mudou)
        aGrid.setEditado(true);
    return true;
}

void CLAjusteNumeros::formatarNumeros(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Formatando números..."), verificarTelefone);
}

void CLAjusteNumeros::deixarSoNumeros(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Alterando números..."), GetNumbersFromString);
}

void CLAjusteNumeros::mascaraPersonalizada(TabelaContatos &aGrid)
{
    const QString mascara =
        m_mensagens.pedirValor(QStringLiteral("Defina a máscara que quer usar"), QStringLiteral("+XX (XX) XXXXX-XXXX"));
    if (mascara.isEmpty())
        return;
    // Without a placeholder every number would just be glued to the end of the mask.
    if (!mascara.contains(QLatin1Char('X'), Qt::CaseInsensitive)) {
        m_mensagens.mostrarErro(QStringLiteral(
            "A máscara precisa ter um X no lugar de cada dígito do número (ex: +XX (XX) XXXXX-XXXX)"));
        return;
    }
    // The mask is captured by reference, which holds because aplicar calls the rule only before it
    // returns.
    aplicar(aGrid, QStringLiteral("Definindo máscara personalizada..."),
            [&mascara](const QString &valor) { return TelefoneMascara(valor, mascara); });
}

void CLAjusteNumeros::adicionarCodigo55(TabelaContatos &aGrid)
{
    aplicar(aGrid, operacaoCodigoPais, [](const QString &valor) { return TelefoneAddCodPais(valor, QStringLiteral("55")); });
}

void CLAjusteNumeros::adicionarCodigoPais(TabelaContatos &aGrid)
{
    const QString resposta = Texto::aparar(m_mensagens.pedirValor(
        QStringLiteral("Informe o código de país a ser aplicado (apenas números):"), QStringLiteral("55")));
    if (resposta.isEmpty())
        return;
    // The answer was trimmed first, so " 55 " passes as "55", while "+55" is turned down with a
    // message and no row is touched.
    if (!EhNumero(resposta)) {
        m_mensagens.mostrarErro(QStringLiteral("O código de país deve ter apenas números (ex: 55)"));
        return;
    }
    aplicar(aGrid, operacaoCodigoPais, [&resposta](const QString &valor) { return TelefoneAddCodPais(valor, resposta); });
}

void CLAjusteNumeros::adicionarDigito9(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Adicionando 9º dígito..."), TelefoneAdd9);
}

void CLAjusteNumeros::retirarDigito9(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Removendo 9º dígito..."), TelefoneRemove9);
}

void CLAjusteNumeros::usarFormaValidada(TabelaContatos &aGrid)
{
    const int coluna = getColunaWhatsapp(m_negGrid, aGrid, m_mensagens);
    if (coluna < 0)
        return;
    int trocados = 0;
    {
        OperacaoNaTabela operacao(aGrid);
        for (int linha = 1; linha < aGrid.RowCount(); ++linha) {
            // These texts must match, letter for letter, the ones
            // CLEnvioMensagens::processarLinhas writes when only the other form of a number has an
            // account.
            const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(aGrid, QStringLiteral("status"), linha));
            const QString antes = aGrid.celula(coluna, linha);
            QString depois;
            if (status == QStringLiteral("Validado - com nono dígito"))
                depois = TelefoneAdd9(antes);
            else if (status == QStringLiteral("Validado - sem nono dígito"))
                depois = TelefoneRemove9(antes);
            // For a row with another status depois is still empty, and this test keeps its number
            // from being wiped. A number already in the right form is not counted.
            if (!depois.isEmpty() && depois != antes) {
                aGrid.setCelula(coluna, linha, depois);
                ++trocados;
            }
        }
    }
    if (trocados > 0)
        aGrid.setEditado(true);
    m_mensagens.mostrarInformacao(trocados > 0 ? QStringLiteral("%1 número(s) agora na forma que tem conta de Whatsapp").arg(trocados)
                                               : QStringLiteral("Nenhum número validado em outra forma foi encontrado"),
                                  3);
}
