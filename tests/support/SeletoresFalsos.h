/*
 * Each chooser stores its arguments in the ultimo fields, then hands out the next scripted answer.
 * The fields hold just the latest call, so a test that opens several choosers sees the last one of
 * each kind.
 */
#pragma once

#include "core/Seletores.h"

#include <QQueue>

// Choosers for tests: answers come from a script; what was offered is kept.
class SeletoresFalsos : public Seletores
{
public:
    int selecionarColuna(const QString &titulo, const QStringList &opcoes, int indiceDefault) override
    {
        ultimoTitulo = titulo;
        ultimasOpcoes = opcoes;
        ultimoDefault = indiceDefault;
        // With no answer left the result is -1, which is not a valid index into the options.
        return colunas.isEmpty() ? -1 : colunas.dequeue();
    }

    QString getFileSave(const QString &aPastaPadrao, const QString &aFilePath, const QString &aExtension) override
    {
        ultimaPastaSalvar = aPastaPadrao;
        ultimoArquivoProposto = aFilePath;
        ultimaExtensao = aExtension;
        return nomesSalvar.isEmpty() ? QString() : nomesSalvar.dequeue();
    }

    QString getFileSelect(const QString &aPath, const QString &aExtension, const QString &aFiltro, bool multiselect,
                          bool) override
    {
        ultimaPastaSelecionar = aPath;
        ultimoPadrao = aExtension;
        ultimoFiltro = aFiltro;
        ultimoMultiplo = multiselect;
        return arquivosEscolhidos.isEmpty() ? QString() : arquivosEscolhidos.dequeue();
    }

    QQueue<int> colunas;
    QString ultimoTitulo;
    QStringList ultimasOpcoes;
    // Still -2 if no column was ever asked for, which sets that case apart from a default of 0 or
    // -1.
    int ultimoDefault = -2;

    // Answers of the save-name window and of the file chooser (empty text cancels).
    QQueue<QString> nomesSalvar;
    QQueue<QString> arquivosEscolhidos;
    QString ultimaPastaSalvar, ultimoArquivoProposto, ultimaExtensao;
    QString ultimaPastaSelecionar, ultimoPadrao, ultimoFiltro;
    bool ultimoMultiplo = false;
};
