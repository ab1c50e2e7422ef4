/*
 * Shows the engine's prompts as message boxes parented to whichever window is active. The warning
 * and both confirmations block in exec until the user answers. notify instead shows a non-modal
 * box that deletes itself when closed. That box is tracked in m_open through guarded pointers,
 * which turn null rather than dangle once the box is gone.
 */
#include "shell/qt_prompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

void QtPrompts::warning(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("QtPrompts", "Warning"), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

namespace {

bool ask(const QString& text, QMessageBox::StandardButton byDefault) {
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("QtPrompts", "Confirm"),
                    text, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setDefaultButton(byDefault);
    // Escape counts as No, so only an explicit Yes confirms.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

bool QtPrompts::confirm(const QString& text) {
    return ask(text, QMessageBox::Yes);
}

// With No as the default button, pressing Enter declines.
bool QtPrompts::confirmSafe(const QString& text) {
    return ask(text, QMessageBox::No);
}

// Boxes still open go with the prompts. Entries for closed boxes are already null, and deleting
// null does nothing.
QtPrompts::~QtPrompts() {
    for (const QPointer<QMessageBox>& box : m_open)
        delete box.data();
}

void QtPrompts::notify(const QString& text) {
    // Drops the entries of boxes that have already been deleted, so box-> below never meets a null
    // pointer.
    m_open.removeAll(nullptr);
    for (const QPointer<QMessageBox>& box : m_open)
        if (box->text() == text && box->isVisible())
            return; // once is enough: it is still on screen
    auto* box =
        new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("QtPrompts", "Warning"),
                        text, QMessageBox::Ok, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    m_open << box;
    box->show();
}
