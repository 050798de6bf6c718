#include "messaging/configuracao/TfrmConfigEnvio.h"

#include "core/Mensagens.h"
#include "core/Relogio.h"
#include "core/Texto.h"
#include "lists/CLNegGrid.h"
#include "lists/TabelaContatos.h"
#include "messaging/configuracao/ContasEnvio.h"
#include "messaging/configuracao/EstimativaRitmo.h"
#include "messaging/remetente/RitmoEnvio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QTableWidget>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString ajudaCodPais = QStringLiteral(
    "Se a lista de números tiver contatos de diferentes países, desmarque esta opção. Nesse caso, todos os números da "
    "sua lista precisam ter o código do país.\\n\\nJá se os números forem de um mesmo país, sua lista pode ter números "
    "completos (com o código do país) ou sem o código do país, pois o Pombalestro vai fazer os ajustes necessários "
    "automaticamente");
const QString ajudaModoNormal = QStringLiteral(
    "Método mais recomendado \\n\\nEnviar apenas para a lista do histórico de conversas reduz drásticamente as chances "
    "do seu número ser bloqueado ou banido.\\n\\nO Pombalestro vai tentar encontrar o contato no histórico. Se não "
    "conseguir, pula para o próximo contato. Se estiver enviando para grupos, obrigatoriamente precisa ser esta opção.");
const QString ajudaModoBruto = QStringLiteral(
    "Use somente se toda a lista for de números \\n\\nAtenção: Se você tiver nomes, grupos ou listas de transmissão na "
    "sua lista, esse método não vai funcionar!\\n\\nUsando esse método de envio, o Whatsapp Web recarrega a cada "
    "mensagem, e passa por parâmetro o número do contato.");
const QString ajudaPausa = QStringLiteral(
    "Pausa entre envios \\n\\nApós concluir um envio, o Pombalestro dará uma pausa. Use o valor 0 (zero) para não ter "
    "pausa nenhuma.\\n\\nCom uma faixa (ex: de 25 a 60 segundos), cada contato espera um tempo sorteado dentro dela, "
    "como uma pessoa faria: um intervalo sempre igual é fácil de detectar.");
const QString ajudaRitmo = QStringLiteral(
    "Ritmo e segurança da conta \\n\\nPausa programada: depois de um número sorteado de envios dentro da faixa, o "
    "Pombalestro para por alguns minutos (também sorteados) e mostra quando retoma.\\n\\nLimite diário: ao chegar ao "
    "número de envios do dia (contados entre um envio e outro, mesmo fechando o programa), o envio espera o dia "
    "seguinte, a partir da primeira hora permitida, ou termina, se você marcar essa opção.\\n\\nA estimativa conta as "
    "esperas do próprio envio e as pausas; o tempo que o Whatsapp leva para abrir cada conversa vem a mais.");
const QString ajudaPausaSistema = QStringLiteral(
    "Pausa operacional entre ações \\n\\nSe seu computador for mais lento, é possível que o robô tente clicar em locais "
    "e janelas que ainda não foram carregadas. Nesse caso você pode colocar uma pausa em segundos ou frações de segundo "
    "(ex: 0,4) para que o robô aguarde um pouco mais antes de efetuar ações mais críticas. Isso deve resolver problemas "
    "de mal funcionamento por conta de lentidão do computador");
const QString ajudaFantasma = QStringLiteral(
    "MODO FANTASMA \\n\\nO envio no modo FANTASMA permite que você continue usando o computador normalmente durante o "
    "processamento das mensagens!\\n\\nUsá-lo requer uma única condição: não é permitido definir arquivos anexos na "
    "mensagem \\n\\nAo enviar sem ser pelo modo FANTASMA, você não deve usar o computador durante o envio, pois a "
    "emulação de cliques e digitação feita pelo robô poderá falhar");
const QString avisoPadrao = QStringLiteral("O envio está pausado, aguardando uma das configurações serem satisfeitas");

// A long help text gets a taller box, so it is read whole without scrolling.
int alturaAjuda(const QString &texto)
{
    return texto.size() > 300 ? 340 : 0;
}

QLineEdit *campoCurto(QWidget *pai, int largura)
{
    auto *e = new QLineEdit(pai);
    e->setFixedWidth(largura);
    return e;
}

void setTextoSeMudou(QLineEdit *e, const QString &t)
{
    if (e->text() != t)
        e->setText(t);
}
} // namespace

