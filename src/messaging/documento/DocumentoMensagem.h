#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class CLNegGrid;
class TabelaContatos;
struct ContatoEnvio;

// Message documents: plain text of tagged blocks ("#mensagem", "#imagem", "#imagem/mensagem",
// "#arquivo", "#vídeo"), whose text may name columns between braces.
namespace DocumentoMensagem {

// The text shown when a document has no tag at all.
QString textoSemTag();

// True when the document holds any block tag, even in the middle of a line.
bool temTag(const QString &documento);

// The document's lines; CR LF, LF and CR all break lines.
QStringList linhas(const QString &documento);

// Placeholders replaced by the cells of row `linha` (the row being sent, never the row the user
// happens to have selected). Only the columns whose "{name}" stood in the incoming text are
// replaced (case ignored, blanks inside the braces count).
QString processParam(const CLNegGrid &negGrid, const TabelaContatos &aGrid, const QString &valor, int linha);
// The same with the cells of a contact a run took from its list.
QString processParam(const ContatoEnvio &contato, const QString &valor);

// A file name of a block with the row's placeholders put in. A value taken from the list may not
// lead out of the folder the document names: one holding "/", "\\", "..", a NUL or a drive
// (":"), or starting with "~", makes the name invalid and nothing is read.
struct ArquivoDaLinha
{
    QString caminho;
    bool valido = true;
};
ArquivoDaLinha resolverArquivo(const CLNegGrid &negGrid, const TabelaContatos &aGrid, const QString &caminho, int linha);
ArquivoDaLinha resolverArquivo(const ContatoEnvio &contato, const QString &caminho);
// Whether a cell's value may stand inside a file name.
bool valorSeguroEmNomeDeArquivo(const QString &valor);

// Tags written by the block dialog.
enum class TipoBloco { Mensagem, Imagem, ImagemMensagem, Arquivo };
QString tagDe(TipoBloco tipo);

// The document with one block appended: an empty line, the tag line and its content. A first
// line left empty is dropped. Lines of the result are joined with "\n", as the memo holds them.
QString inserirBloco(const QString &documento, TipoBloco tipo, const QString &arquivo, const QString &texto);

// Every line break made CR LF (text pasted from the web client).
QString normalizarQuebras(const QString &texto);

// Reading a stored document: UTF-8 with a byte-order mark, or the Windows files our users bring.
struct Leitura
{
    std::optional<QString> texto; // the document with "\n" line breaks
    QString erro;                 // why it could not be read
};
constexpr qint64 tamanhoMaximo = 4 * 1024 * 1024;
Leitura ler(const QString &caminho);
// UTF-8 with a byte-order mark and CR LF line breaks, atomically.
bool gravar(const QString &caminho, const QString &documento);

} // namespace DocumentoMensagem
