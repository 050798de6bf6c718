#include "extraction/TdtmExtrator.h"

#include "core/Mensagens.h"
#include "core/Navegador.h"
#include "core/Progresso.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/IndiceChave.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/RegrasTelefone.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <algorithm>
#include <array>
#include <string>
#include <qcoro/qcorosignal.h>
#include <string_view>

namespace {
// The characters a run of a number is made of: digits, blank, quote, "(", ")", "-", ".", "=", "_".
constexpr std::array<bool, 128> kCaracteresTelefone = [] {
    std::array<bool, 128> tabela{};
    for (char c : std::string_view("0123456789 \"()-.=_"))
        tabela[static_cast<unsigned char>(c)] = true;
    return tabela;
}();

inline bool caractereTelefone(char16_t c)
{
    return c < 128 && kCaracteresTelefone[c];
}

// Inside the page a run counts only when its formatted form carries a country code ("+"),
// and the number rules give one only to 12 to 14 digits (with any "=" kept among them). Runs
// that cannot reach that are not handed to the rules at all: the result would be dropped.
inline bool podeTerCodigoPais(QStringView aparado)
{
    int contados = 0;
    for (QChar c : aparado) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'=')
            ++contados;
    }
    return contados >= 12 && contados <= 14;
}

// The run without the blanks and control characters at its ends.
QStringView aparar(const std::u16string &token)
{
    return Texto::apararTrecho(QStringView(token.data(), static_cast<qsizetype>(token.size())));
}

inline bool antecessorAceito(char16_t c)
{
    return c == u' ' || c == u'\n' || c == u'\r' || c == u'"' || c == u'(' || c == u'+' || c == u':' || c == u'\'' || c == u'>';
}
} // namespace

TdtmExtrator::TdtmExtrator(Progresso &progresso, Mensagens &mensagens, QObject *parent)
    : QObject(parent), m_progresso(progresso), m_mensagens(mensagens)
{
}

bool TdtmExtrator::podeTerCodigoPaisPublico(const QString &aparado)
{
    return podeTerCodigoPais(aparado);
}

bool TdtmExtrator::ehNumero(const QString &valor)
{
    for (QChar c : valor) {
        const char16_t u = c.unicode();
        if (u == u'(' || u == u')' || u == u'+' || u == u' ' || u == u'-' || u == u'.')
            continue;
        if (u < u'0' || u > u'9')
            return false;
    }
    return true;
}

QString TdtmExtrator::nomeDaExtracao(const QString &resposta)
{
    QString nome = Texto::aparar(resposta);
    nome.replace(QLatin1String("\r\n"), QLatin1String("[enter]"));
    nome.replace(QLatin1Char('\r'), QLatin1String("[enter]"));
    nome.replace(QLatin1Char('\n'), QLatin1String("[enter]"));
    return nome;
}

QString TdtmExtrator::verificar(QStringView aparado) const
{
    return m_verificar ? m_verificar(aparado.toString()) : RegrasTelefone::verificarTelefone(aparado);
}

QString TdtmExtrator::getTelefones(const QString &texto, bool rigoroso)
{
    return getTelefones2(texto, rigoroso);
}

QString TdtmExtrator::getTelefones2(const QString &texto, bool)
{
    const qsizetype n = texto.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(texto.constData());
    // The bar counts thousands of characters: it is stepped once per thousand.
    m_progresso.setProgress(QStringLiteral("Identificando potenciais números de telefone..."), n / 1000 + 1,
                            QStringLiteral("Total de caracteres: ") + Texto::formatarContador(n));
    QString lista;
    int aceitos = 0;
    // A std::u16string keeps its buffer when cleared: a page has hundreds of thousands of runs.
    std::u16string token;
    token.reserve(64);
    // Position p stands for character p-1; position 0 is before the text and is a delimiter.
    auto caractereEm = [d, n](qsizetype posicao) -> char16_t {
        const qsizetype i = posicao - 1;
        return i >= 0 && i < n ? d[i] : char16_t(0);
    };
    auto fecharToken = [&]() {
        if (token.size() >= 9 && token.size() <= 18) {
            const QStringView aparado = aparar(token);
            const bool descartar = aparado.contains(QLatin1Char('_')) || aparado.startsWith(QLatin1Char('='))
                                   || (aparado.size() >= 3 && aparado.at(2) == QLatin1Char('='))
                                   || aparado.startsWith(QLatin1Char('"'));
            if (!descartar && aparado.size() >= 8 && (m_verificar || podeTerCodigoPais(aparado))) {
                const QString numero = verificar(aparado);
                if (numero.contains(QLatin1Char('+'))) {
                    lista += numero;
                    lista += QLatin1Char('\n');
                    ++aceitos;
                }
            }
        }
        token.clear();
    };

    // Position 0 (before the text) is a delimiter: the empty run closes there.
    fecharToken();
    // The bar moves every thousand positions; between its steps the loop does nothing else.
    for (qsizetype bloco = 0; bloco <= n; bloco += 1000) {
        m_progresso.stepProgress(QString(), QStringLiteral("Processados: ") + Texto::formatarContador(bloco),
                                 QStringLiteral("Encontrados: ") + Texto::formatarContador(aceitos));
        const qsizetype fimBloco = std::min(n, bloco + 999);
        for (qsizetype p = std::max<qsizetype>(bloco, 1); p <= fimBloco; ++p) {
            const char16_t c = d[p - 1];
            if (!caractereTelefone(c)) {
                if (!token.empty())
                    fecharToken();
                continue;
            }
            if (token.size() == 1 && !antecessorAceito(caractereEm(p - 2)) && caractereEm(p - 3) != u':')
                continue;
            token.push_back(c);
        }
    }

    if (aceitos == 0) {
        const QStringView aparado = aparar(token);
        if (aparado.size() >= 8) {
            const QString numero = verificar(aparado);
            if (!numero.isEmpty()) {
                lista += numero;
                lista += QLatin1Char('\n');
            }
        }
    }
    return lista;
}