TfrmConfigEnvio::TfrmConfigEnvio(Relogio &relogio, Mensagens &mensagens, Pastas pastas, QWidget *parent)
    : QDialog(parent), m_relogio(relogio), m_mensagens(mensagens), m_pastas(std::move(pastas)),
      gAgenda(relogio, gConfig)
{
    setObjectName(QStringLiteral("TfrmConfigEnvio"));
    setWindowTitle(QStringLiteral("Configurações de envio"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    pgPaginas = new QStackedWidget(this);
    pgPaginas->addWidget(montarPrincipal());
    pgPaginas->addWidget(montarCondicao());
    pgPaginas->addWidget(montarAvancadas());
    pgPaginas->addWidget(montarContas());

    pnStatus = new QLabel(avisoPadrao, this);
    pnStatus->setObjectName(QStringLiteral("pnStatus"));
    pnStatus->setWordWrap(true);
    pnStatus->setStyleSheet(QStringLiteral("QLabel#pnStatus { background: #fff4c2; border: 1px solid #d8b400; padding: 4px; }"));
    pnStatus->hide();

    pnEnvioEmCurso = new QLabel(QStringLiteral("Um envio está em andamento. Ele segue com as configurações que tinha "
                                               "quando começou; o que você mudar aqui vale para o próximo envio."),
                                this);
    pnEnvioEmCurso->setObjectName(QStringLiteral("pnEnvioEmCurso"));
    pnEnvioEmCurso->setWordWrap(true);
    pnEnvioEmCurso->setStyleSheet(QStringLiteral("QLabel#pnEnvioEmCurso { background: #d1ecf1; padding: 4px; }"));
    pnEnvioEmCurso->hide();

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(pnEnvioEmCurso);
    tudo->addWidget(pnStatus);
    tudo->addWidget(pgPaginas);
    // A fixed border: the window takes the size of what it shows and cannot be resized.
    tudo->setSizeConstraint(QLayout::SetFixedSize);

    gAgenda.resetarEnvio = [this]() { resetarEnvio(); };
    connect(&gConfig, &ConfigEnvio::mudou, this, &TfrmConfigEnvio::paraControles);
    connect(&gAgenda, &AgendaEnvio::paginaPedida, pgPaginas, &QStackedWidget::setCurrentIndex);
    connect(&gAgenda, &AgendaEnvio::botaoIniciarVisivel, img2, &QWidget::setVisible);
    connect(&gAgenda, &AgendaEnvio::botaoCancelarVisivel, btnCancelarAgendamentos, &QWidget::setVisible);
    connect(&gAgenda, &AgendaEnvio::statusMudou, this, [this](const QString &texto) {
        pnStatus->setText(texto.isEmpty() ? avisoPadrao : texto);
        pnStatus->setVisible(!texto.isEmpty());
        Q_EMIT statusEnvioMudou(texto);
    });
    connect(&gAgenda, &AgendaEnvio::log, this, &TfrmConfigEnvio::log);
    connect(&gAgenda, &AgendaEnvio::erroAgendamento, this, [this](const QString &texto) {
        lbErroAgendamento->setText(texto);
        lbErroAgendamento->setVisible(true);
    });
    for (const CampoNumero &c : camposNumero()) {
        m_ultimoAceito.insert(c.edt, gConfig.*c.valor);
        connect(c.edt, &QLineEdit::editingFinished, this, [this, c]() { conferirCampo(c); });
    }
    paraControles();
    checkStatus();
}

TfrmConfigEnvio::~TfrmConfigEnvio() = default;

QToolButton *TfrmConfigEnvio::ajuda(const QString &texto)
{
    auto *b = new QToolButton(this);
    b->setText(QStringLiteral("?"));
    b->setToolTip(QStringLiteral("Ajuda"));
    connect(b, &QToolButton::clicked, this, [this, texto]() { m_mensagens.mostrarAjuda(texto, 0, alturaAjuda(texto)); });
    return b;
}

QWidget *TfrmConfigEnvio::montarPrincipal()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsPrincipal"));

    ckbCodPais = new QCheckBox(QStringLiteral("Usar o seguinte código de país:"), p);
    edtCodPais = campoCurto(p, 50);
    lbNotaCodPais = new QLabel(
        QStringLiteral("Opção desmarcada: os números fornecidos obrigatoriamente tem que já ter o código de país (ex: 55)"), p);
    lbNotaCodPais->setWordWrap(true);
    lbNotaCodPais->setStyleSheet(QStringLiteral("color: #a04000;"));
    auto *linhaCod = new QHBoxLayout;
    linhaCod->addWidget(ckbCodPais);
    linhaCod->addWidget(edtCodPais);
    linhaCod->addWidget(ajuda(ajudaCodPais));
    linhaCod->addStretch(1);
    connect(ckbCodPais, &QCheckBox::toggled, this, [this](bool v) {
        gConfig.usarCodPais = v;
        checkStatus();
    });
    connect(edtCodPais, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.codPais = t; });
    ckbNonoDigito = new QCheckBox(QStringLiteral("Testar também sem/com o nono dígito (ao validar números do Brasil)"), p);
    ckbNonoDigito->setObjectName(QStringLiteral("ckbNonoDigito"));
    ckbNonoDigito->setToolTip(QStringLiteral("Na validação, um celular do Brasil (55) sem conta é testado mais uma vez na "
                                             "outra forma: com o 9º dígito, se não tiver, ou sem ele"));
    connect(ckbNonoDigito, &QCheckBox::toggled, this, [this](bool v) { gConfig.testarNonoDigito = v; });

    rdbSeContatoExistir = new QRadioButton(
        QStringLiteral("[Modo normal] - Todos os contatos e/ou grupos estão no histórico ou agenda do telefone"), p);
    rdbForcar = new QRadioButton(QStringLiteral("[Modo bruto] - Usa a API do Whatsapp para enviar direto pelo número (mais lento)"), p);
    rdbTentarLocalizar = new QRadioButton(QStringLiteral("Se o contato não for localizado, tentar enviar pelo número fornecido"), p);
    rdbTentarLocalizar->hide();
    const struct
    {
        QRadioButton *botao;
        int tipo;
    } tipos[] = {{rdbTentarLocalizar, ConfigEnvio::TentarLocalizar},
                 {rdbSeContatoExistir, ConfigEnvio::SeContatoExistir},
                 {rdbForcar, ConfigEnvio::Forcar}};
    for (const auto &t : tipos) {
        connect(t.botao, &QRadioButton::toggled, this, [this, tipo = t.tipo](bool v) {
            if (v)
                gConfig.tipoEnvio = tipo;
        });
        connect(t.botao, &QRadioButton::clicked, this, &TfrmConfigEnvio::updateModoFantasma);
    }
    auto *linhaNormal = new QHBoxLayout;
    linhaNormal->addWidget(rdbSeContatoExistir);
    linhaNormal->addWidget(ajuda(ajudaModoNormal));
    linhaNormal->addStretch(1);
    auto *linhaBruto = new QHBoxLayout;
    linhaBruto->addWidget(rdbForcar);
    linhaBruto->addWidget(ajuda(ajudaModoBruto));
    linhaBruto->addStretch(1);

    edtPausa = campoCurto(p, 50);
    edtPausaAte = campoCurto(p, 50);
    connect(edtPausa, &QLineEdit::textChanged, this, [this](const QString &t) {
        gConfig.pausa = t;
        atualizarEstimativa();
    });
    connect(edtPausaAte, &QLineEdit::textChanged, this, [this](const QString &t) {
        gConfig.pausaAte = t;
        atualizarEstimativa();
    });
    auto *linhaPausa = new QHBoxLayout;
    linhaPausa->addWidget(new QLabel(QStringLiteral("Pausa entre contatos: de"), p));
    linhaPausa->addWidget(edtPausa);
    linhaPausa->addWidget(new QLabel(QStringLiteral("a"), p));
    linhaPausa->addWidget(edtPausaAte);
    linhaPausa->addWidget(new QLabel(QStringLiteral("segundos"), p));
    linhaPausa->addWidget(ajuda(ajudaPausa));
    linhaPausa->addStretch(1);

    edtPausaSistema = campoCurto(p, 50);
    connect(edtPausaSistema, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.pausaSistema = t; });
    auto *linhaPausaSistema = new QHBoxLayout;
    linhaPausaSistema->addWidget(new QLabel(QStringLiteral("Pausa operacional de:"), p));
    linhaPausaSistema->addWidget(edtPausaSistema);
    linhaPausaSistema->addWidget(new QLabel(QStringLiteral("segundos entre ações"), p));
    linhaPausaSistema->addWidget(ajuda(ajudaPausaSistema));
    linhaPausaSistema->addStretch(1);

    edtMinutosReconexao = campoCurto(p, 50);
    edtMinutosReconexao->setObjectName(QStringLiteral("edtMinutosReconexao"));
    edtMinutosReconexao->setToolTip(QStringLiteral("Se o Whatsapp Web ficar desconectado, o envio espera a conexão voltar "
                                                   "até esse tempo; depois para, e os contatos que faltam ficam para o "
                                                   "próximo envio"));
    connect(edtMinutosReconexao, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.minutosReconexao = t; });
    auto *linhaReconexao = new QHBoxLayout;
    linhaReconexao->addWidget(new QLabel(QStringLiteral("Aguardar reconexão por até"), p));
    linhaReconexao->addWidget(edtMinutosReconexao);
    linhaReconexao->addWidget(new QLabel(QStringLiteral("minutos"), p));
    linhaReconexao->addStretch(1);

    ckbVerificarRespostas = new QCheckBox(QStringLiteral("Verificar respostas"), p);
    ckbVerificarRespostas->setObjectName(QStringLiteral("ckbVerificarRespostas"));
    ckbVerificarRespostas->setToolTip(QStringLiteral("Depois do fim do envio, abrir de novo a conversa de cada contato "
                                                     "enviado e anotar a entrega, a resposta e quem pediu para sair"));
    connect(ckbVerificarRespostas, &QCheckBox::toggled, this, [this](bool v) { gConfig.verificarRespostas = v; });
    edtMinutosRespostas = campoCurto(p, 50);
    edtMinutosRespostas->setObjectName(QStringLiteral("edtMinutosRespostas"));
    connect(edtMinutosRespostas, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.minutosRespostas = t; });
    auto *linhaRespostas = new QHBoxLayout;
    linhaRespostas->addWidget(ckbVerificarRespostas);
    linhaRespostas->addWidget(edtMinutosRespostas);
    linhaRespostas->addWidget(new QLabel(QStringLiteral("minutos depois do fim do envio"), p));
    linhaRespostas->addStretch(1);

    lbModoFantasma = new QLabel(QStringLiteral("Envio em modo FANTASMA habilitado!!"), p);
    lbModoFantasma->setStyleSheet(QStringLiteral("color: green; font-weight: bold;"));
    lbSemModoFantasma = new QLabel(QStringLiteral("Não enviará no modo FANTASMA"), p);
    lbSemModoFantasma->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
    for (QLabel *l : {lbModoFantasma, lbSemModoFantasma}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    auto *linhaFantasma = new QHBoxLayout;
    linhaFantasma->addWidget(lbModoFantasma);
    linhaFantasma->addWidget(lbSemModoFantasma);
    linhaFantasma->addWidget(ajuda(ajudaFantasma));
    linhaFantasma->addStretch(1);

    btnFiltros = new QPushButton(QStringLiteral("Definir filtros de envio"), p);
    btnAgendamento = new QPushButton(QStringLiteral("Agendamento e mais..."), p);
    btnContas = new QPushButton(QStringLiteral("Contas"), p);
    btnContas->setObjectName(QStringLiteral("btnContas"));
    btnContas->setToolTip(QStringLiteral("Envie a mesma lista por mais de um número, cada um com o seu ritmo"));
    connect(btnFiltros, &QPushButton::clicked, this, [this]() { pgPaginas->setCurrentIndex(1); });
    connect(btnAgendamento, &QPushButton::clicked, this, [this]() { pgPaginas->setCurrentIndex(2); });
    connect(btnContas, &QPushButton::clicked, this, [this]() {
        preencherContas();
        pgPaginas->setCurrentIndex(paginaContas);
    });
    for (QPushButton *b : {btnFiltros, btnAgendamento, btnContas})
        b->setAutoDefault(false);
    auto *linhaPaginas = new QHBoxLayout;
    linhaPaginas->addWidget(btnFiltros);
    linhaPaginas->addWidget(btnAgendamento);
    linhaPaginas->addWidget(btnContas);
    linhaPaginas->addStretch(1);

    img2 = new QPushButton(QStringLiteral("Iniciar envio"), p);
    img2->setObjectName(QStringLiteral("img2"));
    img2->setAutoDefault(false);
    img2->setMinimumHeight(40);
    img2->setStyleSheet(QStringLiteral(
        "QPushButton#img2 { background: #1f9d55; color: white; font-weight: bold; border-radius: 4px; padding: 6px 24px; }"
        "QPushButton#img2:hover { background: #26b866; }"));
    connect(img2, &QPushButton::clicked, this, &TfrmConfigEnvio::img2Click);
    btnCancelarAgendamentos = new QPushButton(QStringLiteral("Cancelar agendamentos e repetições"), p);
    btnCancelarAgendamentos->setAutoDefault(false);
    btnCancelarAgendamentos->hide();
    connect(btnCancelarAgendamentos, &QPushButton::clicked, this, &TfrmConfigEnvio::btnCancelarAgendamentosClick);
    auto *linhaIniciar = new QHBoxLayout;
    linhaIniciar->addStretch(1);
    linhaIniciar->addWidget(btnCancelarAgendamentos);
    linhaIniciar->addWidget(img2);

    auto *l = new QVBoxLayout(p);
    l->addLayout(linhaCod);
    l->addWidget(lbNotaCodPais);
    l->addWidget(ckbNonoDigito);
    l->addSpacing(6);
    l->addLayout(linhaNormal);
    l->addLayout(linhaBruto);
    l->addWidget(rdbTentarLocalizar);
    l->addSpacing(6);
    l->addLayout(linhaPausa);
    l->addWidget(montarRitmo(p));
    l->addLayout(linhaPausaSistema);
    l->addLayout(linhaReconexao);
    l->addLayout(linhaRespostas);
    l->addSpacing(6);
    l->addLayout(linhaFantasma);
    l->addLayout(linhaPaginas);
    l->addLayout(linhaIniciar);
    return p;
}

