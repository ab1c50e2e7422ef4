#include "logger/headless_logger.h"

#include "diagnosis/fault_reader.h"
#include "link/link_engine.h"
#include "link/menu_state.h"
#include "link/qt_event_pump.h"
#include "link/serial_link_port.h"
#include "logger/signal_pipe.h"
#include "protocol/coloured_lines.h"
#include "protocol/registers.h"
#include "recording/csv.h"
#include "recording/file.h"
#include "recording/link_quality_series.h"
#include "recording/recording.h"
#include "recording/series_rule.h"
#include "serial/serial_port.h"
#include "values/engine_converters.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <cstdlib>

namespace {

// Warnings go to stderr; there is nobody to answer a question.
class StreamPrompts : public Prompts {
public:
    explicit StreamPrompts(std::FILE* err) : m_err(err) {}
    void warning(const QString& text) override {
        std::fprintf(m_err, "%s%s\n", m_clearLine ? "\r\033[K" : "",
                     qPrintable(QString(text).replace(QChar(0x0D), QLatin1Char(' '))));
        std::fflush(m_err);
        said << text;
    }
    bool confirm(const QString& text) override {
        warning(text);
        return false;
    }
    QStringList said;
    bool m_clearLine = false;

private:
    std::FILE* m_err;
};

// The indicator panel's rebuild without a panel: each selected register gets its line.
class SeriesOnly : public IndicatorHooks {
public:
    SeriesOnly(LinkEngine& engine, SeriesRule& rule) : m_engine(engine), m_rule(rule) {}
    void Show_Indicators() override {
        const int m = m_engine.CurrentModule;
        m_rule.beginRebuild(m);
        const RegisterRangeT range = RegisterRange(m);
        for (int r = std::max(range.first, 1); r <= std::min(range.last, RegisterCount); ++r)
            m_rule.apply(m, r);
    }

private:
    LinkEngine& m_engine;
    SeriesRule& m_rule;
};

// The oscillogram hooks on bare recordings.
class RecordingHooks : public OscilloHooks {
public:
    explicit RecordingHooks(OscRecording* (&recordings)[ModuleSlots]) : m_recordings(recordings) {}
    void scrollTime(int module, std::int64_t deltaMs) override {
        if (OscRecording* r = at(module))
            r->scrollTime(deltaMs);
    }
    void setEndOsc(int module, std::uint32_t rgb, std::int64_t x) override {
        if (OscRecording* r = at(module))
            r->addEndMark(rgb, x);
    }

private:
    OscRecording* at(int module) const {
        return module >= 0 && module < ModuleSlots ? m_recordings[module] : nullptr;
    }
    OscRecording* (&m_recordings)[ModuleSlots];
};

// Marks the register rows named (by name or address) within the module's rows, with
// what each needs beside it: the high byte of a 16-bit value, a lamp's group byte, a
// group's bits. Returns the names it could not place.
QStringList selectRegisters(int module, const QStringList& wanted) {
    const RegisterRangeT range = RegisterRange(module);
    const int first = std::max(range.first, 1);
    const int last = std::min(range.last, RegisterCount);
    const bool all = wanted.size() == 1 &&
                     wanted.first().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0;
    if (all)
        return {}; // start-up selected every supported register already
    for (int r = first; r <= last; ++r)
        RegisterTable[r].Selected = false;
    QStringList missing;
    for (const QString& w : wanted) {
        bool isNumber = false;
        const int addr = w.toInt(&isNumber, 0);
        bool found = false;
        int group = 0;
        for (int r = first; r <= last; ++r) {
            TMopaProtocol& reg = RegisterTable[r];
            if (reg.isGroup())
                group = r;
            const bool match = isNumber ? (!reg.isBit() && reg.Addr == addr)
                                        : reg.Name.compare(w, Qt::CaseInsensitive) == 0;
            if (!match || reg.Unsupported)
                continue;
            found = true;
            reg.Selected = true;
            if (HasHighByteRow(r) && !RegisterTable[r - 1].Unsupported)
                RegisterTable[r - 1].Selected = true;
            if (reg.isBit() && group >= first)
                RegisterTable[group].Selected = true;
            if (reg.isGroup())
                for (int b = r + 1; b <= last && RegisterTable[b].isBit(); ++b)
                    RegisterTable[b].Selected = true;
        }
        if (!found)
            missing << w;
    }
    return missing;
}

bool writableTarget(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo dir(info.absolutePath());
    return dir.isDir() && dir.isWritable() && !info.isDir();
}

} // namespace

