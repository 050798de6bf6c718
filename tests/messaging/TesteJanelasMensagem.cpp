#include "core/AbortoSilencioso.h"
#include "core/AreaTransferencia.h"
#include "core/RelogioVirtual.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/numeros/GrupoAjusteNumeros.h"
#include "messaging/LogGeral.h"
#include "messaging/PaginaLog.h"
#include "messaging/PaginaMensagem.h"
#include "messaging/documento/TfrmNovaMensagem.h"
#include "messaging/TfrmWhatsBasic.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"
#include "support/ProgressoFalso.h"
#include "support/SeletoresFalsos.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using DocumentoMensagem::TipoBloco;

namespace {
// Each test gets a fresh page whose dialogs answer from the lists below; an empty list stands for
// the user cancelling, so a test fills only what it needs.
class PaginaMensagemTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pagina.escolha.getFileSave = [this](const QString &pasta, const QString &proposto, const QString &ext) {
            pastasPedidas.append(pasta);
            propostos.append(proposto);
            EXPECT_EQ(ext, QStringLiteral(".txt"));
            return nomesSalvar.isEmpty() ? QString() : nomesSalvar.takeFirst();
        };
        pagina.escolha.getFileSelect = [this](const QString &pasta, const QString &padrao) {
            pastasPedidas.append(pasta);
            EXPECT_EQ(padrao, QStringLiteral("*.*"));
            return nomesAbrir.isEmpty() ? QString() : nomesAbrir.takeFirst();
        };
        // The type comes from the button pressed and overwrites the one queued, so a document with
        // the right tags proves that each button asks for its own kind of block.
        pagina.pedirBloco = [this](TipoBloco tipo) -> std::optional<PaginaMensagem::Bloco> {
            if (blocos.isEmpty())
                return std::nullopt;
            PaginaMensagem::Bloco b = blocos.takeFirst();
            b.tipo = tipo;
            return b;
        };
    }

    // Members are built in this order and pagina takes mensagens, area and the folders in its
    // constructor, so it must stay below them.
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    AreaTransferenciaMemoria area;
    PaginaMensagem pagina{mensagens, area, pastas.pastas()};
    QStringList nomesSalvar, nomesAbrir, pastasPedidas, propostos;
    QList<PaginaMensagem::Bloco> blocos;
};
} // namespace

// In the sender window on half of a 1366-pixel laptop screen, every command of the page shows its
// whole caption, inside the page.
TEST_F(PaginaMensagemTeste, legendasDosBotoesCabemInteiras)
{
    pagina.resize(670, 600);
    pagina.show();
    QCoreApplication::processEvents();
    EXPECT_LE(pagina.minimumSizeHint().width(), 670);
    const QList<QToolButton *> botoes = pagina.findChildren<QToolButton *>();
    // Stops here if the buttons are not found, since the loop would pass on an empty list.
    ASSERT_GE(botoes.size(), 9);
    for (const QToolButton *b : botoes) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_LE(b->geometry().right(), pagina.width()) << b->text().toStdString();
    }
}

TEST_F(PaginaMensagemTeste, blocosDoDialogoVaoParaODocumento)
{
    // Each entry is type, file path, text. All say Mensagem because the fixture replaces the type.
    blocos = {{TipoBloco::Mensagem, QString(), QStringLiteral("Olá {nome}")},
              {TipoBloco::Mensagem, QStringLiteral("c:\\a.jpg"), QString()},
              {TipoBloco::Mensagem, QStringLiteral("c:\\b.png"), QStringLiteral("Legenda")},
              {TipoBloco::Mensagem, QStringLiteral("c:\\doc.pdf"), QString()}};
    pagina.btnMensagem->click();
    pagina.btnImagem->click();
    pagina.btnImagemMensagem->click();
    pagina.btnArquivo->click();
    pagina.btnMensagem->click(); // the dialog closed without inserting
    EXPECT_EQ(pagina.documento(), QStringLiteral("#mensagem\nOlá {nome}\n\n#imagem\nc:\\a.jpg\n\n#imagem/mensagem\n"
                                                 "c:\\b.png\nLegenda\n\n#arquivo\nc:\\doc.pdf"));
    EXPECT_TRUE(pagina.gEditouMensagem);
    // The count includes the blank lines between blocks: 3 + 3 + 4 + 2 = 12. The fifth click found
    // the list empty and added nothing.
    EXPECT_EQ(pagina.lbLinhas->text(), QStringLiteral("Linhas: 12"));
    EXPECT_EQ(pagina.lbEditou->text(), QStringLiteral("Editou: Sim"));
    EXPECT_TRUE(pagina.btnSalvarMensagem->isEnabled());
}

