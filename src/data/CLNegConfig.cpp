#include "data/CLNegConfig.h"

#include "core/AbortoSilencioso.h"
#include "data/FiltroConfig.h"
#include "data/TdtmPrincipal.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>

namespace {

QString textoDoErro(const QSqlError &erro)
{
    // Prefers the database's own message; the general text serves when the driver gave none.
    const QString banco = erro.databaseText();
    return banco.isEmpty() ? erro.text() : banco;
}

// Category and name as the lookup compares them: ASCII letters without regard to case.
QString chaveDaBusca(const ArquivoConfig::LinhaConfig &linha)
{
    QString chave = linha.value(QStringLiteral("categoria")) + QChar(0x1f) + linha.value(QStringLiteral("nome"));
    for (QChar &c : chave) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return chave;
}

bool ehConfiguracao(const ArquivoConfig::LinhaConfig &linha)
{
    // A row without a category or a name is no setting anything asks for.
    return !linha.value(QStringLiteral("categoria")).isEmpty() && !linha.value(QStringLiteral("nome")).isEmpty();
}

} // namespace

CLNegConfig::CLNegConfig(TdtmPrincipal &dtmPrincipal, QObject *parent)
    : QObject(parent), m_dtm(dtmPrincipal)
{
    m_qryConfig = new QSqlTableModel(this, m_dtm.fdConnection());
    m_qryConfig->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_filtro = new FiltroConfig(this);
    m_filtro->setSourceModel(m_qryConfig);
    // The constructor loads no rows; they come when this signal arrives. An exception must not
    // leave a slot, so a failed open ends here.
    connect(&m_dtm, &TdtmPrincipal::bancoAberto, this, [this]() {
        try {
            abrirDataset();
        } catch (...) {
            // The editor shows its rows again when it is opened.
        }
    });
}

CLNegConfig::~CLNegConfig() = default;

QString CLNegConfig::caminhoSnapshot() const
{
    return m_dtm.pastas().snapshotConfig();
}

int CLNegConfig::colunaDe(const QString &campo) const
{
    return m_qryConfig->fieldIndex(campo);
}

void CLNegConfig::buscarTudo()
{
    // The model loads long results in batches, and rowCount counts only what has been loaded.
    // Without this loop saveConfig could write a snapshot that lacks the later rows.
    while (m_qryConfig->canFetchMore())
        m_qryConfig->fetchMore();
}

void CLNegConfig::abrirDataset()
{
    if (!m_dtm.bdAberto())
        throw Falha(QStringLiteral("O banco de dados \"%1\" não está aberto").arg(TdtmPrincipal::nomeBanco));
    m_qryConfig->setTable(tabela);
    m_qryConfig->setEditStrategy(QSqlTableModel::OnManualSubmit);
    if (!m_qryConfig->select()) {
        const QString erro = textoDoErro(m_qryConfig->lastError());
        // Leaves the model empty and marked closed, so a failed read does not pass for an open
        // table. The error text is taken first because clearing may lose it.
        m_qryConfig->clear();
        m_aberto = false;
        throw Falha(QStringLiteral("As configurações não puderam ser lidas: %1").arg(erro));
    }
    buscarTudo();
    const QStringList titulos{QStringLiteral("Categoria"), QStringLiteral("Nome"), QStringLiteral("Valor"),
                              QStringLiteral("Tipo"), QStringLiteral("Descrição")};
    // The titles follow the order of campos(), while the column is looked up by name, so the
    // table's own column order does not matter.
    for (qsizetype i = 0; i < ArquivoConfig::campos().size(); ++i)
        m_qryConfig->setHeaderData(colunaDe(ArquivoConfig::campos().at(i)), Qt::Horizontal, titulos.at(i));
    m_filtro->definirColunas(colunaDe(QStringLiteral("categoria")), colunaDe(QStringLiteral("nome")));
    m_aberto = true;
}

void CLNegConfig::fecharDataset()
{
    m_qryConfig->clear();
    m_qryConfig->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_aberto = false;
}

void CLNegConfig::loadConfig(bool force)
{
    try {
        // On failure the dataset is reopened with whatever the table holds and the first error
        // goes on to the caller. Unposted edits are lost on success and failure alike, even when
        // reconstruir returns early, because the dataset is closed either way.
        reconstruir(force);
    } catch (...) {
        try {
            fecharDataset();
            abrirDataset();
        } catch (...) {
            // The first failure is the one to tell.
        }
        throw;
    }
    fecharDataset();
    abrirDataset();
}

