#pragma once

#include <QWidget>

#include <functional>

class ColouredLines;
class QAction;
class QPlainTextEdit;

// The fault-code report window: the report's lines in their colours, read-only,
// growing for the whole run and always showing the newest lines. "Save as…"
// keeps a copy as rich text, plain text or PDF, "Print…" prints it. Escape and
// the close button only hide it.
class TCU_Error : public QWidget {
    Q_OBJECT
public:
    explicit TCU_Error(ColouredLines& report, QWidget* parent = nullptr);

    QPlainTextEdit* Memo_Error() const { return m_memo; }
    QAction* saveAsAction() const { return m_saveAs; }
    QAction* printAction() const { return m_print; }

    // Asks for the file to save to (empty: cancelled); tests replace the dialog.
    std::function<QString()> askFileName;
    // Says why a save failed; tests replace the message box.
    std::function<void(const QString&)> showError;

    void SaveAsClick();
    void PrintClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendNewLines();
    void redraw();
    void scrollToNewest();

    ColouredLines& m_report;
    QPlainTextEdit* m_memo;
    QAction* m_saveAs = nullptr;
    QAction* m_print = nullptr;
    qsizetype m_shown = 0; // report lines ever shown (ColouredLines::totalAdded)
};
