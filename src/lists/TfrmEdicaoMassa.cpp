/*
 * Builds the bulk edit window and runs its commands on one column of a contact table. Every
 * command button goes through executar, which checks that the list is free, copies the options
 * into gEdicao, disables the windows and calls the chosen utility with the table and column. The
 * combo box lists the columns in table order, so its index is used directly as the column number.
 * Signals from the table model keep that list current, and the window closes when the table is
 * destroyed.
 */
#include "lists/TfrmEdicaoMassa.h"

#include "lists/TabelaContatos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The window has the parent as owner but stands as a window of its own. The table is only referred
// to and may go away first, which is why the methods test gGrid before using it.
TfrmEdicaoMassa::TfrmEdicaoMassa(Mensagens &mensagens, Seletores &seletores, Progresso &progresso,
                                 AreaTransferencia &areaTransferencia, Pastas pastas, TabelaContatos &tabela, QWidget *parent)
    : QWidget(parent, Qt::Window), gGrid(&tabela), gNegGrid(mensagens, seletores, progresso, areaTransferencia, std::move(pastas)),
      gEdicao(mensagens, progresso)
{
    setObjectName(QStringLiteral("TfrmEdicaoMassa"));
    setWindowTitle(QStringLiteral("Edição em massa"));
    // Closing deletes the window, so anything that lets events run may return to find it gone;
    // executar guards against this.
    setAttribute(Qt::WA_DeleteOnClose);

    cmbColunas = new QComboBox(this);
    cmbColunas->setObjectName(QStringLiteral("cmbColunas"));
    // Both radio buttons share this parent, so Qt makes them exclusive and reading rdbEmTudo alone
    // tells which one is chosen.
    rdbEmTudo = new QRadioButton(QStringLiteral("Em tudo"), this);
    rdbSelecionados = new QRadioButton(QStringLiteral("Selecionados"), this);
    rdbEmTudo->setChecked(true);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Coluna:"), this));
    topo->addWidget(cmbColunas, 1);
    topo->addWidget(rdbEmTudo);
    topo->addWidget(rdbSelecionados);

    auto *linhas = new QGroupBox(QStringLiteral("Linhas"), this);
    auto *l = new QVBoxLayout(linhas);
    btnExcluirVazias = new QPushButton(QStringLiteral("Excluir linha quando o valor dessa coluna estiver vazio"), linhas);
    btnEliminarRepetidos = new QPushButton(QStringLiteral("Eliminar repetidos, com base no valor da coluna selecionada"), linhas);
    l->addWidget(btnExcluirVazias);
    l->addWidget(btnEliminarRepetidos);

    auto *valores = new QGroupBox(QStringLiteral("Valores"), this);
    auto *g = new QGridLayout(valores);
    // Each call makes a separate button owned by the group box; the caller keeps the pointer and
    // places it in the grid.
    auto aplicar = [valores]() { return new QPushButton(QStringLiteral("Aplicar"), valores); };
    edtAdicionarComeco = new QLineEdit(valores);
    ckbComecoExistir = new QCheckBox(QStringLiteral("Se não existir"), valores);
    btnAplicarComeco = aplicar();
    g->addWidget(new QLabel(QStringLiteral("Adicionar"), valores), 0, 0);
    g->addWidget(edtAdicionarComeco, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("no começo"), valores), 0, 2);
    g->addWidget(ckbComecoExistir, 0, 3);
    g->addWidget(btnAplicarComeco, 0, 4);
    edtAdicionarFim = new QLineEdit(valores);
    ckbFimExistir = new QCheckBox(QStringLiteral("Se não existir"), valores);
    btnAplicarFim = aplicar();
    g->addWidget(new QLabel(QStringLiteral("Adicionar"), valores), 1, 0);
    g->addWidget(edtAdicionarFim, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("no fim"), valores), 1, 2);
    g->addWidget(ckbFimExistir, 1, 3);
    g->addWidget(btnAplicarFim, 1, 4);
    edtTextoI = new QLineEdit(valores);
    edtTextoF = new QLineEdit(valores);
    btnAplicarSubstituir = aplicar();
    g->addWidget(new QLabel(QStringLiteral("Substituir"), valores), 2, 0);
    g->addWidget(edtTextoI, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("por"), valores), 2, 2);
    g->addWidget(edtTextoF, 2, 3);
    g->addWidget(btnAplicarSubstituir, 2, 4);
    edtValor = new QLineEdit(valores);
    btnAplicarValor = aplicar();
    g->addWidget(new QLabel(QStringLiteral("Definir o valor da coluna:"), valores), 3, 0);
    // Spans three grid columns, so the field fills the space up to the button in column 4.
    g->addWidget(edtValor, 3, 1, 1, 3);
    g->addWidget(btnAplicarValor, 3, 4);

    auto *caixa = new QGroupBox(QStringLiteral("Maiúsculas e minúsculas"), this);
    auto *c = new QHBoxLayout(caixa);
    btnMinusculas = new QPushButton(QStringLiteral("minúsculas"), caixa);
    btnMaiusculas = new QPushButton(QStringLiteral("MAIÚSCULAS"), caixa);
    btnNomeProprio = new QPushButton(QStringLiteral("Nome Próprio"), caixa);
    btnPrimeiroNome = new QPushButton(QStringLiteral("Primeiro nome"), caixa);
    btnPrimeiroNome->setToolTip(
        QStringLiteral("Considerando que você selecionou a coluna com os nomes, deixa apenas o primeiro nome do contato"));
    for (QPushButton *b : {btnMinusculas, btnMaiusculas, btnNomeProprio, btnPrimeiroNome})
        c->addWidget(b);

    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(btnFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addWidget(linhas);
    tudo->addWidget(valores);
    tudo->addWidget(caixa);
    tudo->addLayout(rodape);

    using Caso = CLEdicaoMassa::Caso;
    // The buttons pass only the operation. The column arrives as an argument from executar, so
    // every command acts on the column shown in the combo box at the moment of the click.
    connect(btnExcluirVazias, &QPushButton::clicked, this,
            [this]() { executar([this](TabelaContatos &t, int col) { gEdicao.utilDeletarColunaVazia(t, col); }); });
    connect(btnEliminarRepetidos, &QPushButton::clicked, this,
            [this]() { executar([this](TabelaContatos &t, int col) { gEdicao.utilDeletarColunaRepetida(t, col); }); });
    connect(btnAplicarComeco, &QPushButton::clicked, this, [this]() {
        // The text is read inside the inner function, when the utility is about to run, so it is
        // what the field holds then and not what it held when the window was built.
        executar([this](TabelaContatos &t, int col) { gEdicao.utilAdicionarComeco(t, col, edtAdicionarComeco->text()); });
    });
    connect(btnAplicarFim, &QPushButton::clicked, this, [this]() {
        executar([this](TabelaContatos &t, int col) { gEdicao.utilAdicionarFim(t, col, edtAdicionarFim->text()); });
    });
    connect(btnAplicarSubstituir, &QPushButton::clicked, this, [this]() {
        executar([this](TabelaContatos &t, int col) { gEdicao.utilSubstituirColuna(t, col, edtTextoI->text(), edtTextoF->text()); });
    });
    connect(btnAplicarValor, &QPushButton::clicked, this, [this]() {
        executar([this](TabelaContatos &t, int col) { gEdicao.utilDefinirColuna(t, col, edtValor->text()); });
    });
    connect(btnMinusculas, &QPushButton::clicked, this,
            [this]() { executar([this](TabelaContatos &t, int col) { gEdicao.utilAlterarCase(t, col, Caso::Minusculas); }); });
    connect(btnMaiusculas, &QPushButton::clicked, this,
            [this]() { executar([this](TabelaContatos &t, int col) { gEdicao.utilAlterarCase(t, col, Caso::Maiusculas); }); });
    connect(btnNomeProprio, &QPushButton::clicked, this,
            [this]() { executar([this](TabelaContatos &t, int col) { gEdicao.utilAlterarCase(t, col, Caso::NomeProprio); }); });
    connect(btnPrimeiroNome, &QPushButton::clicked, this,
            [this]() { executar([this](TabelaContatos &t, int col) { gEdicao.utilPrimeiroNome(t, col); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);

    // Column names can change through a whole reload, a header edit, or columns coming and going;
    // each has its own model signal, and all lead to the same refill.
    connect(&tabela, &QAbstractItemModel::modelReset, this, &TfrmEdicaoMassa::povoaColunas);
    connect(&tabela, &QAbstractItemModel::headerDataChanged, this, &TfrmEdicaoMassa::povoaColunas);
    connect(&tabela, &QAbstractItemModel::columnsInserted, this, &TfrmEdicaoMassa::povoaColunas);
    connect(&tabela, &QAbstractItemModel::columnsRemoved, this, &TfrmEdicaoMassa::povoaColunas);
    // Without its table the window has nothing to act on; closing also deletes it, through the
    // attribute set above.
    connect(&tabela, &QObject::destroyed, this, &QWidget::close);
    povoaColunas();
    // The first fill finds no earlier choice and leaves the combo box at -1, so the table's
    // current column has to be selected after it.
    cmbColunas->setCurrentIndex(tabela.Col());
}

// Refills the combo box while keeping the chosen position, not the chosen name: if columns shift,
// the same index may show another column.
void TfrmEdicaoMassa::povoaColunas()
{
    if (!gGrid)
        return;
    const int escolhida = cmbColunas->currentIndex();
    const QStringList opcoes = gNegGrid.povoaColunas(*gGrid);
    // With equal names the box is left untouched, so a reset that changes only rows doesn't
    // disturb it.
    if (opcoes == [this]() {
            QStringList atuais;
            for (int i = 0; i < cmbColunas->count(); ++i)
                atuais.append(cmbColunas->itemText(i));
            return atuais;
        }())
        return;
    cmbColunas->clear();
    cmbColunas->addItems(opcoes);
    // clear() loses the choice, hence the index saved above. With column 4 chosen and three
    // columns left, min(4, 2) selects the last one; -1 stays -1, meaning no choice.
    cmbColunas->setCurrentIndex(std::min(escolhida, static_cast<int>(opcoes.size()) - 1));
}

// Runs one utility on the chosen column and then emits tabelaAlterada. The utility returns
// nothing, so the signal comes whether or not a cell changed. If the list isn't free, nothing
// happens and no option is copied.
void TfrmEdicaoMassa::executar(const std::function<void(TabelaContatos &, int)> &utilidade)
{
    if (!gGrid || !gNegGrid.listaLivre(*gGrid))
        return;
    // The utilities take these choices from gEdicao's fields, not as arguments, so they must be
    // set before each run.
    gEdicao.emTudo = rdbEmTudo->isChecked();
    gEdicao.ckbComecoExistir = ckbComecoExistir->isChecked();
    gEdicao.ckbFimExistir = ckbFimExistir->isChecked();
    // The list's own window takes no edits either while the rows are walked.
    QPointer<QWidget> dono(parentWidget());
    QPointer<TfrmEdicaoMassa> eu(this);
    // Restores both windows on every way out, an exception included. It is declared after the two
    // pointers it refers to, so it is destroyed before them, and it checks each one because either
    // window may be deleted during the run.
    struct Reabrir
    {
        QPointer<TfrmEdicaoMassa> &janela;
        QPointer<QWidget> &dono;
        bool donoAtivo;
        ~Reabrir()
        {
            if (janela)
                janela->setEnabled(true);
            if (dono)
                dono->setEnabled(donoAtivo);
        }
    } reabrir{eu, dono, dono && dono->isEnabled()};
    setEnabled(false);
    if (dono)
        dono->setEnabled(false);
    // The index is read before the utility starts, so a refill of the combo box during the run
    // doesn't change the column being edited.
    utilidade(*gGrid, cmbColunas->currentIndex());
    // If the window was deleted during the run, `this` no longer exists and nothing may be
    // emitted. Otherwise slots connected directly run while both windows are still disabled, as
    // `reabrir` acts only on return.
    if (eu)
        Q_EMIT tabelaAlterada();
}
