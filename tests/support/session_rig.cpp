/*
 * Builds a Session with no window over the rig's fakes. The register and active-test tables are
 * reset first. The options point at the virtual pump, fake port, virtual timers, device watch and
 * prompts. Journal, report and autosave paths lie inside the rig's temporary directories. Each
 * signal the session sends toward the windows is connected to a lambda that appends to the
 * matching record field. startUp and streamFor are thin drivers on top of that.
 */
#include "support/session_rig.h"

#include "protocol/active_tests.h"
#include "protocol/registers.h"

SessionRig::SessionRig() {
    ResetRegisterRuntime();
    ResetActiveRuntime();
    Session::Options o;
    o.pump = &pump;
    o.port = &port;
    o.activeTimers = &timers;
    o.watch = &watch;
    o.prompts = &prompts;
    // Both the journal folder and the report file lie inside dir, and are gone when the rig is
    // destroyed.
    o.journalDir = dir.filePath(QStringLiteral("journal"));
    o.autosaveDir = autosave.path();
    o.reportPath = dir.filePath(QStringLiteral("Diagnostic Result.rtf"));
    session = std::make_unique<Session>(o);
    // The connections are made after the Session is constructed, so any signal sent during its
    // construction is not recorded.
    QObject::connect(session.get(), &Session::panelLayout,
                     [this](const PanelLayout& l) { layouts.push_back(l); });
    QObject::connect(session.get(), &Session::sensorList,
                     [this](const SensorList& l) { lists.push_back(l); });
    QObject::connect(session.get(), &Session::errorReported,
                     [this](const QString& text) { errors << text; });
    QObject::connect(session.get(), &Session::recordingReplaced,
                     [this](int module) { replaced.push_back(module); });
    QObject::connect(session.get(), &Session::startUpDone, [this] { ++startUps; });
    QObject::connect(session.get(), &Session::streamEnded,
                     [this](StreamEnd end) { streamEnds.push_back(end); });
}

SessionRig::~SessionRig() {
    // The session is destroyed before the tables are reset again, so whatever it left in them is
    // cleared for the next test.
    session.reset();
    ResetRegisterRuntime();
    ResetActiveRuntime();
}

void SessionRig::startUp() {
    session->startUp(Com);
}

void SessionRig::streamFor(int ms) {
    // The stop is scheduled before startClick, so it is already pending on the virtual clock when
    // the stream starts. It fires ms of virtual time after this call.
    pump.after(ms, [this] { session->stop(); });
    session->startClick();
}