void CLNegConfig::reconstruir(bool force)
{
    const QString snapshot = caminhoSnapshot();
    if (!QFileInfo::exists(snapshot))
        return;
    // Without force, only a closed or empty dataset is rebuilt; a single loaded row is enough to
    // keep the table as it is.
    if (!force && m_aberto && m_qryConfig->rowCount() > 0)
        return;
    // Read it whole first: a snapshot that cannot be read must not cost the table its rows.
    const QList<ArquivoConfig::LinhaConfig> linhas = ArquivoConfig::ler(snapshot);
    if (!m_dtm.bdAberto())
        throw Falha(QStringLiteral("O banco de dados \"%1\" não está aberto").arg(TdtmPrincipal::nomeBanco));
    if (m_aberto)
        m_qryConfig->revertAll();
    // Closing the model ends its own query on the table before the rows are replaced.
    fecharDataset();

    QSqlDatabase db = m_dtm.fdConnection();
    if (!db.transaction())
        throw Falha(QStringLiteral("As configurações não puderam ser restauradas: %1").arg(textoDoErro(db.lastError())));
    // The inserts share one transaction, so a failure at row 40 of 50 does not leave the first 39
    // behind.
    try {
        m_dtm.apagarTabela(tabela);
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor, tipo, descricao) "
                                      "values (:categoria, :nome, :valor, :tipo, :descricao)")))
            throw Falha(QStringLiteral("As configurações não puderam ser restauradas: %1").arg(textoDoErro(q.lastError())));
        for (const ArquivoConfig::LinhaConfig &linha : linhas) {
            // A field the snapshot lacks stays empty in the new row.
            for (const QString &campo : ArquivoConfig::campos()) {
                const auto valor = linha.constFind(campo);
                q.bindValue(QLatin1Char(':') + campo, valor == linha.cend() ? QVariant() : QVariant(*valor));
            }
            if (!q.exec())
                throw Falha(QStringLiteral("As configurações não puderam ser restauradas: %1").arg(textoDoErro(q.lastError())));
        }
        q.finish();
        if (!db.commit())
            throw Falha(QStringLiteral("As configurações não puderam ser restauradas: %1").arg(textoDoErro(db.lastError())));
    } catch (...) {
        // Unwinding has already destroyed the insert query here, so it cannot be an active
        // statement during the rollback.
        db.rollback();
        throw;
    }
}

NovasConfiguracoes CLNegConfig::acrescentarNovas(const QString &caminhoPadrao)
{
    NovasConfiguracoes r;
    if (caminhoPadrao.isEmpty() || !QFileInfo::exists(caminhoPadrao))
        return r;
    const QString naoAcrescentadas = QStringLiteral("As configurações novas desta versão não puderam ser acrescentadas: ");
    QList<ArquivoConfig::LinhaConfig> padrao;
    try {
        padrao = ArquivoConfig::ler(caminhoPadrao);
    } catch (const Falha &falha) {
        r.falhas << naoAcrescentadas + falha.mensagem();
        return r;
    }
    try {
        r.acrescentadas = inserirFaltantes(padrao);
    } catch (const Falha &falha) {
        r.falhas << naoAcrescentadas + falha.mensagem();
        return r;
    }
    if (r.acrescentadas.isEmpty())
        return r;

    // The start rebuilds the table from the user's snapshot: rows that are not in it are gone by
    // the next start. The shipped snapshot itself (a portable copy) already holds them.
    const QFileInfo snapshot(caminhoSnapshot());
    if (snapshot.exists() && snapshot.canonicalFilePath() != QFileInfo(caminhoPadrao).canonicalFilePath()) {
        try {
            guardarNoSnapshot(r.acrescentadas);
        } catch (const Falha &falha) {
            r.guardadas = false;
            r.falhas << QStringLiteral("As configurações novas valem só até o programa ser fechado e serão acrescentadas "
                                       "de novo no próximo início: ")
                            + falha.mensagem();
        }
    }
    // The editor shows the new rows too.
    if (m_aberto) {
        try {
            fecharDataset();
            abrirDataset();
        } catch (const Falha &) {
            // The editor reads its rows again when it is opened.
        }
    }
    return r;
}

