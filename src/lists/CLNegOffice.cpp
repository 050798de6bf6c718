#include "lists/CLNegOffice.h"

#include "core/ArquivoTexto.h"
#include "core/LocaleNumericoC.h"
#include "core/Mensagens.h"
#include "core/Progresso.h"
#include "core/RestosTemporarios.h"
#include "core/Texto.h"
#include "lists/DestinoExportacao.h"
#include "lists/TabelaContatos.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSaveFile>
#include <QStorageInfo>
#include <QUrl>
#include <optional>
#include <vector>
#include <xlsxwriter.h>

namespace {
// A write that failed says what failed and where; a missing program is told apart from it.
QString naoGravou(const QString &pasta, const QString &motivo)
{
    // Both values go in one arg() call, so a folder name that itself contains "%2" is not taken
    // for the place of the reason.
    return QStringLiteral("Não foi possível gravar a planilha em %1: %2").arg(QDir::toNativeSeparators(pasta), motivo);
}

// Hides the progress display on leaving the scope, whether the rows ran out, the user cancelled or
// something threw.
struct FecharProgresso
{
    Progresso &progresso;
    ~FecharProgresso() { progresso.ocultar(); }
};
} // namespace

CLNegOffice::CLNegOffice(Mensagens &mensagens, Progresso &progresso, Pastas pastas)
    : abrir([](const QString &arquivo) { return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); }),
      abrirPasta([](const QString &pasta) { QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)); }), m_mensagens(mensagens),
      m_progresso(progresso), m_pastas(std::move(pastas))
{
}

