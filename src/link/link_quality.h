#pragma once

#include <cstdint>
#include <deque>

// The health of the link while a unit streams: frames accepted and bytes received per
// second (the line carries at most 960 bytes a second), frames rejected (a wrong length
// byte, or bytes before a frame start that belong to no frame) and the time since the last
// good frame. The link engine counts; windows and the headless logger read. Times are the
// engine's monotonic milliseconds. Memory is bounded by the rate window.
class LinkQuality {
public:
    // What a serial line at 9600 baud, 10 bits a byte, carries at most.
    static constexpr int LineBytesPerSecond = 960;
    // Rates are averaged over this much of the recent past.
    static constexpr std::int64_t RateWindowMs = 2000;

    enum class Reject : std::uint8_t {
        BadLength,     // the length byte disagrees with the frame the unit was asked for
        GarbageBefore, // bytes before a frame start that belong to no frame
    };

    // A new stream: the counts start from 0; the last stream's figures stop being live.
    void streamStarted(std::int64_t ms);
    void streamEnded(std::int64_t ms);
    void bytesArrived(std::int64_t ms, std::int64_t count);
    void frameAccepted(std::int64_t ms);
    void frameRejected(std::int64_t ms, Reject why);

    bool streaming() const { return m_streaming; }
    // Figures belong to a running stream that has delivered a frame since it started.
    bool live() const { return m_streaming && m_framesInStream > 0; }
    double framesPerSecond(std::int64_t now) const;
    double bytesPerSecond(std::int64_t now) const;
    // Accepted frames in the current (or last) stream.
    std::uint64_t frames() const { return m_framesInStream; }
    std::uint64_t rejected() const { return m_rejectedInStream; }
    std::uint64_t rejectedBadLength() const { return m_badLength; }
    std::uint64_t rejectedGarbage() const { return m_garbage; }
    // Rejections within the rate window before now.
    std::uint64_t rejectedRecently(std::int64_t now) const;
    // Milliseconds since the last accepted frame; -1 before the first one.
    std::int64_t sinceLastFrame(std::int64_t now) const;

private:
    struct Event {
        std::int64_t ms;
        std::int64_t bytes; // 0 for frame and reject events
    };
    static void trim(std::deque<Event>& events, std::int64_t now);
    static std::int64_t sum(const std::deque<Event>& events, std::int64_t now, bool countBytes);
    double perSecond(std::int64_t count, std::int64_t now) const;

    bool m_streaming = false;
    std::int64_t m_streamStart = 0;
    std::int64_t m_lastFrame = -1;
    std::uint64_t m_framesInStream = 0;
    std::uint64_t m_rejectedInStream = 0;
    std::uint64_t m_badLength = 0;
    std::uint64_t m_garbage = 0;
    // Within the rate window only.
    std::deque<Event> m_frames;
    std::deque<Event> m_bytes;
    std::deque<Event> m_rejects;
};
