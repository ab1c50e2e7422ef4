/*
 * Checks the active tests window built over the rig's runner through DirectActiveTests. It covers
 * which controls are built for the rows the unit offers and where they sit, and how the window
 * docks beside the main window. It also checks how changed controls and running tests show in
 * colours, texts and enabled states, that Escape closes the window and ends a run, and how the
 * all-off box and the cylinder count act on the window. Runs started by a button click return only
 * when they end, so checks during a run sit in callbacks scheduled on the rig's pump.
 */
#include "active/active_rig.h"
#include "active/active_window.h"

#include "protocol/active_tests.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The colour a check box or label paints its text in.
QColor textOf(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

const QColor Red(0xFF, 0, 0);
const QColor Green(0, 0x80, 0);
const QColor Navy(0, 0, 0x80);
const QColor Maroon(0x80, 0, 0);

class Window : public ::testing::Test {
protected:
    // The main window gets a fixed place and size, so the docked position can be computed from it.
    Window() {
        main.setGeometry(100, 60, 435, 200);
        main.show();
    }
    // Built on first use, so a test can refuse rows in ActiveTable before the controls are made.
    TActiveTest_ECU& window() {
        if (!m_window)
            m_window = std::make_unique<TActiveTest_ECU>(control, &main);
        return *m_window;
    }

    ActiveRig rig;
    QWidget main;
    // Declared after rig because it takes the rig's runner.
    DirectActiveTests control{rig.runner};
    // The last member, so the window is destroyed before control, main and the rig.
    std::unique_ptr<TActiveTest_ECU> m_window;
};

TEST_F(Window, BuildsTheOfferedTestsInColumnsAndDocks) {
    for (int r : {2, 8, 14})
        ActiveTable[r].Available = 0;
    TActiveTest_ECU& w = window();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Active tests: ECU");
    EXPECT_EQ(w.size(), QSize(265, 415));
    // Docked at the main window's right edge, with the tops aligned.
    EXPECT_EQ(w.frameGeometry().left(), main.frameGeometry().left() + main.frameGeometry().width());
    EXPECT_EQ(w.frameGeometry().top(), main.frameGeometry().top());

    // Spin rows 1, 3, 4, 5 one below the other; row 2 has no control.
    EXPECT_EQ(w.spinEdit(2), nullptr);
    // Indexed by row: the rows present are packed 24 px apart, and refused row 2 leaves no gap.
    const int tops[] = {0, 12, 0, 36, 60, 84};
    for (int r : {1, 3, 4, 5}) {
        ASSERT_NE(w.spinEdit(r), nullptr) << r;
        EXPECT_EQ(w.spinEdit(r)->geometry(), QRect(6, tops[r], 80, 21)) << r;
        EXPECT_EQ(w.spinLabel(r)->text(), ActiveTable[r].Name);
        // Each label sits 8 px right of its 80 px spin edit and 3 px lower.
        EXPECT_EQ(w.spinLabel(r)->geometry().topLeft(), QPoint(94, tops[r] + 3));
    }
    EXPECT_EQ(w.spinEdit(1)->value(), 90);
    EXPECT_EQ(w.spinEdit(1)->minimum(), -50);
    EXPECT_EQ(w.spinEdit(1)->maximum(), 150);
    // On/off rows 6, 7, 9, 10 in the first column, 11, 12, 13 in the second.
    EXPECT_EQ(w.checkBox(8), nullptr);
    // Refused row 8 is skipped as well. The boxes step 16 px, with four in the first column at x 2
    // and the rest at x 128.
    const std::pair<int, QPoint> boxes[] = {{6, {2, 12}},   {7, {2, 28}},    {9, {2, 44}},
                                            {10, {2, 60}},  {11, {128, 12}}, {12, {128, 28}},
                                            {13, {128, 44}}};
    for (const auto& [r, at] : boxes) {
        ASSERT_NE(w.checkBox(r), nullptr) << r;
        EXPECT_EQ(w.checkBox(r)->geometry().topLeft(), at) << r;
        EXPECT_EQ(w.checkBox(r)->text(), ActiveTable[r].Name);
    }
    EXPECT_TRUE(w.checkBox(7)->isChecked()) << "the fuel pump is on by default";
    // With row 14 refused the self-learning button is disabled, while the automatic one stays
    // enabled.
    EXPECT_FALSE(w.BTN_Self_Learning->isEnabled());
    EXPECT_TRUE(w.BTN_Auto_BL->isEnabled());
    for (int c = 1; c <= 6; ++c) {
        ASSERT_NE(w.CylinderBox[c], nullptr);
        EXPECT_EQ(w.CylinderBox[c]->text(), QStringLiteral("Cylinder-%1").arg(c));
        // 17 px from the group's top and 16 px apart, so cylinder 6 sits at y 97.
        EXPECT_EQ(w.CylinderBox[c]->geometry().topLeft(), QPoint(6, 17 + 16 * (c - 1)));
    }

    // Shown again: nothing built twice; moved with the main window.
    w.close();
    w.show();
    // Still four spin edits after a second show, so the controls are built only once.
    EXPECT_EQ(w.cxGroupBox_Spin->findChildren<QSpinBox*>().size(), 4);
    main.move(300, 120);
    EXPECT_EQ(w.frameGeometry().left(), main.frameGeometry().left() + main.frameGeometry().width());
}

TEST_F(Window, ChangedControlsTurnRedAndResetTurnsThemNavy) {
    TActiveTest_ECU& w = window();
    w.show();
    w.spinEdit(3)->setValue(-15);
    // A spin box shows its colour through its inner line edit.
    EXPECT_EQ(w.spinEdit(3)->findChild<QLineEdit*>()->palette().color(QPalette::Text), Red);
    QTest::mouseClick(w.checkBox(12), Qt::LeftButton, {}, QPoint(5, 8));
    QTest::mouseClick(w.checkBox(13), Qt::LeftButton, {}, QPoint(5, 8));
    // Checking 13 unchecked 12, which goes back to navy because it is no longer marked.
    EXPECT_FALSE(w.checkBox(12)->isChecked());
    EXPECT_EQ(textOf(w.checkBox(12)), Navy);
    EXPECT_TRUE(w.checkBox(13)->isChecked());
    EXPECT_EQ(textOf(w.checkBox(13)), Red);
    QTest::mouseClick(w.checkBox(7), Qt::LeftButton, {}, QPoint(5, 8)); // pump off: red
    EXPECT_EQ(textOf(w.checkBox(7)), Red);
    QTest::mouseClick(w.checkBox(7), Qt::LeftButton, {}, QPoint(5, 8)); // back on: not sent
    EXPECT_EQ(textOf(w.checkBox(7)), Navy);
    // Only row 3 (-15 as 0xF1) and fan high are sent; the pump, back on, is not.
    EXPECT_EQ(rig.runner.manual().packet().Request, ByteString::fromHex("0A82F1 0A9401"));

    // The reset button returns row 3 to 0 and every control to navy, so nothing is sent.
    w.SpeedButton1->click();
    EXPECT_EQ(w.spinEdit(3)->value(), 0);
    EXPECT_EQ(w.spinEdit(3)->findChild<QLineEdit*>()->palette().color(QPalette::Text), Navy);
    EXPECT_FALSE(w.checkBox(13)->isChecked());
    EXPECT_EQ(textOf(w.checkBox(13)), Navy);
    EXPECT_TRUE(rig.runner.manual().packet().Request.isEmpty());
}

TEST_F(Window, RunShowsOnTheControlsAndEscapeEndsIt) {
    TActiveTest_ECU& w = window();
    w.show();
    VirtualPump& pump = rig.link.pump;
    const std::int64_t t0 = pump.nowMs();
    bool checked = false;
    // At 1050 ms cylinder 1 is in its valve phase: the button offers the stop, the other starts
    // are disabled and the clock is maroon.
    pump.at(t0 + 1050, [&] {
        EXPECT_EQ(w.BTN_Auto_BL->text(), "&Stop Automatic");
        EXPECT_EQ(w.BTN_Auto_BL->palette().color(QPalette::ButtonText), Green);
        EXPECT_FALSE(w.BTN_Manual_Reg->isEnabled());
        EXPECT_FALSE(w.BTN_Self_Learning->isEnabled());
        EXPECT_FALSE(w.All_OFFchk->isEnabled());
        EXPECT_TRUE(w.CylinderBox[1]->isChecked());
        // 3950 ms left shows as 4 s, rounded up.
        EXPECT_EQ(w.cxTimeEdit2->text(), "00:00:04");
        EXPECT_EQ(w.cxTimeEdit2->palette().color(QPalette::Text), Maroon);
        // A click on another box starts nothing and changes nothing.
        QTest::mouseClick(w.CylinderBox[4], Qt::LeftButton, {}, QPoint(5, 8));
        EXPECT_FALSE(w.CylinderBox[4]->isChecked());
    });
    pump.at(t0 + 8000, [&] {
        EXPECT_EQ(w.cxTimeEdit2->text(), "00:00:08");
        // The clock turns red during the cut.
        EXPECT_EQ(w.cxTimeEdit2->palette().color(QPalette::Text), Red);
        QApplication::setActiveWindow(&w);
        w.spinEdit(1)->setFocus(); // Escape reaches the window from any control
        // Escape closes the window, which ends the run after only cylinder 1's two streams went
        // out.
        QTest::keyClick(w.spinEdit(1), Qt::Key_Escape);
        checked = true;
    });
    w.BTN_Auto_BL->click();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rig.runner.TestMode(), tmIdle);
    EXPECT_EQ(rig.streamRequests().size(), 2u);
    EXPECT_EQ(w.BTN_Auto_BL->text(), "Start &Automatic");
    EXPECT_EQ(w.BTN_Auto_BL->palette().color(QPalette::ButtonText), Red);
    EXPECT_EQ(w.cxTimeEdit2->text(), "00:00:00");
    EXPECT_EQ(w.cxTimeEdit2->palette().color(QPalette::Text), Green);
    EXPECT_FALSE(w.CylinderBox[1]->isChecked());
    EXPECT_TRUE(w.BTN_Manual_Reg->isEnabled());
}