QWidget *TfrmConfigEnvio::montarRitmo(QWidget *pai)
{
    auto *g = new QGroupBox(QStringLiteral("Ritmo e segurança da conta"), pai);
    ckbPausaProgramada = new QCheckBox(QStringLiteral("A cada"), g);
    edtACadaDe = campoCurto(g, 50);
    edtACadaAte = campoCurto(g, 50);
    edtMinutosPausaDe = campoCurto(g, 50);
    edtMinutosPausaAte = campoCurto(g, 50);
    auto *linhaPausas = new QHBoxLayout;
    linhaPausas->addWidget(ckbPausaProgramada);
    linhaPausas->addWidget(edtACadaDe);
    linhaPausas->addWidget(new QLabel(QStringLiteral("a"), g));
    linhaPausas->addWidget(edtACadaAte);
    linhaPausas->addWidget(new QLabel(QStringLiteral("envios, pausa de"), g));
    linhaPausas->addWidget(edtMinutosPausaDe);
    linhaPausas->addWidget(new QLabel(QStringLiteral("a"), g));
    linhaPausas->addWidget(edtMinutosPausaAte);
    linhaPausas->addWidget(new QLabel(QStringLiteral("minutos"), g));
    linhaPausas->addWidget(ajuda(ajudaRitmo));
    linhaPausas->addStretch(1);

    edtLimiteDiario = campoCurto(g, 90);
    edtLimiteDiario->setPlaceholderText(QStringLiteral("sem limite"));
    ckbLimiteEncerra = new QCheckBox(QStringLiteral("ao chegar ao limite, encerrar o envio (senão continua no dia seguinte)"), g);
    auto *linhaLimite = new QHBoxLayout;
    linhaLimite->addWidget(new QLabel(QStringLiteral("No máximo"), g));
    linhaLimite->addWidget(edtLimiteDiario);
    linhaLimite->addWidget(new QLabel(QStringLiteral("envios por dia;"), g));
    linhaLimite->addWidget(ckbLimiteEncerra);
    linhaLimite->addStretch(1);

    lbEstimativa = new QLabel(g);
    lbEstimativa->setObjectName(QStringLiteral("lbEstimativa"));
    lbEstimativa->setStyleSheet(QStringLiteral("QLabel#lbEstimativa { font-weight: bold; }"));
    lbRiscoRitmo = new QLabel(g);
    lbRiscoRitmo->setObjectName(QStringLiteral("lbRiscoRitmo"));
    lbRiscoRitmo->setWordWrap(true);
    lbRiscoRitmo->setStyleSheet(QStringLiteral(
        "QLabel#lbRiscoRitmo { color: #8a1f00; background: #fde8e1; border: 1px solid #e0a080; padding: 4px; }"));
    lbRiscoRitmo->hide();

    const struct
    {
        QLineEdit *edt;
        QString ConfigEnvio::*valor;
    } campos[] = {{edtACadaDe, &ConfigEnvio::pausaProgramadaACadaDe},
                  {edtACadaAte, &ConfigEnvio::pausaProgramadaACadaAte},
                  {edtMinutosPausaDe, &ConfigEnvio::pausaProgramadaMinutosDe},
                  {edtMinutosPausaAte, &ConfigEnvio::pausaProgramadaMinutosAte},
                  {edtLimiteDiario, &ConfigEnvio::limiteDiario}};
    for (const auto &c : campos) {
        connect(c.edt, &QLineEdit::textChanged, this, [this, valor = c.valor](const QString &t) {
            gConfig.*valor = t;
            atualizarEstimativa();
        });
    }
    connect(ckbPausaProgramada, &QCheckBox::toggled, this, [this](bool v) {
        gConfig.pausaProgramada = v;
        for (QLineEdit *e : {edtACadaDe, edtACadaAte, edtMinutosPausaDe, edtMinutosPausaAte})
            e->setEnabled(v);
        atualizarEstimativa();
    });
    connect(ckbLimiteEncerra, &QCheckBox::toggled, this, [this](bool v) { gConfig.limiteDiarioEncerra = v; });

    auto *l = new QVBoxLayout(g);
    l->addLayout(linhaPausas);
    l->addLayout(linhaLimite);
    l->addWidget(lbEstimativa);
    l->addWidget(lbRiscoRitmo);
    return g;
}

