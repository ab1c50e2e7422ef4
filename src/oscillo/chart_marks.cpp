#include "oscillo/chart_marks.h"

#include <algorithm>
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
    // The first time that falls in a column right of px: where the search goes on.
    const auto after = [&](int px) {
        return static_cast<std::int64_t>(std::ceil(time->pixelToCoord(px + 0.5)));
    };

    // The lines go into a row of pixels (end marks, stretched to the plot's height) and a
    // tile of one dash period (event marks, repeated down the plot): two image draws,
    // however many columns hold a mark.
    const int width = std::max(1, area.width());
    QImage row(width, 1, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    constexpr int DashOn = 8; // a dashed line two pixels wide: 8 on, 4 off
    constexpr int DashPeriod = 12;
    QImage dashes(width, DashPeriod, QImage::Format_ARGB32_Premultiplied);
    dashes.fill(Qt::transparent);
    const auto paintColumns = [width](QImage& image, int rows, int px, int w, QRgb rgb) {
        for (int x = std::max(0, px - w / 2); x < std::min(width, px - w / 2 + w); ++x)
            for (int y = 0; y < rows; ++y)
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = rgb;
    };

    int lastColumn = INT_MIN;
    std::uint32_t lastRgb = 0;
    int lastWidth = 0;
    bool anyEnd = false;
    m_recording->endMarks().forEachSkipping(lo, hi, [&](const OscRecording::EndMark& m) {
        const int px = column(m.x);
        if (px == lastColumn && m.rgb == lastRgb && m.width == lastWidth)
            return after(px);
        lastColumn = px;
        lastRgb = m.rgb;
        lastWidth = m.width;
        paintColumns(row, 1, px - area.left(), m.width, 0xFF000000u | (m.rgb & 0xFFFFFFu));
        anyEnd = true;
        m_drawn.push_back({static_cast<double>(m.x), m.rgb, m.width, 0, false});
        return after(px);
    });
    if (anyEnd)
        painter->drawImage(QRectF(area), row, QRectF(0, 0, width, 1));

    const QColor colour = rgbColour(OscRecording::EventMarkRgb);
    painter->setFont(mParentPlot->font());
    lastColumn = INT_MIN;
    int labelsEnd = INT_MIN; // the right edge of the last number shown
    struct Label {
        QRect box;
        QString text;
    };
    std::vector<Label> labels;
    m_recording->eventMarks().forEachSkipping(lo, hi, [&](const OscRecording::EventMark& m) {
        const int px = column(m.x);
        const bool newColumn = px != lastColumn;
        const bool labelled = px >= labelsEnd;
        if (!newColumn && !labelled)
            return after(px);
        lastColumn = px;
        if (newColumn)
            paintColumns(dashes, DashOn, px - area.left(), 2, colour.rgba());
        if (labelled) {
            // Its number at the top of the plot, just right of the line, white on orange.
            const QString text = QString::number(m.number);
            const QRect box(px, area.top(), metrics.horizontalAdvance(text) + 6,
                            metrics.height() + 2);
            labels.push_back({box, text});
            labelsEnd = box.right() + 1;
        }
        m_drawn.push_back(
            {static_cast<double>(m.x), OscRecording::EventMarkRgb, 2, m.number, labelled});
        return after(px);
    });
    if (lastColumn != INT_MIN) {
        const QBrush tiles(dashes);
        painter->setBrushOrigin(area.topLeft());
        painter->fillRect(area, tiles);
        painter->setPen(Qt::white);
        for (const Label& l : labels) {
            painter->fillRect(l.box, colour);
            painter->drawText(l.box, Qt::AlignCenter, l.text);
        }
    }
}
