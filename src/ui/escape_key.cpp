#include "ui/escape_key.h"

#include <QKeyEvent>
#include <QWidget>

EscapeKey::EscapeKey(QWidget* window, std::function<void()> action)
    : QObject(window), m_action(std::move(action)) {}

void EscapeKey::attach(QWidget* window, std::function<void()> action) {
    auto* filter = new EscapeKey(window, std::move(action));
    // A control that takes keys of its own sees Escape before its window does, so
    // each one is watched, not only the window.
    window->installEventFilter(filter);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(filter);
}

bool EscapeKey::eventFilter(QObject* watched, QEvent* event) {
    // A dialog of the window's own keeps its Escape.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == parent() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        m_action();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
