/*
 * Forecasts, without sending anything, what a run would do with each row of the list: skip it,
 * refuse it with a reason, or send it by some method with its blocks already rendered for that
 * contact. The forecast fills the run's own members, m_configExecucao and m_blocos, uses the
 * checks a run uses, and empties both members before returning. Rows are judged first, because the
 * pace estimate for several accounts is built on how many of them would be sent.
 */
#include "messaging/execucao/CLEnvioMensagens.h"

#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/configuracao/ConfigEnvio.h"
#include "messaging/documento/DocumentoMensagem.h"
#include "messaging/configuracao/EstimativaRitmo.h"
#include "messaging/numeros/RegrasTelefone.h"
#include "messaging/remetente/RitmoEnvio.h"
#include "messaging/documento/VariacoesMensagem.h"

#include <QLocale>

namespace {
// Every value but the two contact searches falls to the number text. preverEnvio refuses a contact
// that is not a number under exactly those other values, so that text is only given to a numeric
// contact.
QString metodoDe(int tipoEnvio)
{
    switch (tipoEnvio) {
    case ConfigEnvio::SeContatoExistir:
        return QStringLiteral("Pesquisa do contato salvo");
    case ConfigEnvio::TentarLocalizar:
        return QStringLiteral("Pesquisa do contato, senão pelo número");
    default:
        return QStringLiteral("Pelo número (endereço de envio)");
    }
}
} // namespace