TEST_F(PaginaMensagemTeste, salvarEAbrirDeVolta)
{
    pagina.setDocumento(QStringLiteral("#mensagem\nOlá José"));
    const QString caminho = pastas.noAtual(QStringLiteral("dados/mensagens/promo.txt"));
    nomesSalvar = {caminho};
    // click() does nothing on a disabled button, so this also requires setDocumento to have left
    // saving enabled.
    pagina.btnSalvarMensagem->click();
    EXPECT_EQ(pastasPedidas.last(), pastas.noAtual(QStringLiteral("dados/mensagens")));
    // Saved as UTF-8 with a byte order mark, and the editor's \n becomes \r\n.
    EXPECT_EQ(lerArquivo(caminho), QByteArray("\xEF\xBB\xBF#mensagem\r\nOl\xC3\xA1 Jos\xC3\xA9"));
    EXPECT_EQ(pagina.gMensagemFile, caminho);
    EXPECT_FALSE(pagina.gEditouMensagem);
    EXPECT_FALSE(pagina.btnSalvarMensagem->isEnabled());
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Mensagem salva!"));
    EXPECT_EQ(pagina.lbArquivo->text(), QStringLiteral("Arquivo: ") + caminho);

    // Saving again over the same name asks first; "Não" keeps the file.
    pagina.mmoMensagem->appendPlainText(QStringLiteral("mais"));
    nomesSalvar = {caminho};
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    pagina.btnSalvarMensagemClick();
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O arquivo já existe. Deseja sobrepor?"));
    EXPECT_EQ(propostos.last(), caminho);
    EXPECT_EQ(lerArquivo(caminho), QByteArray("\xEF\xBB\xBF#mensagem\r\nOl\xC3\xA1 Jos\xC3\xA9"));

    // Opening over an edited document asks; a Windows file arrives intact.
    const QString ansi = pastas.noAtual(QStringLiteral("ansi.txt"));
    // The bytes E7 E3 followed by a plain o are not valid UTF-8, so they must be read as
    // Windows-1252 ç and ã; \r\n must become \n.
    escreverArquivo(ansi, QByteArray("#mensagem\r\nA\xE7\xE3o"));
    nomesAbrir = {ansi};
    // The refused save left the document marked as edited, so opening asks. Here Sim means discard
    // the changes.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    pagina.btnAbrirMensagem->click();
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("As alterações desta mensagem serão perdidas. Deseja continuar?"));
    EXPECT_EQ(pagina.documento(), QStringLiteral("#mensagem\nAção"));
    EXPECT_EQ(pagina.gMensagemFile, ansi);
    EXPECT_FALSE(pagina.gEditouMensagem);
}

TEST_F(PaginaMensagemTeste, abrirAlgoQueNaoEMensagemNaoPerdeNada)
{
    pagina.setDocumento(QStringLiteral("#mensagem\nOi"));
    // An unedited page opens a file without the question about losing changes, so no answer is
    // queued.
    pagina.gEditouMensagem = false;
    const QString binario = pastas.noAtual(QStringLiteral("foto.jpg"));
    // The explicit length 11 keeps the embedded zero bytes, at which a plain C string would end.
    escreverArquivo(binario, QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));
    // Three attempts in order: a binary file, a file that does not exist, and a cancelled choice.
    // The first two show the error; the third must add no box.
    nomesAbrir = {binario, pastas.noAtual(QStringLiteral("sumiu.txt")), QString()};
    for (int i = 0; i < 2; ++i) {
        pagina.btnAbrirMensagemClick();
        EXPECT_EQ(mensagens.ultimo(), QStringLiteral("É preciso selecionar um arquivo texto válido"));
    }
    const qsizetype caixas = mensagens.caixas.size();
    pagina.btnAbrirMensagemClick();
    EXPECT_EQ(mensagens.caixas.size(), caixas);
    EXPECT_EQ(pagina.documento(), QStringLiteral("#mensagem\nOi"));
}