void TfrmConfigEnvio::atualizarEstimativa()
{
    if (!lbEstimativa)
        return;
    const RitmoEnvio::Regras regras = RitmoEnvio::Regras::de(gConfig);
    const qint64 esperas =
        EstimativaRitmo::esperasPorContatoMs(m_blocosEstimados, gConfig.pausaOperacional().value_or(0.0));
    const EstimativaRitmo::Estimativa e = EstimativaRitmo::estimar(regras, m_contatosEstimados, esperas);
    lbEstimativa->setText(EstimativaRitmo::texto(m_contatosEstimados, e, regras));
    const QString risco = EstimativaRitmo::avisoRisco(regras, e);
    lbRiscoRitmo->setText(risco);
    lbRiscoRitmo->setVisible(!risco.isEmpty());
}

TfrmConfigEnvio::Faixa TfrmConfigEnvio::faixaDe(QLineEdit *edt) const
{
    using CamposEnvio::Campo;
    const Faixa faixas[] = {{edtPausa, edtPausaAte, Campo::Pausa},
                            {edtACadaDe, edtACadaAte, Campo::ACada},
                            {edtMinutosPausaDe, edtMinutosPausaAte, Campo::MinutosPausaProgramada}};
    for (const Faixa &f : faixas) {
        if (f.de == edt || f.ate == edt)
            return f;
    }
    return {};
}

QWidget *TfrmConfigEnvio::montarCondicao()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsCondicao"));
    rdbNaoCondicionar = new QRadioButton(QStringLiteral("Não condicionar o envio"), p);
    rdbCondicionar = new QRadioButton(QStringLiteral("Enviar mensagens apenas se..."), p);
    pnCondicao = new QWidget(p);
    cmbColuna = new QComboBox(pnCondicao);
    cmbColuna->setMinimumWidth(180);
    edtValor = new QLineEdit(pnCondicao);
    ckbForcarCondicao = new QCheckBox(QStringLiteral("Forçar o envio"), pnCondicao);
    ckbForcarCondicao->setToolTip(
        QStringLiteral("Envia também para os contatos que atendem à condição e já têm o status preenchido"));
    auto *g = new QGridLayout(pnCondicao);
    g->addWidget(new QLabel(QStringLiteral("... a coluna:"), pnCondicao), 0, 0);
    g->addWidget(cmbColuna, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("... tiver o valor:"), pnCondicao), 1, 0);
    g->addWidget(edtValor, 1, 1);
    g->addWidget(ckbForcarCondicao, 2, 1);

    connect(rdbCondicionar, &QRadioButton::toggled, this, [this](bool v) {
        gConfig.condicionar = v;
        pnCondicao->setVisible(v);
    });
    connect(cmbColuna, &QComboBox::currentIndexChanged, this, [this](int i) {
        gConfig.colunaCondicao = i;
        gConfig.nomeColunaCondicao = i >= 0 ? cmbColuna->itemText(i) : QString();
    });
    connect(edtValor, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.valorCondicao = t; });
    connect(ckbForcarCondicao, &QCheckBox::toggled, this, [this](bool v) { gConfig.forcarCondicao = v; });

    auto *voltar = new QPushButton(QStringLiteral("Voltar"), p);
    voltar->setAutoDefault(false);
    connect(voltar, &QPushButton::clicked, this, [this]() { pgPaginas->setCurrentIndex(0); });
    auto *l = new QVBoxLayout(p);
    l->addWidget(rdbNaoCondicionar);
    l->addWidget(rdbCondicionar);
    l->addWidget(pnCondicao);
    l->addStretch(1);
    l->addWidget(voltar, 0, Qt::AlignLeft);
    return p;
}

