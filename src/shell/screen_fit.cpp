/*
 * Keeps top-level windows inside the available area of their screen. FitToScreen shrinks the
 * window, and its minimum size if needed, to that area minus the window-manager frame, then moves
 * it so the frame lies inside the area. KeepOnScreen gives a window at most one ScreenKeeper
 * child, found by its object name. That keeper reruns FitToScreen whenever the window is shown,
 * resized or moved to another screen.
 */
#include "shell/screen_fit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

class ScreenKeeper : public QObject {
public:
    static constexpr const char* Name = "zvScreenKeeper";

    explicit ScreenKeeper(QWidget* window) : QObject(window), m_window(window) {
        setObjectName(QLatin1String(Name));
        window->installEventFilter(this);
    }

    // The m_fitting flag stops re-entry when FitToScreen's own resize or move raises another event
    // here. Returning false lets the window handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && !m_fitting &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
             event->type() == QEvent::ScreenChangeInternal)) {
            m_fitting = true;
            FitToScreen(m_window);
            m_fitting = false;
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_fitting = false;
};

} // namespace

void FitToScreen(QWidget* window) {
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // What the window manager adds around the window (nothing before it is shown).
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const int extraWidth = frame.width() - inner.width();
    const int extraHeight = frame.height() - inner.height();
    // Example: an area of 1920x1040 and a frame 10 wider and 30 taller than the inner geometry
    // give at most 1910x1010. qMax keeps each side at least 1.
    const QSize most(qMax(1, area.width() - extraWidth), qMax(1, area.height() - extraHeight));

    // The minimum is lowered first, because the widget would refuse a size below its minimum.
    if (window->minimumWidth() > most.width())
        window->setMinimumWidth(most.width());
    if (window->minimumHeight() > most.height())
        window->setMinimumHeight(most.height());
    const QSize size = window->size().boundedTo(most);
    if (size != window->size())
        window->resize(size);

    const QRect now = window->frameGeometry();
    int x = now.x();
    int y = now.y();
    // QRect::right() is left + width - 1, hence the + 1.
    if (now.right() > area.right())
        x = area.right() - now.width() + 1;
    if (now.bottom() > area.bottom())
        y = area.bottom() - now.height() + 1;
    // The left and top edges are clamped last, so a window still larger than the area keeps its
    // top-left corner visible.
    x = qMax(x, area.left());
    y = qMax(y, area.top());
    if (x != now.x() || y != now.y())
        window->move(x, y);
}

void KeepOnScreen(QWidget* window) {
    // The keeper is a child of the window, so it is deleted with the window, and its name stops a
    // second keeper from being added.
    if (window &&
        !window->findChild<QObject*>(QLatin1String(ScreenKeeper::Name), Qt::FindDirectChildrenOnly))
        new ScreenKeeper(window);
}
