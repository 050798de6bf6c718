#pragma once

#include "data/ArquivoConfig.h"
#include "data/NovasConfiguracoes.h"

#include <QObject>
#include <QString>
#include <QStringList>

class FiltroConfig;
class QSqlTableModel;
class TdtmPrincipal;

// The configuration editor's rows and what the editor does with them: rebuilding the registry
// table from the snapshot "config.db", saving it back, the category list and the filter.
// Failures are Falha with a text for the user.
class CLNegConfig : public QObject
{
    Q_OBJECT

public:
    static inline const QString todasCategorias = QStringLiteral("todas as categorias");
    static inline const QString nomeSnapshot = QStringLiteral("config.db");
    static inline const QString tabela = QStringLiteral("tbconfig");

    explicit CLNegConfig(TdtmPrincipal &dtmPrincipal, QObject *parent = nullptr);
    ~CLNegConfig() override;

    // The editor's dataset: every row of "tbconfig"; edits wait here until postar().
    QSqlTableModel *qryConfig() const { return m_qryConfig; }
    // The rows the filter lets through, as the grid shows them.
    FiltroConfig *filtro() const { return m_filtro; }
    QString caminhoSnapshot() const;

    bool datasetAberto() const { return m_aberto; }
    void abrirDataset();
    void fecharDataset();
    int colunaDe(const QString &campo) const;

    // Rebuilds the table from the snapshot: always when `force`, otherwise only while the
    // dataset is closed or empty. Without a snapshot the table stays as it is. A snapshot that
    // cannot be read leaves the table as it was.
    void loadConfig(bool force);
    // The settings a newer version ships that the user's registry lacks are added with their
    // shipped values: a row of the shipped snapshot `caminhoPadrao` counts as lacking when the
    // lookup (getConfig, by category and name) would not find it. The user's rows are never
    // changed, not even when the shipped value differs. The rows go into the table and are
    // appended to the user's snapshot (when that is another file), so that the next start,
    // which rebuilds the table from it, finds them and adds nothing. Never fails: a shipped
    // snapshot that cannot be read, a database or snapshot that cannot be written are in the
    // result's falhas, and the program goes on.
    NovasConfiguracoes acrescentarNovas(const QString &caminhoPadrao);
    // Posts a pending edit and writes every row (not only the filtered ones) to the snapshot.
    void saveConfig();
    // "todas as categorias" first, then each category of the table in order.
    QStringList loadCategorias();

    void filtrarConfigs(const QString &categoria, const QString &valor);
    void desfazerFiltros();
    bool filtrado() const;

    // The navigator's row operations; rows are rows of qryConfig().
    bool temAlteracoes() const;
    bool linhaAlterada(int linha) const;
    void postar();
    void cancelar();
    void atualizar();
    int inserir(int linha);
    void excluir(int linha);

    // How the snapshot file is opened for writing (tests make it fail).
    ArquivoConfig::AbrirDestino gAbrirDestino;

signals:
    void filtroMudou(bool ligado);

private:
    void reconstruir(bool force);
    // Adds to the table the shipped rows it lacks; the rows added. Fails (Falha) with the table as it was.
    QList<ArquivoConfig::LinhaConfig> inserirFaltantes(const QList<ArquivoConfig::LinhaConfig> &padrao);
    // Appends to the user's snapshot the rows it lacks. Fails (Falha) with the snapshot as it was.
    void guardarNoSnapshot(const QList<ArquivoConfig::LinhaConfig> &novas);
    void buscarTudo();

    TdtmPrincipal &m_dtm;
    QSqlTableModel *m_qryConfig = nullptr;
    FiltroConfig *m_filtro = nullptr;
    bool m_aberto = false;
};