HeadlessLogger::HeadlessLogger(LoggerOptions options, std::FILE* out, std::FILE* err, bool progress)
    : m_o(std::move(options)), m_out(out), m_err(err), m_progress(progress) {}

int HeadlessLogger::run() {
    for (const QString& file : {m_o.out, m_o.csv}) {
        if (!file.isEmpty() && !writableTarget(file)) {
            std::fprintf(m_err,
                         "zedovudera-log: cannot write \"%s\": no such directory, or "
                         "not writable\n",
                         qPrintable(QFileInfo(file).absoluteFilePath()));
            return Usage;
        }
    }

    SerialLinkPort port;
    port.setPort(m_o.port);
    QtEventPump pump;
    StreamPrompts prompts(m_err);
    DebugLog log;
    MenuState menu;
    menu.set(MenuState::Show_i, false); // no gauges
    menu.set(MenuState::Collect_oscillo, true);
    LinkEngine::Seams seams;
    seams.pump = &pump;
    seams.port = &port;
    seams.prompts = &prompts;
    seams.log = &log;
    seams.menu = &menu;
    LinkEngine engine(seams);

    OscRecording ecu, at;
    OscRecording* recordings[ModuleSlots] = {};
    recordings[ModuleEcu] = &ecu;
    recordings[ModuleAt] = &at;
    OscilloSeriesRule rule;
    rule.setRecording(ModuleEcu, &ecu);
    rule.setRecording(ModuleAt, &at);
    SeriesOnly indicators(engine, rule);
    engine.setIndicators(&indicators);
    EngineConverters converters(engine);
    engine.setConverters(&converters);
    RecordingHooks hooks(recordings);
    engine.setOscillo(&hooks);
    ColouredLines report;
    // The report file goes where the recording goes, as the program keeps it.
    const QString reportDir =
        m_o.out.isEmpty()
            ? (m_o.csv.isEmpty() ? QDir::currentPath() : QFileInfo(m_o.csv).absolutePath())
            : QFileInfo(m_o.out).absolutePath();
    FaultCodeReader faults(engine, report, reportDir + QStringLiteral("/Diagnostic Result.rtf"));
    engine.setFaults(&faults);

    SignalPipe signalPipe;
    bool stopAsked = false;
    QObject::connect(&signalPipe, &SignalPipe::stopRequested, [&](int) {
        stopAsked = true;
        engine.StopDiag();
    });

    const auto say = [this](const QString& text) {
        std::fprintf(m_err, "%s%s\n", m_progress ? "\r\033[K" : "", qPrintable(text));
        std::fflush(m_err);
    };

    // Start-up: open, detect both units, read their fault codes into the report.
    try {
        engine.Initial();
    } catch (const std::exception& e) {
        say(QStringLiteral("zedovudera-log: %1").arg(QString::fromLocal8Bit(e.what())));
        return PortError;
    }
    if (!port.isActive())
        return PortError;
    if (stopAsked)
        return Done;
    const int m = m_o.module;
    if (!engine.ModuleState[m].Present || (engine.CurrentModule != m && !engine.Set_Module(m))) {
        say(QStringLiteral("zedovudera-log: the %1 did not answer").arg(Module(m).LongName));
        return engine.portLost() ? LinkLost : NoUnit;
    }

    if (m_o.faults || m_o.clearFaults) {
        const qsizetype first = report.count(); // start-up's readings stay out of it
        engine.LinkState = ssIdle;
        faults.CUGetError(m_o.clearFaults ? FaultMode::Clear : FaultMode::Read);
        for (qsizetype i = first; i < report.count(); ++i)
            std::fprintf(m_out, "%s\n", qPrintable(report.line(i).text));
        std::fflush(m_out);
        if (engine.portLost())
            return LinkLost;
    }
    if (!m_o.stream)
        return Done;

    const QStringList missing = selectRegisters(m, m_o.registers);
    for (const QString& name : missing)
        say(QStringLiteral("zedovudera-log: the %1 does not have register '%2'")
                .arg(Module(m).LongName, name));
    indicators.Show_Indicators();
    engine.Set_Packets();
    if (engine.CalcLength[m] == 0) {
        say(QStringLiteral("zedovudera-log: none of the registers asked for is supported"));
        return NoUnit;
    }
    OscRecording& rec = *recordings[m];

    QTimer duration;
    duration.setSingleShot(true);
    QObject::connect(&duration, &QTimer::timeout, [&] { engine.StopDiag(); });
    QObject::connect(&signalPipe, &SignalPipe::markRequested, [&] {
        if (!engine.quality().streaming())
            return;
        const std::int64_t x =
            std::llabs(pump.nowMs() - engine.StreamStart[m]) + engine.TimeOffset[m];
        const int n = rec.addEventMark(x);
        say(QStringLiteral("mark %1 at %2 s")
                .arg(n)
                .arg(QLocale::c().toString(x / 1000.0, 'f', 1)));
    });
    const std::int64_t began = pump.nowMs();
    QTimer progress;
    progress.setInterval(1000);
    prompts.m_clearLine = m_progress;
    QObject::connect(&progress, &QTimer::timeout, [&] {
        const LinkQuality& q = engine.quality();
        const std::int64_t now = pump.nowMs();
        const QLocale c = QLocale::c();
        std::fprintf(m_err, "\r\033[K%s s  %s fr/s  %s/960 B/s  %llu rej  %zu points",
                     qPrintable(c.toString((now - began) / 1000.0, 'f', 0)),
                     qPrintable(c.toString(q.framesPerSecond(now), 'f', 1)),
                     qPrintable(c.toString(q.bytesPerSecond(now), 'f', 0)),
                     static_cast<unsigned long long>(q.rejected()), rec.pointCount());
        std::fflush(m_err);
    });
    if (m_o.durationMs > 0)
        duration.start(std::chrono::milliseconds(m_o.durationMs));
    if (m_progress)
        progress.start();

    engine.StartClick(); // returns when the stream has ended
    progress.stop();
    duration.stop();
    if (m_progress)
        std::fprintf(m_err, "\r\033[K");
    const bool lost =
        prompts.said.contains(QStringLiteral("ECU closed communication unexpectedly."));

    int exit = lost && !stopAsked ? LinkLost : Done;
    const LinkQuality& q = engine.quality();
    say(QStringLiteral("%1 frames, %2 rejected, %3 points")
            .arg(q.frames())
            .arg(q.rejected())
            .arg(rec.pointCount()));
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_o.out.isEmpty()) {
        const OscFileResult r = saveOscillogram(rec, m_o.out, OscEncoding::Binary, {now, m});
        if (!r) {
            say(QStringLiteral("zedovudera-log: %1").arg(r.error));
            exit = exit == Done ? Usage : exit;
        }
    }
    if (!m_o.csv.isEmpty()) {
        const OscFileResult r = exportCsv(rec, m_o.csv);
        if (!r) {
            say(QStringLiteral("zedovudera-log: %1").arg(r.error));
            exit = exit == Done ? Usage : exit;
        }
    }
    return exit;
}
