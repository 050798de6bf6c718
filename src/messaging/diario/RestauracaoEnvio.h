#pragma once

#include "messaging/diario/DiarioEnvio.h"

#include <QDateTime>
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
    QString status; // empty: emptied by a reset ("envio" too)
    QString envio;
    bool interrompido = false;
    bool substitui = false; // the row's "status" was filled and the journal's is newer
};

struct Plano
{
    QList<Item> itens;
    int semLinha = 0;  // outcomes whose row is no longer in the list
    int ignoradas = 0; // journal lines that could not be read
    // The journal holds a reset or outcomes recorded after the list's file was last saved.
    bool maisNovoQueALista = false;
    int esvaziadas = 0; // items that empty a row, undone by a reset the file does not know
    int substituidas = 0;
};

// The journal's last word on each row the list lacks. A reset in the journal voids what came
// before it. Rows are found by their contact and, among rows of the same contact, by the most
// cells equal to those recorded.
// Without `listaSalvaEm` (or when the journal has nothing newer than it) only rows whose
// "status" is empty receive something. When the journal's records are newer than the list's
// file (a run, or a reset, after its last save), the journal's state is the list's for every row
// it speaks of after that save: statuses filled, replaced, or emptied by the reset.
// Items that would change nothing are left out.
Plano planejar(const DiarioEnvio::Leitura &leitura, const CLNegGrid &negGrid, const TabelaContatos &grid,
               const std::optional<QDateTime> &listaSalvaEm = std::nullopt);

// When a record was written (dd/MM/yyyy HH:mm:ss, local time); invalid when it cannot be read.
QDateTime quandoDe(const DiarioEnvio::Registro &registro);

// The message document named by the journal's last run, empty when none.
QString documentoDaUltimaExecucao(const DiarioEnvio::Leitura &leitura);

// Writes the plan's outcomes into "status" and "envio" (created when missing; an emptied row
// gets both emptied) and marks the list edited.
void aplicar(const Plano &plano, CLNegGrid &negGrid, TabelaContatos &grid);

} // namespace RestauracaoEnvio
