/*
 * Runs the logger without a window. It checks that the output files can be written and starts a
 * Session. It then waits on the session's signals with local event loops for start-up, module
 * selection, faults and the stream. Finally it saves the recording as binary and CSV and closes. A
 * port that never opened gives PortError, a silent unit gives NoUnit or LinkLost, and a failed
 * save gives Usage unless a lost link already set the code. Stop and mark requests arrive through
 * SignalPipe.
 */
#include "logger/headless_logger.h"

#include "link/menu_state.h"
#include "logger/signal_pipe.h"
#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"
#include "protocol/write_destination.h"
#include "recording/csv.h"
#include "recording/file.h"
#include "recording/recording.h"
#include "session/session.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <functional>

namespace {

// The session's advice speaks of the program's menu; here it speaks of the command line.
QString ForCommandLine(QString text) {
    // Only the two menu-worded phrases are replaced; text without them comes back unchanged.
    const QString advice = QStringLiteral(ZV_FILE_TEXT(
        "Check the cable and the ignition, or name another port with --port, and run again."));
    text.replace(ZV_FILE_TEXT(QStringLiteral("Set correct port and make Reconnect.")), advice);
    text.replace(
        ZV_FILE_TEXT(QStringLiteral("Choose Settings \u2192 Set com-port, then Reconnect.")),
        advice);
    return text;
}

// Warnings go to stderr; there is nobody to answer a question.
class StreamPrompts : public Prompts {
public:
    explicit StreamPrompts(std::FILE* err) : m_err(err) {}
    void warning(const QString& text) override {
        // While a progress line is on screen, "\r\033[K" returns to the line's start and erases
        // it, so the warning does not mix with the counters; carriage returns inside the text
        // become spaces so they cannot overwrite it.
        std::fprintf(m_err, "%s%s\n", m_clearLine ? "\r\033[K" : "",
                     qPrintable(ForCommandLine(text).replace(QChar(0x0D), QLatin1Char(' '))));
        std::fflush(m_err);
    }
    bool confirm(const QString& text) override {
        // Every question is printed and answered No, so a step that asks before acting does not
        // act.
        warning(text);
        return false;
    }
    bool m_clearLine = false;

private:
    std::FILE* m_err;
};

// Runs the event loop until `start` has made the session say what `until` waits for.
// The session runs on its own thread; this thread only handles its signals meanwhile.
template <typename Signal>
void await(Session& session, Signal signal, const std::function<void()>& start) {
    QEventLoop loop;
    // The connection is made before start() runs, so a signal the session thread sends quickly is
    // queued to this loop and ends exec instead of being missed.
    const QMetaObject::Connection c =
        QObject::connect(&session, signal, &loop, [&loop] { loop.quit(); });
    start();
    loop.exec();
    QObject::disconnect(c);
}

} // namespace

HeadlessLogger::HeadlessLogger(LoggerOptions options, std::FILE* out, std::FILE* err, bool progress)
    : m_o(std::move(options)), m_out(out), m_err(err), m_progress(progress) {}

