#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Escape in one of the program's windows: the key that closes, hides or aborts,
// whichever of the window's controls has the focus.
class EscapeKey : public QObject {
public:
    // From now on Escape in window, or in any control the window has at this
    // moment, runs action and goes no further. Attach once the controls exist.
    static void attach(QWidget* window, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EscapeKey(QWidget* window, std::function<void()> action);

    std::function<void()> m_action;
};
