#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class OscRecording;
class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

// A small modal editor of an oscillogram's series: for each series its colour, whether it
// is shown, and its line width. Changes apply when the user confirms, all at once.
class SeriesEditor : public QDialog {
    Q_OBJECT
public:
    SeriesEditor(OscRecording& recording, QWidget* parent = nullptr);

    // The colour dialog behind the colour button; tests put a scripted choice in its
    // place. Returns 0xRRGGBB, or -1 when cancelled.
    using ColourPicker = std::function<long(std::uint32_t current, QWidget* parent)>;
    void setColourPicker(ColourPicker picker) { m_pick = std::move(picker); }

    // The controls, for the tests.
    QListWidget* seriesBox() const { return m_list; }
    QPushButton* colourButton() const { return m_colour; }
    QCheckBox* visibleBox() const { return m_visible; }
    QSpinBox* widthBox() const { return m_width; }

    // Writes the edited settings into the series.
    void apply();

private:
    struct Edit {
        std::uint32_t rgb;
        bool visible;
        int width;
    };
    void select(int row);
    void showColour();

    OscRecording& m_recording;
    std::vector<Edit> m_edits;
    ColourPicker m_pick;
    int m_row = -1;
    bool m_loading = false;
    QListWidget* m_list;
    QPushButton* m_colour;
    QCheckBox* m_visible;
    QSpinBox* m_width;
};
