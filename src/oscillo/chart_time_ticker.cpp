/*
 * Formats the time axis labels. getTickLabel leaves Milliseconds mode to the stock ticker and
 * passes the other modes to label. label is static, so it works without an axis.
 */
#include "oscillo/chart_time_ticker.h"

#include <cmath>

QString OscTimeTicker::label(double x, Mode mode, const OscRecording* recording) {
    // Rounded to whole ms. In SinceStart, -3723400 gives all = 3723, which prints as "-1:02:03";
    // hours are not padded.
    const auto ms = static_cast<std::int64_t>(std::llround(x));
    if (mode == Mode::SinceStart) {
        const std::int64_t all = std::llabs(ms) / 1000;
        return QStringLiteral("%1%2:%3:%4")
            .arg(ms < 0 ? QStringLiteral("-") : QString())
            .arg(all / 3600)
            .arg((all / 60) % 60, 2, 10, QLatin1Char('0'))
            .arg(all % 60, 2, 10, QLatin1Char('0'));
    }
    if (mode == Mode::TimeOfDay && recording) {
        // The wall clock of the last stream that began at or before x (streams come in
        // time order: a binary search).
        const OscRecording::StreamStarts starts = recording->streamStarts();
        // Upper-bound search: lo ends as the count of starts at or before ms, so lo - 1 is the
        // last of them. If lo is 0 or that start's wall clock is invalid, the label falls back to
        // plain milliseconds.
        std::size_t lo = 0;
        std::size_t hi = starts.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (starts[mid].x <= ms)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo > 0) {
            const OscStreamStart* found = &starts[lo - 1];
            const QDateTime wall = found->wall.toDateTime();
            if (wall.isValid())
                return wall.addMSecs(ms - found->x).toString(QStringLiteral("HH:mm:ss"));
        }
    }
    return QString::number(ms);
}

QString OscTimeTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                                    int precision) {
    if (m_mode == Mode::Milliseconds)
        return QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    return label(tick, m_mode, m_recording);
}
