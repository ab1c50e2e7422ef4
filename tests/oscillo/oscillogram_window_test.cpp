/*
 * Tests the oscillogram window on its own and with a shared `MenuState`. It covers the widget
 * settings the window is built with and the Clear button, which puts a new, empty recording with
 * the same lines in place of the old one. It also covers the scroll bar, which both mirrors and
 * moves the recording's time range, and the `keyPreview` signal, which sees key presses sent to
 * child controls. Finally it covers how showing and closing windows take over and give back the
 * menu's check marks. The saved marks live in static `OscilloMenu` fields, so every window on one
 * menu shares them.
 */
#include "link/menu_state.h"
#include "oscillo/chart.h"
#include "oscillo/oscillogram_menu.h"
#include "oscillo/oscillogram_window.h"
#include "support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

namespace {

TEST(FormOscillo, ComponentsAsDesigned) {
    TFormOscillo w(nullptr);
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.windowOpacity(), 1.0);
    EXPECT_FALSE(w.testAttribute(Qt::WA_QuitOnClose));

    EXPECT_EQ(w.OsciTools_Panel->height(), 29);
    EXPECT_EQ(w.OsciTools_Panel->palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(w.ChartScrollBar1->height(), 10);
    EXPECT_EQ(w.ChartScrollBar1->maximum(), 60000);
    EXPECT_EQ(w.ChartScrollBar1->pageStep(), 1000);
    EXPECT_EQ(w.ChartScrollBar1->singleStep(), 300);
    EXPECT_EQ(w.ScrollBar_Trans->minimum(), 50);
    EXPECT_EQ(w.ScrollBar_Trans->maximum(), 255);
    EXPECT_EQ(w.ScrollBar_Trans->value(), 255);
    EXPECT_EQ(w.Label1->text(), "Transparency");
    EXPECT_EQ(w.Label2->text(), "Scale for Y");
    EXPECT_EQ(w.ChangeColor->text(), "S&how/Change legends");
    EXPECT_EQ(w.cxSpinEdit_Custom->minimum(), 1);
    EXPECT_EQ(w.cxSpinEdit_Custom->maximum(), 15);
    EXPECT_EQ(w.cxSpinEdit_Custom->value(), 6);
    EXPECT_EQ(w.cxSpinEdit_Left->minimum(), 20);
    EXPECT_EQ(w.cxSpinEdit_Left->maximum(), 300);
    EXPECT_EQ(w.cxSpinEdit_Left->singleStep(), 20);
    EXPECT_EQ(w.cxSpinEdit_Left->value(), 150);
    EXPECT_EQ(w.ChartListBox1->width(), 170);
    EXPECT_TRUE(w.ChartListBox1->isHidden());
    // The zoom tool and the chart's zero line are one and the same object, not two objects kept in
    // step.
    EXPECT_EQ(w.ChartTool1, w.Chart1->zeroLine());

    // The tools work and carry their hints; loading and saving wait for the files.
    EXPECT_EQ(w.Clear_Button->text(), "&Clear");
    EXPECT_TRUE(w.Clear_Button->isEnabled());
    // Each tool is paired with the text its tooltip must begin with; all of them must start
    // enabled.
    const std::pair<QWidget*, QString> tools[] = {
        {w.ScrollBar_Trans, "Прозрачность"},
        {w.ChangeColor, "Показать/изменить обозначения осцилограмм"},
        {w.cxSpinEdit_Custom, "Максимальное значение оси Y"},
        {w.cxSpinEdit_Left, "Максимальное значение оси Y"},
        {w.SpeedButton1, ""}};
    for (const auto& [widget, hint] : tools) {
        EXPECT_TRUE(widget->isEnabled()) << widget->objectName().toStdString();
        EXPECT_TRUE(widget->toolTip().startsWith(hint)) << widget->objectName().toStdString();
    }
    // Loading and saving start disabled, and their tooltips must say the feature is coming.
    for (QWidget* widget : {static_cast<QWidget*>(w.LoadBtn), static_cast<QWidget*>(w.SaveBtn)}) {
        EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
        EXPECT_TRUE(widget->toolTip().contains("coming")) << widget->objectName().toStdString();
    }
    // The window's own tip lists the gestures.
    EXPECT_TRUE(w.toolTip().contains("Home")) << w.toolTip().toStdString();
    EXPECT_EQ(w.LoadBtn->text(), "&Load");
    EXPECT_EQ(w.SaveBtn->text(), "&Save");
}

TEST(FormOscillo, ClearButtonEmptiesTheLinesAndKeepsThemButNotTheMarks) {
    TFormOscillo w(nullptr);
    // The shared pointer keeps the first recording alive past the clear, so the last check can
    // show that the old object still holds its point.
    const std::shared_ptr<OscRecording> before = w.recordingPtr();
    OscSeries* s = before->addSeries("Coolant Temp", 0x000000, OscAxis::Left);
    s->addPoint(130000, 80);
    before->publishFrame();
    // Making the line inactive, moving the view and adding an end mark lets the checks below show
    // which settings survive the clear. The active flag survives; the range goes back to 0..60000
    // and the marks are dropped.
    s->setActive(false);
    before->setTimeRange(120000, 180000);
    w.Set_EndOsc(0xFF0000, 125000);
    before->publishFrame();
    w.Clear_Button->click();
    // A new recording with the same lines, empty, and without the old run's marks.
    const OscRecording& rec = w.recording();
    // Clear puts a different recording object in place; it does not empty the old one where it
    // stands.
    EXPECT_NE(&rec, before.get());
    ASSERT_EQ(rec.series().size(), 1u);
    EXPECT_TRUE(rec.series()[0]->points().empty());
    EXPECT_EQ(rec.series()[0]->title(), "Coolant Temp");
    EXPECT_FALSE(rec.series()[0]->isActive());
    EXPECT_EQ(rec.timeMin(), 0.0);
    EXPECT_EQ(rec.timeMax(), 60000.0);
    EXPECT_TRUE(rec.endMarks().empty());
    // The replot runs now, so `drawnMarks` reflects the new recording before the check instead of
    // after a queued repaint.
    w.Chart1->replotNow();
    EXPECT_TRUE(w.Chart1->drawnMarks().empty());
    EXPECT_EQ(before->series()[0]->points().size(), 1u) << "whoever holds the old one keeps it";

    // Where the window's owner says the time axis belongs after a clear (a running stream).
    w.setClearRange([] { return std::pair{180000.0, 240000.0}; });
    w.Clear_ButtonClick();
    EXPECT_EQ(w.recording().timeMin(), 180000.0);
    EXPECT_EQ(w.recording().timeMax(), 240000.0);
}

// The scroll bar's value is the left edge of the view. A 120000..180000 view gives 120000, and the
// maximum must reach at least the last point minus the 60000-wide window (600000 - 60000 =
// 540000). Setting 300000 moves the view to 300000..360000 and keeps its width.
TEST(FormOscillo, ScrollBarFollowsTheTimeAxisAndMovesIt) {
    TFormOscillo w(nullptr);
    OscRecording& rec = w.recording();
    OscSeries* s = rec.addSeries("Vehicle Speed", 0x000000, OscAxis::Left);
    s->addPoint(0, 1);
    s->addPoint(600000, 1);
    rec.publishFrame();
    rec.setTimeRange(120000, 180000);
    EXPECT_EQ(w.ChartScrollBar1->value(), 120000);
    EXPECT_GE(w.ChartScrollBar1->maximum(), 600000 - 60000);
    EXPECT_EQ(w.Chart1->timeAxis()->range(), QCPRange(120000, 180000));
    w.ChartScrollBar1->setValue(300000);
    EXPECT_EQ(rec.timeMin(), 300000.0);
    EXPECT_EQ(rec.timeMax(), 360000.0);
}

// Keys sent straight to child widgets, the chart and a spin box, must both reach `keyPreview` in
// the order they were sent.
TEST(FormOscillo, KeyPreviewSeesKeysBeforeTheFocusedControl) {
    TFormOscillo w(nullptr);
    w.show();
    QList<int> seen;
    QObject::connect(&w, &TFormOscillo::keyPreview, [&](QKeyEvent* e) {
        seen << e->key();
        if (e->key() == Qt::Key_Escape)
            e->accept(); // handled here: the control never gets it
    });
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.Chart1, &esc);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(w.cxSpinEdit_Left, &a);
    EXPECT_EQ(seen, (QList<int>{Qt::Key_Escape, Qt::Key_A}));
    w.hide();
}

