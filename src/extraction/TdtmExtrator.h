#pragma once

#include <QDate>
#include <QObject>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

class CLNegGrid;
class Navegador;
class Mensagens;
class Progresso;
class TabelaContatos;

// Harvests the phone numbers that a page's source shows (group participants, recent
// conversations) and adds them to a contact table.
class TdtmExtrator : public QObject
{
    Q_OBJECT

public:
    using Verificador = std::function<QString(const QString &)>;

    TdtmExtrator(Progresso &progresso, Mensagens &mensagens, QObject *parent = nullptr);

    // How a collected run becomes a formatted number ("" when it is none); the number rules
    // unless set. The shortcut that skips runs the number rules cannot give a country code holds
    // only for those rules; another verifier switches it off.
    void setVerificarTelefone(Verificador verificador) { m_verificar = std::move(verificador); }
    // Whether a trimmed run can become a number with a country code (for the rules' own test).
    static bool podeTerCodigoPaisPublico(const QString &aparado);

    QString getTelefones(const QString &texto, bool rigoroso);
    // The accepted numbers of `texto`, each followed by a line break. `rigoroso` has no effect.
    QString getTelefones2(const QString &texto, bool rigoroso);

    // The prompt's answer as the "origem" of every row: blanks and line breaks at the ends cut
    // off, line breaks inside written as "[enter]" (as an imported list writes them, so the list
    // saves and opens again unchanged). Empty when nothing but blanks was typed.
    static QString nomeDaExtracao(const QString &resposta);

    // True when, without "(", ")", "+", blanks, "-" and ".", only digits remain (empty included).
    static bool ehNumero(const QString &valor);

    struct Contagem
    {
        int encontrados = 0;
        int adicionados = 0;
        bool cancelado = false;
    };
    // Adds one record per line ("nome", "whatsapp", "cadastro", "origem", "tipo"), keyed by
    // "whatsapp"; numbers already in the table are counted as found but not added.
    Contagem adicionarTelefones(const QStringList &linhas, const QString &origem, const QDate &hoje,
                                TabelaContatos &tabela, CLNegGrid &neg);

    // The whole command: asks for the extraction's name, reads the page source laid out tall,
    // scans it and adds the numbers to `tabela`. A failure after the name ends it quietly.
    QCoro::Task<Contagem> extracaoBrutaTelefones(Navegador &navegador, TabelaContatos *tabela, CLNegGrid &neg, QDate hoje);

private:
    Progresso &m_progresso;
    Mensagens &m_mensagens;
    QString verificar(QStringView aparado) const;

    Verificador m_verificar;
};
