// Speed of the replay cursor on a long recording: one step of the cursor with the panel's
// values looked up and shown on its gauges and lamps, against the straightforward way (a
// scan of every point of every series for the reading in force), in the same run; and
// the chart's whole-recording redraw with the cursor shown and without it.
//
//   oscillo_replay_bench [points per series]      (default 1000000: about 9 h at 30 frames/s)
//
// The recording is the chart benchmark's: the 38 lines of the engine unit with every
// register selected, shaped like a drive, a frame every 33 ms or so, in a 1600x900 window.

#include "oscillo/chart.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/replay_control.h"
#include "oscillo/replay_panel.h"
#include "protocol/registers.h"
#include "recording/recording.h"
#include "recording/replay.h"
#include "support/ecu_drive.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/lamp.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of processor time this thread has used (the machine is shared).
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Figure {
    double wall = 0.0;
    double cpu = 0.0;
    std::string text() const { return fixed(wall, 3) + " ms (cpu " + fixed(cpu, 3) + " ms)"; }
};

template <typename F> Figure timeRuns(int runs, F&& f) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs + 2; ++i) {
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        f(i);
        if (i >= 2) { // the first two warm caches
            wall.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            cpu.push_back(cpuMs() - c);
        }
    }
    return {median(wall), median(cpu)};
}

// The same, each run after an untimed preparation.
template <typename P, typename F> Figure timeRunsAfter(int runs, P&& prepare, F&& f) {
    std::vector<double> wall, cpu;
    for (int i = 0; i < runs + 2; ++i) {
        prepare(i);
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        f(i);
        if (i >= 2) {
            wall.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            cpu.push_back(cpuMs() - c);
        }
    }
    return {median(wall), median(cpu)};
}

// The drive's frames into the recording as a stream records them, a frame at a time.
void recordDrive(OscRecording& recording, const std::vector<int>& rows, std::size_t frames) {
    EcuDrive drive(7);
    std::vector<int> lampLevel(rows.size(), -1);
    std::mt19937 jitter(3);
    std::uniform_int_distribution<int> gap(30, 36);
    std::int64_t t = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        t += gap(jitter);
        drive.advance(t);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            SeriesControl* s = RegisterTable[row].Series;
            if (RegisterTable[row].Kind == RegisterKind::Lamp) {
                const int base = 3 * (row - 1);
                const int level = base + (drive.lamp(row) ? 1 : 0);
                if (lampLevel[i] >= 0 && level != lampLevel[i])
                    s->addPoint(static_cast<double>(t), lampLevel[i]);
                s->addPoint(static_cast<double>(t), level);
                lampLevel[i] = level;
            } else {
                s->addPoint(static_cast<double>(t), drive.value(row));
            }
        }
        recording.publishFrame();
    }
}

// The straightforward way: every point of every series read to find the last one at or
// before x, and the panel's controls set from what it found.
void scanAndShow(const OscRecording& recording, std::int64_t x, const std::vector<int>& rows,
                 const IndicatorPanel& panel) {
    const auto series = recording.series();
    for (std::size_t i = 0; i < series.size(); ++i) {
        std::optional<float> found;
        series[i]->points().forEach([&](std::int64_t px, float py) {
            if (px <= x)
                found = py;
        });
        const int row = rows[i];
        if (TjsCoolGauge* g = panel.gauge(row))
            g->showRecorded(found ? std::optional<double>(*found) : std::nullopt);
        else if (ThhALed* l = panel.lamp(row))
            l->setOn(found && OscReplay::lampOn(series[i]->meta(), *found));
    }
}

Figure redraw(OscChart& chart, int runs) {
    return timeRuns(runs, [&](int) { chart.replot(QCustomPlot::rpImmediateRefresh); });
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::size_t frames = 1000000;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), frames);
    constexpr int Runs = 15;
    constexpr int Steps = 200;

    TFormOscillo window(nullptr);
    OscRecording& recording = window.recording();
    const std::vector<int> rows = SelectEveryEcuSeries(recording);
    std::printf("generating %zu frames x %zu series ...\n", frames, rows.size());
    recordDrive(recording, rows, frames);
    const std::int64_t lastX = *recording.series().front()->points().lastX();
    recording.setTimeRange(0.0, static_cast<double>(lastX));
    window.setWindowState(Qt::WindowNoState);
    window.show();
    window.resize(1600, 900);
    QApplication::processEvents();
    window.Chart1->replotNow();

    std::printf("\n%zu series, %zu points (%s h of stream), window 1600x900, median of %d\n",
                recording.series().size(), recording.pointCount(),
                fixed(static_cast<double>(lastX) / 3.6e6, 2).c_str(), Steps);

    // The whole recording's redraw before the replay has made its cursor.
    const Figure plain = redraw(*window.Chart1, Runs);

    // With the cursor shown in the middle, and again once the replay closed.
    OscReplayControl& replay = OscReplayControl::of(window);
    replay.open();
    replay.setCursor(lastX / 2);
    QApplication::processEvents();
    const Figure shown = redraw(*window.Chart1, Runs);
    replay.close();
    QApplication::processEvents();
    const Figure hidden = redraw(*window.Chart1, Runs);
    replay.open();
    QApplication::processEvents();
    OscReplayPanel& panel = *replay.panel();
    std::mt19937 where(11);
    std::uniform_int_distribution<std::int64_t> anywhere(0, lastX);
    std::vector<std::int64_t> starts(Steps + 2);
    for (auto& s : starts)
        s = anywhere(where);

    // One step: the next frame found, every value looked up, the gauges and lamps set, and
    // what changed painted (the gauges, the cursor's strips of the chart) as the event
    // loop paints it.
    const auto place = [&](int i) {
        replay.setCursor(starts[static_cast<std::size_t>(i)]);
        QApplication::processEvents();
    };
    const Figure stepped = timeRunsAfter(Steps, place, [&](int) {
        replay.stepForward();
        QApplication::processEvents();
    });
    // A move to any time (a drag, a pass of play), painted the same way.
    const Figure move = timeRunsAfter(Steps, place, [&](int i) {
        replay.setCursor(starts[static_cast<std::size_t>(i)] + 600000);
        QApplication::processEvents();
    });
    // The look-up alone, through the replay's model.
    OscReplay model(window.recordingPtr());
    std::size_t found = 0;
    const Figure lookUp = timeRuns(Steps, [&](int i) {
        const std::int64_t x = *model.nextTime(starts[static_cast<std::size_t>(i)]);
        for (std::size_t k = 0; k < model.seriesCount(); ++k)
            found += model.valueAt(k, x) ? 1 : 0;
    });
    // The straightforward way, fewer runs: each reads every point.
    const Figure scan = timeRuns(3, [&](int i) {
        scanAndShow(recording, starts[static_cast<std::size_t>(i)], rows, panel.indicators());
        QApplication::processEvents();
    });

    std::printf("replay cursor step (look-up, gauges and lamps shown, cursor drawn): %s; "
                "straightforward scan of every point %s, ratio %sx (cpu)\n",
                stepped.text().c_str(), scan.text().c_str(),
                fixed(scan.cpu / stepped.cpu, 0).c_str());
    std::printf("replay cursor move to any time (drag, play)                      : %s\n",
                move.text().c_str());
    std::printf("replay look-up only (next frame + %zu values)                    : %s "
                "(%zu values found)\n",
                model.seriesCount(), lookUp.text().c_str(), found);

    std::printf("redraw, whole recording: before the replay %s, with its cursor shown %s, after "
                "it closed %s\n",
                plain.text().c_str(), shown.text().c_str(), hidden.text().c_str());
    return 0;
}