QList<ArquivoConfig::LinhaConfig> CLNegConfig::inserirFaltantes(const QList<ArquivoConfig::LinhaConfig> &padrao)
{
    if (!m_dtm.bdAberto())
        throw Falha(QStringLiteral("o banco de dados \"%1\" não está aberto").arg(TdtmPrincipal::nomeBanco));
    QSqlDatabase db = m_dtm.fdConnection();
    if (!db.transaction())
        throw Falha(textoDoErro(db.lastError()));
    QList<ArquivoConfig::LinhaConfig> novas;
    try {
        // The lookup's own comparison: a row getConfig would find is the user's, whatever its value.
        QSqlQuery procura(db);
        QSqlQuery insercao(db);
        if (!procura.prepare(QStringLiteral("select 1 from tbconfig where categoria like :categoria and nome like :nome limit 1")))
            throw Falha(textoDoErro(procura.lastError()));
        if (!insercao.prepare(QStringLiteral("insert into tbconfig (categoria, nome, valor, tipo, descricao) "
                                             "values (:categoria, :nome, :valor, :tipo, :descricao)")))
            throw Falha(textoDoErro(insercao.lastError()));
        for (const ArquivoConfig::LinhaConfig &linha : padrao) {
            if (!ehConfiguracao(linha))
                continue;
            procura.bindValue(QStringLiteral(":categoria"), linha.value(QStringLiteral("categoria")));
            procura.bindValue(QStringLiteral(":nome"), linha.value(QStringLiteral("nome")));
            if (!procura.exec())
                throw Falha(textoDoErro(procura.lastError()));
            const bool existe = procura.next();
            procura.finish();
            if (existe)
                continue;
            for (const QString &campo : ArquivoConfig::campos()) {
                const auto valor = linha.constFind(campo);
                insercao.bindValue(QLatin1Char(':') + campo, valor == linha.cend() ? QVariant() : QVariant(*valor));
            }
            if (!insercao.exec())
                throw Falha(textoDoErro(insercao.lastError()));
            insercao.finish();
            novas.append(linha);
        }
        if (!db.commit())
            throw Falha(textoDoErro(db.lastError()));
    } catch (...) {
        db.rollback();
        throw;
    }
    return novas;
}

void CLNegConfig::guardarNoSnapshot(const QList<ArquivoConfig::LinhaConfig> &novas)
{
    const QString snapshot = caminhoSnapshot();
    QList<ArquivoConfig::LinhaConfig> linhas = ArquivoConfig::ler(snapshot);
    QSet<QString> presentes;
    for (const ArquivoConfig::LinhaConfig &linha : linhas)
        presentes.insert(chaveDaBusca(linha));
    bool mudou = false;
    for (const ArquivoConfig::LinhaConfig &linha : novas) {
        if (presentes.contains(chaveDaBusca(linha)))
            continue;
        presentes.insert(chaveDaBusca(linha));
        linhas.append(linha);
        mudou = true;
    }
    if (mudou)
        ArquivoConfig::gravar(snapshot, linhas, gAbrirDestino);
}

void CLNegConfig::saveConfig()
{
    if (!m_aberto)
        abrirDataset();
    // Pending edits go to the table first, so the table and the snapshot get the same rows. If
    // posting fails, the exception leaves the old snapshot untouched.
    postar();
    QList<ArquivoConfig::LinhaConfig> linhas;
    linhas.reserve(m_qryConfig->rowCount());
    // Walks the source model and not the filter, so rows hidden by a filter are saved too.
    for (int r = 0; r < m_qryConfig->rowCount(); ++r) {
        const QSqlRecord registro = m_qryConfig->record(r);
        ArquivoConfig::LinhaConfig linha;
        for (const QString &campo : ArquivoConfig::campos())
            linha.insert(campo, registro.value(campo).toString());
        linhas.append(linha);
    }
    ArquivoConfig::gravar(caminhoSnapshot(), linhas, gAbrirDestino);
}