QWidget *TfrmConfigEnvio::montarAvancadas()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsAvancadas"));

    togleHora = new QCheckBox(QStringLiteral("Iniciar o envio no horário agendado:"), p);
    togleHora->setObjectName(QStringLiteral("togleHora"));
    dtpData = new QDateEdit(p);
    dtpData->setCalendarPopup(true);
    dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtHora = campoCurto(p, 40);
    edtMinutos = campoCurto(p, 40);
    auto *linhaHora = new QHBoxLayout;
    linhaHora->addWidget(togleHora);
    linhaHora->addWidget(dtpData);
    linhaHora->addWidget(edtHora);
    linhaHora->addWidget(new QLabel(QStringLiteral(":"), p));
    linhaHora->addWidget(edtMinutos);
    linhaHora->addStretch(1);
    connect(togleHora, &QCheckBox::toggled, this, [this](bool v) {
        gConfig.agendar = v;
        marcarChave(togleHora);
    });
    connect(dtpData, &QDateEdit::dateChanged, this, [this](QDate d) { gConfig.dataAgendada = d; });
    connect(edtHora, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.horaAgendada = t; });
    connect(edtMinutos, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.minutosAgendados = t; });

    togleRepetir = new QCheckBox(QStringLiteral("Repetir o envio da mesma mensagem"), p);
    togleRepetir->setObjectName(QStringLiteral("togleRepetir"));
    pnRepetir = new QWidget(p);
    edtRepeticoes = campoCurto(pnRepetir, 40);
    edtTempoMinutos = campoCurto(pnRepetir, 40);
    auto *linhaRepetir = new QHBoxLayout(pnRepetir);
    linhaRepetir->setContentsMargins(20, 0, 0, 0);
    linhaRepetir->addWidget(edtRepeticoes);
    linhaRepetir->addWidget(new QLabel(QStringLiteral("vezes,"), pnRepetir));
    linhaRepetir->addWidget(edtTempoMinutos);
    linhaRepetir->addWidget(new QLabel(QStringLiteral("minutos após o término do envio da lista"), pnRepetir));
    linhaRepetir->addStretch(1);
    connect(togleRepetir, &QCheckBox::toggled, this, [this](bool v) {
        gConfig.repetir = v;
        pnRepetir->setVisible(v);
        marcarChave(togleRepetir);
    });
    connect(edtRepeticoes, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.repeticoes = t; });
    connect(edtTempoMinutos, &QLineEdit::textChanged, this, [this](const QString &t) { gConfig.intervaloMinutos = t; });

    auto *grupoHoras = new QGroupBox(QStringLiteral("Não enviar nos seguintes horários:"), p);
    auto *gradeHoras = new QGridLayout(grupoHoras);
    for (int h = 0; h < 24; ++h) {
        auto *c = new QCheckBox(QStringLiteral("%1h").arg(h), grupoHoras);
        c->setObjectName(QStringLiteral("ckb%1").arg(h));
        ckbHoras[static_cast<size_t>(h)] = c;
        gradeHoras->addWidget(c, h / 6, h % 6);
        connect(c, &QCheckBox::toggled, this, [this, h](bool v) { gConfig.horasBloqueadas[static_cast<size_t>(h)] = v; });
    }

    lbErroAgendamento = new QLabel(p);
    lbErroAgendamento->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    lbErroAgendamento->setWordWrap(true);
    lbErroAgendamento->hide();

    auto *voltar = new QPushButton(QStringLiteral("Voltar"), p);
    voltar->setAutoDefault(false);
    connect(voltar, &QPushButton::clicked, this, [this]() { pgPaginas->setCurrentIndex(0); });
    auto *l = new QVBoxLayout(p);
    l->addLayout(linhaHora);
    l->addWidget(togleRepetir);
    l->addWidget(pnRepetir);
    l->addWidget(grupoHoras);
    l->addWidget(lbErroAgendamento);
    l->addStretch(1);
    l->addWidget(voltar, 0, Qt::AlignLeft);
    return p;
}

namespace {
// The columns of "Contas": a text field of the account, or one of its three switches.
enum class Interruptor { Nenhum, Ativa, PausaProgramada, Encerra };
struct ColunaConta
{
    const char *titulo;
    ContasEnvio::Campo campo;
    Interruptor interruptor;
};
const ColunaConta colunasContas[] = {
    {"Conta", ContasEnvio::Campo::Nome, Interruptor::Nenhum},
    {"Ativa", ContasEnvio::Campo::Nome, Interruptor::Ativa},
    {"Pausa de\n(segundos)", ContasEnvio::Campo::Pausa, Interruptor::Nenhum},
    {"até", ContasEnvio::Campo::PausaAte, Interruptor::Nenhum},
    {"Pausa\nprogramada", ContasEnvio::Campo::Nome, Interruptor::PausaProgramada},
    {"a cada de\n(envios)", ContasEnvio::Campo::ACadaDe, Interruptor::Nenhum},
    {"até", ContasEnvio::Campo::ACadaAte, Interruptor::Nenhum},
    {"pausa de\n(minutos)", ContasEnvio::Campo::MinutosDe, Interruptor::Nenhum},
    {"até", ContasEnvio::Campo::MinutosAte, Interruptor::Nenhum},
    {"Máximo\npor dia", ContasEnvio::Campo::LimiteDiario, Interruptor::Nenhum},
    {"Encerrar\nno limite", ContasEnvio::Campo::Nome, Interruptor::Encerra},
};
constexpr int numeroColunasContas = static_cast<int>(std::size(colunasContas));

bool &interruptorDe(ContaEnvio &conta, Interruptor i)
{
    switch (i) {
    case Interruptor::PausaProgramada:
        return conta.pausaProgramada;
    case Interruptor::Encerra:
        return conta.limiteDiarioEncerra;
    default:
        return conta.ativa;
    }
}
} // namespace

