/*
 * Tests IndicatorPanel inside a 435-pixel-wide main window that has a menu bar. The fixture clears
 * the register runtime, then creates the ECU and AT module windows. rebuild() builds a PanelLayout
 * from RegisterTable the way the session does and passes it to Show_Indicators. The tests check
 * box placement, the layout figures for each selection, the controls made for each row, the hiding
 * and reuse of controls on rebuild, main window sizing and centring, and showValues. RegisterTable
 * is global, so every test depends on the reset that runs around it.
 */
#include "fake_controls.h"

#include "protocol/registers.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/lamp.h"
#include "values/lamp_caption.h"
#include "values/module_boxes.h"

#include <QApplication>
#include <QGroupBox>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Upcasts a gauge, lamp or caption pointer to its QWidget base, so geometry, pos and y can be read
// the same way for all three.
QWidget* widgetOf(QWidget* control) {
    return control;
}

// A main window of the program's width with a menu bar and a client area.
class PanelTest : public ::testing::Test {
protected:
    // After ResetRegisterRuntime no row is selected, which the "nothing selected" case relies on.
    // The menu bar puts the client area below it, as in the program.
    PanelTest() {
        ResetRegisterRuntime();
        main.menuBar()->addMenu("&Mode");
        client = new QWidget;
        main.setCentralWidget(client);
        main.resize(435, 200);
        panel = std::make_unique<IndicatorPanel>(client);
        panel->createModuleWindows(ModuleEcu);
        panel->createModuleWindows(ModuleAt);
    }
    // The panel goes first, then the runtime fields are cleared, so this test's selections don't
    // carry over into the next test.
    ~PanelTest() override {
        panel.reset();
        ResetRegisterRuntime();
    }

    // Sets or clears Selected on each listed row. Passing false deselects rows, as the rebuild
    // test does.
    static void select(std::initializer_list<int> rows, bool on = true) {
        for (int r : rows)
            RegisterTable[r].Selected = on;
    }
    // Both ends are included: 1 to 48 marks 48 rows.
    static void selectRange(int first, int last) {
        for (int r = first; r <= last; ++r)
            RegisterTable[r].Selected = true;
    }
    // findChildren searches recursively, so lamps and captions inside the registers box are
    // counted, and hidden controls are counted too.
    template <typename W> int count(int module) const {
        return int(panel->ModuleBox(module)->findChildren<W*>().size());
    }
    int visibleLamps() const {
        int n = 0;
        for (auto* lamp : panel->RegistersBox(ModuleEcu)->findChildren<ThhALed*>())
            n += lamp->isHidden() ? 0 : 1;
        return n;
    }

    // The rebuild of a unit as the session sends it: its rows in order, unsupported ones
    // left out, each with its selection.
    void rebuild(int module = ModuleEcu) {
        // Unsupported rows are left out of the layout entirely, so the panel never sees them and
        // makes no control for them.
        PanelLayout layout;
        layout.module = module;
        layout.first = RegisterRange(module).first;
        layout.last = RegisterRange(module).last;
        for (int r = layout.first; r <= layout.last; ++r)
            if (!RegisterTable[r].Unsupported)
                layout.rows.push_back({r, RegisterTable[r].Selected});
        panel->Show_Indicators(layout);
    }

    QMainWindow main;
    QWidget* client = nullptr;
    std::unique_ptr<IndicatorPanel> panel;
};

TEST_F(PanelTest, ModuleBoxesSitAtTheTopOfTheClientArea) {
    QGroupBox* box = panel->ModuleBox(ModuleEcu);
    QGroupBox* registers = panel->RegistersBox(ModuleEcu);
    ASSERT_TRUE(box && registers);
    EXPECT_EQ(box->parentWidget(), client);
    EXPECT_EQ(box->title(), " ECU ");
    EXPECT_EQ(panel->ModuleBox(ModuleAt)->title(), " AT ");
    // The boxes stay hidden until the main window is shown.
    EXPECT_TRUE(box->isHidden());
    main.show();
    QApplication::processEvents();
    EXPECT_EQ(box->geometry(), QRect(0, 0, 435, 20));
    EXPECT_EQ(box->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(registers->parentWidget(), box);
    EXPECT_EQ(registers->title(), " Registers ");
    EXPECT_EQ(registers->geometry(), QRect(235, 6, 180, 10));
    EXPECT_EQ(registers->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));

    main.resize(500, main.height()); // the box follows the width
    QApplication::processEvents();
    EXPECT_EQ(box->width(), 500);

    panel->createModuleWindows(ModuleEcu); // once
    EXPECT_EQ(panel->ModuleBox(ModuleEcu), box);
    // The ECU and AT boxes are the only direct group-box children, so the second call added no
    // box.
    EXPECT_EQ(client->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly).size(), 2);
}

