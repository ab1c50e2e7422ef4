// The oscillogram window driven by mouse and keys as a user would: hover, pan, zoom,
// the wheel, a measurement dragged and removed, the axis note, Escape.

#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/series_editor.h"
#include "support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QWheelEvent>

#include <cmath>
#include <functional>

namespace {

// A 1200x700 oscillogram window holding two ten-minute series, driven through synthesized events.
class Gestures : public ::testing::Test {
protected:
    // Two constant series are sampled every 100 ms over 0..600000 ms, 6001 points each. MAF sits
    // at 1.5 on the custom scale with unit V; engine speed sits at 80 on the left scale with no
    // unit.
    void SetUp() override {
        OscSeriesDef mafDef;
        mafDef.title = "MAF voltage";
        mafDef.rgb = 0x000080;
        mafDef.axis = OscAxis::Custom;
        mafDef.meta.unit = "V";
        maf = w.recording().addSeries(mafDef);
        rpm = w.recording().addSeries("Engine speed", 0x800000, OscAxis::Left);
        for (int x = 0; x <= 600000; x += 100) {
            maf->addPoint(x, 1.5);
            rpm->addPoint(x, 80);
        }
        // Points are published before the window is shown, so the first replot already has them.
        w.recording().publishFrame();
        // A normal window state and a fixed size keep pixel positions fixed; processEvents applies
        // the resize before the synchronous replot.
        w.setWindowState(Qt::WindowNoState);
        w.show();
        w.resize(1200, 700);
        QApplication::processEvents();
        w.Chart1->replotNow();
    }
    void TearDown() override { w.hide(); }

    ChartInteraction& ci() { return *w.interaction(); }
    // Gives the pixel of a time and value under the current frame. The frame changes with each
    // pan, zoom or scale change, so positions are taken again after each one.
    QPoint at(double t, double v, OscAxis axis = OscAxis::Left) {
        const ChartFrame f = ci().frame();
        return QPointF(f.pixelOfTime(t),
                       axis == OscAxis::Left ? f.pixelOfLeft(v) : f.pixelOfCustom(v))
            .toPoint();
    }
    // Sends a mouse event straight to the chart, with its global position, then replots at once.
    // The next frame() or measurement() call then reads the new state.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(pos), QPointF(w.Chart1->mapToGlobal(pos)), button, held,
                      Qt::NoModifier);
        QApplication::sendEvent(w.Chart1, &e);
        w.Chart1->replotNow();
    }
    void move(QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseMove, pos, Qt::NoButton, held);
    }
    // A press, a move to the midpoint, a move to the end, then a release: the interaction sees
    // movement in between, as in a real drag.
    void drag(Qt::MouseButton b, QPoint from, QPoint to) {
        send(QEvent::MouseButtonPress, from, b, b);
        move((from + to) / 2, b);
        move(to, b);
        send(QEvent::MouseButtonRelease, to, b, Qt::NoButton);
    }
    // Follows the press, release, double-click, release sequence of a real double click.
    void doubleClick(QPoint pos) {
        send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, pos, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    }
    // An angle delta of 120 is one notch; unlike send(), this does not replot.
    void wheel(QPoint pos, int delta) {
        QWheelEvent e(QPointF(pos), QPointF(w.Chart1->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.Chart1, &e);
    }
    // Takes any widget, not only the chart, so window-wide keys like Escape can be sent from a
    // child control.
    void key(QWidget* to, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
        w.Chart1->replotNow();
    }
    // The recording's time range is the chart's visible span.
    TimeSpan view() const { return {w.recording().timeMin(), w.recording().timeMax()}; }

    // With a null parent the window is top-level.
    TFormOscillo w{nullptr};
    // Pointers returned by addSeries, kept to add points and to check what the window changes.
    OscSeries* maf = nullptr;
    OscSeries* rpm = nullptr;
};

