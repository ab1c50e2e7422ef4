/*
 * Runs the real IndicatorPanel and sensor dialogs against a Session on a SessionRig, connected the
 * way the main window connects them: module windows, layouts, sensor lists and published values.
 * The simulated unit answers each address from the bytes map and answers 0 for any address not in
 * it. choose() drives the ECU dialog through Select_sensorsClick and passes the checks on to
 * applySensorSelection. The tests cover start-up, streaming, over-range logging, selection during
 * a stream, how the list is made up, the high-byte and group rules, and Cancel.
 */
#include "support/session_rig.h"

#include "link/menu_state.h"
#include "protocol/registers.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/lamp.h"
#include "values/sensor_dialog.h"

#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A click on an item's check box, as the user makes it.
void clickItem(TSelectSensorDlg* dlg, int index) {
    // The item must be current first, because the space key toggles the current row's check box.
    dlg->Select_List->setCurrentRow(index);
    QTest::keyClick(dlg->Select_List, Qt::Key_Space);
}

// The session on the virtual clock feeding the real panel and sensor dialogs, the way
// the main window binds them.
class PanelOnSession : public ::testing::Test {
protected:
    // The connections are made before any startUp, so the panel receives every signal from the
    // start.
    PanelOnSession() {
        main.setCentralWidget(client);
        main.resize(435, 200);
        Session& s = *rig.session;
        QObject::connect(&s, &Session::moduleWindowsNeeded,
                         [this](int m) { panel.createModuleWindows(m); });
        QObject::connect(&s, &Session::panelLayout,
                         [this](const PanelLayout& l) { panel.Show_Indicators(l); });
        QObject::connect(&s, &Session::sensorList,
                         [this](const SensorList& l) { panel.setSensorList(l); });
        QObject::connect(&s, &Session::valuesPublished,
                         [this] { panel.showValues(rig.session->liveValues()); });
        // Bytes of a warm engine: 4000 rpm, 90 C, 14 V, switches 0x01 and 0x04 on.
        rig.unit.value = [this](std::uint8_t addr, int) {
            // The second argument is ignored: each address always gives the same byte.
            const auto it = bytes.find(addr);
            return it == bytes.end() ? std::uint8_t(0) : it->second;
        };
    }

    TSelectSensorDlg* dialog() const { return panel.SensorDialog(ModuleEcu); }
    // Gives the row of the only item with exactly this text, and -1 when there is no such item or
    // more than one.
    int indexOf(const char* name) const {
        const auto items = dialog()->Select_List->findItems(name, Qt::MatchExactly);
        return items.size() == 1 ? dialog()->Select_List->row(items[0]) : -1;
    }
    // "&Select sensors to view" as the main window runs it: the user acts, then OK.
    void choose(const std::function<void()>& user) {
        // The timer is queued first, so the user's actions and the OK click run once the dialog
        // opened by Select_sensorsClick is processing events.
        QTimer::singleShot(0, dialog(), [this, user] {
            user();
            dialog()->OKBtn->click();
        });
        panel.Select_sensorsClick(ModuleEcu, [this](int m, const std::vector<bool>& checked) {
            rig.session->applySensorSelection(m, checked);
        });
    }
    std::vector<int> selectedRows() const {
        std::vector<int> rows;
        for (int r = 1; r <= 48; ++r)
            if (RegisterTable[r].Selected)
                rows.push_back(r);
        return rows;
    }

    std::map<std::uint8_t, std::uint8_t> bytes{{0x00, 0x01}, {0x01, 0x40}, {0x08, 0x8C},
                                               {0x0C, 0xAF}, {0x13, 0x05}, {0x16, 0x5A}};
    SessionRig rig;
    QMainWindow main;
    QWidget* client = new QWidget; // owned by main
    // The panel is declared after main, so it is destroyed before main and its client widget.
    IndicatorPanel panel{client};
};

