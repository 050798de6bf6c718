#include "messaging/numeros/CLAjusteNumeros.h"

#include "lists/OperacaoNaTabela.h"

#include "core/Mensagens.h"
#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/RegrasTelefone.h"

using namespace RegrasTelefone;

namespace {
const QString operacaoCodigoPais = QStringLiteral("Adicionando código de país...");
} // namespace

CLAjusteNumeros::CLAjusteNumeros(CLNegGrid &negGrid, Mensagens &mensagens, Progresso &progresso)
    : m_negGrid(negGrid), m_mensagens(mensagens), m_progresso(progresso)
{
}

CLAjusteNumeros::Alcance CLAjusteNumeros::alcance(const TabelaContatos &aGrid, int coluna)
{
    const int dados = aGrid.RowCount() - 1;
    const Selecao sel = aGrid.selecao();
    // The table always has a current cell: one cell, or cells of other columns, choose nothing.
    const bool naColuna = coluna >= std::min(sel.left, sel.right) && coluna <= std::max(sel.left, sel.right);
    if (!naColuna || sel.umaCelula())
        return {1, dados, true};
    return {std::max(1, std::min(sel.top, sel.bottom)), std::min(dados, std::max(sel.top, sel.bottom)), false};
}

bool CLAjusteNumeros::aplicar(TabelaContatos &aGrid, const QString &operacao,
                              const std::function<QString(const QString &)> &regra, const QString &feito)
{
    const int coluna = getColunaWhatsapp(m_negGrid, aGrid, m_mensagens);
    if (coluna < 0)
        return false;
    const int dados = aGrid.RowCount() - 1;
    const Alcance a = alcance(aGrid, coluna);

    m_progresso.setProgress(operacao, dados, QStringLiteral("Total: ") + Texto::formatarContador(dados));
    int mudados = 0;
    bool interrompido = false;
    {
        OperacaoNaTabela operacao(aGrid);
        for (int linha = a.primeira; linha <= a.ultima; ++linha) {
            if (m_progresso.cancelou()) {
                interrompido = true;
                break;
            }
            const QString antes = aGrid.celula(coluna, linha);
            const QString depois = regra(antes);
            if (depois != antes) {
                aGrid.setCelula(coluna, linha, depois);
                ++mudados;
            }
            m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(linha));
        }
    }
    m_progresso.ocultar();
    if (mudados > 0)
        aGrid.setEditado(true);
    if (interrompido)
        m_mensagens.mostrarInformacao(QStringLiteral("O processamento foi interrompido"));
    else if (!feito.isEmpty())
        m_mensagens.mostrarInformacao(resumo(mudados, feito, a.colunaInteira), 5);
    return true;
}

QString CLAjusteNumeros::resumo(int mudados, const QString &feito, bool colunaInteira)
{
    const QString onde = colunaInteira ? QStringLiteral("em toda a coluna \"whatsapp\"")
                                       : QStringLiteral("nas linhas selecionadas");
    if (mudados == 0)
        return QStringLiteral("Nenhum número precisou mudar ") + onde;
    const QString quantos = mudados == 1 ? QStringLiteral("1 número") : Texto::formatarContador(mudados) + QStringLiteral(" números");
    return QString(feito).replace(QLatin1String("%n"), quantos).replace(QLatin1String("%s"), mudados == 1 ? QString() : QStringLiteral("s"))
           + QLatin1Char(' ') + onde;
}

void CLAjusteNumeros::formatarNumeros(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Formatando números..."), verificarTelefone, QStringLiteral("%n formatado%s"));
}

void CLAjusteNumeros::deixarSoNumeros(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Alterando números..."), GetNumbersFromString,
            QStringLiteral("%n reduzido%s aos dígitos"));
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
    aplicar(aGrid, QStringLiteral("Definindo máscara personalizada..."),
            [&mascara](const QString &valor) { return TelefoneMascara(valor, mascara); },
            QStringLiteral("Máscara aplicada a %n"));
}

void CLAjusteNumeros::adicionarCodigo55(TabelaContatos &aGrid)
{
    aplicar(aGrid, operacaoCodigoPais, [](const QString &valor) { return TelefoneAddCodPais(valor, QStringLiteral("55")); },
            QStringLiteral("Código 55 colocado em %n"));
}

void CLAjusteNumeros::adicionarCodigoPais(TabelaContatos &aGrid)
{
    const QString resposta = Texto::aparar(m_mensagens.pedirValor(
        QStringLiteral("Informe o código de país a ser aplicado (apenas números):"), QStringLiteral("55")));
    if (resposta.isEmpty())
        return;
    if (!EhNumero(resposta)) {
        m_mensagens.mostrarErro(QStringLiteral("O código de país deve ter apenas números (ex: 55)"));
        return;
    }
    aplicar(aGrid, operacaoCodigoPais, [&resposta](const QString &valor) { return TelefoneAddCodPais(valor, resposta); },
            QStringLiteral("Código %1 colocado em %n").arg(resposta));
}

void CLAjusteNumeros::adicionarDigito9(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Adicionando 9º dígito..."), TelefoneAdd9, QStringLiteral("Dígito 9 adicionado a %n"));
}

void CLAjusteNumeros::retirarDigito9(TabelaContatos &aGrid)
{
    aplicar(aGrid, QStringLiteral("Removendo 9º dígito..."), TelefoneRemove9, QStringLiteral("Dígito 9 retirado de %n"));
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
            const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(aGrid, QStringLiteral("status"), linha));
            const QString antes = aGrid.celula(coluna, linha);
            QString depois;
            if (status == QStringLiteral("Validado - com nono dígito"))
                depois = TelefoneAdd9(antes);
            else if (status == QStringLiteral("Validado - sem nono dígito"))
                depois = TelefoneRemove9(antes);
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
