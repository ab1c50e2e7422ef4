// Redraw speed of the oscillogram chart on a long recording, against the chart library's
// own line graph with its adaptive sampling, on the same data in the same run.
//
//   oscillo_chart_bench [points per series]      (default 1000000: about 9 h at 30 frames/s)
//
// Fills the 38 lines of the engine unit with every register selected, shaped like a
// drive, then times full redraws of an offscreen 1600x900 chart: of fixed views, of the
// steps of a pan and of a zoom (each step a new time range and its redraw), and the
// look-up of the point under the pointer for the hover tip.
// For a profiler: OSC_BENCH_REDUCE=1 repeats only the reduction of the whole view;
// OSC_BENCH_PROFILE=whole (or =minute) repeats only our redraws of that view.

#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"
#include "protocol/registers.h"
#include "recording/hover_lookup.h"
#include "recording/recording.h"
#include "support/ecu_drive.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

struct Trace {
    int row = 0;
    OscSeries* series = nullptr;
    std::vector<PointStore::Point> points;
};

std::string fixed(double v, int decimals) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timeReplots(QCustomPlot& plot, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs + 2; ++i) {
        QElapsedTimer t;
        t.start();
        plot.replot(QCustomPlot::rpImmediateRefresh);
        if (i >= 2) // the first two warm caches and buffers
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

// Milliseconds of processor time this thread has used: on a machine shared with other
// work, the wall clock also counts the time others had the processor.
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Figure {
    double wall = 0.0; // ms, median
    double cpu = 0.0;  // ms, median
    std::string text() const { return fixed(wall, 2) + " ms (cpu " + fixed(cpu, 2) + " ms)"; }
};

// One redraw per step, each after moving the chart to the step's time range.
template <typename Move>
Figure timeSteps(QCustomPlot& plot, const std::vector<TimeSpan>& steps, Move move) {
    std::vector<double> wall, cpu;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        QElapsedTimer t;
        t.start();
        const double c = cpuMs();
        move(steps[i]);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        if (i >= 2) {
            wall.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            cpu.push_back(cpuMs() - c);
        }
    }
    return {median(wall), median(cpu)};
}

