#pragma once

#include <cstdint>
#include <optional>

class OscRecording;

// Where a second recording laid over a window's own goes on the window's time line: its
// points are drawn at their time plus an offset, which the user chooses by lining up the
// two starts, a mark of the overlay with a mark of the window's recording (or with the
// window's start), or by typing it.
namespace OverlayAlign {

// A recording's start: its first stream's start, or else its earliest point; none when it
// holds neither.
std::optional<std::int64_t> startOf(const OscRecording& recording);
// The time of the event mark with this number; none when the recording has no such mark.
std::optional<std::int64_t> markTime(const OscRecording& recording, int number);

// The offset that puts `from` (a time of the overlay) onto `to` (a time of the window's
// recording); none where the difference does not fit a time.
std::optional<std::int64_t> offsetBetween(std::int64_t from, std::int64_t to);

// The two starts lined up; none when either recording is empty.
std::optional<std::int64_t> atStart(const OscRecording& own, const OscRecording& overlay);
// The overlay's mark `overlayMark` onto the window's mark `ownMark`, or onto the window's
// start when ownMark is none; none when a mark (or the start) is missing.
std::optional<std::int64_t> atMark(const OscRecording& own, std::optional<int> ownMark,
                                   const OscRecording& overlay, int overlayMark);

// A point of the overlay at x shifted by offset, held to the times a recording can hold.
std::int64_t shifted(std::int64_t x, std::int64_t offset);

} // namespace OverlayAlign
