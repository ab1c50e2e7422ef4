#pragma once

#include <cstdint>

class OscRecording;
class OscSeries;

// The link's own lines in an oscillogram, beside the sensors: frames per second on the
// left scale and frames rejected per second on the custom scale, so that a dropout
// lies next to what the sensors did at that moment. Made on first use, kept like any
// series.
struct LinkQualitySeries {
    static constexpr std::int64_t PeriodMs = 1000; // one point a second
    static const char* const FramesTitle;          // "Link: frames/s"
    static const char* const RejectedTitle;        // "Link: rejected frames"

    // Appends one point to each line at x ms.
    static void record(OscRecording& recording, std::int64_t x, double framesPerSecond,
                       double rejected);
    // The line with that title, or none.
    static OscSeries* find(const OscRecording& recording, const char* title);
};
