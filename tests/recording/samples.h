#pragma once

#include "recording/document.h"
#include "recording/recording.h"
#include "support/gtest_qt.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

// A recording that uses every field a file keeps, with the awkward cases in it: a title
// with quotes, a backslash, a line break and Cyrillic; a lamp's vertical edge (two points
// at one X); time going back (a second run); X far beyond 32 bits; the extremes of a
// float; a hidden series; an empty series.
inline void FillSample(OscRecording& rec, int speedPoints = 5000) {
    OscSeries* a = rec.addSeries(QStringLiteral("Engine speed"), 0x800000, OscAxis::Left);
    OscSeries* b =
        rec.addSeries(QStringLiteral("Lamp \"idle\" \\ on\nДроссель"), 0x00FFFF, OscAxis::Custom);
    OscSeries* c = rec.addSeries(QStringLiteral("Unused"), 0xFFFFFF, OscAxis::Left);
    OscSeries* d = rec.addSeries(QStringLiteral("Far"), 0x123456, OscAxis::Custom);
    for (int i = 0; i < speedPoints; ++i)
        a->addPoint(i * 37.0, 800.0 + (i % 91) * 0.1);
    b->addPoint(0, 0);
    b->addPoint(1500, 0);
    b->addPoint(1500, 1); // an edge
    b->addPoint(400, 1);  // back in time: a second run
    b->addPoint(-20, 0.5);
    d->addPoint(1e13, std::numeric_limits<float>::max());
    d->addPoint(1e13 + 1, std::numeric_limits<float>::lowest());
    d->addPoint(1e13 + 2, std::numeric_limits<float>::denorm_min());
    d->addPoint(1e13 + 3, -0.1);
    b->setActive(false);
    b->setLineWidth(3);
    rec.addEndMark(0xFF0000, 61234);
    rec.addEndMark(0x008000, 185000);
    rec.addEventMark(3000);
    rec.addEventMark(OscRecording::EventMark{7, -5});
    rec.setTimeRange(60000.5, 120000.25);
    rec.setLeftMax(280);
    rec.setCustomMax(11);
    rec.addStreamStart(0, QDateTime::fromString(QStringLiteral("2024-12-09T14:05:33.120+01:00"),
                                                Qt::ISODateWithMs));
    rec.addStreamStart(61234, QDateTime::fromString(QStringLiteral("2024-12-09T15:00:00.005+01:00"),
                                                    Qt::ISODateWithMs));
    OscNote n;
    n.kind = OscNote::Kind::Measurement;
    n.left = 412;
    n.top = -37;
    n.text = QStringLiteral("Time:          1.50 sec.\rDiff (green): 2.00\rDiff    (blue): 0.25");
    n.x1 = 1000.5;
    n.y1 = 20.25;
    n.x2 = 2500;
    n.y2 = -1e-3;
    rec.setNote(n);
    (void)c;
}

inline std::vector<PointStore::Point> PointsOf(const PointStore& s) {
    std::vector<PointStore::Point> out;
    s.forEach([&](std::int64_t x, float y) { out.push_back({x, y}); });
    return out;
}

// Everything a file keeps of `a` is in `b`.
inline void ExpectSameRecording(const OscRecording& a, const OscRecording& b) {
    ASSERT_EQ(a.series().size(), b.series().size());
    for (std::size_t i = 0; i < a.series().size(); ++i) {
        const OscSeries& s = *a.series()[i];
        const OscSeries& t = *b.series()[i];
        EXPECT_EQ(s.title(), t.title()) << i;
        EXPECT_EQ(s.colour(), t.colour()) << i;
        EXPECT_EQ(s.axis(), t.axis()) << i;
        EXPECT_EQ(s.isActive(), t.isActive()) << i;
        EXPECT_EQ(s.lineWidth(), t.lineWidth()) << i;
        EXPECT_EQ(PointsOf(s.points()), PointsOf(t.points())) << i;
        EXPECT_EQ(s.points().runCount(), t.points().runCount()) << i;
    }
    EXPECT_EQ(a.endMarks(), b.endMarks());
    EXPECT_EQ(a.eventMarks(), b.eventMarks());
    EXPECT_EQ(a.timeMin(), b.timeMin());
    EXPECT_EQ(a.timeMax(), b.timeMax());
    EXPECT_EQ(a.leftMax(), b.leftMax());
    EXPECT_EQ(a.customMax(), b.customMax());
    EXPECT_EQ(a.streamStarts(), b.streamStarts());
    EXPECT_EQ(a.note(), b.note());
}
