/*
 * Keeps one register's points and drawing attributes, and tells the owning recording about every
 * real change. Each setter first normalises its value, then returns early when the value is
 * unchanged, so seriesChanged fires only on an actual difference. addPoint never signals; it
 * counts the points it refuses.
 */
#include "recording/series.h"

#include "recording/recording.h"

#include <algorithm>
#include <cmath>
#include <limits>

OscSeries::OscSeries(OscRecording& owner, const QString& title, std::uint32_t rgb, OscAxis axis)
    : m_owner(owner), m_title(title), m_rgb(rgb & 0xFFFFFF), m_axis(axis) {}

void OscSeries::addPoint(double x, double y) {
    // Time stamps are whole milliseconds well inside the 64-bit range.
    // Values are 32-bit floats already; anything beyond that range is no reading.
    constexpr double xLimit = 9.0e18;
    constexpr double yLimit = std::numeric_limits<float>::max();
    // A point is refused when either coordinate is NaN, infinite or out of range, or when the
    // store rejects the append. For example, y = 1e39 is above the float maximum, so it only adds
    // one to m_refused.
    if (!std::isfinite(x) || std::abs(x) > xLimit || !std::isfinite(y) || std::abs(y) > yLimit ||
        !m_points.append(std::llround(x), static_cast<float>(y)))
        ++m_refused;
}

void OscSeries::setActive(bool active) {
    if (m_active == active)
        return;
    m_active = active;
    emit m_owner.seriesChanged(this);
}

void OscSeries::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    emit m_owner.seriesChanged(this);
}

void OscSeries::setColour(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (m_rgb == rgb)
        return;
    m_rgb = rgb;
    emit m_owner.seriesChanged(this);
}

void OscSeries::setLineWidth(int width) {
    // Widths outside the range are pinned rather than refused: 0 becomes 1 and 9 becomes 5, before
    // the equality test.
    width = std::clamp(width, 1, MaxLineWidth);
    if (m_width == width)
        return;
    m_width = width;
    emit m_owner.seriesChanged(this);
}