// Check marks as (Collect_oscillo, Show_i) before a window is shown.
struct MenuCase {
    bool collect;
    bool indicate;
};
// Builds a readable case name, for example {true, false} gives "CollectNoIndicate". It is used
// both as the instance name and in printed failures.
std::string menuCaseName(const MenuCase& c) {
    return std::string(c.collect ? "Collect" : "NoCollect") +
           (c.indicate ? "Indicate" : "NoIndicate");
}
// Lets gtest print a `MenuCase` by its name in failure messages instead of as raw bytes.
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << menuCaseName(c);
}

class FormMenu : public ::testing::TestWithParam<MenuCase> {};

// Showing forces collecting on and the gauges off. Closing clears `Show_oscillogram` and puts back
// the two marks exactly as they were before the show.
TEST_P(FormMenu, ShowTakesOverTheMarksAndCloseGivesThemBack) {
    MenuState menu;
    menu.set(MenuState::Collect_oscillo, GetParam().collect);
    menu.set(MenuState::Show_i, GetParam().indicate);
    menu.set(MenuState::Show_oscillogram, true);
    TFormOscillo w(&menu);
    w.show();
    EXPECT_TRUE(menu.isOn(MenuState::Collect_oscillo));
    EXPECT_FALSE(menu.isOn(MenuState::Show_i));
    w.show(); // already on screen: nothing is saved again
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(menu.isOn(MenuState::Show_oscillogram));
    EXPECT_EQ(menu.isOn(MenuState::Collect_oscillo), GetParam().collect);
    EXPECT_EQ(menu.isOn(MenuState::Show_i), GetParam().indicate);
}

