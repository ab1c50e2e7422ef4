#pragma once

#include "recording/chart_frame.h"
#include "recording/point_store.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class OscSeries;

// The point under the pointer, for the hover tip.
struct HoverHit {
    const OscSeries* series = nullptr;
    PointStore::Point point; // the recorded point whose value the tip shows
    double distance = 0.0;   // pixels from the pointer to the series' line
};

// Finds the line under the pointer and the value it shows there. It reads only the few
// points around the pointer's column through each series' summary, never the whole
// recording: the cost follows the number of series, not of points.
namespace HoverLookup {

// How near the pointer must come to a line, in pixels.
constexpr double Reach = 5.0;

// The visible series whose drawn line passes within Reach of `pos` (chart pixels), the
// nearest one; its value is that of the nearest recorded point within Reach, or else the
// reading in force at the pointer's time. Nothing outside the plot or on an empty chart.
std::optional<HoverHit> find(const std::vector<std::unique_ptr<OscSeries>>& series,
                             const ChartFrame& frame, const QPointF& pos);

// The value as the tip shows it: up to three decimals, no trailing zeros, a point.
QString valueText(double y);
// The tip: the prefix ("MAF voltage: ") and the value text.
QString tipText(const QString& prefix, double y);

} // namespace HoverLookup