TEST_F(Gestures, HoverPanAndZoomWithTheirCursorsAndTips) {
    // Hover: the series' title in front of the value, once the pointer rests.
    move(at(30000, 1.5, OscAxis::Custom));
    EXPECT_EQ(ci().hoverTitle(), "MAF voltage: ");
    // The tip waits for the pointer to rest; showTip forces it so its text can be read.
    EXPECT_TRUE(ci().tipPending());
    ci().showTip();
    // Value and unit, then the time of the point shown (one of those under the pixel).
    const QStringList tip = ci().tipText().split('\n');
    ASSERT_EQ(tip.size(), 2) << ci().tipText().toStdString();
    EXPECT_EQ(tip[0], "MAF voltage: 1.5 V");
    ASSERT_TRUE(tip[1].startsWith("at ") && tip[1].endsWith(" ms")) << tip[1].toStdString();
    // Several points share one pixel, so the time shown is compared within 1000 ms.
    EXPECT_NEAR(tip[1].mid(3).chopped(3).toDouble(), 30000.0, 1000.0);
    move(at(30000, 80));
    ci().showTip();
    EXPECT_TRUE(ci().tipText().startsWith("Engine speed: 80\nat ")) << "no unit, none shown";
    move(at(30000, 80));
    EXPECT_EQ(ci().hoverTitle(), "Engine speed: ");

    // Right button: pans along the time, the tip off meanwhile.
    w.recording().setTimeRange(120000, 180000);
    w.Chart1->replotNow();
    const QPoint mid = at(150000, 40);
    send(QEvent::MouseButtonPress, mid, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(w.Chart1->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_FALSE(ci().tipActive());
    // Dragging 200 pixels to the right shows earlier times, and the width stays at 60000.
    move(mid + QPoint(200, 0), Qt::RightButton);
    EXPECT_LT(view().lo, 120000.0);
    EXPECT_NEAR(view().width(), 60000.0, 1e-6);
    send(QEvent::MouseButtonRelease, mid + QPoint(200, 0), Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(ci().tipActive());
    EXPECT_EQ(w.Chart1->cursor().shape(), Qt::ArrowCursor);
    // After a manual pan the view no longer follows the end of the recording.
    EXPECT_FALSE(w.followsLiveEdge());

    // Left button: a rectangle to the right zooms in, one to the left shows everything.
    const TimeSpan before = view();
    // The 200 ms tolerance covers placing the rectangle's ends on whole pixels.
    drag(Qt::LeftButton, at(before.lo + 10000, 40), at(before.lo + 20000, 40));
    EXPECT_NEAR(view().lo, before.lo + 10000, 200);
    EXPECT_NEAR(view().hi, before.lo + 20000, 200);
    EXPECT_EQ(w.Chart1->cursor().shape(), Qt::CrossCursor) << "after a zoom";
    EXPECT_NEAR(w.Chart1->leftAxis()->coordToPixel(0), w.Chart1->customAxis()->coordToPixel(6), 1)
        << "the left scale keeps its 0 at the middle";
    // Dragged from right to left, the same gesture shows everything.
    drag(Qt::LeftButton, at(view().hi - 1000, 40), at(view().lo + 1000, 40));
    EXPECT_EQ(view(), (TimeSpan{0, 600000}));

    // Keys on the chart: Right pans a tenth, + zooms in, - out, Home everything.
    w.Chart1->setFocus();
    // Right moves 100000..200000 by a tenth of its width, to 110000..210000. + halves the width
    // about the centre 160000, giving 135000..185000, and - doubles it back.
    w.recording().setTimeRange(100000, 200000);
    key(w.Chart1, Qt::Key_Right);
    EXPECT_EQ(view(), (TimeSpan{110000, 210000}));
    key(w.Chart1, Qt::Key_Plus);
    EXPECT_EQ(view(), (TimeSpan{135000, 185000}));
    key(w.Chart1, Qt::Key_Minus);
    EXPECT_EQ(view(), (TimeSpan{110000, 210000}));
    key(w.Chart1, Qt::Key_Home);
    EXPECT_EQ(view(), (TimeSpan{0, 600000}));
    for (int i = 0; i < 40; ++i) // never narrower than 10 ms, never past the start
        key(w.Chart1, Qt::Key_Plus);
    EXPECT_NEAR(view().width(), ChartView::MinSpanMs, 1e-6);
    // Forty steps left from a tiny view near the start stop at 0.
    for (int i = 0; i < 40; ++i)
        key(w.Chart1, Qt::Key_Left);
    EXPECT_GE(view().lo, 0.0);
    // End resumes following the live edge and puts the view's end at the last point, 600000.
    key(w.Chart1, Qt::Key_End);
    EXPECT_TRUE(w.followsLiveEdge());
    EXPECT_DOUBLE_EQ(view().hi, 600000.0);
}

TEST_F(Gestures, MeasurementDraggedFollowsZoomAndGoes) {
    w.recording().setTimeRange(0, 60000);
    w.Chart1->replotNow();
    const QPoint p = at(10000, 100);
    move(p);
    // A double click starts a line at the clicked time, within 60 ms, about one pixel of a
    // one-minute view at this size.
    doubleClick(p);
    MeasurementState m = w.measurement();
    ASSERT_TRUE(m.line && m.note);
    EXPECT_NEAR(m.line->x1, 10000, 60);
    // The note sits 10 px right of the click and has three lines.
    EXPECT_EQ(m.note->left, p.x() + 10);
    EXPECT_TRUE(m.note->text.startsWith("Time:          ")) << m.note->text.toStdString();
    EXPECT_EQ(m.note->text.count('\n'), 2);

    // The end is dragged: the line, the bands and the note change together.
    const QPoint end = w.Chart1->timeAxis()->axisRect()->rect().topLeft() +
                       QPoint(int(w.Chart1->timeAxis()->coordToPixel(m.line->x2)) -
                                  w.Chart1->timeAxis()->axisRect()->left(),
                              int(w.Chart1->leftAxis()->coordToPixel(m.line->y2)) -
                                  w.Chart1->timeAxis()->axisRect()->top());
    const double x1 = m.line->x1;
    drag(Qt::LeftButton, end, at(x1 + 15000, 20));
    m = w.measurement();
    EXPECT_NEAR(m.line->x2, x1 + 15000, 60);
    // The note's first line is the line's span in seconds with two decimals; for example 15000 ms
    // gives "15.00".
    const QString dt = QString::number(std::abs(m.line->x2 - m.line->x1) / 1000.0, 'f', 2);
    EXPECT_TRUE(m.note->text.startsWith("Time:          " + dt + " sec.\nDiff (green): "))
        << m.note->text.toStdString();
    EXPECT_EQ(view(), (TimeSpan{0, 60000})) << "dragging the line zooms nothing";

    // Dragged far outside the chart: it stays on the plot.
    drag(Qt::LeftButton, at(x1 + 15000, 20), QPoint(5000, 5000));
    m = w.measurement();
    // x2 is held at the view's end, 60000.
    EXPECT_LE(m.line->x2, 60000.0 + 1e-6);

    // A zoom keeps the line in time and value; the note is computed anew.
    key(w.Chart1, Qt::Key_Plus);
    // The same line, compared by value, survives the zoom.
    EXPECT_EQ(w.measurement().line, m.line);

    // An axis click moves the note to the click and shows its position.
    const QRect plot = w.Chart1->timeAxis()->axisRect()->rect();
    // 15 px left of the plot, on the left scale's labels.
    const QPoint onLeftAxis(plot.left() - 15, plot.top() + 40);
    send(QEvent::MouseButtonPress, onLeftAxis, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, onLeftAxis, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(w.measurement().note);
    // The note shows the click's pixel as "x--y".
    EXPECT_EQ(w.measurement().note->text,
              QString("%1--%2").arg(onLeftAxis.x()).arg(onLeftAxis.y()));
    EXPECT_TRUE(w.measurement().line);

    // A double click removes it all.
    doubleClick(at(30000, 50));
    EXPECT_EQ(w.measurement(), MeasurementState{});

    // A double click on the time axis shows everything and leaves no note behind.
    doubleClick(QPoint(plot.center().x(), plot.bottom() + 8));
    EXPECT_EQ(view(), (TimeSpan{0, 600000}));
    EXPECT_EQ(w.measurement(), MeasurementState{});
}

// The note's differences follow every change of a value scale and every zoom: they are
// what the line's ends say on the scales now, never what they said before.
TEST_F(Gestures, MeasurementNoteFollowsTheScales) {
    w.recording().setTimeRange(0, 60000);
    w.Chart1->replotNow();
    const QPoint p = at(10000, 100);
    move(p);
    doubleClick(p);
    ASSERT_TRUE(w.measurement().line);
    // Half the height splits the custom scale's lower half from the left scale's upper half.
    const int h = w.Chart1->height();
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"wheel on the lower half", [&] { wheel(QPoint(300, h / 2 + 10), 120); }},
        {"wheel on the upper half", [&] { wheel(QPoint(300, 20), -120); }},
        {"custom spin edit", [&] { w.cxSpinEdit_Custom->stepUp(); }},
        {"left spin edit", [&] { w.cxSpinEdit_Left->stepDown(); }},
        {"zoom", [&] { key(w.Chart1, Qt::Key_Plus); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes build on one another in order; after each, the note must match the line's
        // current bands.
        c.change();
        const MeasurementState m = w.measurement();
        ASSERT_TRUE(m.line && m.note);
        // The expected text is computed from the same line under the frame after the change, so a
        // note kept from an older frame fails.
        const QString expected =
            Measurement::noteLines(Measurement::bandsOf(*m.line, ci().frame())).join('\n');
        EXPECT_EQ(m.note->text, expected);
    }
}

TEST_F(Gestures, WheelStepsTheScaleOfItsHalfWithinTheEditsLimits) {
    const int h = w.Chart1->height();
    // One notch up on the lower half raises the custom maximum from its default 6 to 7. One notch
    // down on the upper half lowers the left maximum from 150 to 140.
    wheel(QPoint(300, h / 2 + 10), 120);
    EXPECT_EQ(w.cxSpinEdit_Custom->value(), 7);
    EXPECT_EQ(w.recording().customMax(), 7);
    wheel(QPoint(300, 20), -120);
    EXPECT_EQ(w.cxSpinEdit_Left->value(), 140);
    EXPECT_EQ(w.recording().leftMax(), 140);
    // Thirty notches up from 140 would pass 300; the spin edit's limit holds the value there.
    for (int i = 0; i < 30; ++i)
        wheel(QPoint(300, 20), 120);
    EXPECT_EQ(w.cxSpinEdit_Left->value(), 300);
    wheel(QPoint(300, 20), 60); // half a notch does nothing yet
    // The half notch on the lower half also leaves the custom scale at 7.
    wheel(QPoint(300, h - 5), -60);
    EXPECT_EQ(w.cxSpinEdit_Left->value(), 300);
    EXPECT_EQ(w.cxSpinEdit_Custom->value(), 7);
    // The spin buttons step the left scale by 20.
    w.cxSpinEdit_Left->stepDown();
    EXPECT_EQ(w.recording().leftMax(), 280);
}

TEST_F(Gestures, WindowToolsAndEscape) {
    // The slider's 0..255 value becomes an opacity of value/255.
    w.ScrollBar_Trans->setValue(128);
    EXPECT_NEAR(w.windowOpacity(), 128 / 255.0, 0.01);

    // The list shows the series in the order they were added. An item's check state and its
    // series' active state follow each other both ways.
    w.ChangeColor->setChecked(true);
    EXPECT_TRUE(w.ChartListBox1->isVisible());
    ASSERT_EQ(w.ChartListBox1->count(), 2);
    EXPECT_EQ(w.ChartListBox1->item(0)->text(), "MAF voltage");
    w.ChartListBox1->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(maf->isActive());
    rpm->setActive(false);
    EXPECT_EQ(w.ChartListBox1->item(1)->checkState(), Qt::Unchecked);
    w.ChangeColor->setChecked(false);
    EXPECT_FALSE(w.ChartListBox1->isVisible());

    // The series editor applies colour, visibility and width when confirmed.
    SeriesEditor editor(w.recording(), &w);
    // The injected picker returns green without opening a dialog.
    editor.setColourPicker([](std::uint32_t, QWidget*) { return 0x00FF00L; });
    // Row 1 is engine speed, the second series added.
    editor.seriesBox()->setCurrentRow(1);
    editor.colourButton()->click();
    editor.visibleBox()->setChecked(true);
    editor.widthBox()->setValue(3);
    EXPECT_EQ(rpm->colour(), 0x800000u) << "nothing changes before OK";
    editor.apply();
    EXPECT_EQ(rpm->colour(), 0x00FF00u);
    EXPECT_TRUE(rpm->isActive());
    EXPECT_EQ(rpm->lineWidth(), 3);
    // MAF, unchecked in the list earlier, stays hidden after apply.
    EXPECT_FALSE(maf->isActive());

    // Escape from any control closes (hides) the window.
    key(w.cxSpinEdit_Left, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST(GesturesApart, TwoWindowsKeepTheirOwnMeasurementAndView) {
    // The interaction is driven through its methods directly, with widget positions and no events.
    TFormOscillo a(nullptr), b(nullptr);
    for (TFormOscillo* w : {&a, &b}) {
        w->setWindowState(Qt::WindowNoState);
        w->show();
        w->resize(900, 600);
    }
    QApplication::processEvents();
    a.interaction()->Chart1MouseMove({300, 100}, Qt::NoButton);
    a.interaction()->Chart1DblClick({300, 100});
    a.interaction()->setView({1000, 2000});
    EXPECT_TRUE(a.measurement().line);
    // b has no measurement, starts at time 0 and still follows the live edge.
    EXPECT_EQ(b.measurement(), MeasurementState{});
    EXPECT_EQ(b.recording().timeMin(), 0.0);
    EXPECT_TRUE(b.followsLiveEdge());

    // Restoring a state (from a file) draws it in the other window.
    b.setMeasurement(a.measurement());
    EXPECT_EQ(b.measurement(), a.measurement());
}

TEST(GesturesEmpty, EdgeGesturesOnAnEmptyChartKeepItValid) {
    TFormOscillo w(nullptr);
    w.setWindowState(Qt::WindowNoState);
    w.show();
    w.resize(800, 500);
    QApplication::processEvents();
    ChartInteraction& ci = *w.interaction();
    // The chart has no series at all; each call must leave the range and the measurement valid.
    ci.Chart1MouseWheelUp({10, 10});
    ci.Chart1DblClick({400, 200});
    ci.Chart1DblClick({400, 200});
    ci.showAll();
    // A span of 0.0001 ms is widened to at least MinSpanMs.
    ci.setView({5, 5.0001});
    EXPECT_GE(w.recording().timeMax() - w.recording().timeMin(), ChartView::MinSpanMs - 1e-9);
    // A right-button pan dragged 3400 px left, far off the widget, still leaves the start at or
    // after 0.
    ci.Chart1MouseDown(Qt::RightButton, {400, 200});
    ci.Chart1MouseMove({-3000, 200}, Qt::RightButton);
    ci.Chart1MouseUp(Qt::RightButton, {-3000, 200});
    EXPECT_GE(w.recording().timeMin(), 0.0);
    // The two double clicks and the pan leave no measurement behind.
    EXPECT_EQ(w.measurement(), MeasurementState{});
    w.hide();
}

} // namespace
