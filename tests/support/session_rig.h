#pragma once

#include "session/session.h"
#include "session/session_core.h"
#include "support/fake_device_watch.h"
#include "support/fake_link_port.h"
#include "support/fake_prompts.h"
#include "support/fake_unit.h"
#include "support/gtest_qt.h"
#include "support/virtual_pump.h"
#include "support/virtual_timers.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The session on the virtual clock, without any window: a scripted unit behind a fake port,
// recorded prompts, the active tests' tick on the virtual clock, a device watch the test
// drives, and journals, autosaves and the report in a temporary directory. The session
// runs inline, so every command has run when it returns. The register and active-test
// tables are reset on construction. What the session tells the windows is recorded.
//
//     SessionRig rig;
//     rig.session->startUp(SessionRig::Com);
//     rig.streamFor(2000);
struct SessionRig {
    static constexpr int Com = 5;

    SessionRig();
    ~SessionRig();

    SessionCore& core() const { return session->coreInline(); }
    LinkEngine& engine() const { return core().engine(); }
    // Start-up on the rig's port; every unit answers unless the test told the unit not to.
    void startUp();
    // A plain "&Start" stream that is stopped after ms of virtual time.
    void streamFor(int ms);

    QTemporaryDir dir;
    QTemporaryDir autosave; // where the automatic saves go
    VirtualPump pump;
    VirtualTimers timers{pump};
    FakeLinkPort port{pump};
    FakeUnit unit{pump, port};
    FakePrompts prompts;
    FakeDeviceWatch watch;
    std::unique_ptr<Session> session;

    // What the windows were told.
    std::vector<PanelLayout> layouts;
    std::vector<SensorList> lists;
    QStringList errors;
    std::vector<int> replaced; // recordingReplaced, by module
    int startUps = 0;
    std::vector<StreamEnd> streamEnds;
};
