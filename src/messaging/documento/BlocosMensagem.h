#pragma once

#include <QList>
#include <QString>
#include <functional>

class CLNegGrid;
class TabelaContatos;
struct ContatoEnvio;

// The blocks of a message document, read once when a run starts, and the files each row would
// receive through them.
namespace BlocosMensagem {

struct Bloco
{
    QString tag;     // lower-cased and trimmed: "#mensagem", "#imagem", "#imagem/mensagem", ...
    QString texto;   // the text, the caption of "#imagem/mensagem", or the path of the other file blocks
    QString arquivo; // the path of "#imagem/mensagem"
};

// Every block in document order. File names are taken as written (their placeholders are put in
// per row), so a name that depends on the row is never looked up as it stands.
QList<Bloco> ler(const QString &documento);

// The file name a block sends, placeholders still in; empty for a text block.
QString caminhoDoBloco(const Bloco &bloco);

// What keeps a row from receiving its files.
struct ProblemaArquivo
{
    enum class Tipo { Nenhum, NaoEncontrado, NomeInvalido };
    Tipo tipo = Tipo::Nenhum;
    QString arquivo; // the name with the row's values put in (empty for an invalid name)
    explicit operator bool() const { return tipo != Tipo::Nenhum; }
};
// The first file of `blocos` that row `linha` cannot receive.
ProblemaArquivo verificarArquivos(const QList<Bloco> &blocos, const CLNegGrid &negGrid, const TabelaContatos &grid,
                                  int linha, const std::function<bool(const QString &)> &existe);
ProblemaArquivo verificarArquivos(const QList<Bloco> &blocos, const ContatoEnvio &contato,
                                  const std::function<bool(const QString &)> &existe);

// The status a row gets for that problem.
QString statusDoProblema(const ProblemaArquivo &problema, int linha);

} // namespace BlocosMensagem
