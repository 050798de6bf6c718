/*
 * Scans the C++ sources under two root folders for statements in which a co_await shares its
 * expression with another one or with a short-circuit or conditional operator. The text is first
 * stripped of comments and literals, then cut into pieces at semicolons and braces, and each piece
 * is judged alone. One test proves the scanner on small samples; the other runs it over the real
 * files and lists what it finds.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// The source without its comments and the contents of its string and character literals, so
// that an operator inside a text or a comment is not taken for code.
QString semComentariosNemTextos(const QString &fonte)
{
    QString saida;
    saida.reserve(fonte.size());
    for (qsizetype i = 0; i < fonte.size(); ++i) {
        const QChar c = fonte.at(i);
        const QChar p = i + 1 < fonte.size() ? fonte.at(i + 1) : QChar();
        if (c == QLatin1Char('/') && p == QLatin1Char('/')) {
            while (i < fonte.size() && fonte.at(i) != QLatin1Char('\n'))
                ++i;
            // The loop above stops on the line break and the for then steps past it, so it is put
            // back here to keep the lines apart.
            saida += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && p == QLatin1Char('*')) {
            i = fonte.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0)
                break;
            ++i;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            for (++i; i < fonte.size() && fonte.at(i) != c; ++i) {
                // Skips the escaped character, so the \" inside a string does not end it.
                if (fonte.at(i) == QLatin1Char('\\'))
                    ++i;
            }
            saida += QLatin1String("\"\"");
        } else {
            saida += c;
        }
    }
    return saida;
}

// Statements (and conditions) in which a co_await shares the expression with another co_await or
// with ||, && or ?: — with our compiler and coroutine library the other operands may run before the
// awaited result is in.
QStringList expressoesProibidas(const QString &fonte)
{
    // The cut at ";" splits a for header in three, so "for (int i = 0; co_await a(); ++i) {"
    // leaves the co_await alone in its piece and is allowed.
    static const QRegularExpression separador(QStringLiteral("[;{}]"));
    static const QRegularExpression operador(QStringLiteral("\\|\\||&&|\\?"));
    QStringList achadas;
    for (const QString &trecho : semComentariosNemTextos(fonte).split(separador)) {
        const qsizetype esperas = trecho.count(QLatin1String("co_await"));
        if (esperas == 0)
            continue;
        // "f(co_await a(), co_await b())" has no listed operator and is caught by the count of 2;
        // "co_await a() && pronto" has one co_await and is caught by the operator.
        if (esperas > 1 || operador.match(trecho).hasMatch())
            achadas << trecho.simplified();
    }
    return achadas;
}
} // namespace

TEST(CoAwaitIsolado, reconheceAsFormasProibidas)
{
    const struct
    {
        const char *codigo;
        bool proibida;
    } casos[] = {
        {"if (co_await a() || co_await b()) {", true},
        {"const bool x = co_await a() && pronto;", true},
        {"x = pronto ? co_await a() : 0;", true},
        {"f(co_await a(), co_await b());", true},
        {"bool r = co_await a();\nif (!r)\n    r = co_await b();", false},
        {"if (!co_await a())\n    return;", false},
        {"for (int i = 0; co_await a(); ++i) {", false},
        {"co_await a(); // or co_await b() || c", false},
        {"co_await mostrar(\"a || b ? c\");", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(!expressoesProibidas(QString::fromUtf8(c.codigo)).isEmpty(), c.proibida) << c.codigo;
}

TEST(CoAwaitIsolado, nenhumCoAwaitDivideUmaExpressaoNoCodigo)
{
    int arquivos = 0;
    QStringList achadas;
    for (const char *raiz : {POMBALESTRO_FONTES, POMBALESTRO_ARVORE_TESTES}) {
        QDirIterator it(QString::fromUtf8(raiz), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            if (caminho.endsWith(QStringLiteral("TesteCoAwaitIsolado.cpp")))
                continue;
            QFile f(caminho);
            // An unreadable file ends the test as a failure instead of being passed over.
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
            ++arquivos;
            for (const QString &e : expressoesProibidas(QString::fromUtf8(f.readAll())))
                achadas << caminho + QStringLiteral(": ") + e;
        }
    }
    // With a wrong root the walk finds no files and the list stays empty, which would pass; this
    // minimum makes it fail.
    EXPECT_GT(arquivos, 50);
    EXPECT_TRUE(achadas.isEmpty()) << achadas.join(QLatin1Char('\n')).toStdString();
}