// Comes back empty while a run is in progress, because filling m_configExecucao and m_blocos here
// would replace what that run is working from. Past that test there is a single exit, which
// releases both; a new early return would have to release them too.
PrevisaoEnvio CLEnvioMensagens::preverEnvio()
{
    PrevisaoEnvio p;
    // The same copies a run takes at its start; a run in progress keeps its own.
    if (m_emExecucao)
        return p;
    m_configExecucao = m_config.copia();
    m_blocos = BlocosMensagem::ler(documento ? documento() : QString());
    const ConfigEnvio &config = *m_configExecucao;
    const int colWhatsapp = m_negGrid.colunabyNameGetIndice(m_grid, QStringLiteral("whatsapp"));
    // Row 0 holds the titles. With no "whatsapp" column the index is negative, the loop never
    // starts and the forecast has no rows.
    for (int linha = 1; colWhatsapp >= 0 && linha < m_grid.RowCount(); ++linha) {
        PrevisaoLinha l;
        l.linha = linha;
        l.contato = Texto::aparar(m_grid.celula(colWhatsapp, linha));
        const QString status = Texto::aparar(m_negGrid.colunaByNameGetValue(m_grid, QStringLiteral("status"), linha));
        // The first test that matches gives the reason. A blank row leaves through continue and is
        // not appended; a refused row is appended with its motivo.
        if (m_grid.linhaEmBranco(linha)) {
            continue; // no contact: the run does not count it either
        } else if (linhaIgnorada(linha)) {
            l.motivo = QStringLiteral("Status preenchido");
        } else if (!config.deveEnviar(status, celulaCondicao(linha))) {
            l.motivo = QStringLiteral("Fora da condição");
        } else {
            const RegrasTelefone::ContatoPreparado preparado =
                RegrasTelefone::prepararContato(m_grid.celula(colWhatsapp, linha), config.usarCodPais, config.codPais);
            if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::Vazio) {
                l.motivo = QStringLiteral("Contato não definido (vazio)");
            } else if (preparado.situacao == RegrasTelefone::ContatoPreparado::Situacao::SemCodigoPais) {
                l.motivo = QStringLiteral("Sem código de país: o envio pararia nesta linha");
                // Zero means no stop, since contact rows start at 1. Only the first such row is
                // kept: if rows 4 and 9 lack the code, paradaNaLinha stays 4, while the rows after
                // it are still forecast.
                if (p.paradaNaLinha == 0)
                    p.paradaNaLinha = linha;
            } else {
                l.contato = preparado.valor;
                // In the order the run tests them.
                const BlocosMensagem::ProblemaArquivo problema =
                    BlocosMensagem::verificarArquivos(m_blocos, m_negGrid, m_grid, linha, existeArquivo);
                // The do-not-contact reason wins over a file problem already found: such a row
                // shows "Não contatar" and arquivoFaltando is not set for it.
                if (naoContatar(preparado.valor)) {
                    l.motivo = QStringLiteral("Não contatar");
                } else if (problema) {
                    l.motivo = BlocosMensagem::statusDoProblema(problema, linha);
                    l.arquivoFaltando = problema.tipo == BlocosMensagem::ProblemaArquivo::Tipo::NaoEncontrado;
                } else if (config.tipoEnvio != ConfigEnvio::SeContatoExistir && config.tipoEnvio != ConfigEnvio::TentarLocalizar
                           && !RegrasTelefone::EhNumero(preparado.valor)) {
                    l.motivo = QStringLiteral("Nesta configuração o contato precisa ser um número");
                } else {
                    l.metodo = metodoDe(config.tipoEnvio);
                }
            }
        }
        // A row held back only by a missing file still gets its blocks listed, so the user can see
        // which file is marked as not found.
        if (l.enviaria() || l.arquivoFaltando) {
            for (const BlocosMensagem::Bloco &b : std::as_const(m_blocos)) {
                const QString caminho = BlocosMensagem::caminhoDoBloco(b);
                QString arquivo;
                if (!caminho.isEmpty()) {
                    const DocumentoMensagem::ArquivoDaLinha a = DocumentoMensagem::resolverArquivo(m_negGrid, m_grid, caminho, linha);
                    arquivo = a.valido ? a.caminho : QStringLiteral("(nome inválido)");
                    if (a.valido && !existeArquivo(a.caminho))
                        arquivo += QStringLiteral(" [arquivo não encontrado]");
                }
                // Other tags show only their file, with the leading # cut off: "#imagem" becomes
                // "[imagem] " and the path. A block of another tag without a file adds nothing.
                if (b.tag == QLatin1String("#mensagem"))
                    l.blocos << VariacoesMensagem::textoDoContato(m_negGrid, m_grid, b.texto, linha);
                else if (b.tag == QLatin1String("#imagem/mensagem"))
                    l.blocos << QStringLiteral("[imagem] ") + arquivo + QStringLiteral(" — ")
                                    + VariacoesMensagem::textoDoContato(m_negGrid, m_grid, b.texto, linha);
                else if (!arquivo.isEmpty())
                    l.blocos << QStringLiteral("[%1] ").arg(b.tag.mid(1)) + arquivo;
            }
        }
        p.linhas.append(l);
    }
    // Several accounts: which would share the run, and its pace with them together.
    const QList<ContaEnvio> contas = config.contasAtivas();
    if (contas.size() > 1) {
        QList<RitmoEnvio::Regras> regras;
        for (const ContaEnvio &conta : contas) {
            p.contas << conta.nome;
            // The first account takes its pace from the general settings, the others from their
            // own. One entry is added per account, in the order of p.contas.
            regras << (conta.primeira() ? RitmoEnvio::Regras::de(config) : RitmoEnvio::Regras::de(conta));
        }
        const qint64 esperas = EstimativaRitmo::esperasPorContatoMs(m_blocos, config.pausaOperacional().value_or(0.0));
        const EstimativaRitmo::Estimativa e = EstimativaRitmo::estimarContas(regras, p.aEnviar(), esperas);
        const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
        // The Brazilian locale groups thousands with a dot, so 1200 contacts read "1.200".
        p.ritmoDasContas = QStringLiteral("%1 contatos: cerca de %2 com as %3 contas juntas")
                               .arg(brasil.toString(p.aEnviar()), EstimativaRitmo::duracao(e.envioMs))
                               .arg(contas.size());
        if (e.dias > 1)
            p.ritmoDasContas += QStringLiteral(", em %1 dias (limite diário de cada conta)").arg(e.dias);
    }
    // config refers to the object released here, so nothing below may use it.
    m_configExecucao.reset();
    m_blocos.clear();
    return p;
}
