#pragma once

#include "active/test_runner.h"
#include "protocol/active_tests.h"

#include <QObject>

#include <array>
#include <cstdint>

// Everything the active tests window shows of the runs, at one moment: what runs, the
// buttons' roles, the cylinder boxes, the phase clocks, the manual settings and which tests
// the unit offers. The runner makes it on its thread; the window reads a copy.
struct ActiveState {
    RunKind running = RunKind::None;
    AutoButtonRole autoRole = AutoButtonRole::StartAutomatic;
    bool allOffArmed = false;
    int cylinderCount = 6;
    std::array<bool, 7> boxChecked{}; // cylinders 1..6
    BalancePhase shownPhase = BalancePhase::None;
    std::int64_t selfLearningLeftMs = 0;
    std::int64_t balanceLeftMs = 0;       // of the running balance kind (automatic when none)
    std::array<int, 14> manualValue{};    // rows 1..13: a spin's value, 1/0 for a box
    std::array<bool, 14> manualChanged{}; // ... and its changed marker
    std::array<bool, ActiveCount + 1> offered{}; // the unit accepts the test of the row

    static ActiveState of(const ActiveTestRunner& runner);
};

// What the active tests window may ask of the runs.
enum class ActiveCommand : std::uint8_t {
    Manual,        // manual tests "&Start" / "&Stop"
    Reset,         // "&Reset"
    AutoButton,    // the power balance button, whatever its role
    Cylinder,      // a click on cylinder box `arg`
    AllOff,        // the all-cylinders box, checked when arg != 0
    SelfLearning,  // "Start Self &Learning" / its stop
    CylinderCount, // 4 or 6 cylinders (arg)
    SetValue,      // spin row `row` to `arg`
    SetChecked,    // box row `row` on when arg != 0
    WindowClosed,  // the window closes: a run ends
};

// The active tests as their window sees them: a state to read and commands to give. The
// session's implementation hands the commands to the runner on the link thread and mirrors
// its state; DirectActiveTests drives a runner on the same thread (tests).
//
// Threads: lives on the UI thread; its signals come there.
class ActiveTestsControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ActiveState state() const = 0;
    virtual void command(ActiveCommand command, int arg = 0, int row = 0) = 0;

signals:
    void changed(); // what runs, a button's role, a box: refresh everything
    void ticked();  // the phase clocks moved on
};

// Runs every command on the runner at once and reads its state directly: for a runner
// that lives on the caller's thread.
class DirectActiveTests : public ActiveTestsControl {
    Q_OBJECT
public:
    explicit DirectActiveTests(ActiveTestRunner& runner, QObject* parent = nullptr);
    ActiveState state() const override { return ActiveState::of(m_runner); }
    void command(ActiveCommand command, int arg = 0, int row = 0) override;

    // Carries a command out on a runner (the session's control does it on the link thread).
    static void apply(ActiveTestRunner& runner, ActiveCommand command, int arg, int row);

private:
    ActiveTestRunner& m_runner;
};
