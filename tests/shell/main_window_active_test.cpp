/*
 * Tests that the main window opens the active-tests window from its menu, and that each
 * main-window path (Stop, switching to the AT unit, closing the active window, a lost link) ends
 * an active run. The fixture stores port 5 and then launches the form, so start-up opens the port
 * without asking for one. The run tests schedule an action on `rig.pump` at a simulated time and
 * then start a run, whose click returns only when the run has ended. They mark the index of the
 * link's writes at the moment of the action and count active requests written after it.
 */
#include "shell/shell_rig.h"

#include "active/active_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The active tests from the main window: the menu entry, and every main-window path
// that must end a run going on.
class MainActive : public ::testing::Test {
protected:
    ShellRig rig;
    TForm1& form = rig.form();

    // SetUp runs after the members are initialised, so `rig` and `form` exist here. Storing the
    // port before FormCreate lets start-up open the link without the port dialog.
    void SetUp() override {
        rig.storePort(QStringLiteral("5"));
        form.FormCreate();
        form.show();
        QCoreApplication::processEvents();
    }
    QAction* action(const char* name) { return form.action(QString::fromLatin1(name)); }
    // Writes after index from that hold an active request.
    int activeWritesFrom(std::size_t from) const {
        // Each write counts once, however many 0x0A bytes it holds. A `from` at or past the end
        // gives 0.
        int n = 0;
        const auto& writes = rig.link.writes();
        for (std::size_t i = from; i < writes.size(); ++i)
            n += writes[i].bytes.contains(char(0x0A)) ? 1 : 0;
        return n;
    }
};

TEST_F(MainActive, EntryShowsTheWindowBesideTheMainWindow) {
    ASSERT_TRUE(action("ActiveTests1")->isEnabled());
    action("ActiveTests1")->trigger();
    TActiveTest_ECU* w = form.ActiveTest_ECU();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The window's left edge must equal the main window's right edge (left plus width), so it sits
    // flush beside it and does not overlap it.
    EXPECT_EQ(w->frameGeometry().left(),
              form.frameGeometry().left() + form.frameGeometry().width());
    EXPECT_NE(w->spinEdit(1), nullptr) << "built from the tests the unit offered";

    // Switching to the AT unit closes it and disables the entry.
    action("AT1")->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(action("ActiveTests1")->isEnabled());
}

// A labelled action that a case applies to the form while a run is going on.
struct PathCase {
    const char* name;
    std::function<void(TForm1&)> act;
};

TEST_F(MainActive, MainWindowPathsEndTheWholeRun) {
    const PathCase cases[] = {
        {"Stop in the main menu", [](TForm1& f) { f.action(QStringLiteral("Start"))->trigger(); }},
        {"switch to the AT unit", [](TForm1& f) { f.action(QStringLiteral("AT1"))->trigger(); }},
        {"Escape in the active tests window", [](TForm1& f) { f.ActiveTest_ECU()->close(); }},
        {"cable pulled", [this](TForm1&) { rig.link.hangUp(); }}, // last: the port is gone
    };
    // The four cases run one after another on the same rig, so each starts from the state the
    // previous one left.
    for (const PathCase& c : cases) {
        // The "switch to the AT unit" case leaves AT current, and under AT the active tests entry
        // is disabled (see the first test). ECU is therefore selected again before each case.
        if (rig.engine().CurrentModule() != ModuleEcu)
            action("ECU1")->trigger();
        action("ActiveTests1")->trigger();
        std::size_t before = 0;
        // `before` is taken in the same callback as the action, so `activeWritesFrom` sees only
        // what was written after the path was taken.
        rig.pump.after(7000, [&] { // in the first cut
            before = rig.link.writes().size();
            c.act(form);
        });
        // The click starts the run and returns only when the run has ended. The checks below
        // therefore see the state after the path's action.
        form.ActiveTest_ECU()->BTN_Auto_BL->click();
        EXPECT_EQ(rig.activeTests().TestMode(), tmIdle) << c.name;
        EXPECT_EQ(activeWritesFrom(before), 0) << c.name;
        // After the hang-up the port is gone, so the unit's streaming flag is not checked for that
        // case.
        if (!rig.engine().portLost()) {
            EXPECT_FALSE(rig.unit.streaming()) << c.name;
        }
        EXPECT_EQ(rig.engine().LinkState(), ssIdle) << c.name;
        EXPECT_EQ(action("Start")->text(), "&Start") << c.name;
    }
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(MainActive, StartBetweenTwoPhasesEndsTheTestInsteadOfStreaming) {
    std::size_t before = 0;
    // `t0` lets the test require that the run ended within 100 ms of the Start at 17000 ms, rather
    // than going on into a later phase.
    const std::int64_t t0 = rig.pump.nowMs();
    rig.pump.after(17000, [&] { // recovering after the first cut
        before = rig.link.writes().size();
        action("Start")->trigger();
        EXPECT_EQ(int(rig.engine().LinkState()), int(ssIdle));
    });
    // The run is started through the active tests object directly, without opening the window.
    rig.activeTests().SButton_ABL();
    EXPECT_EQ(rig.link.writes().size(), before) << "no stream and no further phase";
    EXPECT_EQ(rig.activeTests().TestMode(), tmIdle);
    EXPECT_LT(rig.pump.nowMs() - t0, 17100);
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(MainActive, ClosingTheProgramDuringARunEndsItThenCloses) {
    action("ActiveTests1")->trigger();
    bool closeReturned = true;
    // `close` is called from inside the run's loop. A false result means the close was put off
    // rather than done at once.
    rig.pump.after(3000, [&] { closeReturned = form.close(); });
    form.ActiveTest_ECU()->BTN_Self_Learning->click();
    EXPECT_FALSE(closeReturned) << "the close waits for the run's loop to return";
    EXPECT_EQ(rig.activeTests().TestMode(), tmIdle);
    EXPECT_FALSE(rig.unit.streaming());
    // Once the run has returned, processing events lets the put-off close go through, so the
    // closed signal counts exactly one.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.closedSignals, 1);
    EXPECT_FALSE(rig.link.isActive());
}

} // namespace
