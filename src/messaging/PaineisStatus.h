#pragma once

#include <QString>

class TabelaContatos;

// The texts of the status panels at the bottom of the sender window's pages.
namespace PaineisStatus {

struct Lista
{
    QString itens;   // "Itens: " + data rows
    QString posicao; // "Posição: " + current row
    QString editou;  // "Editou: Sim" / "Editou: Não"
    QString arquivo; // "Arquivo: " + list file
    // "Exportar" makes sense with more than one row or a first row that holds something.
    bool podeExportar = false;
};
Lista lista(const TabelaContatos &aGrid, bool gEditou, const QString &gGridFile);

struct Mensagem
{
    QString linhas;
    QString posicao;
    QString editou;
    QString arquivo;
};
Mensagem mensagem(const QString &documento, int linhaDoCursor, bool gEditouMensagem, const QString &gMensagemFile);

} // namespace PaineisStatus
