/*
 * Hit-tests the chart's lines under the pointer and formats the value for the hover tip. For each
 * active series, find() takes the same reduced polylines the chart draws, only over the time span
 * from Reach pixels left of the pointer to Reach pixels right of it. It measures pixel distances
 * to their segments and vertices and keeps the series whose line passes nearest.
 */
#include "recording/hover_lookup.h"

#include "recording/series.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace HoverLookup {

std::optional<HoverHit> find(const std::vector<std::unique_ptr<OscSeries>>& series,
                             const ChartFrame& frame, const QPointF& pos) {
    // The negated comparison also refuses a NaN time span.
    if (!frame.inPlot(pos) || !(frame.timeHi > frame.timeLo))
        return std::nullopt;
    // A few columns either side of the pointer, reduced the way the chart draws them.
    const double t0 = frame.timeAt(pos.x() - Reach);
    const double t1 = frame.timeAt(pos.x() + Reach);
    // 11 columns for a Reach of 5: one per pixel across the window.
    const int columns = static_cast<int>(2 * Reach) + 1;
    std::vector<PointStore::Polyline> lines;
    std::optional<HoverHit> best;
    for (const auto& s : series) {
        if (!s->isActive() || s->points().empty())
            continue;
        auto pixelY = [&](float y) {
            return s->axis() == OscAxis::Left ? frame.pixelOfLeft(y) : frame.pixelOfCustom(y);
        };
        s->points().decimate(t0, t1, columns, lines);
        double lineDist = std::numeric_limits<double>::infinity();
        double pointDist = std::numeric_limits<double>::infinity();
        PointStore::Point nearest;
        for (const auto& line : lines) {
            QPointF prev;
            for (std::size_t i = 0; i < line.size(); ++i) {
                const QPointF p(frame.pixelOfTime(static_cast<double>(line[i].x)),
                                pixelY(line[i].y));
                const double d = std::hypot(p.x() - pos.x(), p.y() - pos.y());
                if (d < pointDist) {
                    pointDist = d;
                    nearest = line[i];
                }
                // A polyline's first vertex has no segment before it, so its own distance stands
                // in.
                lineDist = std::min(lineDist, i == 0 ? d : DistanceToSegment(pos, prev, p));
                prev = p;
            }
        }
        // Negated so that an infinite or NaN distance is skipped too; on a tie the earlier series
        // is kept.
        if (!(lineDist <= Reach) || (best && best->distance <= lineDist))
            continue;
        HoverHit hit{s.get(), nearest, lineDist};
        if (!(pointDist <= Reach)) {
            // Between two readings far apart: the one in force at the pointer's time.
            const double t = std::clamp(std::floor(frame.timeAt(pos.x())), -9.0e18, 9.0e18);
            if (auto p = s->points().pointAtOrBefore(static_cast<std::int64_t>(t)))
                hit.point = *p;
        }
        best = hit;
    }
    return best;
}

QString valueText(double y) {
    QString s = QString::number(y, 'f', 3);
    // E.g. 2.0 gives "2.000", then "2." and finally "2"; -0.0004 rounds to "-0.000" and ends as
    // "0".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString tipText(const QString& prefix, double y) {
    return prefix + valueText(y);
}

} // namespace HoverLookup
