#pragma once

#include "messaging/DiarioEnvio.h"

#include <QList>
#include <QString>

class CLNegGrid;
class TabelaContatos;

// Putting back into a list the outcomes its journal holds and the list lacks (a run that ended
// with a crash, a kill or a list closed unsaved).
namespace RestauracaoEnvio {

// The status of a contact whose send had begun when the journal ends: it may or may not have
// received the message, so a normal run passes over it until the user clears it on purpose.
QString statusInterrompido();

struct Item
{
    int linha = 0;
    QString status;
    QString envio;
    bool interrompido = false;
};

struct Plano
{
    QList<Item> itens;
    int semLinha = 0;  // outcomes whose row is no longer in the list
    int ignoradas = 0; // journal lines that could not be read
};

// Only rows whose "status" is empty receive something; a reset in the journal voids what came
// before it. Rows are found by their contact and, among rows of the same contact, by the most
// cells equal to those recorded.
Plano planejar(const DiarioEnvio::Leitura &leitura, const CLNegGrid &negGrid, const TabelaContatos &grid);

// Writes the plan's outcomes into "status" and "envio" (created when missing) and marks the list
// edited.
void aplicar(const Plano &plano, CLNegGrid &negGrid, TabelaContatos &grid);

} // namespace RestauracaoEnvio
