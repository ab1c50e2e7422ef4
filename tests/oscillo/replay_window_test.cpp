/*
 * Tests replay in the oscillogram window. The replay cursor is stepped with Alt+arrows or played
 * at a chosen speed on a clock the test drives. The replay panel's gauge and lamp show the values
 * at the cursor, and the panel names the marks and gaps it passes. The cursor line can also be
 * dragged on the chart. The fixture records the first engine-module gauge and lamp registers.
 * `OscReplayControl::of(w)` returns the window's single control, which owns the panel and the
 * chart cursor, and the panel's indicators are looked up by register row.
 */
#include "oscillo/chart.h"
#include "oscillo/chart_cursor.h"
#include "oscillo/chart_interaction.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/replay_control.h"
#include "oscillo/replay_panel.h"
#include "protocol/commands.h"
#include "protocol/registers.h"
#include "recording/series_rule.h"
#include "support/gtest_qt.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/lamp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

#include <cmath>

namespace {

// Scans the engine module's rows in table order and returns the first row of the wanted kind. It
// returns 0 when none matches, which `SetUp` treats as not found.
int firstEcuRow(RegisterKind kind) {
    const RegisterRangeT range = RegisterRange(ModuleEcu);
    for (int row = range.first; row <= range.last; ++row)
        if (RegisterTable[row].Kind == kind)
            return row;
    return 0;
}

// A file window holding one engine recording: a gauge and a lamp, a stream from 09:00:00
// that loses its frames from 300 ms to 2000 ms, event mark 1 at 250 ms, and its end at
// 2100 ms. At 200 ms the gauge's register read above its scale.
class ReplayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Fails the fixture when either register kind is absent from the engine module, since row
        // 0 stands for not found.
        ASSERT_TRUE(gaugeRow && lampRow);
        OscRecording& rec = w.recording();
        OscSeriesDef g{RegisterTable[gaugeRow].Name,       0x0000FF, OscAxis::Left, true, 1,
                       OscilloSeriesRule::metaOf(gaugeRow)};
        OscSeriesDef l{RegisterTable[lampRow].Name,       0x00FF00, OscAxis::Left, true, 1,
                       OscilloSeriesRule::metaOf(lampRow)};
        OscSeries* gauge = rec.addSeries(g);
        OscSeries* lamp = rec.addSeries(l);
        // The lamp is off at its base level and on one step above it, as the checks at cursor 0
        // (off) and 150 (on) show.
        const double base = l.meta.baseLevel;
        // Stream time 0 maps to 09:00:00 at a one-hour UTC offset; the panel titles add the
        // cursor's milliseconds to this time.
        rec.addStreamStart(0, QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::OffsetFromUTC, 3600));
        gauge->addPoint(0, 10);
        lamp->addPoint(0, base);
        gauge->addPoint(100, 20);
        lamp->addPoint(150, base);
        // Two points at 150 make a sharp step: off up to 150, on from 150.
        lamp->addPoint(150, base + 1);
        gauge->addPoint(200, above);
        rec.addEventMark(250);
        gauge->addPoint(300, 30);
        // Marks 300..2000 as a stretch with nothing recorded, so a cursor inside it shows no
        // reading.
        rec.breakIfGap(300, 2000);
        gauge->addPoint(2000, 40);
        lamp->addPoint(2000, base + 1);
        gauge->addPoint(2100, 50);
        rec.addEndMark(0xFF0000, 2100);
        rec.publishFrame();
        // A fixed 0..5000 view lets the drag check turn pixels into milliseconds.
        rec.setTimeRange(0, 5000);

        w.setWindowState(Qt::WindowNoState);
        w.show();
        w.resize(1200, 700);
        QApplication::processEvents();
        w.Chart1->replotNow();
    }
    void TearDown() override { w.hide(); }

    OscReplayControl& replay() { return OscReplayControl::of(w); }
    OscReplayPanel& panel() { return *replay().panel(); }
    TjsCoolGauge& gauge() { return *panel().indicators().gauge(gaugeRow); }
    ThhALed& lamp() { return *panel().indicators().lamp(lampRow); }
    // Uses the gauge's own formatter, so the expected captions follow the register's display
    // format instead of being hard-coded text.
    QString caption(double v) const {
        return TjsCoolGauge::formatCaption(RegisterTable[gaugeRow].Display, v);
    }
    void key(int k, Qt::KeyboardModifiers mods) {
        QKeyEvent e(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(w.Chart1, &e);
        QApplication::processEvents(); // the window's key preview takes the next key
    }
    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons held) {
        // Qt expects `NoButton` as the changed button on a move, and `LeftButton` on press and
        // release.
        QMouseEvent e(type, QPointF(pos), QPointF(w.Chart1->mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(w.Chart1, &e);
    }

    const int gaugeRow = firstEcuRow(RegisterKind::Gauge);
    const int lampRow = firstEcuRow(RegisterKind::Lamp);
    // Set 50 above the gauge register's maximum so that the reading at 200 ms lies off its scale.
    const float above = float(RegisterTable[firstEcuRow(RegisterKind::Gauge)].Max + 50);
    TFormOscillo w{nullptr};
};

TEST_F(ReplayWindow, StepPlayAndStopAtTheEndOnThePanelsGauges) {
    auto* button = w.findChild<QToolButton*>(QStringLiteral("ReplayButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->parentWidget(), w.OsciTools_Panel);
    // Opening the panel places the cursor at 0, where the gauge's first point is 10 and the lamp
    // is still at base.
    button->click();
    ASSERT_TRUE(replay().panel());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_TRUE(panel().isWindow());
    EXPECT_EQ(panel().module(), ModuleEcu);
    EXPECT_EQ(replay().cursor(), 0);
    EXPECT_EQ(replay().chartCursor()->time(), 0.0);
    EXPECT_EQ(gauge().caption(), caption(10));
    EXPECT_FALSE(lamp().isOn());
    EXPECT_EQ(panel().windowTitle(), "Replay: 2026-12-13 09:00:00.000");
    EXPECT_EQ(panel().heading(), panel().windowTitle());

    // Frame by frame; a plain arrow still pans the view and leaves the cursor.
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(replay().cursor(), 100);
    const OscChartCursor& line = *replay().chartCursor();
    EXPECT_TRUE(line.isVisible());
    EXPECT_NEAR(line.geometry().center().x(), w.Chart1->timeAxis()->coordToPixel(100), 1.0);
    EXPECT_EQ(gauge().caption(), caption(20));
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(replay().cursor(), 150);
    EXPECT_TRUE(lamp().isOn());
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(replay().cursor(), 200);
    // In replay the off-scale reading is kept and the bar fills the gauge's full width.
    EXPECT_TRUE(gauge().hasReading()) << "above its scale, a live gauge would keep 20";
    EXPECT_EQ(gauge().reading(), above);
    EXPECT_EQ(gauge().barLength(), gauge().width());
    // Stepping back to 150 shows the gauge's last value at or before 150, which is 20.
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(replay().cursor(), 150);
    EXPECT_EQ(gauge().caption(), caption(20));
    const double viewBefore = w.recording().timeMin();
    // A plain arrow pans the view and leaves the cursor where it was. The view is then reset to
    // 0..5000 for the play and drag checks.
    key(Qt::Key_Right, Qt::NoModifier);
    EXPECT_GT(w.recording().timeMin(), viewBefore);
    EXPECT_EQ(replay().cursor(), 150);
    w.recording().setTimeRange(0, 5000);
    w.Chart1->replotNow();

    // Play at 16x on a clock the test turns: through the mark and the gap to the end.
    std::int64_t now = 1000;
    // The cursor advances by elapsed clock time × speed. Starting at 150 at 16x, +10 gives 310,
    // +110 gives 310 + 1760 = 2070, and +10 would give 2230, which is clamped to the end at 2100.
    replay().setClock([&now] { return now; });
    panel().SpeedBox->setCurrentIndex(panel().SpeedBox->findData(16));
    // `setCurrentIndex` alone does not emit `activated`, which Qt sends only on user choice, so
    // the signal is emitted here by hand.
    emit panel().SpeedBox->activated(panel().SpeedBox->currentIndex());
    EXPECT_EQ(replay().speed(), 16);
    key(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(replay().playing());
    EXPECT_TRUE(replay().timer().isActive());
    now += 10;
    replay().tick();
    EXPECT_EQ(replay().cursor(), 310);
    // At 310 the cursor is inside the 300..2000 gap: no reading, an empty bar and the lamp off.
    // The last passed mark is the event at 250.
    EXPECT_FALSE(gauge().hasReading()) << "in the gap nothing was recorded";
    EXPECT_EQ(gauge().barLength(), 0);
    EXPECT_TRUE(gauge().caption().contains(QChar(0x2014))) << gauge().caption().toStdString();
    EXPECT_FALSE(lamp().isOn());
    EXPECT_TRUE(panel().heading().endsWith("(nothing recorded here)"));
    EXPECT_EQ(panel().markText(), "Mark 1 at 09:00:00.250");
    now += 110;
    replay().tick();
    // At 2070 the gauge shows its point at 2000 (40) and the lamp its step to on.
    EXPECT_EQ(replay().cursor(), 2070);
    EXPECT_EQ(gauge().caption(), caption(40));
    EXPECT_TRUE(lamp().isOn());
    EXPECT_EQ(panel().windowTitle(), "Replay: 2026-12-13 09:00:02.070");
    EXPECT_EQ(panel().markText(), "Mark 1 at 09:00:00.250") << "it stays until the next";
    now += 10;
    replay().tick();
    EXPECT_EQ(replay().cursor(), 2100) << "play stops at the end of the recording";
    EXPECT_FALSE(replay().playing());
    EXPECT_FALSE(replay().timer().isActive());
    EXPECT_EQ(gauge().caption(), caption(50));
    EXPECT_EQ(panel().markText(), "End of a stream at 09:00:02.100");

    // Dragging the line puts the cursor where it is let go.
    w.Chart1->replotNow();
    const QCPAxis* time = w.Chart1->timeAxis();
    // The press starts on the cursor line at 2100 and the release lands at the pixel for 100.
    const QPoint from(int(std::lround(time->coordToPixel(2100))), w.Chart1->height() / 2);
    const QPoint to(int(std::lround(time->coordToPixel(100))), w.Chart1->height() / 2);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    // The tolerance is one pixel's worth of time; for example, a 1000-pixel axis gives 5 ms.
    const double msPerPixel = 5000.0 / w.Chart1->timeAxis()->axisRect()->width();
    EXPECT_NEAR(double(*replay().cursor()), 100.0, msPerPixel);
    EXPECT_TRUE(w.interaction()->measurement().line == std::nullopt) << "no measurement began";

    // Closing the window closes its panel and takes the cursor away.
    w.close();
    EXPECT_FALSE(panel().isVisible());
    // After the close the cursor's time is empty, so the line has nowhere to be drawn.
    EXPECT_FALSE(replay().chartCursor()->time());
}

TEST_F(ReplayWindow, EachWindowHasAPanelOfItsOwn) {
    // The second window has an empty recording, so its panel has no register module (0).
    TFormOscillo other(nullptr);
    other.show();
    // Opens each replay directly rather than through its button.
    OscReplayControl::of(w).open();
    OscReplayControl::of(other).open();
    EXPECT_NE(OscReplayControl::of(w).panel(), OscReplayControl::of(other).panel());
    EXPECT_EQ(OscReplayControl::of(other).panel()->module(), 0) << "no register in it";
    EXPECT_EQ(&OscReplayControl::of(w), &replay()) << "one replay per window";
    other.hide();
}

} // namespace