TEST_F(PanelOnSession, StartUpBuildsBothPanelsAndSensorLists) {
    rig.startUp();
    EXPECT_EQ(rig.session->status().currentModule, ModuleEcu);
    // These heights equal the all-selected figures of the panel test, so start-up selects every
    // row. The 38 list items match the ECU's 22 gauges plus 16 lamps.
    EXPECT_EQ(panel.clientHeight(ModuleEcu), 399);
    EXPECT_EQ(panel.clientHeight(ModuleAt), 360);
    EXPECT_EQ(panel.SensorDialog(ModuleEcu)->count(), 38);
    EXPECT_EQ(panel.SensorDialog(ModuleAt)->count(), 31);
    EXPECT_EQ(panel.SensorDialog(ModuleAt)->windowTitle(), "Sensors -  AT ");
    // ListIndex maps a row to its list position. The list text is not the lamp's caption.
    EXPECT_EQ(panel.SensorDialog(ModuleEcu)->Select_List->item(RegisterTable[20].ListIndex)->text(),
              "Closed/Open THL pos");
}

TEST_F(PanelOnSession, StreamMovesGaugesAndLamps) {
    rig.startUp();
    // 500 ms on the virtual clock; more than three frames must arrive for the readings below to
    // come from the bytes map.
    rig.streamFor(500);
    EXPECT_GT(rig.unit.framesSent(), 3);
    EXPECT_EQ(panel.gauge(2)->reading(), 4.0);
    EXPECT_EQ(panel.gauge(9)->reading(), 90.0);
    EXPECT_EQ(panel.gauge(13)->reading(), double(14.0f));
    EXPECT_EQ(panel.gauge(27)->reading(), 20.0);
    EXPECT_TRUE(panel.lamp(20)->isOn());
    EXPECT_FALSE(panel.lamp(21)->isOn());
    EXPECT_TRUE(panel.lamp(22)->isOn());
}

TEST_F(PanelOnSession, OverRangeValuesAreLoggedAndTheGaugeIgnoresThem) {
    rig.startUp();
    rig.session->menu().set(MenuState::Collect_overmax, true);
    bytes[0x08] = 0x00; // coolant -50 C
    const qsizetype before = rig.session->log().count();
    rig.streamFor(120);
    ASSERT_GE(rig.session->log().count(), before + 3);
    // With Collect_overmax on, an out-of-range value logs three lines: the row index, the raw byte
    // and the converted value. The gauge keeps 0 because it never received an accepted reading.
    EXPECT_EQ(rig.session->log().line(before).text, ">> i ->       9");
    EXPECT_EQ(rig.session->log().line(before + 1).text, ">> Received ->       0");
    EXPECT_EQ(rig.session->log().line(before + 2).text, ">> Converted ->  -50.00");
    EXPECT_EQ(panel.gauge(9)->reading(), 0.0);
}

TEST_F(PanelOnSession, SelectionDuringAStreamStopsItAndRebuildsTheRequest) {
    rig.startUp();
    // Taken before the selection, so the request can be shown to shrink by two bytes when rows 1
    // and 2 both go.
    const int before = rig.engine().CalcLength(ModuleEcu);
    rig.pump.after(200, [this] {
        // The main window stops the stream before the dialog opens.
        rig.session->stop();
        choose([this] { clickItem(dialog(), RegisterTable[2].ListIndex); });
    });
    // Returns only after the timer has stopped the session.
    rig.session->startClick(); // ends once the selection has asked it to stop
    EXPECT_EQ(rig.engine().LinkState(), ssIdle);
    EXPECT_FALSE(rig.unit.streaming());
    EXPECT_FALSE(RegisterTable[1].Selected || RegisterTable[2].Selected);
    EXPECT_EQ(rig.engine().CalcLength(ModuleEcu), before - 2);
    EXPECT_FALSE(rig.engine().ModulePackets(ModuleEcu).Request.contains(QByteArray("\x5A\x01", 2)));
    EXPECT_TRUE(panel.gauge(2)->isHidden());
}

