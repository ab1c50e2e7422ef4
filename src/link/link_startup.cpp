// Start-up: open the port, select each unit, find its registers, list them, and
// leave the engine unit current when it answered.
#include "link/link_engine.h"

#include "protocol/file_text.h"
#include "protocol/registers.h"

#include <algorithm>
#include <exception>

// Used both when the port will not open and when it is lost; the text asks the user to pick a port
// and reconnect.
QString LinkEngine::PortNotResponding() {
    return tr("Com-port is not responding. Set correct port and make Reconnect.");
}

// Shows the detection window, builds each module's windows, then selects and probes the engine
// unit and the AT in turn. Stream starts are always zeroed, time offsets only on Restart. An error
// from opening the port is held back until the window is closed again.
void LinkEngine::Initial(TimeLines lines) {
    view().showDetect();
    for (int m : {ModuleEcu, ModuleAt}) {
        m_streamStart[m] = 0;
        if (lines == TimeLines::Restart)
            m_timeOffset[m] = 0;
        view().createModuleWindows(m);
    }
    view().createCommonWindows();

    // An error from opening reaches the caller only after start-up has run its
    // course (message, detection window closed).
    std::exception_ptr openError;
    // m_portLost is cleared only when an open is attempted, so a port that is already open keeps
    // its lost flag.
    if (!port().isActive()) {
        m_portLost = false;
        try {
            port().setActive(true);
        } catch (...) {
            openError = std::current_exception();
        }
    }

    if (collecting())
        log().add(ColouredLines::Navy, ZV_FILE_TEXT(QStringLiteral("DIAGNOSTIC...")));
    m_activePacket.clear();
    // ssBusy is what makes Set_Module show the module's name and the register range in the
    // detection window.
    m_linkState = ssBusy;

    if (!port().isActive()) {
        prompts().warning(PortNotResponding());
    } else {
        for (int m : {ModuleEcu, ModuleAt}) {
            m_rxData.clear();
            m_linkState = ssBusy;
            if (Set_Module(m)) {
                if (collecting())
                    log().add(ZV_FILE_TEXT(QStringLiteral("__InitECU has Executed")));
                // Only the engine unit gets the active-test probe and the Identify fault read, and
                // both come before the Read.
                if (Diagnostics()) {
                    indicators().Show_Indicators();
                    if (m == ModuleEcu) {
                        Diagnostics_ECUActive();
                        if (m_s.faults)
                            m_s.faults->CUGetError(FaultMode::Identify);
                    }
                    if (m_s.faults)
                        m_s.faults->CUGetError(FaultMode::Read);
                } else {
                    m_moduleState[m].Present = 0;
                }
            } else {
                // Only a failed selection gets a stop request here; Diagnostics sends its own,
                // except when the unit went silent.
                m_moduleState[m].Present = 0;
                CUStopRequest();
            }
        }
        m_linkState = ssIdle;
        if (collecting())
            log().add(ZV_FILE_TEXT(QStringLiteral("__Show_Indicators has Executed ")) + timeText());
    }

    view().closeDetect();
    m_linkState = ssIdle; // what closing the detection window does

    // Selecting the engine unit on a port that did not open meets "Port not open";
    // the error from opening is the one the user can act on.
    try {
        // Runs after the window is closed, so the engine unit ends up current whenever it
        // answered, even though the AT was probed last.
        if (m_moduleState[ModuleEcu].Present)
            Set_Module(ModuleEcu);
    } catch (...) {
        // The open error is rethrown in place of the selection error, which is only a result of
        // the port being closed.
        if (openError)
            std::rethrow_exception(openError);
        throw;
    }
    if (openError)
        std::rethrow_exception(openError);
}