// The expected figures follow one pattern. Each gauge adds 17 to gaugeTop from 16, e.g. 5 gauges
// give 16+5*17=101. Each lamp adds 20 to lampTop, so 16 lamps give 336. The registers box is
// lampTop+6. The module box is the larger of gaugeTop+3 and registers+12, e.g. max(104, 34)=104.
// The client height is the module height plus 6.
TEST_F(PanelTest, LayoutFigures) {
    struct Case {
        const char* name;
        int module;
        std::function<void()> selectRows;
        int gaugeTop, lampTop, registersHeight, moduleHeight, clientHeight;
    };
    const Case cases[] = {
        {"nothing selected", ModuleEcu, [] {}, 16, 16, 22, 34, 40},
        {"five gauges", ModuleEcu,
         [] {
             select({9, 10, 11, 12, 13});
         },
         101, 16, 22, 104, 110},
        {"all ECU", ModuleEcu, [] { selectRange(1, 48); }, 390, 336, 342, 393, 399},
        {"all AT", ModuleAt, [] { selectRange(49, 82); }, 271, 336, 342, 354, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a clean table; without the reset, the selections of earlier cases
        // would add up on the same panel.
        ResetRegisterRuntime();
        c.selectRows();
        rebuild(c.module);
        EXPECT_EQ(panel->nextGaugeTop(), c.gaugeTop);
        EXPECT_EQ(panel->nextLampTop(), c.lampTop);
        EXPECT_EQ(panel->RegistersBox(c.module)->height(), c.registersHeight);
        EXPECT_EQ(panel->ModuleBox(c.module)->height(), c.moduleHeight);
        EXPECT_EQ(panel->clientHeight(c.module), c.clientHeight);
    }
}

TEST_F(PanelTest, ControlsAreMadeFromTheCatalogueAndStacked) {
    // All 48 rows produce 38 controls (22 gauges and 16 lamps, each lamp with a caption). The
    // other 10 rows get no control.
    selectRange(1, 48);
    rebuild();
    EXPECT_EQ(count<TjsCoolGauge>(ModuleEcu), 22);
    EXPECT_EQ(count<ThhALed>(ModuleEcu), 16);
    EXPECT_EQ(count<LampCaption>(ModuleEcu), 16);

    // First gauges: row 2, then row 4, in the module box.
    auto* cas = panel->gauge(2);
    ASSERT_TRUE(cas);
    EXPECT_EQ(cas->parentWidget(), panel->ModuleBox(ModuleEcu));
    EXPECT_EQ(cas->geometry(), QRect(7, 16, 220, 14));
    EXPECT_EQ(widgetOf(panel->gauge(4))->geometry(), QRect(7, 33, 220, 14));
    // Row 48 is the 22nd gauge, so it sits 21 steps of 17 below the first one.
    EXPECT_EQ(widgetOf(panel->gauge(48))->geometry(), QRect(7, 16 + 21 * 17, 220, 14));
    EXPECT_EQ(cas->minimum(), 0);
    EXPECT_EQ(cas->maximum(), 8);
    EXPECT_EQ(cas->color1(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(cas->color2(), QColor(0xFF, 0x00, 0x00));
    EXPECT_EQ(cas->captionFormat(), "CMPS - RPMx1000 (POS) %f");
    EXPECT_EQ(cas->toolTip(), RegisterTable[2].Hint);
    EXPECT_FALSE(cas->isHidden());
    auto* coolant = panel->gauge(9);
    EXPECT_EQ(coolant->minimum(), -40);
    EXPECT_EQ(coolant->color1(), QColor(0xA6, 0xCA, 0xF0));

    // Lamps and captions in the registers box, side by side.
    auto* lamp = panel->lamp(20);
    auto* caption = panel->caption(20);
    ASSERT_TRUE(lamp && caption);
    EXPECT_EQ(lamp->parentWidget(), panel->RegistersBox(ModuleEcu));
    EXPECT_EQ(lamp->geometry(), QRect(4, 16, 18, 18));
    EXPECT_FALSE(lamp->isOn());
    EXPECT_EQ(lamp->onColor(), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(lamp->offColor(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(lamp->toolTip(), RegisterTable[20].Hint);
    EXPECT_EQ(caption->parentWidget(), panel->RegistersBox(ModuleEcu));
    // The caption starts at x 26: the lamp's x of 4, plus its width of 18, plus 4.
    EXPECT_EQ(caption->pos(), QPoint(26, 16));
    EXPECT_EQ(caption->text(), "CLSD THL/POS");
    EXPECT_TRUE(caption->font().bold());
    EXPECT_EQ(caption->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0x80));
    // Row 46 is the 16th lamp: 16+15*20=316.
    EXPECT_EQ(widgetOf(panel->lamp(46))->pos(), QPoint(4, 16 + 15 * 20));
    // The caption fits inside its box.
    EXPECT_LE(caption->geometry().right(), panel->RegistersBox(ModuleEcu)->width() - 1);
}

TEST_F(PanelTest, UnsupportedAndHiddenKindsGetNoControls) {
    selectRange(1, 48);
    RegisterTable[9].Unsupported = true;
    // The rebuild drops row 9 from the layout, so its gauge is never made and the gauge count
    // falls from 22 to 21.
    rebuild();
    EXPECT_EQ(panel->gauge(9), nullptr);
    for (int r : {1, 19, 33}) // high-byte and group rows
        EXPECT_TRUE(!panel->gauge(r) && !panel->lamp(r));
    EXPECT_EQ(count<TjsCoolGauge>(ModuleEcu), 21);
}

TEST_F(PanelTest, RebuildHidesMovesAndReusesControls) {
    selectRange(1, 48);
    rebuild();
    QWidget* lamp22 = widgetOf(panel->lamp(22));
    QWidget* caption22 = widgetOf(panel->caption(22));
    QWidget* gauge9 = widgetOf(panel->gauge(9));
    // Lamp 23 is the fourth lamp (rows 20 to 23), so its y is 16+3*20=76.
    EXPECT_EQ(widgetOf(panel->lamp(23))->y(), 76);
    EXPECT_EQ(widgetOf(panel->caption(24))->y(), 96);

    // Deselecting removes lamp 22 and gauge 9 from the stacking. Later lamps move up one 20-pixel
    // step, and gauge 10 follows gauge 8 directly.
    select({22, 9}, false);
    rebuild();
    EXPECT_TRUE(lamp22->isHidden());
    EXPECT_TRUE(caption22->isHidden());
    EXPECT_TRUE(gauge9->isHidden());
    EXPECT_EQ(widgetOf(panel->lamp(21))->y(), 36); // above: unchanged
    EXPECT_EQ(widgetOf(panel->lamp(23))->y(), 56); // below: up by 20
    EXPECT_EQ(widgetOf(panel->caption(23))->y(), 56);
    EXPECT_EQ(widgetOf(panel->lamp(24))->y(), 76);
    EXPECT_EQ(widgetOf(panel->gauge(10))->y(), widgetOf(panel->gauge(8))->y() + 17);
    // The lamp stack ends one step shorter than with all rows: 336-20.
    EXPECT_EQ(panel->nextLampTop(), 316);

    select({22, 9});
    rebuild();
    // Reselecting shows the same objects again; the unchanged counts show that no duplicate
    // controls were made.
    EXPECT_EQ(widgetOf(panel->lamp(22)), lamp22); // the same controls again
    EXPECT_FALSE(lamp22->isHidden());
    EXPECT_EQ(lamp22->y(), 56);
    EXPECT_FALSE(gauge9->isHidden());
    EXPECT_EQ(count<TjsCoolGauge>(ModuleEcu), 22);
    EXPECT_EQ(count<ThhALed>(ModuleEcu), 16);
    EXPECT_EQ(count<LampCaption>(ModuleEcu), 16);
}

// With everything selected, the client grows to clientHeight 399 and the width stays 435. The
// frame is centred on the screen's available area to within a pixel.
TEST_F(PanelTest, MainWindowTakesTheClientHeightAndIsCentred) {
    QWidget activeTests;
    activeTests.resize(300, 200);
    panel->setActiveTestsWindow(&activeTests);
    main.show();
    selectRange(1, 48);
    rebuild();
    QApplication::processEvents();
    EXPECT_EQ(client->height(), 399);
    EXPECT_EQ(main.width(), 435);
    const QRect desk = main.screen()->availableGeometry();
    EXPECT_NEAR(main.frameGeometry().center().x(), desk.center().x(), 1);
    EXPECT_NEAR(main.frameGeometry().center().y(), desk.center().y(), 1);
    // The active tests window was not moved while it was hidden.
    EXPECT_EQ(activeTests.pos(), QPoint(0, 0)); // hidden: left where it is

    activeTests.show();
    ResetRegisterRuntime();
    rebuild(); // nothing selected any more: the boxes' own height
    // With the active tests window visible, Set_SizePos places it against the main frame's right
    // edge, at the same top.
    panel->Set_SizePos(ModuleEcu);
    QApplication::processEvents();
    EXPECT_EQ(client->height(), 40);
    const QRect frame = main.frameGeometry();
    EXPECT_EQ(activeTests.pos(), QPoint(frame.x() + frame.width(), frame.y()));
}

// A gauge takes a reading only where hasReading is set; a lamp takes lampOn on every call. Lamp
// 21, which was never set, stays off.
TEST_F(PanelTest, ValuesOfAFrameMoveGaugesAndLamps) {
    selectRange(1, 48);
    rebuild();
    LiveValues::Snapshot values;
    values.reading[9] = 90.0f;
    values.hasReading[9] = true;
    values.lampOn[20] = true;
    panel->showValues(values);
    EXPECT_EQ(panel->gauge(9)->reading(), 90.0);
    EXPECT_TRUE(panel->lamp(20)->isOn());
    EXPECT_FALSE(panel->lamp(21)->isOn());

    // A gauge without a reading keeps what it shows; a lamp follows every frame.
    values.hasReading[9] = false;
    values.lampOn[20] = false;
    panel->showValues(values);
    EXPECT_EQ(panel->gauge(9)->reading(), 90.0);
    EXPECT_FALSE(panel->lamp(20)->isOn());
}

} // namespace
