#pragma once

#include "link/seams.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>

// The engine's dialogs as message boxes: a warning with OK, a confirmation with
// Yes and No.
class QtPrompts : public Prompts {
public:
    ~QtPrompts() override;
    void warning(const QString& text) override;
    bool confirm(const QString& text) override;
    bool confirmSafe(const QString& text) override;
    // A warning box that is shown and left: the program goes on at once.
    void notify(const QString& text) override;

private:
    QList<QPointer<QMessageBox>> m_open; // notifications on screen
};
