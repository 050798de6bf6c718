#pragma once

#include <QString>
#include <QStringList>

// The choosers that operations open to ask the user for something.
class Seletores
{
public:
    virtual ~Seletores() = default;

    // The column chooser: the chosen entry's index, or -1 (cancelled or nothing chosen).
    virtual int selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault) = 0;

    // The save-name window: the full path to save to, or empty (cancelled or no name). The
    // window proposes `aFilePath` when given, else an empty name in `aPastaPadrao`; `aExtension`
    // (".txt") is added to a name that does not contain it.
    virtual QString getFileSave(const QString &aPastaPadrao, const QString &aFilePath, const QString &aExtension) = 0;

    // The file chooser on folder `aPath` with the pattern `aExtension` ("*.*" for all) and the
    // name filter `aFiltro`: the chosen path, several paths one per line when `multiselect`, or
    // empty when cancelled. `canChangePath` has no effect.
    virtual QString getFileSelect(const QString &aPath, const QString &aExtension, const QString &aFiltro,
                                  bool multiselect, bool canChangePath) = 0;

    // The answer of the save-name window as a path: the folder (with its separator), the name,
    // and the extension when the text does not contain it anywhere (case-sensitive, so
    // LISTA.TXT becomes LISTA.TXT.txt). Empty when the name is empty.
    static QString caminhoSalvar(QString pasta, const QString &nome, const QString &extensao)
    {
        if (nome.isEmpty())
            return QString();
        if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
            pasta.append(QLatin1Char('/'));
        QString caminho = pasta + nome;
        if (!caminho.contains(extensao))
            caminho.append(extensao);
        return caminho;
    }
};