TdtmExtrator::Contagem TdtmExtrator::adicionarTelefones(const QStringList &linhas, const QString &origem,
                                                        const QDate &hoje, TabelaContatos &tabela, CLNegGrid &neg)
{
    Contagem contagem;
    m_progresso.setProgress(QStringLiteral("Adicionando contatos.."), linhas.size(),
                            QStringLiteral("Aguarde, isso pode demorar um pouco..."));
    m_progresso.stepProgress(QStringLiteral("Total: ") + Texto::formatarContador(linhas.size()),
                             QStringLiteral("Encontrados: 0"));
    const QString cadastro = QLocale().toString(hoje, QLocale::ShortFormat);
    IndiceChave indice(tabela, neg, QStringLiteral("whatsapp"));
    const QString chave = QStringLiteral("whatsapp");
    for (const QString &linha : linhas) {
        if (m_progresso.cancelou()) {
            contagem.cancelado = true;
            m_mensagens.mostrarInformacao(QStringLiteral("Extração cancelada"));
            break;
        }
        const bool numero = ehNumero(linha);
        const QString nome = numero ? QString() : linha;
        const QString whatsapp = numero ? linha : QString();
        ++contagem.encontrados;
        if (!indice.contem(whatsapp)) {
            const QList<CLNegGrid::Par> registro{{QStringLiteral("nome"), nome},
                                                 {chave, whatsapp},
                                                 {QStringLiteral("cadastro"), cadastro},
                                                 {QStringLiteral("origem"), origem},
                                                 {QStringLiteral("tipo"), QStringLiteral("contato")}};
            // The index already answered the repeat question; no key is passed again.
            const int antes = tabela.RowCount();
            const bool reaproveitada = antes == 2 && tabela.linhaEmBranco(1);
            neg.registroAdicionar(tabela, registro, QString());
            indice.registrar(reaproveitada ? 1 : tabela.RowCount() - 1);
            tabela.setEditado(true);
            ++contagem.adicionados;
        }
        m_progresso.stepProgress(QString(), QStringLiteral("Encontrados: ") + Texto::formatarContador(contagem.encontrados),
                                 QStringLiteral("Adicionados: ") + Texto::formatarContador(contagem.adicionados));
    }
    m_progresso.ocultar();
    return contagem;
}

QCoro::Task<TdtmExtrator::Contagem> TdtmExtrator::extracaoBrutaTelefones(Navegador &navegador, TabelaContatos *tabela,
                                                                         CLNegGrid &neg, QDate hoje)
{
    // The list may be closed while the page is read; it is looked at again afterwards.
    QPointer<TabelaContatos> lista(tabela);
    QCoreApplication::processEvents();
    const QString origem = nomeDaExtracao(m_mensagens.pedirValor(
        QStringLiteral("Informe um nome de identificação para essa extração, exemplo: \"nome do grupo\""), QString()));
    if (origem.isEmpty()) {
        m_mensagens.mostrarErro(QStringLiteral("Você não definiu um nome para a extração"));
        co_return Contagem{};
    }
    Contagem contagem;
    try {
        m_progresso.setProgress(QStringLiteral("Obtendo o código-fonte dos dados"), 1,
                                QStringLiteral("Aguarde, isso pode demorar um pouco..."));
        m_progresso.stepProgress(QStringLiteral("Aguarde..."));
        const QString fonte = co_await navegador.getFonte(150000, 0);
        const QStringList linhas = getTelefones(fonte, false).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A command that began on the list while the page was read ends before rows are added.
        while (lista && lista->emOperacao()) {
            co_await qCoro(lista.data(), &TabelaContatos::operacaoTerminou);
        }
        if (lista)
            contagem = adicionarTelefones(linhas, origem, hoje, *lista, neg);
    } catch (...) {
        // The rows added so far stay; the command ends without a word.
    }
    m_progresso.ocultar();
    co_return contagem;
}