QWidget *TfrmConfigEnvio::montarContas()
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("tsContas"));
    auto *explicacao = new QLabel(QStringLiteral("Cada conta envia pelo seu próprio navegador (com o seu próprio login do "
                                                 "Whatsapp Web) e com o seu próprio ritmo; as contas ativas dividem a "
                                                 "lista entre si. A primeira conta usa o ritmo da página principal."),
                                  p);
    explicacao->setWordWrap(true);
    tbContas = new QTableWidget(0, numeroColunasContas, p);
    tbContas->setObjectName(QStringLiteral("tbContas"));
    QStringList titulos;
    for (const ColunaConta &c : colunasContas)
        titulos << QString::fromUtf8(c.titulo);
    tbContas->setHorizontalHeaderLabels(titulos);
    tbContas->verticalHeader()->hide();
    tbContas->setSelectionBehavior(QAbstractItemView::SelectRows);
    tbContas->setSelectionMode(QAbstractItemView::SingleSelection);
    tbContas->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tbContas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tbContas->setMinimumSize(720, 200);
    connect(tbContas, &QTableWidget::itemChanged, this, &TfrmConfigEnvio::tbContasItemChanged);
    connect(tbContas, &QTableWidget::itemSelectionChanged, this, &TfrmConfigEnvio::atualizarBotoesContas);

    btnAdicionarConta = new QPushButton(QStringLiteral("Adicionar conta"), p);
    btnAdicionarConta->setObjectName(QStringLiteral("btnAdicionarConta"));
    btnRemoverConta = new QPushButton(QStringLiteral("Remover conta"), p);
    btnRemoverConta->setObjectName(QStringLiteral("btnRemoverConta"));
    btnRemoverConta->setToolTip(QStringLiteral("A primeira conta não pode ser removida"));
    auto *voltar = new QPushButton(QStringLiteral("Voltar"), p);
    for (QPushButton *b : {btnAdicionarConta, btnRemoverConta, voltar})
        b->setAutoDefault(false);
    connect(btnAdicionarConta, &QPushButton::clicked, this, &TfrmConfigEnvio::btnAdicionarContaClick);
    connect(btnRemoverConta, &QPushButton::clicked, this, &TfrmConfigEnvio::btnRemoverContaClick);
    connect(voltar, &QPushButton::clicked, this, [this]() { pgPaginas->setCurrentIndex(0); });
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAdicionarConta);
    botoes->addWidget(btnRemoverConta);
    botoes->addStretch(1);
    auto *l = new QVBoxLayout(p);
    l->addWidget(explicacao);
    l->addWidget(tbContas, 1);
    l->addLayout(botoes);
    l->addWidget(voltar, 0, Qt::AlignLeft);
    return p;
}