TEST_F(PaginaMensagemTeste, zerarMensagens)
{
    const QString caminho = pastas.noAtual(QStringLiteral("m.txt"));
    pagina.setDocumento(QStringLiteral("#mensagem\nOi"));
    nomesSalvar = {caminho};
    pagina.btnSalvarMensagemClick();
    pagina.mmoMensagem->appendPlainText(QStringLiteral("editado"));

    // "Sim": save first and keep the text.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    // Two answers in order: save before clearing, then overwrite, since m.txt already exists from
    // the first save.
    mensagens.respostas.enqueue(ResultadoModal::Sim);
    nomesSalvar = {caminho};
    pagina.btnZerarMensagem->click();
    EXPECT_TRUE(mensagens.textos().contains(QStringLiteral("As alterações na mensagem serão perdidas. Deseja salvar antes?")));
    EXPECT_EQ(pagina.documento(), QStringLiteral("#mensagem\nOi\neditado"));
    EXPECT_EQ(lerArquivo(caminho), QByteArray("\xEF\xBB\xBF#mensagem\r\nOi\r\neditado"));

    // The click above only saved. Nothing is unsaved now, so this one clears the text and also
    // forgets the file name.
    pagina.btnZerarMensagemClick();
    EXPECT_EQ(pagina.documento(), QString());
    EXPECT_EQ(pagina.gMensagemFile, QString());
    EXPECT_FALSE(pagina.gEditouMensagem);
}

TEST_F(PaginaMensagemTeste, colarDoWhatsappECampoPersonalizado)
{
    pagina.setDocumento(QStringLiteral("#mensagem\nantigo"));
    area.setTexto(QString());
    pagina.btnColarWhatsapp->click();
    EXPECT_EQ(pagina.documento(), QStringLiteral("#mensagem\nantigo"));
    // Mixes \r\n, \r and \n; each becomes a single \n, and the pasted text replaces the whole
    // document.
    area.setTexto(QStringLiteral("#mensagem\r\nLinha 1\rLinha 2\nLinha 3"));
    pagina.btnColarWhatsapp->click();
    EXPECT_EQ(pagina.documento(), QStringLiteral("#mensagem\nLinha 1\nLinha 2\nLinha 3"));

    pagina.btnCampoPersonalizado->click();
    EXPECT_EQ(mensagens.caixas.last().tipo, TipoMensagem::Ajuda);
    EXPECT_TRUE(mensagens.ultimo().endsWith(QStringLiteral("exemplo: \\n\\nOlá {nome}. Seu e-mail é {email}...")));
}

TEST_F(PaginaMensagemTeste, verificarMensagemSemTagCancelaEMostraAPagina)
{
    bool pediuPagina = false;
    QObject::connect(&pagina, &PaginaMensagem::mostrarPagina, [&pediuPagina]() { pediuPagina = true; });
    pagina.setDocumento(QStringLiteral("Olá {nome}"));
    // A text with no tag line must show the warning, emit mostrarPagina and throw, which stops
    // whoever called the check.
    EXPECT_THROW(pagina.verificarMensagem(), AbortoSilencioso);
    EXPECT_TRUE(pediuPagina);
    EXPECT_EQ(mensagens.ultimo(), DocumentoMensagem::textoSemTag());
    // A tag line alone is enough to pass, even with no text under it.
    pagina.setDocumento(QStringLiteral("#msg_fantasma"));
    EXPECT_NO_THROW(pagina.verificarMensagem());
}

