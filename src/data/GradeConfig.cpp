/*
 * Ends the current cell's edit by keeping or dropping the typed text; both methods do nothing
 * while no cell is being edited.
 */
#include "data/GradeConfig.h"

GradeConfig::GradeConfig(QWidget *parent)
    : QTableView(parent)
{
}

void GradeConfig::confirmarEdicao()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        // Committed first, because closing releases the editor and its text.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void GradeConfig::descartarEdicao()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}
