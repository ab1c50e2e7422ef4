#include "link/link_quality.h"

#include <algorithm>

void LinkQuality::streamStarted(std::int64_t ms) {
    m_streaming = true;
    m_streamStart = ms;
    m_lastFrame = -1;
    m_framesInStream = 0;
    m_rejectedInStream = 0;
    m_badLength = 0;
    m_garbage = 0;
    m_frames.clear();
    m_bytes.clear();
    m_rejects.clear();
}

void LinkQuality::streamEnded(std::int64_t ms) {
    (void)ms;
    m_streaming = false;
}

void LinkQuality::trim(std::deque<Event>& events, std::int64_t now) {
    while (!events.empty() && events.front().ms <= now - RateWindowMs)
        events.pop_front();
}

void LinkQuality::bytesArrived(std::int64_t ms, std::int64_t count) {
    if (!m_streaming || count <= 0)
        return;
    // Bytes of one delivery arrive together; consecutive ones share an entry, which keeps
    // the window small at any rate.
    if (!m_bytes.empty() && m_bytes.back().ms == ms)
        m_bytes.back().bytes += count;
    else
        m_bytes.push_back({ms, count});
    trim(m_bytes, ms);
}

void LinkQuality::frameAccepted(std::int64_t ms) {
    if (!m_streaming)
        return;
    ++m_framesInStream;
    m_lastFrame = ms;
    m_frames.push_back({ms, 0});
    trim(m_frames, ms);
}

void LinkQuality::frameRejected(std::int64_t ms, Reject why) {
    if (!m_streaming)
        return;
    ++m_rejectedInStream;
    (why == Reject::BadLength ? m_badLength : m_garbage) += 1;
    m_rejects.push_back({ms, 0});
    trim(m_rejects, ms);
}

std::int64_t LinkQuality::sum(const std::deque<Event>& events, std::int64_t now, bool countBytes) {
    std::int64_t total = 0;
    for (auto it = events.rbegin(); it != events.rend() && it->ms > now - RateWindowMs; ++it)
        if (it->ms <= now)
            total += countBytes ? it->bytes : 1;
    return total;
}

double LinkQuality::perSecond(std::int64_t count, std::int64_t now) const {
    // A stream younger than the window is averaged over its own age (at least a quarter
    // of a second, so the first frame does not read as a burst).
    const std::int64_t span =
        std::clamp<std::int64_t>(now - m_streamStart, RateWindowMs / 8, RateWindowMs);
    return double(count) * 1000.0 / double(span);
}

double LinkQuality::framesPerSecond(std::int64_t now) const {
    return perSecond(sum(m_frames, now, false), now);
}

double LinkQuality::bytesPerSecond(std::int64_t now) const {
    return perSecond(sum(m_bytes, now, true), now);
}

std::uint64_t LinkQuality::rejectedRecently(std::int64_t now) const {
    return std::uint64_t(sum(m_rejects, now, false));
}

std::int64_t LinkQuality::sinceLastFrame(std::int64_t now) const {
    return m_lastFrame < 0 ? -1 : std::max<std::int64_t>(0, now - m_lastFrame);
}
