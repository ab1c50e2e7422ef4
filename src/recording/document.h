#pragma once

#include "recording/point_store.h"
#include "recording/recording.h"
#include "recording/series.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The ranges of a chart's three axes: the time axis in milliseconds and the two value
// scales (upper half: left, lower half: custom).
struct OscAxes {
    double timeMin = 0.0;
    double timeMax = static_cast<double>(OscRecording::TimeStep);
    double leftMin = 0.0;
    double leftMax = OscRecording::LeftMaxStart;
    double customMin = 0.0;
    double customMax = OscRecording::CustomMaxStart;
    bool operator==(const OscAxes&) const = default;
};

// The whole content of an oscillogram file once read: what OscRecording::assign takes.
// Points are moved, never copied, on their way into the window.
struct OscDocument {
    struct Series {
        QString title;
        std::uint32_t rgb = 0;
        OscAxis axis = OscAxis::Left;
        bool visible = true;
        int lineWidth = 1;
        PointStore points;
    };

    std::optional<OscWallClock> saved; // when the file was written
    int module = 0;                    // the module recorded (2 engine, 3 transmission), or 0
    OscAxes axes;
    std::vector<Series> series;
    std::vector<OscRecording::EndMark> marks;
    std::vector<OscRecording::EventMark> eventMarks;
    std::vector<OscStreamStart> streams;
    std::optional<OscNote> note;
};
