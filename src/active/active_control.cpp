/*
 * Turns the runner into the plain snapshot the active tests window reads, and carries the window's
 * commands to the runner. ActiveState::of copies the running kind, the button role, the cylinder
 * boxes, the phase clocks, the manual rows and the offered tests into a value that can be copied
 * to another thread. DirectActiveTests forwards the runner's own changed and ticked signals, and a
 * manual row change as changed. It passes every command straight to apply, which maps each one to
 * a single runner call.
 */
#include "active/active_control.h"

#include "active/active_requests.h"

ActiveState ActiveState::of(const ActiveTestRunner& runner) {
    ActiveState s;
    s.running = runner.running();
    s.autoRole = runner.autoButtonRole();
    s.allOffArmed = runner.allOffArmed();
    s.cylinderCount = runner.CylinderCount();
    // Slot 0 of boxChecked is never written and stays false, so cylinder c sits at index c.
    for (int c = 1; c <= 6; ++c)
        s.boxChecked[std::size_t(c)] = runner.boxChecked(c);
    s.shownPhase = runner.shownPhase();
    s.selfLearningLeftMs = runner.timeLeftMs(RunKind::SelfLearning);
    s.balanceLeftMs = runner.timeLeftMs(
        runner.running() == RunKind::ManualBalance ? RunKind::ManualBalance : RunKind::AutoBalance);
    const ManualSettings& manual = runner.manualSettings();
    // Rows 1 to LastSpinRow (5) keep the spin's number and rows 6 to 13 keep 1 or 0. For example,
    // row 3 stores manual.value(3), while row 8 stores 1 only when its box is checked.
    for (int r = 1; r <= 13; ++r) {
        // Spin rows keep their value, on/off rows 1 or 0.
        s.manualValue[std::size_t(r)] =
            r <= active::LastSpinRow ? manual.value(r) : (manual.checked(r) ? 1 : 0);
        s.manualChanged[std::size_t(r)] = manual.changed(r);
    }
    // A row counts as offered when the table's Available field is nonzero. Slot 0 is never
    // written.
    for (int r = 1; r <= ActiveCount; ++r)
        s.offered[std::size_t(r)] = ActiveTable[std::size_t(r)].Available != 0;
    return s;
}

DirectActiveTests::DirectActiveTests(ActiveTestRunner& runner, QObject* parent)
    : ActiveTestsControl(parent), m_runner(runner) {
    connect(&m_runner, &ActiveTestRunner::changed, this, &ActiveTestsControl::changed);
    connect(&m_runner, &ActiveTestRunner::ticked, this, &ActiveTestsControl::ticked);
    // A manual row change has no signal of its own on the control, so it is passed on as changed,
    // and the window then refreshes every row.
    connect(&m_runner.manual(), &ManualSettings::rowChanged, this, &ActiveTestsControl::changed);
}

void DirectActiveTests::command(ActiveCommand command, int arg, int row) {
    apply(m_runner, command, arg, row);
}

// Only some commands read arg or row. Cylinder and CylinderCount take arg as a number, AllOff and
// SetChecked read it as nonzero or not, and SetValue and SetChecked address row. The other
// commands ignore both.
void DirectActiveTests::apply(ActiveTestRunner& runner, ActiveCommand command, int arg, int row) {
    switch (command) {
    case ActiveCommand::Manual:
        runner.SButton_Manual();
        break;
    case ActiveCommand::Reset:
        runner.SpeedButton1Click();
        break;
    case ActiveCommand::AutoButton:
        runner.BTN_Auto_BLClick();
        break;
    case ActiveCommand::Cylinder:
        runner.cxRButton_MBL(arg);
        break;
    case ActiveCommand::AllOff:
        runner.All_OFFchkClick(arg != 0);
        break;
    case ActiveCommand::SelfLearning:
        runner.SButton_SelfLearnig();
        break;
    case ActiveCommand::CylinderCount:
        runner.Change_CylNum(arg);
        break;
    case ActiveCommand::SetValue:
        runner.manual().setValue(row, arg);
        break;
    case ActiveCommand::SetChecked:
        runner.manual().setChecked(row, arg != 0);
        break;
    case ActiveCommand::WindowClosed:
        runner.FormClose();
        break;
    }
}
