/*
 * Tests TSelectSensorDlg: its fixed layout and colours, and how OK, Cancel, Esc and the close box
 * treat the check marks and the Changed flag. clickItem toggles an item with the space key, as a
 * user would. whenShown queues the user's actions to run inside exec's event loop, so they happen
 * while the dialog is modal and exec returns once they close it.
 */
#include "protocol/registers.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/lamp.h"
#include "values/sensor_dialog.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A click on an item's check box, as the user makes it.
void clickItem(TSelectSensorDlg* dlg, int index) {
    // The item must be current first, because the space key toggles the check box of the current
    // row.
    dlg->Select_List->setCurrentRow(index);
    QTest::keyClick(dlg->Select_List, Qt::Key_Space);
}

// Collects the check state of every item, in list order.
std::vector<bool> marks(const TSelectSensorDlg* dlg) {
    std::vector<bool> out;
    out.reserve(std::size_t(dlg->count()));
    for (int i = 0; i < dlg->count(); ++i)
        out.push_back(dlg->isChecked(i));
    return out;
}

// Runs `user` once the modal dialog is up.
void whenShown(TSelectSensorDlg* dlg, const std::function<void()>& user) {
    // The zero-delay timer fires only once exec has started its loop. An ASSERT here leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, dlg, [dlg, user] {
        ASSERT_TRUE(dlg->isVisible());
        user();
    });
}

TEST(SensorDialog, LayoutAndColours) {
    TSelectSensorDlg dlg(" ECU ");
    // The given name is appended unchanged, leading and trailing spaces included.
    EXPECT_EQ(dlg.windowTitle(), "Sensors -  ECU ");
    EXPECT_EQ(dlg.size(), QSize(198, 299));
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(dlg.Select_List->geometry(), QRect(0, 0, 199, 266));
    EXPECT_EQ(dlg.Select_List->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(dlg.OKBtn->text(), "OK");
    EXPECT_EQ(dlg.OKBtn->geometry(), QRect(13, 271, 75, 25));
    EXPECT_TRUE(dlg.OKBtn->isDefault());
    EXPECT_EQ(dlg.CancelBtn->text(), "Cancel");
    EXPECT_EQ(dlg.CancelBtn->geometry(), QRect(110, 271, 75, 25));
    dlg.addItem("one");
    EXPECT_EQ(dlg.Select_List->visualItemRect(dlg.Select_List->item(0)).height(), 13);
}

class SensorDialogTest : public ::testing::Test {
protected:
    // Items start checked, as the expected marks below show.
    SensorDialogTest() {
        for (const char* name : {"a", "b", "c"})
            dlg.addItem(name);
    }
    TSelectSensorDlg dlg{" ECU "};
};

TEST_F(SensorDialogTest, OkAppliesEvenWithoutAClick) {
    whenShown(&dlg, [this] {
        EXPECT_FALSE(dlg.Changed);
        dlg.OKBtn->click();
    });
    // OK sets Changed even when no item was clicked.
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Changed);
}

TEST_F(SensorDialogTest, CancelAndEscPutTheMarksBack) {
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        // The same dialog runs twice, so item 1 is unchecked before each run to restore the same
        // starting marks.
        dlg.setChecked(1, false);
        whenShown(&dlg, [this, esc] {
            clickItem(&dlg, 0);
            clickItem(&dlg, 1);
            clickItem(&dlg, 1); // checked then unchecked again
            EXPECT_TRUE(dlg.Changed);
            EXPECT_EQ(marks(&dlg), (std::vector<bool>{false, false, true}));
            if (esc)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                dlg.CancelBtn->click();
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        EXPECT_FALSE(dlg.Changed);
        // Rejecting restores the marks held before the dialog opened, clears Changed and leaves
        // the item texts as they were.
        EXPECT_EQ(marks(&dlg), (std::vector<bool>{true, false, true}));
        EXPECT_EQ(dlg.Select_List->item(2)->text(), "c");
    }
}

// Closing the window keeps the clicks and Changed; only reopening clears Changed.
TEST_F(SensorDialogTest, CloseBoxKeepsClicksAsTheyAre) {
    whenShown(&dlg, [this] {
        clickItem(&dlg, 2);
        dlg.close();
    });
    dlg.exec();
    EXPECT_TRUE(dlg.Changed);
    EXPECT_EQ(marks(&dlg), (std::vector<bool>{true, true, false}));

    // Opening again starts unchanged.
    whenShown(&dlg, [this] {
        EXPECT_FALSE(dlg.Changed);
        dlg.close();
    });
    dlg.exec();
    EXPECT_FALSE(dlg.Changed);
}

} // namespace