// Frames of a stream: one every 33 ms or so, as the unit sends them.
std::vector<Trace> recordDrive(std::size_t frames, const std::vector<int>& rows) {
    EcuDrive drive(7);
    std::vector<Trace> traces(rows.size());
    std::vector<int> lampLevel(rows.size(), -1);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        traces[i].row = rows[i];
        traces[i].points.reserve(frames + frames / 8);
    }
    std::mt19937 jitter(3);
    std::uniform_int_distribution<int> gap(30, 36);
    std::int64_t t = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        t += gap(jitter);
        drive.advance(t);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = rows[i];
            auto& pts = traces[i].points;
            if (RegisterTable[row].Kind == RegisterKind::Lamp) {
                // A lamp row: its level pair 3k / 3k+1; a change is a vertical edge.
                const int base = 3 * (row - 1);
                const int level = base + (drive.lamp(row) ? 1 : 0);
                if (lampLevel[i] >= 0 && level != lampLevel[i])
                    pts.push_back({t, static_cast<float>(lampLevel[i])});
                pts.push_back({t, static_cast<float>(level)});
                lampLevel[i] = level;
            } else {
                pts.push_back({t, drive.value(row)});
            }
        }
    }
    return traces;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::size_t frames = 1000000;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), frames);
    constexpr int Width = 1600;
    constexpr int Height = 900;
    constexpr int Runs = 15;

    // The engine unit with every register selected, series as the rule makes them.
    OscRecording recording;
    const std::vector<int> rows = SelectEveryEcuSeries(recording);

    std::printf("generating %zu frames x %zu series ...\n", frames, rows.size());
    std::vector<Trace> traces = recordDrive(frames, rows);
    std::size_t total = 0;
    for (auto& tr : traces) {
        tr.series = static_cast<OscSeries*>(RegisterTable[tr.row].Series);
        total += tr.points.size();
    }

    // Append in stream order: every series gets its points of a frame before the next frame.
    QElapsedTimer appendTimer;
    appendTimer.start();
    {
        std::vector<std::size_t> next(traces.size(), 0);
        bool more = true;
        while (more) {
            more = false;
            for (std::size_t i = 0; i < traces.size(); ++i) {
                auto& pts = traces[i].points;
                std::size_t& k = next[i];
                if (k >= pts.size())
                    continue;
                // A lamp edge is two points of one frame.
                const std::int64_t x = pts[k].x;
                do {
                    traces[i].series->addPoint(static_cast<double>(pts[k].x), pts[k].y);
                    ++k;
                } while (k < pts.size() && pts[k].x == x);
                more = true;
            }
            recording.publishFrame();
        }
    }
    const double appendNs = static_cast<double>(appendTimer.nsecsElapsed()) / total;
    std::size_t bytes = 0;
    for (const auto& s : recording.series())
        bytes += s->points().bytesUsed();
    const std::int64_t lastX = *recording.series().front()->points().lastX();

    {
        std::vector<PointStore::Reduction> lines;
        std::vector<double> ms;
        std::size_t pts = 0;
        const int reduceRuns = qEnvironmentVariableIsSet("OSC_BENCH_REDUCE") ? 300 : Runs;
        for (int i = 0; i < reduceRuns; ++i) {
            QElapsedTimer t;
            t.start();
            pts = 0;
            for (const auto& s : recording.series()) {
                s->points().reduce(0.0, static_cast<double>(lastX), 1550, lines);
                for (auto& l : lines)
                    pts += l.points.size() + l.columns.size();
            }
            ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        }
        std::printf("reduce only, whole      : %s ms (%zu points/columns)\n",
                    fixed(median(ms), 2).c_str(), pts);
    }
    if (qEnvironmentVariableIsSet("OSC_BENCH_REDUCE"))
        return 0;

    // Our chart.
    OscChart ours(recording);
    ours.resize(Width, Height);
    ours.show();
    QApplication::processEvents();

    if (qEnvironmentVariableIsSet("OSC_BENCH_PROFILE")) { // ours alone, for a profiler
        const bool minute = qgetenv("OSC_BENCH_PROFILE") == "minute";
        recording.setTimeRange(minute ? static_cast<double>(lastX - 60000) : 0.0,
                               static_cast<double>(lastX));
        std::printf("profile: %s ms\n", fixed(timeReplots(ours, 300), 2).c_str());
        return 0;
    }

    // The library's own graphs, with adaptive sampling (on by default), same axes and pens.
    QCustomPlot stock;
    stock.resize(Width, Height);
    stock.yAxis->setRange(-150, 150);
    stock.yAxis2->setRange(0, 12);
    QElapsedTimer stockAppend;
    double stockAddNs = 0.0;
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const OscSeries& s = *traces[i].series;
        QCPGraph* g =
            stock.addGraph(stock.xAxis, s.axis() == OscAxis::Left ? stock.yAxis : stock.yAxis2);
        QPen pen(QColor::fromRgb(s.colour()), 1);
        pen.setCosmetic(true);
        g->setPen(pen);
        g->setAntialiased(false);
        g->setAdaptiveSampling(true);
        if (i == 0) { // the library's per-point append, for comparison
            stockAppend.start();
            for (const auto& p : traces[i].points)
                g->addData(static_cast<double>(p.x), p.y);
            stockAddNs = static_cast<double>(stockAppend.nsecsElapsed()) /
                         static_cast<double>(traces[i].points.size());
        } else {
            QVector<QCPGraphData> data;
            data.reserve(static_cast<qsizetype>(traces[i].points.size()));
            for (const auto& p : traces[i].points)
                data.append(QCPGraphData(static_cast<double>(p.x), p.y));
            g->data()->set(data, true);
        }
        traces[i].points.clear();
        traces[i].points.shrink_to_fit();
    }
    stock.show();
    QApplication::processEvents();

    struct View {
        const char* name;
        double lo, hi;
    };
    const View views[] = {
        {"whole recording", 0.0, static_cast<double>(lastX)},
        {"last minute", static_cast<double>(lastX - 60000), static_cast<double>(lastX)}};
    std::printf("\n%zu series, %zu points (%s h of stream), chart %dx%d, median of %d\n",
                recording.series().size(), total, fixed(lastX / 3.6e6, 2).c_str(), Width, Height,
                Runs);
    std::printf("append (our series)      : %s ns/point\n", fixed(appendNs, 1).c_str());
    std::printf("append (library addData) : %s ns/point\n", fixed(stockAddNs, 1).c_str());
    std::printf("memory (points + summary): %s bytes/point\n",
                fixed(static_cast<double>(bytes) / total, 2).c_str());
    {
        OscRecording none;
        OscChart empty(none);
        empty.resize(Width, Height);
        empty.show();
        QApplication::processEvents();
        std::printf("redraw, empty chart     : %s ms\n",
                    fixed(timeReplots(empty, Runs), 2).c_str());
    }
    for (const View& v : views) {
        recording.setTimeRange(v.lo, v.hi);
        stock.xAxis->setRange(v.lo, v.hi);
        const double a = timeReplots(ours, Runs);
        const double b = timeReplots(stock, Runs);
        std::printf("redraw, %-16s: ours %s ms, library adaptive sampling %s ms, ratio %sx\n",
                    v.name, fixed(a, 2).c_str(), fixed(b, 2).c_str(), fixed(b / a, 1).c_str());
    }

    // Gestures. A pan: an hour's view dragged along in tenths of its width, as the arrow
    // keys (and a right-button drag, a few pixels a step) move it. A zoom: from the whole
    // recording in by halves down to a minute, then out again, as + and - do.
    const double whole = static_cast<double>(lastX);
    const std::vector<TimeSpan> panSteps = [&] {
        std::vector<TimeSpan> v;
        TimeSpan s{whole / 3, whole / 3 + 3.6e6};
        for (int i = 0; i < Runs + 2; ++i, s = {s.lo + 3.6e5, s.hi + 3.6e5})
            v.push_back(s);
        return v;
    }();
    const std::vector<TimeSpan> zoomSteps = [&] {
        std::vector<TimeSpan> in, v;
        for (TimeSpan s{0, whole}; s.width() > 60000;
             s = ChartView::zoomAround(s, s.centre() + s.width() / 7, 2, {0, whole}))
            in.push_back(s);
        v = in;
        v.insert(v.end(), in.rbegin(), in.rend());
        return v;
    }();
    struct Gesture {
        const char* name;
        const std::vector<TimeSpan>& steps;
    };
    for (const Gesture& g :
         {Gesture{"pan step (1 h view)", panSteps}, Gesture{"zoom step (x2)", zoomSteps}}) {
        const Figure a = timeSteps(ours, g.steps,
                                   [&](const TimeSpan& s) { recording.setTimeRange(s.lo, s.hi); });
        const Figure b = timeSteps(stock, g.steps,
                                   [&](const TimeSpan& s) { stock.xAxis->setRange(s.lo, s.hi); });
        std::printf("%-24s: ours %s, library adaptive sampling %s, ratio %sx\n", g.name,
                    a.text().c_str(), b.text().c_str(), fixed(b.cpu / a.cpu, 1).c_str());
    }

    // The hover tip's look-up at pointer positions spread over the plot: ours through the
    // summaries, the library's through its plottables' hit test.
    ChartInteraction gestures(ours, recording);
    for (const View& v : views) {
        recording.setTimeRange(v.lo, v.hi);
        stock.xAxis->setRange(v.lo, v.hi);
        ours.replot(QCustomPlot::rpImmediateRefresh);
        stock.replot(QCustomPlot::rpImmediateRefresh);
        const ChartFrame f = gestures.frame();
        std::mt19937 where(17);
        std::uniform_real_distribution<double> col(f.left + 1, f.left + f.width - 1);
        std::uniform_real_distribution<double> row(f.top + 1, f.bottom() - 1);
        std::vector<QPointF> at(200);
        for (auto& p : at)
            p = {col(where), row(where)};
        std::size_t hits = 0;
        QElapsedTimer t;
        t.start();
        double c = cpuMs();
        for (const auto& p : at)
            hits += HoverLookup::find(recording.series(), f, p) ? 1 : 0;
        const double oursUs = static_cast<double>(t.nsecsElapsed()) / 1e3 / at.size();
        const double oursCpu = (cpuMs() - c) * 1e3 / at.size();
        const std::size_t stockRuns = 10;
        t.restart();
        c = cpuMs();
        for (std::size_t i = 0; i < stockRuns; ++i)
            hits += stock.plottableAt(at[i], false) ? 1 : 0;
        const double stockUs = static_cast<double>(t.nsecsElapsed()) / 1e3 / stockRuns;
        const double stockCpu = (cpuMs() - c) * 1e3 / stockRuns;
        std::printf("hover look-up, %-16s: ours %s us (cpu %s us), library plottableAt %s us "
                    "(cpu %s us), ratio %sx; %zu hits of %zu\n",
                    v.name, fixed(oursUs, 1).c_str(), fixed(oursCpu, 1).c_str(),
                    fixed(stockUs, 1).c_str(), fixed(stockCpu, 1).c_str(),
                    fixed(stockCpu / oursCpu, 0).c_str(), hits, at.size() + stockRuns);
    }

    // Marks: a million event marks and a million end marks spread over the recording, the
    // whole of it in view, against the same view without them.
    {
        recording.setTimeRange(0.0, static_cast<double>(lastX));
        const double without = timeReplots(ours, Runs);
        constexpr std::int64_t Marks = 1000000;
        for (std::int64_t i = 0; i < Marks; ++i) {
            recording.addEventMark(lastX * i / Marks);
            recording.addEndMark(0x0000FF, lastX * i / Marks + 1);
        }
        recording.publishFrame();
        const double with = timeReplots(ours, Runs);
        std::printf("redraw, whole recording with 1,000,000 event and 1,000,000 end marks: %s ms "
                    "(without them %s ms, ratio %s)\n",
                    fixed(with, 2).c_str(), fixed(without, 2).c_str(),
                    fixed(with / without, 2).c_str());
    }
    return 0;
}
