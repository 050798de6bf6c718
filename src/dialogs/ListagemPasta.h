#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One entry of the file chooser's list.
struct EntradaArquivo
{
    QString nome;
    bool pasta = false;
    QString data;    // short date of the last change; empty for a folder
    QString tamanho; // "N KB"
    QDateTime modificado;
};

// What the file chooser lists and in which order, apart from the window.
class ListagemPasta
{
public:
    enum Coluna { Arquivo = 0, UltimaAlteracao = 1, Tamanho = 2 };

    // The entries of the pattern drop-down.
    static QStringList padroes();
    // Whether a file name passes the pattern ("*.*" or empty: all; "imagens": pictures; else
    // the extension from the last dot, case ignored) and the name filter (contained, case ignored).
    static bool aceita(const QString &nome, const QString &padrao, const QString &filtro);
    // The size in thousands of bytes, at least 1: "N KB".
    static QString textoTamanho(qint64 bytes);
    // The folder's entries in list order: folders at the top (each one inserted above the
    // previous), then the files that pass, in enumeration order. A failure ends the listing;
    // what was listed stays.
    static QList<EntradaArquivo> listar(const QString &pasta, const QString &padrao, const QString &filtro);
    // One comparison of the list's sort: true when `a` comes before `b`. Equal values keep the
    // entries' order (the sort is stable).
    static bool antes(const EntradaArquivo &a, const EntradaArquivo &b, int coluna, bool desc);
    static void ordenar(QList<EntradaArquivo> &entradas, int coluna, bool desc);
};
