#pragma once

#include <QTableView>

// The grid of the configuration editor. A cell being typed in keeps its text in the editor
// until it loses focus; confirmarEdicao() hands it to the rows first, so a save never misses it.
class GradeConfig : public QTableView
{
    Q_OBJECT

public:
    explicit GradeConfig(QWidget *parent = nullptr);

    void confirmarEdicao();
    // Closes a cell being typed in without keeping what was typed.
    void descartarEdicao();
};
