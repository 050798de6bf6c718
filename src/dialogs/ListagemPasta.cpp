/*
 * Lists a folder and sorts the result without touching a window. listar reads the names, passes
 * files through aceita and builds the display texts; ordenar then rearranges that list through
 * antes. Entries keep both the shown text and the real date, so dates sort by time, while sizes
 * are parsed back from their text.
 */
#include "dialogs/ListagemPasta.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace {
const QStringList extensoesImagem = {QStringLiteral(".png"), QStringLiteral(".jpg"), QStringLiteral(".jpeg"),
                                     QStringLiteral(".gif"), QStringLiteral(".bmp"), QStringLiteral(".webp")};

// The dot stays in the result, to match patterns such as ".txt": "a.tar.gz" gives ".gz", and a
// name without a dot gives an empty text.
QString extensao(const QString &nome)
{
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    return ponto < 0 ? QString() : nome.mid(ponto);
}

// -1, 0 or 1 for two texts compared without regard to case.
int compararTexto(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Strips " KB" so that "9 KB" sorts before "12 KB", which a text comparison would reverse. `lidos`
// turns false when either text is not a number, and the result must then be ignored.
int compararNumero(const EntradaArquivo &a, const EntradaArquivo &b, bool &lidos)
{
    QString ta = a.tamanho, tb = b.tamanho;
    bool okA = false, okB = false;
    const qint64 na = ta.remove(QStringLiteral(" KB")).toLongLong(&okA);
    const qint64 nb = tb.remove(QStringLiteral(" KB")).toLongLong(&okB);
    lidos = okA && okB;
    return na < nb ? -1 : (na > nb ? 1 : 0);
}
} // namespace

QStringList ListagemPasta::padroes()
{
    return {QStringLiteral("*.*"), QStringLiteral(".txt"), QStringLiteral(".csv"), QStringLiteral(".pdf"),
            QStringLiteral(".zip"), QStringLiteral("imagens")};
}

bool ListagemPasta::aceita(const QString &nome, const QString &padrao, const QString &filtro)
{
    if (!padrao.isEmpty() && padrao != QLatin1String("*.*")) {
        const QString ext = extensao(nome);
        if (padrao == QLatin1String("imagens")) {
            if (!extensoesImagem.contains(ext, Qt::CaseInsensitive))
                return false;
        } else if (QString::compare(ext, padrao, Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    return filtro.isEmpty() || nome.contains(filtro, Qt::CaseInsensitive);
}

// Integer division drops the remainder: 1999 bytes give "1 KB" and 2000 give "2 KB".
QString ListagemPasta::textoTamanho(qint64 bytes)
{
    const qint64 kb = std::max<qint64>(bytes / 1000, 1);
    return QString::number(kb) + QStringLiteral(" KB");
}

QList<EntradaArquivo> ListagemPasta::listar(const QString &pasta, const QString &padrao, const QString &filtro)
{
    QList<EntradaArquivo> pastas;
    QList<EntradaArquivo> arquivos;
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList nomes;
    while (it.hasNext()) {
        it.next();
        nomes.append(it.fileName());
    }
    // The same order on every run, whatever order the disk gives.
    nomes.sort(Qt::CaseInsensitive);
    for (const QString &nome : nomes) {
        const QFileInfo info(QDir(pasta).filePath(nome));
        EntradaArquivo e;
        e.nome = nome;
        if (info.isDir()) {
            e.pasta = true;
            e.tamanho = QStringLiteral("0 KB");
            // Folders skip both the pattern and the name filter, so navigation stays possible
            // while filtering. Prepending reverses their order: a, b, c end up as c, b, a.
            pastas.prepend(e);
            continue;
        }
        if (!aceita(nome, padrao, filtro))
            continue;
        e.modificado = info.lastModified();
        e.data = e.modificado.isValid() ? local.toString(e.modificado.date(), QStringLiteral("dd/MM/yyyy")) : QString();
        // A file whose size cannot be read shows 1 KB.
        e.tamanho = textoTamanho(info.exists() ? info.size() : 0);
        arquivos.append(e);
    }
    return pastas + arquivos;
}

bool ListagemPasta::antes(const EntradaArquivo &a, const EntradaArquivo &b, int coluna, bool desc)
{
    int c = 0;
    if (coluna == UltimaAlteracao && a.modificado.isValid() && b.modificado.isValid()) {
        c = a.modificado < b.modificado ? -1 : (b.modificado < a.modificado ? 1 : 0);
    } else if (coluna == Tamanho) {
        bool lidos = false;
        c = compararNumero(a, b, lidos);
        if (!lidos)
            c = compararTexto(a.tamanho, b.tamanho);
    } else if (coluna == UltimaAlteracao) {
        // A folder has no date: the texts are compared instead.
        c = compararTexto(a.data, b.data);
    } else {
        c = compararTexto(a.nome, b.nome);
    }
    // Descending tests c > 0 rather than negating the ascending result: equal entries must give
    // false both ways, or the ordering breaks what std::stable_sort requires.
    return desc ? c > 0 : c < 0;
}

void ListagemPasta::ordenar(QList<EntradaArquivo> &entradas, int coluna, bool desc)
{
    std::stable_sort(entradas.begin(), entradas.end(), [coluna, desc](const EntradaArquivo &a, const EntradaArquivo &b) {
        return antes(a, b, coluna, desc);
    });
}
