#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class ChartOverlay;
class OscFileDialogs;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QToolButton;
class TFormOscillo;

// The oscillogram window's comparison tools, in a small panel of their own: load a second
// recording to lay over the window, line it up (its start on the window's start, one of
// its marks on one of the window's marks or on the window's start, or by an offset typed
// in milliseconds) and take it away again.
class ComparisonPanel : public QDialog {
    Q_OBJECT
public:
    enum class Align { Start, Mark, Offset };

    explicit ComparisonPanel(TFormOscillo& window);

    // The window's "Compare…" button: the first time it asks for a file, then shows the
    // panel.
    static QToolButton* toolButton(TFormOscillo& window, QWidget* parent);
    static ComparisonPanel* open(TFormOscillo& window);

    // Asks for a file (the window's open dialog) and lays it over the window; false when
    // cancelled or unreadable (with a message then).
    bool loadWithDialog();
    // Lines the overlay up as chosen; false (with the reason shown) when it cannot.
    bool align(Align how);
    // The overlay's mark `overlayMark` onto the window's mark `ownMark`, or onto the
    // window's start when none.
    bool alignAtMark(int overlayMark, std::optional<int> ownMark);

    ChartOverlay& overlay() const { return m_overlay; }
    QLabel* status() const { return m_status; }
    QComboBox* alignBox() const { return m_align; }
    QComboBox* overlayMarks() const { return m_overlayMark; }
    QComboBox* ownMarks() const { return m_ownMark; }
    QDoubleSpinBox* offsetBox() const { return m_offset; }
    QPushButton* removeButton() const { return m_remove; }

private:
    void refill();
    void showOffset();
    void offsetEdited(double value);
    void alignChosen();
    OscFileDialogs* dialogs();

    TFormOscillo& m_window;
    ChartOverlay& m_overlay;
    QLabel* m_title;
    QComboBox* m_align;
    QComboBox* m_overlayMark;
    QComboBox* m_ownMark;
    QDoubleSpinBox* m_offset;
    QLabel* m_status;
    QPushButton* m_load;
    QPushButton* m_remove;
    bool m_syncing = false;
};
