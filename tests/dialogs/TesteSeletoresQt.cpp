/*
 * Drives the file, save and column choosers without a modal loop. Each test installs a function in
 * `seletores.executar`, which receives the prepared dialog, checks it, acts as the user would and
 * returns the dialog's result; the selector then turns the dialog's state into the value the
 * caller gets. The file chooser is one form reused across calls, so tests also look at what a call
 * leaves in it. Searching depends on a virtual clock, which the tests advance by hand.
 */
#include "core/RelogioVirtual.h"
#include "dialogs/SeletoresQt.h"
#include "dialogs/TfrmFileSelect.h"
#include "dialogs/TfrmGetColuna.h"
#include "dialogs/TfrmSalvarFile.h"
#include "support/ImpressaoQt.h"
#include "support/MensagensFalsas.h"
#include "support/PastasTemporarias.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Gives each test a folder of four files and one subfolder, with a fresh form and selector.
class Escolhas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pasta = dir.path() + QStringLiteral("/listas");
        const QDateTime base(QDate(2026, 3, 1), QTime(10, 0));
        int i = 0;
        // Each file is one day newer than the one before it, so a.txt is the oldest and d.csv the
        // newest. The date is set once the content is in place.
        for (const char *nome : {"a.txt", "b.txt", "Clientes.txt", "d.csv"}) {
            const QString caminho = pasta + QLatin1Char('/') + QString::fromLatin1(nome);
            escreverArquivo(caminho, "x");
            QFile f(caminho);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(base.addDays(i++), QFileDevice::FileModificationTime);
        }
        QDir(pasta).mkdir(QStringLiteral("velhas"));
        escreverArquivo(pasta + QStringLiteral("/velhas/v.txt"), "v");
    }

    // Finds a row by the exact name in the first column. The result is null when the row is not
    // listed, and callers use it directly, so they must ask for a name that is shown.
    QTreeWidgetItem *item(const QString &nome) const
    {
        const auto achados = frm.lvArquivos->findItems(nome, Qt::MatchExactly, 0);
        return achados.isEmpty() ? nullptr : achados.first();
    }

    // Names are read from the widget from top to bottom, so comparisons cover the order on screen
    // as well as the content.
    QStringList listados() const
    {
        QStringList saida;
        for (int i = 0; i < frm.lvArquivos->topLevelItemCount(); ++i)
            saida.append(frm.lvArquivos->topLevelItem(i)->text(0));
        return saida;
    }

    // Declaration order matters: the form is built from the clock and the messages, and the
    // selector from the form, so each must exist before the one that uses it.
    QTemporaryDir dir;
    QString pasta;
    RelogioVirtual relogio;
    MensagensFalsas mensagens;
    TfrmFileSelect frm{relogio, mensagens};
    SeletoresQt seletores{frm};
};
} // namespace

TEST_F(Escolhas, arquivosMaisNovosPrimeiroEVariosMarcados)
{
    seletores.executar = [this](QDialog &) {
        // Sorted by date in descending order, the subfolder goes last because it has no date to
        // compare.
        EXPECT_EQ(listados(), (QStringList{"d.csv", "Clientes.txt", "b.txt", "a.txt", "velhas"}));
        EXPECT_EQ(frm.edtPath->text(), pasta + QLatin1Char('/'));
        // The panel naming the single chosen file is hidden when several may be ticked. Folders
        // get no tick box, so they cannot be part of the result.
        EXPECT_FALSE(frm.pnSelecionado->isVisibleTo(&frm));
        EXPECT_FALSE(item(QStringLiteral("velhas"))->data(0, Qt::CheckStateRole).isValid());
        item(QStringLiteral("a.txt"))->setCheckState(0, Qt::Checked);
        item(QStringLiteral("Clientes.txt"))->setCheckState(0, Qt::Checked);
        return int(QDialog::Accepted);
    };
    // Paths are joined by line breaks in list order, not in the order ticked: a.txt was ticked
    // first but Clientes.txt is newer and stands above it.
    EXPECT_EQ(seletores.getFileSelect(pasta, QStringLiteral("*.*"), QString(), true, true),
              pasta + QStringLiteral("/Clientes.txt\n") + pasta + QStringLiteral("/a.txt"));
    EXPECT_EQ(frm.SortedColumn, 1);
    EXPECT_TRUE(frm.Descending);
}

