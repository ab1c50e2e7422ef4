// Speed of an X-Y plot of two series over a whole long recording: pairing the two series
// and drawing the dots, against the straightforward way in the same run (each time looked
// up in both series one by one, and every pair handed to the chart library as a scatter
// graph).
//
//   oscillo_xy_bench [points per series]      (default 1000000: about 9 h at 30 frames/s)
//
// Fills the 38 lines of the engine unit with every register selected, shaped like a
// drive, then plots engine speed against the air-flow voltage in an offscreen 1000x700
// window.

#include "oscillo/xy_plot_window.h"
#include "protocol/registers.h"
#include "recording/recording.h"
#include "recording/xy_pairs.h"
#include "support/ecu_drive.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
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

double msSince(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

constexpr int EngineSpeedRow = 2; // CAS position, rpm x1000
constexpr int AirFlowRow = 6;     // MAF voltage

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::size_t frames = 1000000;
    if (argc > 1)
        std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), frames);
    constexpr int Runs = 9;

    auto recording = std::make_shared<OscRecording>();
    const std::vector<int> rows = SelectEveryEcuSeries(*recording);
    std::printf("generating %zu frames x %zu series ...\n", frames, rows.size());
    {
        EcuDrive drive(7);
        std::mt19937 jitter(3);
        std::uniform_int_distribution<int> gap(30, 36);
        std::int64_t t = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            t += gap(jitter);
            drive.advance(t);
            for (int row : rows) {
                auto* s = static_cast<OscSeries*>(RegisterTable[row].Series);
                const float y = RegisterTable[row].Kind == RegisterKind::Lamp
                                    ? static_cast<float>(3 * (row - 1) + (drive.lamp(row) ? 1 : 0))
                                    : drive.value(row);
                s->addPoint(static_cast<double>(t), y);
            }
            recording->publishFrame();
        }
    }
    std::size_t xIndex = 0, yIndex = 0;
    const auto series = recording->series();
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (series[i].get() == RegisterTable[EngineSpeedRow].Series)
            xIndex = i;
        if (series[i].get() == RegisterTable[AirFlowRow].Series)
            yIndex = i;
    }
    const PointStore& xs = series[xIndex]->points();
    const PointStore& ys = series[yIndex]->points();
    const TimeSpan whole{0.0, static_cast<double>(*xs.lastX())};
    std::printf("%zu series, %zu points, X: %s (%zu points), Y: %s (%zu points), median of %d\n",
                series.size(), recording->pointCount(), qPrintable(series[xIndex]->title()),
                xs.size(), qPrintable(series[yIndex]->title()), ys.size(), Runs);

    // Ours: the window's own path, pairing through the merge and drawing into one image.
    XyPlotWindow window(recording, {xIndex, yIndex}, whole, QStringLiteral("bench"));
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    std::vector<double> pairMs, drawMs, bothMs;
    std::vector<XyPair> pairs;
    for (int i = 0; i < Runs + 1; ++i) {
        QElapsedTimer t;
        t.start();
        XyPairs::pair(xs, ys, 0, static_cast<std::int64_t>(whole.hi), pairs);
        const double p = msSince(t);
        t.restart();
        window.refresh(); // pairs again, scales the axes and draws
        const double both = msSince(t);
        window.replotNow();
        if (i == 0)
            continue; // caches and buffers warm up
        pairMs.push_back(p);
        bothMs.push_back(both);
        drawMs.push_back(window.lastDrawMs());
    }
    std::printf("pairs: %zu, dots drawn on %zu pixels of a %dx%d plot\n", window.pairs().size(),
                window.dots()->pixelsDrawn(), window.plot()->axisRect()->width(),
                window.plot()->axisRect()->height());
    std::printf("ours, pairing (merge)     : %s ms\n", fixed(median(pairMs), 2).c_str());
    std::printf("ours, drawing (redraw)    : %s ms\n", fixed(median(drawMs), 2).c_str());
    std::printf("ours, pairing + drawing   : %s ms\n", fixed(median(bothMs), 2).c_str());

    // The straightforward way: every time of either series looked up in both, one by one,
    // then every pair a point of the library's scatter graph.
    QElapsedTimer t;
    t.start();
    std::set<std::int64_t> times;
    xs.forEach([&](std::int64_t x, float) { times.insert(x); });
    ys.forEach([&](std::int64_t x, float) { times.insert(x); });
    QVector<QCPGraphData> scatter;
    for (std::int64_t at : times) {
        const auto px = xs.pointAtOrBefore(at);
        const auto py = ys.pointAtOrBefore(at);
        if (px && py)
            scatter.append(QCPGraphData(px->y, py->y));
    }
    const double naivePair = msSince(t);
    QCustomPlot stock;
    stock.resize(window.plot()->size());
    QCPGraph* g = stock.addGraph();
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDot));
    g->setAntialiased(false);
    g->setAdaptiveSampling(true);
    t.restart();
    g->data()->set(scatter, false); // unsorted: keyed by engine speed, not by time
    stock.rescaleAxes();
    stock.show();
    QApplication::processEvents();
    stock.replot(QCustomPlot::rpImmediateRefresh);
    const double naiveDraw = msSince(t);
    std::printf("straightforward, pairing (a look-up per time): %s ms (%lld pairs)\n",
                fixed(naivePair, 2).c_str(), static_cast<long long>(scatter.size()));
    std::printf("straightforward, drawing (library scatter)   : %s ms\n",
                fixed(naiveDraw, 2).c_str());
    std::printf("X-Y plot, whole recording: ours %s ms, straightforward %s ms, ratio %sx\n",
                fixed(median(bothMs), 2).c_str(), fixed(naivePair + naiveDraw, 2).c_str(),
                fixed((naivePair + naiveDraw) / median(bothMs), 1).c_str());
    return 0;
}
