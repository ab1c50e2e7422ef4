#pragma once

#include "oscillo/chart_raster.h"
#include "recording/file.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class OscChart;
class OscPlottable;
class OscRecording;
class QListWidget;
class QListWidgetItem;
class SeriesList;
class TFormOscillo;

// A second recording laid over an oscillogram window's own, for a before-and-after look:
// its series are drawn on the same chart, shifted along the time axis by an offset, in
// lighter dashed lines, through the same summaries and raster as the window's own lines
// (into a raster of their own, under the window's lines). They are listed apart, below
// the window's series in its list, under "Overlay: <file name>", each with its check
// box. The window's recording is never touched: saving and exporting the window write
// only its own recording. A child of its window; a window without an overlay has none,
// and its chart draws exactly as before.
class ChartOverlay : public QObject {
    Q_OBJECT
public:
    // Dashes of this many pixels.
    static constexpr int DashPixels = 5;
    // The name of the chart layer the overlaid lines are put on screen from.
    static const QString LayerName;

    explicit ChartOverlay(TFormOscillo& window);
    ~ChartOverlay() override;

    // The window's overlay, or null when it has none.
    static ChartOverlay* of(const TFormOscillo& window);
    // The window's overlay, made when it has none (with nothing laid over yet).
    static ChartOverlay& ensure(TFormOscillo& window);

    // Reads a file and lays it over the window, its start on the window's start (at 0
    // when either has none). A file that cannot be read leaves the overlay as it was.
    OscFileResult load(const QString& path);
    // Lays `recording` over the window under `name` (replacing any overlay), at `offset`.
    void show(std::shared_ptr<OscRecording> recording, const QString& name,
              std::int64_t offset = 0);
    // Takes the overlay away: the chart and the list are as they were without one.
    void remove();
    bool active() const { return m_overlay != nullptr; }

    const OscRecording* recording() const { return m_overlay.get(); }
    const QString& name() const { return m_name; }
    // The list's heading above the overlay's series.
    QString heading() const;

    // The overlay's points are drawn at their time plus this (ms).
    std::int64_t offset() const { return m_offset; }
    void setOffset(std::int64_t offset);

    // The overlaid series drawn now: their colour (lightened) and name, for a legend.
    std::vector<std::pair<QColor, QString>> legend() const;
    const std::vector<QPointer<OscPlottable>>& plottables() const { return m_plottables; }

    // The colour an overlaid line is drawn in: the series' own, lightened.
    static QColor lighter(std::uint32_t rgb);

signals:
    // Laid over, moved or taken away.
    void changed();

private:
    void build();
    void drop();
    void fillList(QListWidget& list);
    void listItemChanged(QListWidgetItem* item);
    void relist();

    TFormOscillo& m_window;
    QPointer<OscChart> m_chart;
    QPointer<SeriesList> m_list;
    std::shared_ptr<OscRecording> m_overlay;
    QString m_name;
    std::int64_t m_offset = 0;
    OscRaster m_raster;
    std::vector<QPointer<OscPlottable>> m_plottables;
    QPointer<QObject> m_layerable; // puts m_raster on screen
    bool m_filling = false;
};
