#pragma once

#include "messaging/diario/ResumoExecucao.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>

// The picture of a run's summary: a horizontal bar per kind of outcome that occurred, with the
// run's times and pace above. Drawn with QPainter on a QImage, so it needs no window and no
// charting library.
namespace ImagemResumo {

struct Geometria
{
    QSize tamanho;
    // Each bar that is drawn, in order, and where.
    QList<QPair<ResumoExecucao::Categoria, QRect>> barras;
};

Geometria geometria(const ResumoExecucao &resumo);
QColor corDa(ResumoExecucao::Categoria categoria);

// `situacao` says how the run ended ("Cancelado pelo usuário"); empty: from the journal.
QImage desenhar(const ResumoExecucao &resumo, const QString &situacao = QString());

// A PNG file the user's alone (0600), written whole or not at all. False when it could not be.
bool gravarPng(const QImage &imagem, const QString &caminho);

} // namespace ImagemResumo