TEST_F(Escolhas, umArquivoPelaSelecaoECancelar)
{
    seletores.executar = [this](QDialog &) {
        EXPECT_TRUE(frm.pnSelecionado->isVisibleTo(&frm));
        // Selecting a folder leaves the name field empty; only a file fills it.
        frm.lvArquivos->setCurrentItem(item(QStringLiteral("velhas")));
        EXPECT_TRUE(frm.edtSelecionado->text().isEmpty());
        frm.lvArquivos->setCurrentItem(item(QStringLiteral("b.txt")));
        EXPECT_EQ(frm.edtSelecionado->text(), QStringLiteral("b.txt"));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(seletores.getFileSelect(pasta, QStringLiteral(".txt"), QString(), false, true), pasta + QStringLiteral("/b.txt"));
    EXPECT_EQ(frm.cmbPadrao->currentText(), QStringLiteral(".txt"));

    // Cancelling gives an empty string, even though the form was last used to choose b.txt.
    seletores.executar = [](QDialog &) { return int(QDialog::Rejected); };
    EXPECT_EQ(seletores.getFileSelect(pasta, QStringLiteral("*.*"), QString(), false, true), QString());
}

// With several allowed and no box ticked, OK takes the file the user clicked.
TEST_F(Escolhas, variosSemMarcaLevamOArquivoClicado)
{
    seletores.executar = [this](QDialog &) {
        // The form must be shown for its rows to have a real position to click. The click lands 40
        // pixels right of the row's centre, away from the tick box at its left.
        frm.show();
        QTreeWidgetItem *b = item(QStringLiteral("b.txt"));
        const QRect linha = frm.lvArquivos->visualItemRect(b);
        QTest::mouseClick(frm.lvArquivos->viewport(), Qt::LeftButton, {}, QPoint(linha.center().x() + 40, linha.center().y()));
        EXPECT_EQ(frm.lvArquivos->currentItem(), b);
        // Clearing the tick explicitly keeps the test on the no-tick path, whatever the click did
        // to the box.
        b->setCheckState(0, Qt::Unchecked);
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(seletores.getFileSelect(pasta, QStringLiteral("*.*"), QString(), true, true), pasta + QStringLiteral("/b.txt"));

    // A folder highlighted is no file to open.
    seletores.executar = [this](QDialog &) {
        frm.lvArquivos->setCurrentItem(item(QStringLiteral("velhas")));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(seletores.getFileSelect(pasta, QStringLiteral("*.*"), QString(), true, true), QString());
}

TEST_F(Escolhas, abrirDeOutroLocalDevolveOCaminhoCompleto)
{
    const QString fora = dir.path() + QStringLiteral("/outro/lista.csv");
    escreverArquivo(fora, "x");
    // Stands in for the system's file chooser. The button click itself ends the dialog, so the
    // handler passes on the result the form already holds.
    frm.escolherArquivoExterno = [fora](TfrmFileSelect &) { return fora; };
    seletores.executar = [this](QDialog &) {
        frm.btnOutroLocal->click();
        return frm.result();
    };
    // The file lies outside the listed folder, so its path must come back whole and not be joined
    // to `pasta`. The form's copy is cleared afterwards, so it cannot leak into the next call.
    EXPECT_EQ(seletores.getFileSelect(pasta, QStringLiteral("*.*"), QString(), true, true), fora);
    EXPECT_TRUE(frm.gArquivo.isEmpty());
}

TEST_F(Escolhas, buscaEsperaMeioSegundoEMostraCaixas)
{
    frm.gMultiSelect = false;
    frm.exibirArquivos(pasta, QStringLiteral("*.*"), QString(), false);
    frm.edtBusca->setText(QStringLiteral("cli"));
    frm.buscaDigitada();
    // The first wait is dropped at 300 ms. After 499 ms more, 799 in total, the list still has all
    // five rows; the search runs one millisecond later, exactly 500 after the last key.
    relogio.avancar(300);
    frm.buscaDigitada(); // another key restarts the wait
    relogio.avancar(499);
    EXPECT_EQ(listados().size(), 5);
    relogio.avancar(1);
    // The search filters files only, so the folder stays. The new rows have tick boxes although
    // `gMultiSelect` remains false.
    EXPECT_EQ(listados(), (QStringList{"velhas", "Clientes.txt"}));
    EXPECT_TRUE(item(QStringLiteral("Clientes.txt"))->data(0, Qt::CheckStateRole).isValid());
    EXPECT_FALSE(frm.gMultiSelect);
    EXPECT_EQ(frm.gFiltro, QStringLiteral("cli"));
}

TEST_F(Escolhas, navegarETitulosDasColunas)
{
    frm.exibirArquivos(pasta, QStringLiteral("*.*"), QString(), false);
    // By ascending date the undated folder comes first. By name it is sorted among the files, so
    // folders hold no fixed place once a title is clicked.
    frm.colunaClicada(1);
    EXPECT_EQ(listados(), (QStringList{"velhas", "a.txt", "b.txt", "Clientes.txt", "d.csv"}));
    frm.colunaClicada(0);
    EXPECT_EQ(listados(), (QStringList{"a.txt", "b.txt", "Clientes.txt", "d.csv", "velhas"}));
    // A second click on the same title reverses the order, while moving to another column starts
    // again in ascending order.
    frm.colunaClicada(0);
    EXPECT_EQ(listados().first(), QStringLiteral("velhas"));
    EXPECT_TRUE(frm.Descending);
    frm.colunaClicada(2);
    EXPECT_FALSE(frm.Descending);

    // Emitting the signal stands for a double click. Entering a folder and going up both leave
    // `gPath` with a closing slash.
    emit frm.lvArquivos->itemDoubleClicked(item(QStringLiteral("velhas")), 0);
    EXPECT_EQ(frm.gPath, pasta + QStringLiteral("/velhas/"));
    EXPECT_EQ(listados(), QStringList{"v.txt"});
    frm.subirPasta();
    EXPECT_EQ(frm.gPath, pasta + QLatin1Char('/'));

    frm.edtPath->setText(pasta + QStringLiteral("/nao-existe"));
    frm.abrirDigitada();
    EXPECT_EQ(mensagens.ultimo(), QStringLiteral("Assim fica meio difícil... É necessário colocar um caminho de pasta válido"));
}

TEST_F(Escolhas, janelaDeSalvar)
{
    // The cast holds because `getFileSave` runs this kind of window. The folder gains a closing
    // slash and the typed name, having no extension, gains the default one: "lista" becomes
    // lista.txt.
    seletores.executar = [](QDialog &d) {
        auto &janela = static_cast<TfrmSalvarFile &>(d);
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Salvar..."));
        EXPECT_EQ(janela.lbPasta->text(), QStringLiteral("/dados/listas/"));
        EXPECT_TRUE(janela.edtNome->text().isEmpty());
        janela.edtNome->setText(QStringLiteral("lista"));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(seletores.getFileSave(QStringLiteral("/dados/listas"), QString(), QStringLiteral(".txt")),
              QStringLiteral("/dados/listas/lista.txt"));

    // A suggested full path wins over the folder argument: /x/y/ is shown, not /dados. Choosing
    // another place only refills the folder and name, leaving the user to confirm, and a name
    // already ending in .txt gets no second extension.
    seletores.executar = [](QDialog &d) {
        auto &janela = static_cast<TfrmSalvarFile &>(d);
        EXPECT_EQ(janela.lbPasta->text(), QStringLiteral("/x/y/"));
        EXPECT_EQ(janela.edtNome->text(), QStringLiteral("antiga.txt"));
        janela.escolherOutroLocal = [](TfrmSalvarFile &) { return QStringLiteral("/z/nova.txt"); };
        janela.btnOutroLocal->click();
        EXPECT_EQ(janela.lbPasta->text(), QStringLiteral("/z/"));
        EXPECT_EQ(janela.edtNome->text(), QStringLiteral("nova.txt"));
        EXPECT_EQ(janela.result(), 0); // still open
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(seletores.getFileSave(QStringLiteral("/dados"), QStringLiteral("/x/y/antiga.txt"), QStringLiteral(".txt")),
              QStringLiteral("/z/nova.txt"));

    // A typed name counts for nothing once the window is cancelled.
    seletores.executar = [](QDialog &d) {
        static_cast<TfrmSalvarFile &>(d).edtNome->setText(QStringLiteral("x"));
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(seletores.getFileSave(QStringLiteral("/dados"), QString(), QStringLiteral(".txt")), QString());
}

TEST_F(Escolhas, escolherColuna)
{
    // The column index passed in is preselected and the index chosen is returned. Cancelling gives
    // -1, because 0 is a valid column.
    seletores.executar = [](QDialog &d) {
        auto &janela = static_cast<TfrmGetColuna &>(d);
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Selecionar uma coluna"));
        EXPECT_EQ(janela.lbTitulo->text(), QStringLiteral("Copiar coluna:"));
        EXPECT_EQ(janela.cmbColunas->count(), 3);
        EXPECT_EQ(janela.cmbColunas->currentIndex(), 1);
        EXPECT_FALSE(janela.cmbColunas->isEditable());
        janela.cmbColunas->setCurrentIndex(2);
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(seletores.selecionarColuna(QStringLiteral("Copiar coluna:"), {"nome", "whatsapp", "status"}, 1), 2);
    seletores.executar = [](QDialog &) { return int(QDialog::Rejected); };
    EXPECT_EQ(seletores.selecionarColuna(QStringLiteral("x"), {"nome"}, 0), -1);
}