// Any stream is stopped before the module code goes out. The register range and the menus change
// only when the unit echoes. The indicator layout and the packets are rebuilt either way, for
// m_currentModule, which stays the previous module after a failure.
bool LinkEngine::Set_Module(int module) {
    StopDiag();
    view().setModuleBoxVisible(m_currentModule, false);
    if (m_linkState == ssBusy)
        view().setDetectModule(ModuleText(Module(module).LongName));

    const bool ok = WaitForMngRespond(module, true);
    MenuState& m = menu();
    if (ok) {
        m_currentModule = module;
        m_moduleState[module].Present = 1;
        const RegisterRangeT range = RegisterRange(module);
        if (module == ModuleEcu) {
            m_firstRegister = range.first;
            m_lastRegister = range.last;
            m.set(MenuState::ECU1, true);
            m.set(MenuState::AT1, false);
            m.set(MenuState::ActiveTestsEnabled, true);
        } else if (module == ModuleAt) {
            // The AT has no active tests, so their window is closed and the menu entry is turned
            // off below.
            view().closeActiveTests();
            m_firstRegister = range.first;
            m_lastRegister = range.last;
            m.set(MenuState::ECU1, false);
            m.set(MenuState::AT1, true);
            m.set(MenuState::ActiveTestsEnabled, false);
        }
        m.set(MenuState::StartEnabled, true);
        m.set(MenuState::CommandsEnabled, true);
        m.set(MenuState::ViewEnabled, true);
        view().setModuleBoxVisible(module, true);
        view().setNotActiveVisible(false);
        if (m_linkState == ssBusy)
            view().setDetectRange(m_firstRegister, m_lastRegister);
    } else {
        if (module == ModuleEcu)
            m.set(MenuState::ActiveTestsEnabled, false);
        m.set(MenuState::CommandsEnabled, false);
        m.set(MenuState::ViewEnabled, false);
        m_moduleState[module].Present = 0;
        view().setModuleBoxVisible(module, false);
        view().setNotActiveVisible(true);
    }
    indicators().Set_SizePos();
    Set_Packets();
    return ok;
}

// Asks the current module for each register in its range that is not marked unsupported: a prefix,
// then the register byte. An echoed register is counted and listed, a refused one is marked
// unsupported. Silence ends the walk at once.
bool LinkEngine::Diagnostics() {
    const int m = m_currentModule;
    m_calcLength[m] = 0;
    bool result = true;
    indicators().clearSensorList(m);

    // The range is clipped to rows 1..RegisterCount of RegisterTable.
    const int last = std::min(m_lastRegister, RegisterCount);
    for (int r = std::max(m_firstRegister, 1); r <= last; ++r) {
        view().setDetectPosition(r);
        TMopaProtocol& reg = RegisterTable[r];
        if (reg.Unsupported)
            continue;
        if (!WaitForMngRespond(cmdReqPreff, true)) {
            result = false;
            break;
        }
        const ParamReply answer = WaitForParamRespond(r);
        if (answer == ParamReply::Echoed) {
            ++m_calcLength[m];
            reg.Selected = true;
            if (reg.Kind != RegisterKind::None)
                reg.ListIndex = indicators().addSensor(m, reg.Name);
            // A group takes along the bit rows that follow it. For example, a group at 10 with
            // bits at 11 and 12 leaves r at 12, so the next register probed is 13.
            if (reg.isGroup()) {
                while (r + 1 <= last && RegisterTable[r + 1].isBit()) {
                    ++r;
                    TMopaProtocol& bit = RegisterTable[r];
                    bit.Selected = true;
                    bit.ListIndex = indicators().addSensor(m, bit.Name);
                }
            }
            // The AT needs an exit after each echoed register before the next prefix.
            if (m == ModuleAt && !WaitForMngRespond(cmdExitDiag, true))
                break;
        } else if (answer == ParamReply::Refused) {
            // A refused register is never probed again; it is not streamed either,
            // even if an earlier start-up (another car) had selected it.
            reg.Unsupported = true;
            reg.Selected = false;
            if (reg.isGroup()) {
                while (r + 1 <= last && RegisterTable[r + 1].isBit()) {
                    ++r;
                    RegisterTable[r].Unsupported = true;
                    RegisterTable[r].Selected = false;
                }
            }
        } else {
            return false; // no answer: no stop request either
        }
    }
    // A module that echoed no register counts as failed, even though the walk itself completed.
    if (m_calcLength[m] == 0)
        result = false;
    CUStopRequest();
    return result;
}