TEST_F(PanelOnSession, ListHoldsTheSupportedShownRowsChecked) {
    rig.unit.modules[ModuleEcu].refused = {0x04, 0x05, 0x1E}; // MAF left pair, group 1E
    rig.startUp();
    // One item fewer for the refused pair and five fewer for the refused group's bits: 32 items.
    EXPECT_EQ(dialog()->count(), 38 - 1 - 5);
    EXPECT_EQ(dialog()->Select_List->item(0)->text(), "CAS position - RPMx1000");
    EXPECT_EQ(RegisterTable[2].ListIndex, 0);
    EXPECT_EQ(indexOf("MAF voltage"), -1);
    EXPECT_TRUE(dialog()->isChecked(RegisterTable[48].ListIndex));
}

TEST_F(PanelOnSession, UncheckingAWordValueDeselectsItsHighByte) {
    rig.startUp();
    // One click unchecks row 2. Its high byte, row 1, is deselected with it, while rows 3 and 4
    // stay selected and 5A 01 leaves the request.
    choose([this] { clickItem(dialog(), indexOf("CAS position - RPMx1000")); });
    EXPECT_FALSE(RegisterTable[1].Selected);
    EXPECT_FALSE(RegisterTable[2].Selected);
    EXPECT_TRUE(RegisterTable[3].Selected && RegisterTable[4].Selected);
    EXPECT_TRUE(panel.gauge(2)->isHidden());
    EXPECT_FALSE(rig.engine().ModulePackets(ModuleEcu).Request.contains(QByteArray("\x5A\x01", 2)));

    // A second click reselects both rows.
    choose([this] { clickItem(dialog(), indexOf("CAS position - RPMx1000")); });
    EXPECT_TRUE(RegisterTable[1].Selected && RegisterTable[2].Selected);
}

TEST_F(PanelOnSession, OneBitSelectsItsGroupAndNothingElse) {
    rig.startUp();
    // Unchecking every item but one bit leaves that bit's row, 21, and its group row, 19. The
    // panel then shows a single lamp at the top of the registers box.
    choose([this] {
        for (int i = 0; i < dialog()->count(); ++i)
            if (dialog()->Select_List->item(i)->text() != "Start Signal (Cranking)")
                clickItem(dialog(), i);
    });
    EXPECT_EQ(selectedRows(), (std::vector<int>{19, 21}));
    int lamps = 0, gauges = 0;
    for (auto* w : panel.ModuleBox(ModuleEcu)->findChildren<ThhALed*>())
        lamps += w->isHidden() ? 0 : 1;
    for (auto* w : panel.ModuleBox(ModuleEcu)->findChildren<TjsCoolGauge*>())
        gauges += w->isHidden() ? 0 : 1;
    EXPECT_EQ(lamps, 1);
    EXPECT_EQ(gauges, 0);
    EXPECT_EQ(panel.lamp(21)->y(), 16);
}

TEST_F(PanelOnSession, GroupIsDroppedWithItsLastBit) {
    rig.startUp();
    // Unchecking all five bits of group 33 deselects the group row, while rows 19, 39 and 44 stay
    // selected.
    choose([this] {
        for (const char* bit :
             {"Aircon Relay", "Fuelpump Relay", "VTC Sol", "Coolant Fan (Hi)", "Coolant Fan (Lo)"})
            clickItem(dialog(), indexOf(bit));
    });
    EXPECT_FALSE(RegisterTable[33].Selected);
    EXPECT_TRUE(RegisterTable[19].Selected && RegisterTable[39].Selected &&
                RegisterTable[44].Selected);
}

TEST_F(PanelOnSession, CancelChangesNothing) {
    rig.startUp();
    const std::size_t layouts = rig.layouts.size();
    QTimer::singleShot(0, dialog(), [this] {
        clickItem(dialog(), 0);
        dialog()->CancelBtn->click();
    });
    panel.Select_sensorsClick(ModuleEcu, [this](int m, const std::vector<bool>& checked) {
        rig.session->applySensorSelection(m, checked);
    });
    // The count of layouts is unchanged, so Cancel caused no rebuild, all 48 rows stay selected
    // and item 0 is checked again.
    EXPECT_EQ(rig.layouts.size(), layouts) << "no rebuild";
    EXPECT_EQ(selectedRows().size(), 48u);
    EXPECT_TRUE(dialog()->isChecked(0));
}

} // namespace