int HeadlessLogger::run() {
    // Both files are checked before the port is touched, so a bad path fails at once with Usage;
    // an empty name means that output was not asked for.
    for (const QString& file : {m_o.out, m_o.csv}) {
        const QString problem = file.isEmpty() ? QString() : CannotSaveMessage(file);
        if (!problem.isEmpty()) {
            std::fprintf(m_err, ZV_FILE_TEXT("zedovudera-log: %s\n"), qPrintable(problem));
            return Usage;
        }
    }

    const auto say = [this](const QString& text) {
        std::fprintf(m_err, "%s%s\n", m_progress ? "\r\033[K" : "", qPrintable(text));
        std::fflush(m_err);
    };

    StreamPrompts prompts(m_err);
    Session::Options options;
    options.prompts = &prompts;
    options.headless = true;
    // The report file goes where the recording goes, as the program keeps it.
    const QString reportDir =
        m_o.out.isEmpty()
            ? (m_o.csv.isEmpty() ? QDir::currentPath() : QFileInfo(m_o.csv).absolutePath())
            : QFileInfo(m_o.out).absolutePath();
    // With --out given the report lands in its folder; with only a CSV, in the CSV's folder; with
    // neither, in the current directory.
    options.reportPath = reportDir + ZV_FILE_TEXT(QStringLiteral("/Diagnostic Result.rtf"));
    Session session(options);
    MenuState& menu = session.menu();
    menu.set(MenuState::Show_i, false); // no gauges
    menu.set(MenuState::Collect_oscillo, true);
    menu.set(MenuState::Record_link_quality, m_o.linkQuality);
    // Nobody is there to plug a cable back in and wait.
    menu.set(MenuState::Auto_reconnect, false);

    QStringList errors;
    QObject::connect(&session, &Session::errorReported, &session,
                     [&errors](const QString& text) { errors << text; });

    SignalPipe signalPipe;
    bool stopAsked = false;
    // The request is noted so that a stream it ended is not reported as a lost link.
    QObject::connect(&signalPipe, &SignalPipe::stopRequested, &session, [&](int) {
        stopAsked = true;
        session.stop();
    });

    // Start-up: open, detect both units, read their fault codes into the report.
    await(session, &Session::startUpDone, [&] { session.startUp(m_o.port); });
    const SessionStatus started = session.status();
    // A port that is not active after start-up ends the run with PortError, printing the errors
    // collected from errorReported in command-line wording.
    if (!started.portActive) {
        for (const QString& e : errors)
            say(ZV_FILE_TEXT(QStringLiteral("zedovudera-log: %1")).arg(ForCommandLine(e)));
        return PortError;
    }
    if (stopAsked)
        return Done;
    const int m = m_o.module;
    bool present = started.present[std::size_t(m)];
    // When the wanted module answered but another is current, the switch is awaited and both the
    // current module and its presence are checked again.
    if (present && started.currentModule != m) {
        await(session, &Session::moduleSelected, [&] { session.selectModule(m); });
        present = session.status().currentModule == m && session.status().present[std::size_t(m)];
    }
    if (!present) {
        say(ZV_FILE_TEXT(QStringLiteral("zedovudera-log: the %1 did not answer"))
                .arg(Module(m).LongName));
        // A unit that did not answer is reported as LinkLost when the port went away, otherwise as
        // NoUnit.
        return session.status().portLost ? LinkLost : NoUnit;
    }

    ColouredLines& report = session.report();
    if (m_o.faults || m_o.clearFaults) {
        const qsizetype first = report.count(); // start-up's readings stay out of it
        await(session, &Session::faultsDone, [&] {
            if (m_o.clearFaults)
                session.clearFaults();
            else
                session.readFaults();
        });
        // Only the lines this read or clear appended are printed, on stdout.
        for (qsizetype i = first; i < report.count(); ++i)
            std::fprintf(m_out, "%s\n", qPrintable(report.line(i).text));
        std::fflush(m_out);
        if (session.status().portLost)
            return LinkLost;
    }
    if (!m_o.stream)
        return Done;

    QStringList missing;
    int frameBytes = 0;
    QEventLoop chosen;
    // registersChosen brings the names the unit lacks and the frame size; a size of 0 means no
    // asked-for register exists.
    QObject::connect(&session, &Session::registersChosen, &chosen,
                     [&](const QStringList& notFound, int bytes) {
                         missing = notFound;
                         frameBytes = bytes;
                         chosen.quit();
                     });
    session.chooseRegisters(m, m_o.registers);
    chosen.exec();
    for (const QString& name : missing)
        say(ZV_FILE_TEXT(QStringLiteral("zedovudera-log: the %1 does not have register '%2'"))
                .arg(Module(m).LongName, name));
    if (frameBytes == 0) {
        say(ZV_FILE_TEXT(
            QStringLiteral("zedovudera-log: none of the registers asked for is supported")));
        return NoUnit;
    }

    QTimer duration;
    duration.setSingleShot(true);
    // The duration timer stops the session without setting stopAsked, so the stream's end reason
    // alone decides the exit code.
    QObject::connect(&duration, &QTimer::timeout, &session, [&] { session.stop(); });
    QObject::connect(&signalPipe, &SignalPipe::markRequested, &session, [&] { session.mark(); });
    QObject::connect(&session, &Session::marked, &session, [&](int, int number, qint64 x) {
        say(ZV_FILE_TEXT(QStringLiteral("mark %1 at %2 s"))
                .arg(number)
                .arg(QLocale::c().toString(double(x) / 1000.0, 'f', 1)));
    });
    const std::int64_t began = session.nowMs();
    QTimer progress;
    progress.setInterval(1000);
    // Warnings clear the line only from here on, because the progress line exists only while
    // streaming.
    prompts.m_clearLine = m_progress;
    QObject::connect(&progress, &QTimer::timeout, &session, [&] {
        const SessionStatus s = session.status();
        const std::int64_t now = session.nowMs();
        const QLocale c = QLocale::c();
        const std::shared_ptr<OscRecording> rec = session.recording(m);
        // Figures are formatted in the C locale, so decimals keep a dot whatever the system
        // locale.
        std::fprintf(m_err, ZV_FILE_TEXT("\r\033[K%s s  %s fr/s  %s/960 B/s  %llu rej  %zu points"),
                     qPrintable(c.toString(double(now - began) / 1000.0, 'f', 0)),
                     qPrintable(c.toString(s.framesPerSecond, 'f', 1)),
                     qPrintable(c.toString(s.bytesPerSecond, 'f', 0)),
                     static_cast<unsigned long long>(s.rejected), rec ? rec->pointCount() : 0);
        std::fflush(m_err);
    });
    if (m_o.durationMs > 0)
        duration.start(std::chrono::milliseconds(m_o.durationMs));
    if (m_progress)
        progress.start();

    StreamEnd end = StreamEnd::None;
    QEventLoop streaming;
    QObject::connect(&session, &Session::streamEnded, &streaming, [&](StreamEnd e) {
        end = e;
        streaming.quit();
    });
    session.startClick();
    streaming.exec(); // until the stream has ended
    progress.stop();
    duration.stop();
    if (m_progress)
        std::fprintf(m_err, "\r\033[K");
    const bool lost = end == StreamEnd::UnitSilent || end == StreamEnd::PortLost;

    // A stream ending with UnitSilent and no stop asked gives LinkLost; the same end after a stop
    // request gives Done.
    int exit = lost && !stopAsked ? LinkLost : Done;
    const SessionStatus s = session.status();
    const std::shared_ptr<OscRecording> rec = session.recording(m);
    say(ZV_FILE_TEXT(QStringLiteral("%1 frames, %2 rejected, %3 points"))
            .arg(s.frames)
            .arg(s.rejected)
            .arg(rec ? rec->pointCount() : 0));
    const QDateTime now = QDateTime::currentDateTime();
    if (rec && !m_o.out.isEmpty()) {
        const OscFileResult r = saveOscillogram(*rec, m_o.out, OscEncoding::Binary, {now, m});
        if (!r) {
            say(ZV_FILE_TEXT(QStringLiteral("zedovudera-log: %1")).arg(r.error));
            // A failed save turns Done into Usage but leaves LinkLost as it is.
            exit = exit == Done ? Usage : exit;
        }
    }
    if (rec && !m_o.csv.isEmpty()) {
        // With csvLocale the numbers follow the system locale's format, otherwise the default
        // format.
        const OscFileResult r =
            exportCsv(*rec, m_o.csv,
                      m_o.csvLocale ? OscCsvFormat::forLocale(QLocale::system()) : OscCsvFormat{});
        if (!r) {
            say(ZV_FILE_TEXT(QStringLiteral("zedovudera-log: %1")).arg(r.error));
            exit = exit == Done ? Usage : exit;
        }
    }
    // The session closes the port and lets its journal go: the files hold the recording.
    await(session, &Session::closed, [&] { session.requestClose(); });
    return exit;
}
