#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

class OscRecording;
class OscSeries;
class QListWidget;
class QListWidgetItem;

// The oscillogram's series list: each series with its colour and a check box for its
// visibility. Unchecking hides the line (its points stay); a double click on a series
// picks its colour. Series cannot be added, removed, reordered or retyped here.
class SeriesList : public QObject {
    Q_OBJECT
public:
    SeriesList(QListWidget& list, OscRecording& recording, QObject* parent = nullptr);

    // The colour dialog a double click opens; tests put a scripted choice in its place.
    // Returns the chosen colour as 0xRRGGBB, or -1 when cancelled.
    using ColourPicker = std::function<long(std::uint32_t current, QWidget* parent)>;
    void setColourPicker(ColourPicker picker) { m_pick = std::move(picker); }
    // Fills the list again from the recording's series.
    void rebuild();
    // Lists another recording's series from now on.
    void setRecording(OscRecording& recording);
    // Rows of its own that another part adds below the series at every rebuild (the
    // series of a recording laid over this one); this list leaves them alone.
    void setAppendix(std::function<void(QListWidget&)> fill) { m_appendix = std::move(fill); }

private:
    OscSeries* seriesAt(const QListWidgetItem* item) const;
    void refresh(OscSeries* series);
    void itemChanged(QListWidgetItem* item);
    void itemDoubleClicked(QListWidgetItem* item);

    QListWidget& m_list;
    OscRecording* m_recording;
    ColourPicker m_pick;
    std::function<void(QListWidget&)> m_appendix;
    bool m_filling = false;
};
