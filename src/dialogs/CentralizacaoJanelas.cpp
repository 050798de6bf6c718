/*
 * An event filter that positions windows as they are shown and remembers which ones were
 * activated. Activation events feed a short history in m_ativas. A show event passes the window
 * through centraliza, and one that qualifies goes to centralizar, which asks referenciaDe what to
 * sit over and keeps the result on that screen.
 */
#include "dialogs/CentralizacaoJanelas.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QVariant>
#include <QWidget>


namespace {
const char *const marca = "pombalestro_centralizar";
} // namespace

CentralizacaoJanelas::CentralizacaoJanelas(QObject *parent) : QObject(parent) {}

QWidget *CentralizacaoJanelas::referenciaDe(const QWidget *janela) const
{
    // The parent may be a nested control, so window() climbs to its top-level window; a hidden one
    // is passed over for the fallbacks below.
    if (QWidget *pai = janela->parentWidget()) {
        QWidget *dono = pai->window();
        if (dono != janela && dono->isVisible())
            return dono;
    }
    QWidget *ativa = QApplication::activeWindow();
    if (ativa && ativa != janela && ativa->isVisible())
        return ativa;
    // Walks the history from newest to oldest. A QPointer turns null once its window is destroyed,
    // so dead entries are skipped.
    for (auto i = m_ativas.crbegin(); i != m_ativas.crend(); ++i) {
        QWidget *w = i->data();
        if (w && w != janela && w->isVisible())
            return w;
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != janela && w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    }
    // Null makes centralizar use the primary screen's available area instead.
    return nullptr;
}

bool CentralizacaoJanelas::centraliza(const QWidget *janela)
{
    if (!janela || !janela->isWindow())
        return false;
    switch (janela->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow:
        return false;
    default:
        break;
    }
    // This test precedes the mark, so a frameless window is left alone even after
    // centralizarSemPai.
    if (janela->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    return qobject_cast<const QDialog *>(janela) || janela->parentWidget() || janela->property(marca).toBool();
}

void CentralizacaoJanelas::centralizarSemPai(QWidget *janela)
{
    // The mark is read at the show event, so it must be set before the window is shown.
    janela->setProperty(marca, true);
}

void CentralizacaoJanelas::centralizar(QWidget *janela)
{
    const QWidget *referencia = referenciaDe(janela);
    QScreen *tela = referencia ? referencia->screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->availableGeometry();
    const QRect sobre = referencia ? referencia->frameGeometry() : area;
    // Before the first showing the frame is not known yet: what the window manager adds is
    // estimated from the window's own margins once it has them.
    const QMargins moldura = janela->frameGeometry().size() == janela->size()
                                 ? QMargins()
                                 : QMargins(janela->geometry().left() - janela->frameGeometry().left(),
                                            janela->geometry().top() - janela->frameGeometry().top(),
                                            janela->frameGeometry().right() - janela->geometry().right(),
                                            janela->frameGeometry().bottom() - janela->geometry().bottom());
    const QSize tamanho = janela->size().grownBy(moldura);
    QPoint canto = sobre.center() - QPoint(tamanho.width() / 2, tamanho.height() / 2);
    // With an area from 0 to 1919 and a window 800 wide centred on x 1800, the corner 1400 is
    // pulled back to 1120. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires; an oversized window therefore keeps its left edge visible.
    canto.setX(std::clamp(canto.x(), area.left(), std::max(area.left(), area.right() + 1 - tamanho.width())));
    canto.setY(std::clamp(canto.y(), area.top(), std::max(area.top(), area.bottom() + 1 - tamanho.height())));
    janela->move(canto);
}

bool CentralizacaoJanelas::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::WindowActivate && objeto->isWidgetType()) {
        auto *janela = static_cast<QWidget *>(objeto);
        if (janela->isWindow()) {
            m_ativas.removeAll(nullptr);
            // Removing before appending keeps one entry per window, with the latest at the end.
            m_ativas.removeAll(janela);
            m_ativas.append(janela);
            if (m_ativas.size() > 8)
                m_ativas.removeFirst();
        }
    }
    // The show event comes before the window reaches the screen, so it appears in its place.
    if (evento->type() == QEvent::Show && objeto->isWidgetType()) {
        auto *janela = static_cast<QWidget *>(objeto);
        if (centraliza(janela))
            centralizar(janela);
    }
    return QObject::eventFilter(objeto, evento);
}
