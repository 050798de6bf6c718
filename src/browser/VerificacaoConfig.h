#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// "Verificar configuração": the click points and page texts of category "whatsapp" judged
// against what the browser shows now. Nothing here changes a value; the browser window reads the
// page and this decides, row by row, whether the configuration fits it and what to do if not.
namespace VerificacaoConfig {

// What the page holds under one point: the control there (the nearest clickable or editable
// element around the element hit), or only the page's background.
struct ElementoNoPonto
{
    bool existe = false;
    QString tag;
    QString papel;    // role
    QString rotulo;   // aria-label
    QString titulo;   // title
    QString controle; // data-controle (the practice client names its controls)
    QString dica;     // placeholder (or aria-placeholder, data-placeholder)
    QString texto;
    bool editavel = false;
    bool botao = false;
    bool clicavel = false;
    QString conteudo; // what an editable element holds

    // "botão «Enviar»", "campo de texto", "nada (só o fundo da página)".
    QString descricao() const;
};

// The screens of the web client a point belongs to.
enum class Tela { Principal, Conversa, MenuAnexos, Previa };

enum class Veredito { Certo, Errado, ForaDaTela };

struct LinhaVerificacao
{
    QString nome;
    bool ponto = false;
    QString valor;
    QString naPagina;
    QString esperado;
    Veredito veredito = Veredito::Certo;
    QString correcao;
};

// The click points checked, in the order of the table.
QStringList nomesPontos();
// The page texts checked, in the order of the table (those of an open conversation's messages last).
QStringList nomesTextos();
// The signs the check of replies reads in a conversation's accessible text: the delivery marks'
// labels and the pattern of a message's time.
QStringList nomesConversa();

// Judges every name: `valores` holds what the registry has (a name it lacks is absent),
// `elementos` what the page holds under each point that parsed, `textoPagina` the page's visible
// text now, `textoAcessivel` its accessible text (visible text and the labels of marks, one piece
// a line: Navegador::lerConversa).
QList<LinhaVerificacao> avaliar(const QHash<QString, QString> &valores, const QHash<QString, ElementoNoPonto> &elementos,
                                const QString &textoPagina, const QString &textoAcessivel = QString());

// "✓", "✗" or "—".
QString simbolo(Veredito veredito);

} // namespace VerificacaoConfig
