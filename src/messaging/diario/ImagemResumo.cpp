/*
 * Lays out, paints and stores the picture of one run's summary. geometria turns the counts into
 * bar rectangles and the picture's full size, desenhar paints texts and bars at those places, and
 * gravarPng puts a finished image on disk. Layout and painting are apart but rest on the same
 * constants and conditions, so a row added in one has to be added in the other.
 */
#include "messaging/diario/ImagemResumo.h"

#include "core/ArquivosPrivados.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>
#include <cmath>
#include <sys/stat.h>

using Categoria = ResumoExecucao::Categoria;

namespace {
constexpr int largura = 720;
constexpr int margem = 16;
constexpr int alturaCabecalho = 96;
constexpr int alturaLinha = 28;
constexpr int alturaBarra = 20;
constexpr int larguraRotulo = 230;
constexpr int larguraNumero = 70;
constexpr int alturaRodape = 40;

QString hora(const QDateTime &quando)
{
    return quando.isValid() ? quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QStringLiteral("-");
}

QString nomeArquivo(const QString &caminho)
{
    return caminho.isEmpty() ? QStringLiteral("(sem arquivo)") : QFileInfo(caminho).fileName();
}
} // namespace

namespace ImagemResumo {

QColor corDa(Categoria categoria)
{
    // No default label, so a compiler that checks enum switches can point out a category added
    // later; the gray after the switch answers whatever no case names.
    switch (categoria) {
    case Categoria::Enviado:
    case Categoria::Valido: return QColor(0x2e, 0x9d, 0x4f);
    case Categoria::Invalido:
    case Categoria::Falha:
    case Categoria::ArquivoAusente: return QColor(0xc6, 0x28, 0x28);
    case Categoria::Bloqueado:
    case Categoria::Interrompido:
    case Categoria::NaoConfirmado: return QColor(0xef, 0x8a, 0x17);
    case Categoria::NaoContatar: return QColor(0x5b, 0x6b, 0xc0);
    case Categoria::ConferidaEnviada: return QColor(0x8a, 0xb4, 0x9a);
    case Categoria::ConferidaEntregue: return QColor(0x4f, 0xa8, 0x6b);
    case Categoria::ConferidaLida: return QColor(0x1f, 0x8a, 0xc9);
    case Categoria::Respondeu: return QColor(0x2e, 0x9d, 0x4f);
    case Categoria::PediuParaSair: return QColor(0xc6, 0x28, 0x28);
    case Categoria::ConferidaNaoEncontrada: return QColor(0x8a, 0x8a, 0x8a);
    case Categoria::NaoLocalizado:
    case Categoria::Vazio:
    case Categoria::Indefinido:
    case Categoria::Outro: return QColor(0x8a, 0x8a, 0x8a);
    }
    return Qt::gray;
}

Geometria geometria(const ResumoExecucao &resumo)
{
    Geometria g;
    int maior = 0;
    for (int c : resumo.contagens)
        maior = std::max(maior, c);
    // Across a row, bars start at 16 + 230 = 246 and get 720 - 246 - 70 - 16 = 388 pixels, which
    // leaves the longest bar's count its 70.
    const int xBarra = margem + larguraRotulo;
    const int areaBarra = largura - xBarra - larguraNumero - margem;
    int y = alturaCabecalho;
    for (int c = 0; c < ResumoExecucao::numeroCategorias; ++c) {
        const int n = resumo.contagens[c];
        // A check shows its funnel whole, a step nobody reached included.
        const bool funil = resumo.respostas && ResumoExecucao::daConferencia(Categoria(c))
                        && Categoria(c) != Categoria::ConferidaNaoEncontrada;
        if (n <= 0 && !funil)
            continue;
        // Scaled against the largest count, which fills the 388 pixels: beside a count of 200, one
        // of 50 gets 97. A tiny share (1 of 1000 rounds to 0) still shows as 2 pixels. Testing n
        // first keeps the division away from a zero maior, since a positive n makes maior
        // positive.
        const int w = n <= 0 ? 0 : std::max(2, int(std::lround(double(areaBarra) * n / maior)));
        g.barras.append({Categoria(c), QRect(xBarra, y + (alturaLinha - alturaBarra) / 2, w, alturaBarra)});
        y += alturaLinha;
    }
    if (g.barras.isEmpty())
        y += alturaLinha;
    // A run shared by several accounts: one more line, what each served.
    if (!resumo.porConta.isEmpty())
        y += alturaLinha;
    // Three bars and no accounts give a height of 96 + 3 * 28 + 40 = 220.
    g.tamanho = QSize(largura, y + alturaRodape);
    return g;
}

QImage desenhar(const ResumoExecucao &resumo, const QString &situacao)
{
    const Geometria g = geometria(resumo);
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QImage imagem(g.tamanho, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is painted.
    imagem.fill(Qt::white);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont fonte = p.font();
    fonte.setPixelSize(13);
    QFont titulo = fonte;
    titulo.setPixelSize(17);
    titulo.setBold(true);
    const int larguraTexto = largura - 2 * margem;

    p.setPen(QColor(0x20, 0x20, 0x20));
    p.setFont(titulo);
    p.drawText(QRect(margem, 10, larguraTexto, 24), Qt::AlignLeft | Qt::AlignVCenter,
               resumo.respostas   ? QStringLiteral("Resumo da verificação de respostas")
               : resumo.validacao ? QStringLiteral("Resumo da validação")
                                  : QStringLiteral("Resumo do envio"));
    p.setFont(fonte);
    const QFontMetrics medida(fonte);
    QString origem = QStringLiteral("Lista: ") + nomeArquivo(resumo.lista);
    if (!resumo.validacao)
        origem += QStringLiteral("   Mensagem: ") + nomeArquivo(resumo.documento);
    p.drawText(QRect(margem, 36, larguraTexto, 18), Qt::AlignLeft | Qt::AlignVCenter,
               medida.elidedText(origem, Qt::ElideMiddle, larguraTexto));
    p.drawText(QRect(margem, 54, larguraTexto, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Início: %1   Fim: %2").arg(hora(resumo.inicio), hora(resumo.fim)));
    // contatosPorHora gives 0 for a run without a measurable length; the dash keeps that from
    // reading as a pace of zero.
    const QString ritmo = resumo.duracaoSegundos() > 0
                              ? br.toString(resumo.contatosPorHora(), 'f', 0) + QStringLiteral(" contatos por hora")
                              : QStringLiteral("- contatos por hora");
    p.drawText(QRect(margem, 72, larguraTexto, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Duração: %1   %2").arg(resumo.textoDuracao(), ritmo));

    for (const auto &[categoria, barra] : g.barras) {
        // The text's row is worked back from the bar's middle. For a row at y the bar spans y + 4
        // to y + 23, its integer center is y + 13, and the text row starts at y - 1, one pixel
        // above the layout's row.
        const QRect linha(margem, barra.center().y() - alturaLinha / 2, larguraRotulo - 8, alturaLinha);
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(linha, Qt::AlignRight | Qt::AlignVCenter,
                   medida.elidedText(ResumoExecucao::nomeDaCategoria(categoria), Qt::ElideRight, linha.width()));
        if (barra.width() > 0)
            p.fillRect(barra, corDa(categoria));
        // QRect::right() is the last pixel inside, so the count stands 5 pixels after the bar. A
        // bar without width has right() at 245, and its count lands at 251.
        p.drawText(QRect(barra.right() + 6, linha.top(), larguraNumero + 200, alturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                   br.toString(resumo.contagem(categoria)));
    }
    if (g.barras.isEmpty())
        p.drawText(QRect(margem, alturaCabecalho, larguraTexto, alturaLinha), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Nenhum contato teve resultado nesta execução"));

    // Measured from the bottom up: it falls in the extra line geometria adds under this same
    // condition, just above the footer.
    if (!resumo.porConta.isEmpty()) {
        p.setPen(QColor(0x20, 0x20, 0x20));
        p.drawText(QRect(margem, g.tamanho.height() - alturaRodape - alturaLinha, larguraTexto, alturaLinha),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   medida.elidedText(QStringLiteral("Por conta: ") + resumo.textoContas(), Qt::ElideRight, larguraTexto));
    }
    const QString fim = !situacao.isEmpty() ? situacao
                        : resumo.terminou   ? QStringLiteral("Encerrado")
                                            : QStringLiteral("Não terminou: o programa fechou ou parou no meio");
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.drawText(QRect(margem, g.tamanho.height() - alturaRodape + 8, larguraTexto, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Total: %1 contato(s)   %2").arg(br.toString(resumo.total()), fim));
    p.end();
    return imagem;
}

bool gravarPng(const QImage &imagem, const QString &caminho)
{
    if (!ArquivosPrivados::criarPasta(QFileInfo(caminho).absolutePath()))
        return false;
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Private before the first byte: it names the user's list.
    if (::fchmod(f.handle(), S_IRUSR | S_IWUSR) != 0 || !imagem.save(&f, "PNG"))
        return false;
    // Until the commit the bytes are in a temporary file; the returns above drop it and leave an
    // earlier picture at this path as it was.
    return f.commit();
}

} // namespace ImagemResumo
