/*
 * Sets up and tears down the test rig around the main window. The constructor resets the register
 * and active-test runtimes, makes the temporary directory current and captures error reports; the
 * destructor undoes this. form() builds the window lazily from the rig's fakes, so tests can first
 * prepare settings with storePort.
 */
#include "shell_rig.h"

#include "protocol/active_tests.h"
#include "protocol/registers.h"
#include "session/session_core.h"

#include <QFile>

ShellRig::ShellRig() {
    ResetRegisterRuntime();
    ResetActiveRuntime();
    previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    SetErrorReportSink([this](const QString& text) { reports << text; });
}

ShellRig::~ShellRig() {
    // The window goes first, so anything it reports or writes while closing still reaches the sink
    // and the temporary directory.
    m_form.reset();
    SetErrorReportSink({});
    QDir::setCurrent(previousDir);
}

TForm1& ShellRig::form() {
    // Built on the first call only; later calls return the same window.
    if (!m_form) {
        TForm1::Services s;
        s.pump = &pump;
        s.port = &link;
        s.prompts = &prompts;
        s.configDir = dir.path();
        s.journalDir = dir.path() + QStringLiteral("/journal");
        s.fileDialogs = &fileDialogs;
        s.activeTimers = &timers;
        s.watch = &watch;
        // Records the dialog in events, then runs the test's hook if one is set.
        s.choosePort = [this] {
            events << QStringLiteral("port dialog");
            if (choosePort)
                choosePort();
        };
        m_form = std::make_unique<TForm1>(s);
        QObject::connect(m_form.get(), &TForm1::closed, [this] { ++closedSignals; });
    }
    return *m_form;
}

void ShellRig::storePort(const QString& value) {
    QFile f(iniPath());
    // Truncate replaces the whole file; value goes in raw, so malformed ports can be stored.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("[Software/ZedoVudera/Communication]\nPort=" + value.toUtf8() + "\n");
}

QString ShellRig::storedPort() const {
    QSettings s(iniPath(), QSettings::IniFormat);
    return s.value(QStringLiteral("Software/ZedoVudera/Communication/Port")).toString();
}

LinkEngine& ShellRig::engine() {
    return form().session().coreInline().engine();
}

ActiveTestRunner& ShellRig::activeTests() {
    return form().session().activeTestsInline();
}
