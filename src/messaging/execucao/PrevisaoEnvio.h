#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a send run would do with each row of its list, worked out by the run's own rules without
// opening anything, sending anything or writing a status.
struct PrevisaoLinha
{
    int linha = 0;
    QString contato;  // as it would be opened (country code put in)
    QString metodo;   // how the conversation would be opened; empty when the row is passed over
    QString motivo;   // why the row is passed over or fails; empty when it would be sent
    QStringList blocos; // each block as the contact would receive it
    bool arquivoFaltando = false;
    bool enviaria() const { return motivo.isEmpty(); }
};

struct PrevisaoEnvio
{
    QList<PrevisaoLinha> linhas;
    // When the run would stop at a row (no country code to put in): that row, else 0.
    int paradaNaLinha = 0;
    // The accounts that would share the run (empty when one account sends alone), and the run's
    // pace estimate with them together.
    QStringList contas;
    QString ritmoDasContas;

    int aEnviar() const;
    // "Status preenchido: 12", "Fora da condição: 3", … one line a reason, most frequent first.
    QStringList totaisPorMotivo() const;
    int comArquivoFaltando() const;
};
