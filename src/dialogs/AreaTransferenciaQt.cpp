/*
 * Each call goes straight to the application's QClipboard and nothing is cached, so a
 * QGuiApplication must exist before these methods are used.
 */
#include "dialogs/AreaTransferenciaQt.h"

#include <QClipboard>
#include <QGuiApplication>

QString AreaTransferenciaQt::texto() const { return QGuiApplication::clipboard()->text(); }
void AreaTransferenciaQt::setTexto(const QString &texto) { QGuiApplication::clipboard()->setText(texto); }
QImage AreaTransferenciaQt::imagem() const { return QGuiApplication::clipboard()->image(); }
void AreaTransferenciaQt::setImagem(const QImage &imagem) { QGuiApplication::clipboard()->setImage(imagem); }
