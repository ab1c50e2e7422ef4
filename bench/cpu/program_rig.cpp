/*
 * Runs the whole program for the benches: the constructor makes a temporary directory the
 * configuration and current directory, and start launches the simulator, waits until it reports
 * its units, writes the port setting, then builds and shows the main window with prompts printed
 * to stderr. start must succeed before form, stream or stopStreamBetweenFrames are used, since
 * they dereference the window. stopSimulator reads the frame count back from the transcript the
 * simulator writes into the same directory. CpuWindow takes getrusage figures for this process
 * against a steady clock, and ResidentKiB reads /proc/self/statm.
 */
#include "program_rig.h"

#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "protocol/commands.h"
#include "serial/port_names.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Whole seconds plus microseconds, e.g. 2 s and 500000 us give 2.5.
double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

} // namespace

void ProgramRig::PrintedPrompts::warning(const QString& text) {
    ++count;
    std::fprintf(stderr, "warning: %s\n", qPrintable(text));
}

bool ProgramRig::PrintedPrompts::confirm(const QString& text) {
    std::fprintf(stderr, "question (answered yes): %s\n", qPrintable(text));
    return true;
}

ProgramRig::ProgramRig() {
    // Set before start builds the window, so that configuration found through XDG_CONFIG_HOME lies
    // in the temporary directory.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    QDir::setCurrent(m_dir.path());
}

ProgramRig::~ProgramRig() {
    // The window is closed and destroyed before the simulator is stopped.
    if (m_form)
        m_form->close();
    m_form.reset();
    stopSimulator();
}

bool ProgramRig::start() {
    const QString ports = ZvConfigDir() + QStringLiteral("/ports");
    // ZV_SIM names another simulator binary (a copy kept for a long run, say).
    m_sim.setProgram(qEnvironmentVariable("ZV_SIM", QStringLiteral(ZV_SIM_PATH)));
    m_sim.setArguments({QStringLiteral("--com"), QString::number(Com),
                        QStringLiteral("--ports-dir"), ports, QStringLiteral("--transcript"),
                        m_dir.filePath(QStringLiteral("transcript.txt"))});
    m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sim.start();
    QByteArray said;
    // Waits up to 10 s, reading in 100 ms waits, for the word "units" on the simulator's output;
    // reads are accumulated because the word may arrive split, and the loop also ends if the
    // simulator exits.
    const QDeadlineTimer deadline(10000);
    while (!said.contains("units") && !deadline.hasExpired() &&
           m_sim.state() != QProcess::NotRunning) {
        m_sim.waitForReadyRead(100);
        said += m_sim.readAllStandardOutput();
    }
    if (!said.contains("units")) {
        std::fprintf(stderr, "the simulator did not start: %s\n", said.constData());
        return false;
    }

    QDir().mkpath(ZvConfigDir());
    QFile ini(ZvConfigDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    // The same port number as the simulator's --com argument, so the window opens the simulator's
    // port.
    ini.write("[Software/ZedoVudera/Communication]\nPort=" + QByteArray::number(Com) + "\n");
    ini.close();

    TForm1::Services services;
    services.prompts = &m_prompts;
    services.journalDir = m_dir.filePath(QStringLiteral("journal"));
    m_form = std::make_unique<TForm1>(services);
    m_form->FormCreate();
    m_form->show();
    // Any value of Present other than 1 counts as the engine unit not found.
    if (m_form->engine().ModuleState[ModuleEcu].Present != 1) {
        std::fprintf(stderr, "the engine unit was not found\n");
        return false;
    }
    return true;
}

void ProgramRig::stream() {
    m_form->action(QStringLiteral("Start"))->trigger();
}

void ProgramRig::stopStreamBetweenFrames() {
    // Parented to the form, so it is deleted with it even if no frame ever arrives; every 1 ms it
    // compares the frame count with the count at this call and stops the stream on the first
    // change.
    auto* watch = new QTimer(m_form.get());
    watch->setTimerType(Qt::PreciseTimer);
    watch->setInterval(1);
    const std::uint64_t before = m_form->engine().quality().frames();
    QObject::connect(watch, &QTimer::timeout, m_form.get(), [this, watch, before] {
        if (m_form->engine().quality().frames() == before)
            return;
        m_form->StopDiag();
        watch->deleteLater();
        watch->stop();
    });
    watch->start();
}

std::optional<std::uint64_t> ProgramRig::stopSimulator() {
    if (m_sim.state() == QProcess::NotRunning)
        return std::nullopt;
    m_sim.terminate();
    // Up to 10 s for a polite end, then a kill with 1 s more.
    if (!m_sim.waitForFinished(10000)) {
        m_sim.kill();
        m_sim.waitForFinished(1000);
    }
    QFile transcript(m_dir.filePath(QStringLiteral("transcript.txt")));
    if (!transcript.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<std::uint64_t> frames;
    // The last "#frames=" line wins; mid(8) skips that eight-character prefix, and no such line
    // gives nullopt.
    for (const QByteArray& line : transcript.readAll().split('\n')) {
        if (line.startsWith("#frames="))
            frames = line.mid(8).toULongLong();
    }
    return frames;
}

void CpuWindow::restart() {
    rusage usage{};
    // The baseline that userSeconds and systemSeconds subtract.
    getrusage(RUSAGE_SELF, &usage);
    m_user = seconds(usage.ru_utime);
    m_system = seconds(usage.ru_stime);
    m_wall = std::chrono::steady_clock::now();
}

double CpuWindow::wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
}

double CpuWindow::userSeconds() const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) - m_user;
}

double CpuWindow::systemSeconds() const {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_stime) - m_system;
}

double CpuWindow::sharePercent() const {
    const double wall = wallSeconds();
    // E.g. 20 s user plus 10 s system over 60 s wall gives 50; zero wall time gives 0.
    return wall > 0 ? 100.0 * (userSeconds() + systemSeconds()) / wall : 0.0;
}

std::int64_t ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field is resident pages, e.g. 1000 pages of 4096 bytes give 4000 KiB; unreadable
    // input gives 0.
    return fields[1].toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

std::size_t RecordedPoints(TForm1& form) {
    TFormOscillo* w = form.oscillo().window(ModuleEcu);
    // 0 when the engine unit has no oscillogram window.
    return w ? w->recording().pointCount() : 0;
}

void UseOffscreenUnlessChosen() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // A common laptop's screen (1920 x 1080), so that a maximised oscillogram window
    // draws as many pixels as it does on a desk.
    static QTemporaryFile screen(QDir::tempPath() + QStringLiteral("/zv-bench-screen-XXXXXX.json"));
    if (screen.open()) {
        screen.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1920,)"
                     R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
        screen.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    } else {
        // Without the file, offscreen with its own default screen.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}
