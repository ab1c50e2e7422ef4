#include "oscillo/chart_marks.h"

#include <climits>
#include <cmath>

namespace {

QColor rgbColour(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace

OscMarksLayerable::OscMarksLayerable(QCustomPlot* plot, QCPAxisRect* rect, const QString& layer)
    : QCPLayerable(plot, layer), m_rect(rect) {}

void OscMarksLayerable::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

QRect OscMarksLayerable::clipRect() const {
    return m_rect->rect();
}

void OscMarksLayerable::draw(QCPPainter* painter) {
    m_drawn.clear();
    if (!m_recording)
        return;
    QCPAxis* time = m_rect->axis(QCPAxis::atBottom);
    const QRect area = m_rect->rect();
    const QCPRange range = time->range();
    // A mark a little left of the range still shows its number.
    const QFontMetrics metrics(mParentPlot->font());
    const double labelSpan = range.size() * (metrics.horizontalAdvance(QStringLiteral("0000000")) /
                                             std::max(1.0, double(area.width())));
    const auto lo = static_cast<std::int64_t>(std::floor(range.lower - labelSpan));
    const auto hi = static_cast<std::int64_t>(std::ceil(range.upper));
    const auto column = [&](std::int64_t x) {
        return static_cast<int>(std::lround(time->coordToPixel(static_cast<double>(x))));
    };

    int lastColumn = INT_MIN;
    std::uint32_t lastRgb = 0;
    int lastWidth = 0;
    m_recording->endMarks().forEachIn(lo, hi, [&](const OscRecording::EndMark& m) {
        const int px = column(m.x);
        if (px == lastColumn && m.rgb == lastRgb && m.width == lastWidth)
            return;
        lastColumn = px;
        lastRgb = m.rgb;
        lastWidth = m.width;
        painter->setPen(QPen(rgbColour(m.rgb), m.width));
        painter->drawLine(QLineF(px, area.top(), px, area.bottom()));
        m_drawn.push_back({static_cast<double>(m.x), m.rgb, m.width, 0, false});
    });

    const QColor colour = rgbColour(OscRecording::EventMarkRgb);
    const QPen dashed(colour, 2, Qt::DashLine);
    painter->setFont(mParentPlot->font());
    lastColumn = INT_MIN;
    int labelsEnd = INT_MIN; // the right edge of the last number shown
    m_recording->eventMarks().forEachIn(lo, hi, [&](const OscRecording::EventMark& m) {
        const int px = column(m.x);
        const bool newColumn = px != lastColumn;
        const bool labelled = px >= labelsEnd;
        if (!newColumn && !labelled)
            return;
        lastColumn = px;
        if (newColumn) {
            painter->setPen(dashed);
            painter->drawLine(QLineF(px, area.top(), px, area.bottom()));
        }
        if (labelled) {
            // Its number at the top of the plot, just right of the line, white on orange.
            const QString text = QString::number(m.number);
            const QRect box(px, area.top(), metrics.horizontalAdvance(text) + 6,
                            metrics.height() + 2);
            painter->fillRect(box, colour);
            painter->setPen(Qt::white);
            painter->drawText(box, Qt::AlignCenter, text);
            labelsEnd = box.right() + 1;
        }
        m_drawn.push_back(
            {static_cast<double>(m.x), OscRecording::EventMarkRgb, 2, m.number, labelled});
    });
}
