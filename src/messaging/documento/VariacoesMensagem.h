#pragma once

#include <QString>
#include <functional>

class CLNegGrid;
class TabelaContatos;
struct ContatoEnvio;

// Variations in a message text: a brace group of alternatives separated by "|" — "{Olá|Oi|Bom dia},
// {nome}!" — sends one alternative per contact, so a campaign does not send the same text to
// everyone. The choice is a hash of the contact and the text: the same contact always gets the
// same text from the same block (a resumed run, a repeated test), different contacts differ.
//
// Rules: groups nest and alternatives may hold placeholders ("{Oi {nome}|Olá}"); a group whose
// whole text is a column name is that column's placeholder, even when the name holds "|"; a group
// without "|" stays as written; a "{" without its "}" (and a lone "}") is plain text.
namespace VariacoesMensagem {

// Whether a group's text names a column (case ignored, blanks count, as placeholders match).
using EhColuna = std::function<bool(const QString &)>;

// The text with every variation group replaced by the alternative chosen for `contato`.
// Placeholders are left in, for processParam.
QString escolher(const QString &texto, const QString &contato, const EhColuna &ehColuna);

// How many different texts `texto` can produce (placeholders count as one). Stops counting at
// `maximoContado`.
constexpr quint64 maximoContado = 1000000000ULL;
quint64 contarTextos(const QString &texto, const EhColuna &ehColuna);

// The same over a whole message document: the texts of its blocks multiplied together.
quint64 contarTextosDoDocumento(const QString &documento, const EhColuna &ehColuna);
// What the message page shows: "Textos diferentes: 12" ("mais de 1.000.000.000" past the count).
QString textoContagem(quint64 textos);

// The columns of `grid`'s header, as EhColuna.
EhColuna colunasDe(const TabelaContatos &grid);

// What row `linha` receives for a block text: its variations chosen for that row's contact (the
// digits of its "whatsapp" cell, so "+55 (11) 98765-4321" and "5511987654321" read alike), then
// its placeholders filled from the row.
QString textoDoContato(const CLNegGrid &negGrid, const TabelaContatos &grid, const QString &texto, int linha);
// The same for a contact a run took from its list.
QString textoDoContato(const ContatoEnvio &contato, const QString &texto);
// The titles `titulos` as EhColuna.
EhColuna colunasDe(const QStringList &titulos);

} // namespace VariacoesMensagem