TEST(PaginaLog, salvarDuasVezesPerguntaAntesDeSobrepor)
{
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    RelogioVirtual relogio(QDateTime(QDate(2026, 2, 1), QTime(10, 0, 0)));
    LogGeral log(relogio);
    SeletoresFalsos seletores;
    PaginaLog pagina(log, mensagens, seletores, pastas.pastas());
    const QString caminho = pastas.noAtual(QStringLiteral("dados/logs/envio.txt"));
    // One name for each save; the second finds the file already there and triggers the overwrite
    // question.
    seletores.nomesSalvar.enqueue(caminho);
    seletores.nomesSalvar.enqueue(caminho);
    log.setLogGeral(QStringLiteral("Processo iniciado"), CorLog::Preto);
    log.setLogGeral(QStringLiteral("Erro fatal: É necessário definir o código de país"), CorLog::Erro);
    pagina.btnSalvarLog->click();
    // The program's own save-name window, in the logs' folder, with no name proposed.
    EXPECT_EQ(seletores.ultimaPastaSalvar, pastas.noAtual(QStringLiteral("dados/logs")));
    EXPECT_TRUE(seletores.ultimoArquivoProposto.isEmpty());
    EXPECT_EQ(seletores.ultimaExtensao, QStringLiteral(".txt"));
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O log foi salvo com sucesso!"));
    EXPECT_EQ(mensagens.caixas.last().tempoSeg, 2);
    const QByteArray salvo = lerArquivo(caminho);
    // The text fits Windows-1252, so it is written one byte per letter with no byte order mark: C9
    // is É, F3 is ó. The literal is split after \xF3 because d is a hex digit and would join the
    // escape.
    EXPECT_EQ(salvo, QByteArray("01/02/2026 10:00:00 - Processo iniciado\r\n"
                                "01/02/2026 10:00:00 - Erro fatal: \xC9 necess\xE1rio definir o c\xF3""digo de pa\xEDs\r\n"));

    log.setLogGeral(QStringLiteral("mais uma"), CorLog::Sucesso);
    mensagens.respostas.enqueue(ResultadoModal::Nao);
    pagina.btnSalvarLogClick();
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("O arquivo já existe. Deseja sobrepor?"));
    EXPECT_EQ(lerArquivo(caminho), salvo);

    pagina.btnZerarLog->click();
    EXPECT_EQ(pagina.lstLog->model()->rowCount(), 0);
}

TEST(PaginaLog, umArquivoQueNaoPodeSerGravadoVaiParaOTratadorDeFalhas)
{
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    RelogioVirtual relogio;
    LogGeral log(relogio);
    SeletoresFalsos seletores;
    PaginaLog pagina(log, mensagens, seletores, pastas.pastas());
    seletores.nomesSalvar.enqueue(pastas.noAtual(QStringLiteral("nao-existe/log.txt")));
    log.setLogGeral(QStringLiteral("linha"), CorLog::Preto);
    // The handler is called directly because Qt does not support exceptions passing through its
    // signal delivery, which click() would use. The failure must reach the caller, lose no entry
    // and show no box here.
    EXPECT_THROW(pagina.btnSalvarLogClick(), Falha);
    EXPECT_EQ(log.rowCount(), 1);
    EXPECT_TRUE(mensagens.caixas.isEmpty());
}

TEST(TfrmNovaMensagem, mostraAsPartesDeCadaBlocoEExigeOCaminho)
{
    MensagensFalsas mensagens;
    TfrmNovaMensagem janela(mensagens);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Mensagem"));
    // Which fields each block type shows. The same dialog is prepared again for each case, so a
    // field hidden by one must come back when a later one needs it.
    const struct
    {
        TipoBloco tipo;
        bool texto, imagem, arquivo;
    } casos[] = {{TipoBloco::Mensagem, true, false, false},
                 {TipoBloco::Imagem, false, true, false},
                 {TipoBloco::ImagemMensagem, true, true, false},
                 {TipoBloco::Arquivo, false, false, true}};
    for (const auto &c : casos) {
        janela.preparar(c.tipo);
        // isVisibleTo tells whether the field would show if the dialog did; isVisible would be
        // false throughout, as the dialog is never opened.
        EXPECT_EQ(janela.mmoTexto->isVisibleTo(&janela), c.texto);
        EXPECT_EQ(janela.edtImagem->isVisibleTo(&janela), c.imagem);
        EXPECT_EQ(janela.edtArquivo->isVisibleTo(&janela), c.arquivo);
    }

    janela.preparar(TipoBloco::ImagemMensagem);
    janela.escolherArquivo = [](const QString &filtro) {
        EXPECT_TRUE(filtro.contains(QStringLiteral("*.jpeg")));
        return QStringLiteral("/fotos/promo.png");
    };
    janela.btnInserir->click();
    // Rejected is also the result of a dialog nobody has closed, so the message below is what
    // shows that the insert was refused.
    EXPECT_EQ(janela.result(), QDialog::Rejected);
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Informe a imagem que será enviada"));
    janela.btnImagem->click();
    janela.mmoTexto->setPlainText(QStringLiteral("Legenda"));
    janela.btnInserir->click();
    EXPECT_EQ(janela.result(), QDialog::Accepted);
    EXPECT_EQ(janela.arquivo(), QStringLiteral("/fotos/promo.png"));
    EXPECT_EQ(janela.texto(), QStringLiteral("Legenda"));
}

