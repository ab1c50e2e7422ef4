/*
 * Sets up the end-to-end rig: the constructor resets the register and active-test runtime, points
 * XDG_CONFIG_HOME and the current directory at the temporary directory and captures error reports,
 * and the destructor closes the main window, stops the simulator and restores all three. form()
 * builds the main window lazily with the scripted prompts and links its closed, streamEnded and
 * startUpDone signals to the counters the tests wait on. The simulator's transcript is read back
 * both as timed byte arrivals and as frame counts per stream.
 */
#include "e2e_rig.h"

#include "protocol/active_tests.h"
#include "protocol/registers.h"
#include "serial/port_names.h"
#include "shell/error_report.h"
#include "shell/qt_prompts.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

bool E2ePrompts::confirm(const QString& text) {
    // Without realQuestions the scripted answers decide, and nothing is recorded in confirms.
    if (!realQuestions)
        return FakePrompts::confirm(text);
    confirms << text;
    // Blocks in the real message box until someone answers it.
    return QtPrompts().confirm(text);
}

E2eRig::E2eRig() {
    ResetRegisterRuntime();
    ResetActiveRuntime();
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    // Keeps configuration lookups inside the temporary directory instead of the user's own.
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    m_savedDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    SetErrorReportSink([this](const QString& text) { reports << text; });
}

E2eRig::~E2eRig() {
    // Closes only a window that exists and has not yet reported closed, then waits up to 30 s for
    // the session to wind down.
    if (m_form && closedSignals == 0) {
        // As the program ends: the window closes (the session stops what runs and closes
        // its port), then it goes.
        m_form->close();
        waitUntil([&] { return closedSignals > 0; }, 30000);
    }
    // The window goes before the simulator stops, so the session never sees its peer vanish first.
    m_form.reset();
    if (sim)
        sim->stop();
    // Cleared so that reports raised after the rig is gone are not appended to its destroyed list.
    SetErrorReportSink({});
    QDir::setCurrent(m_savedDir);
    // A variable that was unset before is removed again rather than left set to an empty value.
    if (m_savedConfigHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

bool E2eRig::startSimulator(unitsim::SimConfig config, Pace pace) {
    config.com = Com;
    config.portsDir = ZvConfigDir() + QStringLiteral("/ports");
    config.fast = pace == Pace::Fast;
    config.transcript = transcriptPath();
    sim = std::make_unique<unitsim::UnitSimulator>(config);
    QString error;
    if (!sim->start(&error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    return true;
}

void E2eRig::storePort(int port) {
    QDir().mkpath(ZvConfigDir());
    QFile f(ZvConfigDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
    // If the file cannot be opened, nothing is written and no failure is reported; storedPort
    // reads the same key back from this file.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write("[Software/ZedoVudera/Communication]\nPort=" + QByteArray::number(port) + "\n");
}

QString E2eRig::storedPort() const {
    QSettings s(ZvConfigDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini"), QSettings::IniFormat);
    return s.value(QStringLiteral("Software/ZedoVudera/Communication/Port")).toString();
}

TForm1& E2eRig::form() {
    if (!m_form) {
        TForm1::Services s;
        s.prompts = &prompts;
        s.journalDir = journalDir;
        m_form = std::make_unique<TForm1>(s);
        QObject::connect(m_form.get(), &TForm1::closed, [this] { ++closedSignals; });
        QObject::connect(&m_form->session(), &Session::streamEnded,
                         [this](StreamEnd end) { streamEnds.push_back(end); });
        QObject::connect(&m_form->session(), &Session::startUpDone, [this] { ++startUps; });
    }
    return *m_form;
}

bool E2eRig::startUp() {
    TForm1& f = form();
    // The counter is taken first, so a start-up counted earlier cannot satisfy the wait.
    const int before = startUps;
    f.FormCreate();
    f.show();
    // Start-up probes every register of both units on the line's own pauses.
    return waitUntil([&] { return startUps > before; }, 60000);
}

bool E2eRig::waitForStreamEnds(std::size_t count, int timeoutMs) {
    return waitUntil([&] { return streamEnds.size() >= count; }, timeoutMs);
}

std::vector<SimArrival> E2eRig::arrivals() const {
    std::vector<SimArrival> out;
    QFile f(transcriptPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // A line such as "0.25 0A 85" gives seconds 0.25 and the bytes 0x0A 0x85. simplified
        // collapses runs of spaces, and comment lines starting with '#' or lines with fewer than
        // two fields are skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2 || line.startsWith('#'))
            continue;
        SimArrival a;
        a.seconds = fields[0].toDouble();
        for (qsizetype i = 1; i < fields.size(); ++i)
            a.bytes += QByteArray::fromHex(fields[i]);
        out.push_back(a);
    }
    return out;
}

QByteArray E2eRig::received() const {
    QByteArray bytes;
    for (const SimArrival& a : arrivals())
        bytes += a.bytes;
    return bytes;
}

std::vector<std::uint64_t> E2eRig::streamFrames() const {
    std::vector<std::uint64_t> out;
    QFile f(transcriptPath());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("#frames="))
            out.push_back(line.mid(8).toULongLong());
    return out;
}