// All four combinations of the two marks, so every restore path is covered.
INSTANTIATE_TEST_SUITE_P(Marks, FormMenu,
                         ::testing::Values(MenuCase{false, false}, MenuCase{false, true},
                                           MenuCase{true, false}, MenuCase{true, true}),
                         [](const auto& info) { return menuCaseName(info.param); });

// Both windows share one menu. The second show saves the marks the first show has already changed
// (collecting on, gauges off) into the shared static fields. Closing either window then gives back
// those values, not the original "off, on".
TEST(FormMenuShared, SecondWindowSavesTheAlreadyChangedMarks) {
    MenuState menu;
    menu.set(MenuState::Collect_oscillo, false);
    menu.set(MenuState::Show_i, true);
    TFormOscillo ecu(&menu), at(&menu);
    ecu.show();
    at.show(); // saves "collecting on, gauges off"
    EXPECT_TRUE(OscilloMenu::SavedCollect);
    EXPECT_FALSE(OscilloMenu::SavedIndicate);
    ecu.close();
    EXPECT_TRUE(menu.isOn(MenuState::Collect_oscillo));
    EXPECT_FALSE(menu.isOn(MenuState::Show_i));
    at.close();
    EXPECT_TRUE(menu.isOn(MenuState::Collect_oscillo));
    EXPECT_FALSE(menu.isOn(MenuState::Show_i));
}

} // namespace