TEST_F(Window, SelfLearningCountsDown) {
    TActiveTest_ECU& w = window();
    w.show();
    rig.link.pump.after(125050, [&] {
        EXPECT_EQ(w.BTN_Self_Learning->text(), "Stop Self &Learning");
        // After 125050 ms, 474950 of the 600000 ms are left, shown rounded up as 7:55.
        EXPECT_EQ(w.cxTimeEdit1->text(), "00:07:55");
        EXPECT_EQ(w.cxTimeEdit1->palette().color(QPalette::Text), Red);
        w.BTN_Self_Learning->click();
    });
    w.BTN_Self_Learning->click();
    EXPECT_EQ(w.BTN_Self_Learning->text(), "Start Self &Learning");
    EXPECT_EQ(w.cxTimeEdit1->text(), "00:00:00");
    EXPECT_EQ(w.cxTimeEdit1->palette().color(QPalette::Text), Green);
}

TEST_F(Window, AllCylindersOffAndEngineType) {
    TActiveTest_ECU& w = window();
    w.show();
    // Arming all-off retitles the automatic button and checks every cylinder box without writing
    // anything.
    QTest::mouseClick(w.All_OFFchk, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(w.BTN_Auto_BL->text(), "&All cylinders OFF");
    EXPECT_EQ(w.BTN_Auto_BL->toolTip(), "Отключить все цилиндры");
    for (int c = 1; c <= 6; ++c) {
        EXPECT_TRUE(w.CylinderBox[c]->isChecked()) << c;
    }
    QTest::mouseClick(w.All_OFFchk, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(w.BTN_Auto_BL->text(), "Start &Automatic");
    EXPECT_FALSE(w.CylinderBox[1]->isChecked());
    EXPECT_TRUE(rig.streamRequests().empty());

    // Choosing four cylinders hides boxes 5 and 6.
    QTest::mouseClick(w.Cyl_4, Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(rig.runner.CylinderCount(), 4);
    EXPECT_FALSE(w.CylinderBox[5]->isVisible());
    EXPECT_FALSE(w.CylinderBox[6]->isVisible());
    EXPECT_TRUE(w.CylinderBox[4]->isVisible());
}

} // namespace