TEST(GrupoAjusteNumeros, osBotoesAjustamALista)
{
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    ProgressoFalso progresso;
    CLNegGrid neg(mensagens, seletores);
    TabelaContatos t;
    t.substituirTudo(1, {{"whatsapp"}, {"551187654321"}, {"11 8765-4321"}});
    // Column 0, rows 1 to 2: the two numbers, without the title in row 0.
    t.setSelecao(Selecao{0, 1, 0, 2});
    GrupoAjusteNumeros grupo(neg, mensagens, progresso, t);
    int avisos = 0;
    QObject::connect(&grupo, &GrupoAjusteNumeros::listaAlterada, [&avisos]() { ++avisos; });
    EXPECT_EQ(grupo.title(), QStringLiteral("Ajuste nos números"));
    grupo.btnAdicionar9->click();
    // The 9 goes in after the area code, with or without the country code: 55 11 8765-4321 becomes
    // 5511987654321. Punctuation is dropped.
    EXPECT_EQ(t.coluna(0), (QStringList{"whatsapp", "5511987654321", "11987654321"}));
    grupo.btnFormatarNumero->click();
    EXPECT_EQ(t.coluna(0), (QStringList{"whatsapp", "+55 (11) 98765-4321", "(11) 98765-4321"}));
    // One notice per button click, not one per changed cell.
    EXPECT_EQ(avisos, 2);
}

TEST(TfrmWhatsBasic, paginasDeMensagemELog)
{
    PastasTemporarias pastas;
    MensagensFalsas mensagens;
    SeletoresFalsos seletores;
    AreaTransferenciaMemoria area;
    RelogioVirtual relogio;
    ProgressoFalso progresso;
    TfrmWhatsBasic janela(mensagens, seletores, progresso, area, relogio, pastas.pastas());
    janela.setLogGeral(QStringLiteral("Cliente desconectado"), CorLog::Desconectado);
    const QModelIndex primeira = janela.pgLog->lstLog->model()->index(0, 0);
    EXPECT_TRUE(primeira.data().toString().endsWith(QStringLiteral(" - Cliente desconectado")));
    EXPECT_EQ(primeira.data(Qt::ForegroundRole).value<QColor>(), QColor(252, 108, 3));

    // Starts on another tab so that the switch made by the failed check can be seen.
    janela.pgEnvio->setCurrentWidget(janela.tsLista);
    EXPECT_THROW(janela.verificarMensagem(), AbortoSilencioso);
    EXPECT_EQ(janela.pgEnvio->currentWidget(), janela.tsMensagem);
    EXPECT_EQ(janela.mmoMensagem, janela.pgMensagem->mmoMensagem);

    // The hint line shows the long hint of the control under the mouse.
    QStatusTipEvent dica(QStringLiteral("Abrir uma mensagem salva"));
    // Qt offers a status tip event to the widget and then to its parents until one accepts it, so
    // it can travel from the button up to the window.
    QCoreApplication::sendEvent(janela.pgMensagem->btnAbrirMensagem, &dica);
    EXPECT_EQ(janela.lbDica->text(), QStringLiteral("Abrir uma mensagem salva"));
}