QString CLNegOffice::exportGridToExcel(TabelaContatos &grid)
{
    // The name and the folder first, before any work: nothing is lost by a cancel there.
    const QString inicio = DestinoExportacao::pastaInicial(m_pastas);
    const QString proposto = DestinoExportacao::propostaEm(inicio, QStringLiteral(".xlsx"));
    QString arquivo = proposto;
    if (pedirArquivo) {
        arquivo = pedirArquivo(inicio, proposto);
        if (arquivo.isEmpty())
            return QString();
        arquivo = DestinoExportacao::comExtensao(arquivo, {QStringLiteral(".xlsx")});
        if (QFileInfo::exists(arquivo) && !m_mensagens.confirmar(QStringLiteral("O arquivo já existe. Deseja sobrepor?")))
            return QString();
    }
    const QString destino = QFileInfo(arquivo).absolutePath();
    // The workbook is assembled in a private folder of the program's own and then written in one
    // step, so a full disk never leaves half a workbook under the user's name, and a crash leaves
    // nothing in the user's folders (what it leaves here is cleared at the next start).
    const QString pasta = m_pastas.exportacoes();
    QDir().mkpath(pasta);
    QTemporaryDir temporaria(RestosTemporarios::modelo(pasta, RestosTemporarios::prefixoExportacao));
    if (!temporaria.isValid()) {
        m_mensagens.mostrarErro(naoGravou(pasta, temporaria.errorString()));
        return QString();
    }
    const QByteArray montagem = QFile::encodeName(temporaria.filePath(QStringLiteral("planilha.xlsx")));
    const QByteArray pastaTemp = QFile::encodeName(temporaria.path());
    // The writer formats margins and widths with the C library: in the C way, whatever the
    // user's locale ("0.7", never "0,7", which no spreadsheet program reads).
    std::optional<LocaleNumericoC> numerosEmC;
    numerosEmC.emplace();
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE; // rows go to disk as they are written
    opcoes.tmpdir = const_cast<char *>(pastaTemp.constData());
    lxw_workbook *livro = workbook_new_opt(montagem.constData(), &opcoes);
    lxw_worksheet *planilha = livro ? workbook_add_worksheet(livro, nomePlanilha) : nullptr;
    if (!planilha) {
        if (livro)
            workbook_close(livro);
        numerosEmC.reset();
        m_mensagens.mostrarErro(naoGravou(pasta, QStringLiteral("a planilha não pôde ser montada")));
        return QString();
    }
    lxw_format *borda = workbook_add_format(livro);
    format_set_border(borda, LXW_BORDER_THIN);
    // A cell that holds line breaks shows them on lines of their own.
    lxw_format *bordaQuebra = workbook_add_format(livro);
    format_set_border(bordaQuebra, LXW_BORDER_THIN);
    format_set_text_wrap(bordaQuebra);
    lxw_format *cabecalho = workbook_add_format(livro);
    format_set_border(cabecalho, LXW_BORDER_THIN);
    format_set_bold(cabecalho);
    format_set_pattern(cabecalho, LXW_PATTERN_SOLID);
    format_set_bg_color(cabecalho, 0xF4F4F4);

    bool cancelado = false;
    qint64 cortadas = 0;
    const int linhas = std::min(grid.RowCount(), limiteLinhas);
    const int colunas = grid.ColCount();
    std::vector<int> larguras(static_cast<size_t>(colunas), 0);
    {
        FecharProgresso fechar{m_progresso};
        m_progresso.setProgress(QStringLiteral("Exportando para o Excel..."), grid.RowCount(),
                                QStringLiteral("Total de linhas: ") + QString::number(grid.RowCount()));
        for (int r = 0; r < linhas; ++r) {
            for (int c = 0; c < colunas; ++c) {
                QString texto = grid.celula(c, r);
                texto.replace(QLatin1String("\r\n"), QLatin1String(" "));
                // A line break of the list is a line break of the cell (what a spreadsheet writes).
                const bool quebra = texto.contains(Texto::marcaEnter);
                if (quebra)
                    texto.replace(Texto::marcaEnter, QLatin1String("\n"));
                if (texto.size() > limiteCelula) {
                    int corte = limiteCelula;
                    if (texto.at(corte - 1).isHighSurrogate())
                        --corte;
                    texto.truncate(corte);
                    ++cortadas;
                }
                // A cell with line breaks is as wide as its longest line.
                qsizetype largura = 0;
                for (const QStringView parte : QStringView(texto).tokenize(u'\n'))
                    largura = std::max(largura, parte.size());
                larguras[static_cast<size_t>(c)] = std::max(larguras[static_cast<size_t>(c)], static_cast<int>(largura));
                worksheet_write_string(planilha, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), texto.toUtf8().constData(),
                                       r == 0 ? cabecalho : quebra ? bordaQuebra : borda);
            }
            m_progresso.stepProgress(QString(), QStringLiteral("Processadas: ") + QString::number(r));
            if (m_progresso.cancelou()) {
                cancelado = true;
                break;
            }
        }
        for (int c = 0; c < colunas; ++c) {
            // Column widths are counted in characters; Excel takes at most 255.
            const double largura = std::min(larguras[static_cast<size_t>(c)] + 2, 255);
            worksheet_set_column(planilha, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), std::max(largura, 8.43), nullptr);
        }
    }
    const lxw_error erro = workbook_close(livro);
    numerosEmC.reset();
    if (erro != LXW_NO_ERROR) {
        m_mensagens.mostrarErro(naoGravou(pasta, QString::fromUtf8(lxw_strerror(erro))));
        return QString();
    }
    QFile montado(temporaria.filePath(QStringLiteral("planilha.xlsx")));
    if (!montado.open(QIODevice::ReadOnly)) {
        m_mensagens.mostrarErro(naoGravou(pasta, montado.errorString()));
        return QString();
    }
    const QByteArray bytes = montado.readAll();
    QSaveFile saida(arquivo);
    // Unbuffered, so that a full disk fails the write itself and never a commit that reports success.
    const bool gravou = saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && saida.write(bytes) == bytes.size();
    if (!gravou || !saida.commit()) {
        const QString motivo = QStorageInfo(destino).bytesAvailable() < bytes.size() ? QStringLiteral("o disco está cheio")
                                                                                     : saida.errorString();
        saida.cancelWriting();
        m_mensagens.mostrarErro(naoGravou(destino, motivo));
        return QString();
    }
    if (pedirArquivo)
        DestinoExportacao::lembrarPasta(m_pastas, arquivo);
    const bool aberta = abrir && abrir(arquivo);
    if (cortadas > 0)
        m_mensagens.mostrarAviso(QStringLiteral("%1 célula(s) tinham mais de 32.767 caracteres, o máximo que o Excel guarda em uma "
                                                "célula, e foram cortadas nesse limite.")
                                     .arg(cortadas));
    if (grid.RowCount() > limiteLinhas && !cancelado)
        m_mensagens.mostrarAviso(QStringLiteral("A planilha guarda no máximo 1.048.576 linhas; as linhas seguintes não foram exportadas."));
    if (cancelado)
        m_mensagens.mostrarErro(QStringLiteral("O processamento foi interrompido"));
    // The last word names the file and offers its folder.
    DestinoExportacao::concluir(m_mensagens, abrirPasta, QStringLiteral("Planilha gravada em"), arquivo,
                                aberta ? QString()
                                       : QStringLiteral("Nenhum programa de planilhas deste computador abriu o arquivo: instale um "
                                                        "ou abra-o por outro computador."));
    return arquivo;
}