QStringList CLNegConfig::loadCategorias()
{
    // The entry for all categories comes first and is returned even while the database is closed.
    QStringList categorias{todasCategorias};
    if (!m_dtm.bdAberto())
        return categorias;
    // This query is borrowed by reference, so it is finished on the error path as well as after
    // the last row.
    QSqlQuery &q = m_dtm.qryGeral();
    if (!q.exec(QStringLiteral("select DISTINCT(categoria) from tbconfig order by categoria"))) {
        const QString erro = textoDoErro(q.lastError());
        q.finish();
        throw Falha(QStringLiteral("As categorias não puderam ser lidas: %1").arg(erro));
    }
    while (q.next()) {
        const QString categoria = q.value(0).toString();
        // Rows with a null or empty category add no entry; they are still reached through the one
        // for all categories.
        if (!categoria.isEmpty())
            categorias.append(categoria);
    }
    q.finish();
    return categorias;
}

void CLNegConfig::filtrarConfigs(const QString &categoria, const QString &valor)
{
    const bool todas = categoria == todasCategorias;
    if (todas && valor.isEmpty()) {
        m_filtro->desligar();
        emit filtroMudou(false);
        return;
    }
    // An empty category stands for no restriction by category: all categories with the text
    // "porta" becomes ligar("", "porta").
    m_filtro->ligar(todas ? QString() : categoria, valor);
    emit filtroMudou(true);
}

void CLNegConfig::desfazerFiltros()
{
    m_filtro->desligar();
    emit filtroMudou(false);
}

bool CLNegConfig::filtrado() const
{
    return m_filtro->ligado();
}

bool CLNegConfig::temAlteracoes() const
{
    return m_aberto && m_qryConfig->isDirty();
}

// The row number is that of the unfiltered model, as in inserir and excluir; a row taken from the
// filtered view must be mapped first.
bool CLNegConfig::linhaAlterada(int linha) const
{
    if (!m_aberto)
        return false;
    for (int c = 0; c < m_qryConfig->columnCount(); ++c) {
        if (m_qryConfig->isDirty(m_qryConfig->index(linha, c)))
            return true;
    }
    return false;
}

void CLNegConfig::postar()
{
    if (!temAlteracoes())
        return;
    if (!m_qryConfig->submitAll())
        throw Falha(QStringLiteral("O registro não pôde ser gravado: %1").arg(textoDoErro(m_qryConfig->lastError())));
    // A successful submitAll selects the table again, so the batches after the first have to be
    // fetched once more.
    buscarTudo();
    m_filtro->invalidate();
}

void CLNegConfig::cancelar()
{
    if (!m_aberto)
        return;
    m_qryConfig->revertAll();
    m_filtro->invalidate();
}

void CLNegConfig::atualizar()
{
    if (!m_aberto) {
        abrirDataset();
        return;
    }
    // Selecting again drops unposted edits; call postar first to keep them.
    if (!m_qryConfig->select())
        throw Falha(QStringLiteral("As configurações não puderam ser lidas: %1").arg(textoDoErro(m_qryConfig->lastError())));
    buscarTudo();
}

int CLNegConfig::inserir(int linha)
{
    if (!m_aberto)
        abrirDataset();
    // A position outside the table means the end: with 10 rows, -1 and 11 both give 10, while 4
    // inserts before row 4. The new row stays pending until it is posted.
    const int onde = linha < 0 || linha > m_qryConfig->rowCount() ? m_qryConfig->rowCount() : linha;
    if (!m_qryConfig->insertRow(onde))
        throw Falha(QStringLiteral("Não foi possível inserir um registro: %1").arg(textoDoErro(m_qryConfig->lastError())));
    // A new row under a category filter starts in that category; a row left blank is still a row to save.
    m_qryConfig->setData(m_qryConfig->index(onde, colunaDe(QStringLiteral("categoria"))), m_filtro->categoria());
    return onde;
}

void CLNegConfig::excluir(int linha)
{
    if (!m_aberto || linha < 0 || linha >= m_qryConfig->rowCount())
        return;
    // removeRow only marks a stored row under manual submission; submitAll deletes it and also
    // writes the other pending edits. On failure revertAll drops those edits along with the mark.
    if (!m_qryConfig->removeRow(linha) || !m_qryConfig->submitAll()) {
        const QString erro = textoDoErro(m_qryConfig->lastError());
        m_qryConfig->revertAll();
        throw Falha(QStringLiteral("O registro não pôde ser excluído: %1").arg(erro));
    }
    buscarTudo();
    m_filtro->invalidate();
}