void TfrmConfigEnvio::preencherContas()
{
    if (!tbContas)
        return;
    const QList<ContaEnvio> contas = gConfig.contas();
    m_preenchendoContas = true;
    const QSignalBlocker bloqueio(tbContas);
    if (tbContas->rowCount() != contas.size())
        tbContas->setRowCount(static_cast<int>(contas.size()));
    for (int r = 0; r < contas.size(); ++r) {
        ContaEnvio conta = contas.at(r);
        for (int c = 0; c < numeroColunasContas; ++c) {
            QTableWidgetItem *item = tbContas->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                tbContas->setItem(r, c, item);
            }
            const ColunaConta &coluna = colunasContas[c];
            if (coluna.interruptor == Interruptor::Nenhum) {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
                item->setText(ContasEnvio::texto(conta, coluna.campo));
                continue;
            }
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
            // The only account sends whatever its switch says.
            const bool sozinha = coluna.interruptor == Interruptor::Ativa && contas.size() == 1;
            if (sozinha)
                flags &= ~Qt::ItemIsEnabled;
            item->setFlags(flags);
            const bool ligado = sozinha || interruptorDe(conta, coluna.interruptor);
            item->setCheckState(ligado ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_preenchendoContas = false;
    atualizarBotoesContas();
}

void TfrmConfigEnvio::atualizarBotoesContas()
{
    if (!btnRemoverConta)
        return;
    const int linha = tbContas->currentRow();
    btnRemoverConta->setEnabled(linha > 0);
    btnAdicionarConta->setEnabled(gConfig.contas().size() < ContasEnvio::maiorNumeroContas);
}

void TfrmConfigEnvio::tbContasItemChanged(QTableWidgetItem *item)
{
    if (m_preenchendoContas || !item)
        return;
    const int linha = item->row();
    const int c = item->column();
    const QList<ContaEnvio> contas = gConfig.contas();
    if (linha < 0 || linha >= contas.size() || c < 0 || c >= numeroColunasContas)
        return;
    ContaEnvio conta = contas.at(linha);
    const ColunaConta &coluna = colunasContas[c];
    QString erro;
    if (coluna.interruptor == Interruptor::Nenhum) {
        const CamposEnvio::Conferencia conf = ContasEnvio::conferir(gConfig, linha, coluna.campo, item->text());
        if (conf.aceito)
            ContasEnvio::aplicar(conta, coluna.campo, conf.texto);
        else
            erro = conf.erro;
    } else {
        const bool ligado = item->checkState() == Qt::Checked;
        if (coluna.interruptor == Interruptor::Ativa)
            erro = ContasEnvio::conferirAtiva(gConfig, linha, ligado);
        if (erro.isEmpty())
            interruptorDe(conta, coluna.interruptor) = ligado;
    }
    if (!erro.isEmpty()) {
        // What was refused goes back to what the account holds, then the user is told why.
        preencherContas();
        m_mensagens.mostrarAviso(erro);
        return;
    }
    ContasEnvio::definir(gConfig, linha, conta);
    // The first account's pace is the first page's: both show it; the main window renames its
    // browsers.
    gConfig.avisarMudanca();
}

QSet<QString> TfrmConfigEnvio::idsOcupados() const
{
    QSet<QString> ids;
    const QStringList pastas = QDir(m_pastas.contas()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &nome : pastas)
        if (ContasEnvio::idValido(nome))
            ids.insert(nome);
    return ids;
}

void TfrmConfigEnvio::btnAdicionarContaClick()
{
    const int linha = ContasEnvio::adicionar(gConfig, idsOcupados());
    if (linha < 0) {
        m_mensagens.mostrarAviso(QStringLiteral("São no máximo %1 contas.").arg(ContasEnvio::maiorNumeroContas));
        return;
    }
    gConfig.avisarMudanca();
    tbContas->setCurrentCell(linha, 0);
    atualizarBotoesContas();
}

void TfrmConfigEnvio::btnRemoverContaClick()
{
    const int linha = tbContas->currentRow();
    const QList<ContaEnvio> contas = gConfig.contas();
    if (linha <= 0 || linha >= contas.size())
        return;
    if (!m_mensagens.confirmar(QStringLiteral("Remover a conta \"%1\"? Ela deixa de enviar; o login dela fica guardado "
                                              "neste computador, mas uma conta nova nunca o usa.")
                                   .arg(contas.at(linha).nome)))
        return;
    ContasEnvio::remover(gConfig, linha);
    gConfig.avisarMudanca();
    tbContas->setCurrentCell(std::min(linha, tbContas->rowCount() - 1), 0);
    atualizarBotoesContas();
}

void TfrmConfigEnvio::marcarChave(QCheckBox *chave)
{
    chave->setStyleSheet(QStringLiteral("QCheckBox#%1 { border: 2px solid %2; padding: 2px; }")
                             .arg(chave->objectName(), chave->isChecked() ? QStringLiteral("lime") : QStringLiteral("black")));
}

QList<TfrmConfigEnvio::CampoNumero> TfrmConfigEnvio::camposNumero() const
{
    using CamposEnvio::Campo;
    return {{edtPausa, Campo::Pausa, &ConfigEnvio::pausa},
            {edtPausaAte, Campo::PausaAte, &ConfigEnvio::pausaAte},
            {edtACadaDe, Campo::ACada, &ConfigEnvio::pausaProgramadaACadaDe},
            {edtACadaAte, Campo::ACada, &ConfigEnvio::pausaProgramadaACadaAte},
            {edtMinutosPausaDe, Campo::MinutosPausaProgramada, &ConfigEnvio::pausaProgramadaMinutosDe},
            {edtMinutosPausaAte, Campo::MinutosPausaProgramada, &ConfigEnvio::pausaProgramadaMinutosAte},
            {edtLimiteDiario, Campo::LimiteDiario, &ConfigEnvio::limiteDiario},
            {edtPausaSistema, Campo::PausaSistema, &ConfigEnvio::pausaSistema},
            {edtHora, Campo::Hora, &ConfigEnvio::horaAgendada},
            {edtMinutos, Campo::Minutos, &ConfigEnvio::minutosAgendados},
            {edtRepeticoes, Campo::Repeticoes, &ConfigEnvio::repeticoes},
            {edtTempoMinutos, Campo::Intervalo, &ConfigEnvio::intervaloMinutos},
            {edtMinutosReconexao, Campo::Reconexao, &ConfigEnvio::minutosReconexao}};
}

void TfrmConfigEnvio::conferirCampo(const CampoNumero &campo)
{
    // The message box takes the focus, which finishes the edit a second time.
    if (m_conferindo)
        return;
    CamposEnvio::Conferencia c = CamposEnvio::conferir(campo.campo, campo.edt->text());
    if (c.aceito) {
        // "de 60 a 30": the end just typed gives way, and the user is told why.
        if (const Faixa f = faixaDe(campo.edt); f.de) {
            const QString de = f.de == campo.edt ? c.texto : f.de->text();
            const QString ate = f.ate == campo.edt ? c.texto : f.ate->text();
            const CamposEnvio::Conferencia faixa = CamposEnvio::conferirFaixa(f.campo, de, ate);
            if (!faixa.aceito)
                c = faixa;
        }
    }
    if (c.aceito) {
        m_ultimoAceito.insert(campo.edt, c.texto);
        setTextoSeMudou(campo.edt, c.texto);
        return;
    }
    m_conferindo = true;
    campo.edt->setText(m_ultimoAceito.value(campo.edt));
    m_mensagens.mostrarAviso(c.erro);
    m_conferindo = false;
}

void TfrmConfigEnvio::aceitarDaConfig(const CampoNumero &campo)
{
    const CamposEnvio::Conferencia c = CamposEnvio::conferir(campo.campo, gConfig.*campo.valor);
    if (c.aceito)
        m_ultimoAceito.insert(campo.edt, c.texto);
    else
        gConfig.*campo.valor = m_ultimoAceito.value(campo.edt);
}

void TfrmConfigEnvio::paraControles()
{
    const QSignalBlocker b1(ckbCodPais), b2(edtCodPais), b3(edtPausa), b4(edtPausaSistema), b5(togleHora), b6(togleRepetir),
        b7(rdbSeContatoExistir), b8(rdbForcar), b9(rdbTentarLocalizar), b10(edtRepeticoes), b11(edtTempoMinutos);
    ckbCodPais->setChecked(gConfig.usarCodPais);
    setTextoSeMudou(edtCodPais, gConfig.codPais);
    {
        const QSignalBlocker b(ckbNonoDigito);
        ckbNonoDigito->setChecked(gConfig.testarNonoDigito);
    }
    // Exclusive buttons cannot all be off through setChecked; none is chosen when the file says so.
    for (QRadioButton *r : {rdbTentarLocalizar, rdbSeContatoExistir, rdbForcar})
        r->setAutoExclusive(false);
    rdbTentarLocalizar->setChecked(gConfig.tipoEnvio == ConfigEnvio::TentarLocalizar);
    rdbSeContatoExistir->setChecked(gConfig.tipoEnvio == ConfigEnvio::SeContatoExistir);
    rdbForcar->setChecked(gConfig.tipoEnvio == ConfigEnvio::Forcar);
    for (QRadioButton *r : {rdbTentarLocalizar, rdbSeContatoExistir, rdbForcar})
        r->setAutoExclusive(true);
    for (const CampoNumero &c : camposNumero()) {
        if (c.edt != edtHora && c.edt != edtMinutos)
            aceitarDaConfig(c);
    }
    setTextoSeMudou(edtPausa, gConfig.pausa);
    setTextoSeMudou(edtPausaAte, gConfig.pausaAte);
    setTextoSeMudou(edtPausaSistema, gConfig.pausaSistema);
    setTextoSeMudou(edtMinutosReconexao, gConfig.minutosReconexao);
    setTextoSeMudou(edtMinutosRespostas, gConfig.minutosRespostas);
    if (ckbVerificarRespostas->isChecked() != gConfig.verificarRespostas) {
        const QSignalBlocker b(ckbVerificarRespostas);
        ckbVerificarRespostas->setChecked(gConfig.verificarRespostas);
    }
    {
        const QSignalBlocker r1(ckbPausaProgramada), r2(edtACadaDe), r3(edtACadaAte), r4(edtMinutosPausaDe),
            r5(edtMinutosPausaAte), r6(edtLimiteDiario), r7(ckbLimiteEncerra), r8(edtPausaAte);
        ckbPausaProgramada->setChecked(gConfig.pausaProgramada);
        for (QLineEdit *e : {edtACadaDe, edtACadaAte, edtMinutosPausaDe, edtMinutosPausaAte})
            e->setEnabled(gConfig.pausaProgramada);
        setTextoSeMudou(edtACadaDe, gConfig.pausaProgramadaACadaDe);
        setTextoSeMudou(edtACadaAte, gConfig.pausaProgramadaACadaAte);
        setTextoSeMudou(edtMinutosPausaDe, gConfig.pausaProgramadaMinutosDe);
        setTextoSeMudou(edtMinutosPausaAte, gConfig.pausaProgramadaMinutosAte);
        setTextoSeMudou(edtLimiteDiario, gConfig.limiteDiario);
        ckbLimiteEncerra->setChecked(gConfig.limiteDiarioEncerra);
    }
    atualizarEstimativa();
    togleHora->setChecked(gConfig.agendar);
    togleRepetir->setChecked(gConfig.repetir);
    setTextoSeMudou(edtRepeticoes, gConfig.repeticoes);
    setTextoSeMudou(edtTempoMinutos, gConfig.intervaloMinutos);
    pnRepetir->setVisible(gConfig.repetir);
    marcarChave(togleHora);
    marcarChave(togleRepetir);
    {
        const QSignalBlocker c1(rdbCondicionar), c2(rdbNaoCondicionar);
        rdbCondicionar->setChecked(gConfig.condicionar);
        rdbNaoCondicionar->setChecked(!gConfig.condicionar);
        pnCondicao->setVisible(gConfig.condicionar);
    }
    checkStatus();
    preencherContas();
}

void TfrmConfigEnvio::ligarEnvio(TabelaContatos *tabela, CLNegGrid *negGrid, std::function<QString()> documento)
{
    m_tabela = tabela;
    m_negGrid = negGrid;
    m_documento = std::move(documento);
}

void TfrmConfigEnvio::loadConfig()
{
    const QString arquivo = m_pastas.noAtual(arquivoConfig);
    // A new installation starts with a careful pace; an existing file keeps what it says.
    if (!m_ritmoInicialAplicado && !QFileInfo::exists(arquivo))
        gConfig.aplicarRitmoCuidadoso();
    m_ritmoInicialAplicado = true;
    gConfig.loadConfig(arquivo);
    paraControles();
}

void TfrmConfigEnvio::saveConfig()
{
    gConfig.saveConfig(m_pastas.noAtual(arquivoConfig));
}

void TfrmConfigEnvio::checkStatus()
{
    lbNotaCodPais->setVisible(!ckbCodPais->isChecked());
}

void TfrmConfigEnvio::updateModoFantasma()
{
    // Ghost mode fails only where the run must type into the system's file chooser: a document or
    // a video attached. Pictures and texts go through the clipboard; a text or a path that only
    // mentions "#arquivo" attaches nothing.
    bool anexos = false;
    for (const BlocosMensagem::Bloco &b : BlocosMensagem::ler(m_documento ? m_documento() : QString())) {
        if (b.tag == QLatin1String("#arquivo") || b.tag == QStringLiteral("#vídeo") || b.tag == QLatin1String("#video"))
            anexos = true;
    }
    lbSemModoFantasma->setVisible(anexos);
    lbModoFantasma->setVisible(!anexos);
}

void TfrmConfigEnvio::povoarColunas()
{
    const QSignalBlocker b(cmbColuna);
    cmbColuna->clear();
    if (m_tabela && m_negGrid)
        cmbColuna->addItems(m_negGrid->povoaColunas(*m_tabela));
    cmbColuna->setCurrentIndex(-1);
    gConfig.colunaCondicao = -1;
    gConfig.nomeColunaCondicao.clear();
}

void TfrmConfigEnvio::setEnvioEmCurso(bool emCurso)
{
    m_envioEmCurso = emCurso;
    pnEnvioEmCurso->setVisible(emCurso);
}

void TfrmConfigEnvio::exibirParaEnvio()
{
    const QDateTime agora = m_relogio.agora();
    img2->setVisible(!gAgenda.gEnviando);
    dtpData->setDate(agora.date());
    edtHora->setText(QString::number(agora.time().hour()));
    edtMinutos->setText(QString::number(agora.time().minute()));
    for (const CampoNumero &c : camposNumero()) {
        if (c.edt == edtHora || c.edt == edtMinutos)
            aceitarDaConfig(c);
    }
    gConfig.dataAgendada = dtpData->date();
    show();
    raise();
    activateWindow();
}

void TfrmConfigEnvio::exibirPagina(int pagina)
{
    show();
    pgPaginas->setCurrentIndex(pagina);
    raise();
    activateWindow();
}

void TfrmConfigEnvio::img2Click()
{
    lbErroAgendamento->hide();
    gAgenda.img2Click();
}

void TfrmConfigEnvio::btnCancelarAgendamentosClick()
{
    if (!m_mensagens.confirmar(QStringLiteral(
            "Deseja cancelar a repetição de envios e/ou agendamento de início que estiverem configurados?")))
        return;
    gAgenda.cancelarAgendamentos();
}

void TfrmConfigEnvio::resetarEnvio()
{
    if (!m_tabela || !m_negGrid)
        return;
    // Each column in one pass, with one refresh: a million rows are emptied in a moment.
    m_negGrid->esvaziarColunas(*m_tabela, {QStringLiteral("status"), QStringLiteral("envio")});
}

void TfrmConfigEnvio::contarParaEstimativa()
{
    m_blocosEstimados = BlocosMensagem::ler(m_documento ? m_documento() : QString());
    m_contatosEstimados = 1000;
    if (!m_tabela || !m_negGrid)
        return;
    // The rows a run would process: not blank, "status" empty.
    const int colStatus = m_negGrid->colunabyNameGetIndice(*m_tabela, QStringLiteral("status"));
    int pendentes = 0;
    for (int r = 1; r < m_tabela->RowCount(); ++r) {
        if (m_tabela->linhaEmBranco(r))
            continue;
        if (colStatus < 0 || Texto::aparar(m_tabela->celula(colStatus, r)).isEmpty())
            ++pendentes;
    }
    if (pendentes > 0)
        m_contatosEstimados = pendentes;
    atualizarEstimativa();
}

void TfrmConfigEnvio::mostrarAjudaFantasma()
{
    m_mensagens.mostrarAjuda(ajudaFantasma, 0, alturaAjuda(ajudaFantasma));
}

void TfrmConfigEnvio::showEvent(QShowEvent *evento)
{
    updateModoFantasma();
    loadConfig();
    checkStatus();
    pgPaginas->setCurrentIndex(0);
    // During a run the list is held still: its columns and the chosen condition stay as they are.
    if (!m_envioEmCurso)
        povoarColunas();
    contarParaEstimativa();
    QDialog::showEvent(evento);
}

void TfrmConfigEnvio::hideEvent(QHideEvent *evento)
{
    // A field left unfinished by closing the window: what its rule refuses is not kept.
    for (const CampoNumero &c : camposNumero()) {
        if (!CamposEnvio::conferir(c.campo, c.edt->text()).aceito)
            c.edt->setText(m_ultimoAceito.value(c.edt));
    }
    saveConfig();
    QDialog::hideEvent(evento);
}

void TfrmConfigEnvio::mousePressEvent(QMouseEvent *evento)
{
    QWidget *alvo = childAt(evento->position().toPoint());
    if (!alvo || alvo == pgPaginas || alvo == pgPaginas->currentWidget())
        mostrarAjudaFantasma();
    QDialog::mousePressEvent(evento);
}

bool TfrmConfigEnvio::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::MouseButtonRelease && (objeto == lbModoFantasma || objeto == lbSemModoFantasma)) {
        mostrarAjudaFantasma();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
