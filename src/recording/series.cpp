#include "recording/series.h"

#include "recording/recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A copy that shares no data with `s`: a text handed between threads carries no reference
// count that two threads would change.
QString unshared(const QString& s) {
    return QString(s.constData(), s.size());
}

} // namespace

OscSeries::OscSeries(OscRecording& owner, const OscSeriesDef& def)
    : m_owner(owner), m_title(unshared(def.title)), m_rgb(def.rgb & 0xFFFFFF), m_axis(def.axis),
      m_active(def.active), m_width(std::clamp(def.lineWidth, 1, MaxLineWidth)), m_meta(def.meta) {}

void OscSeries::addPoint(double x, double y) {
    // Time stamps are whole milliseconds well inside the 64-bit range.
    // Values are 32-bit floats already; anything beyond that range is no reading.
    constexpr double xLimit = 9.0e18;
    constexpr double yLimit = std::numeric_limits<float>::max();
    if (!std::isfinite(x) || std::abs(x) > xLimit || !std::isfinite(y) || std::abs(y) > yLimit ||
        !m_points.append(std::llround(x), static_cast<float>(y)))
        m_refused.fetch_add(1, std::memory_order_relaxed);
}

void OscSeries::setActive(bool active) {
    if (m_active.exchange(active, std::memory_order_relaxed) == active)
        return;
    emit m_owner.seriesChanged(this);
}

QString OscSeries::title() const {
    const std::lock_guard<std::mutex> hold(m_titleLock);
    return unshared(m_title);
}

void OscSeries::setTitle(const QString& title) {
    {
        const std::lock_guard<std::mutex> hold(m_titleLock);
        if (m_title == title)
            return;
        m_title = unshared(title);
    }
    emit m_owner.seriesChanged(this);
}

void OscSeries::setColour(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (m_rgb.exchange(rgb, std::memory_order_relaxed) == rgb)
        return;
    emit m_owner.seriesChanged(this);
}

void OscSeries::setLineWidth(int width) {
    width = std::clamp(width, 1, MaxLineWidth);
    if (m_width.exchange(width, std::memory_order_relaxed) == width)
        return;
    emit m_owner.seriesChanged(this);
}

OscSeriesDef OscSeries::definition() const {
    return {title(), colour(), axis(), isActive(), lineWidth(), meta()};
}
