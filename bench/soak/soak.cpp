// The whole program streaming the engine unit from the paced simulator for minutes on
// end: the real main window (offscreen, gauges shown, recording on as by default) in
// this process, the simulator in its own. Prints a line a minute, then the frames the
// simulator sent in the stream (from its transcript), the frames the program converted,
// the frames lost, the growth of resident memory per hour and the CPU share.
//
//   soak [MINUTES]     60 by default
#include "program_rig.h"

#include "shell/application.h"

#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int SampleMs = 10000;
constexpr int SamplesPerLine = 6; // a progress line a minute

struct Sample {
    double hours;
    double kib;
};

// The least-squares slope of resident memory over time, in KiB per hour.
double growthPerHour(const std::vector<Sample>& samples) {
    if (samples.size() < 2)
        return 0.0;
    double t = 0, m = 0;
    for (const Sample& s : samples) {
        t += s.hours;
        m += s.kib;
    }
    t /= double(samples.size());
    m /= double(samples.size());
    double num = 0, den = 0;
    for (const Sample& s : samples) {
        num += (s.hours - t) * (s.kib - m);
        den += (s.hours - t) * (s.hours - t);
    }
    return den > 0 ? num / den : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessChosen();
    ZvApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The program streaming from the paced simulator for minutes on end."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("minutes"),
                                 QStringLiteral("How long the run lasts (60)."),
                                 QStringLiteral("[MINUTES]"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const int minutes = args.isEmpty() ? 60 : args[0].toInt();
    if (minutes <= 0 || args.size() > 1) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    ProgramRig rig;
    if (!rig.start())
        return 1;
    TForm1& form = rig.form();
    const Session& session = form.session();

    // The first sample after the stream has settled; memory is fitted from there on.
    CpuWindow cpu;
    CpuWindow minute;
    std::vector<Sample> samples;
    int ticks = 0;
    const int lastTick = minutes * 60000 / SampleMs;
    QTimer sampler;
    sampler.setInterval(SampleMs);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        ++ticks;
        samples.push_back({cpu.wallSeconds() / 3600.0, double(ResidentKiB())});
        if (ticks % SamplesPerLine == 0) {
            std::printf("minute %3d: %llu frames converted, %llu rejected, resident %.1f MiB, "
                        "%zu points recorded, CPU %.2f %%\n",
                        ticks / SamplesPerLine,
                        static_cast<unsigned long long>(session.status().frames),
                        static_cast<unsigned long long>(session.status().rejected),
                        samples.back().kib / 1024.0, RecordedPoints(form), minute.sharePercent());
            std::fflush(stdout);
            minute.restart();
        }
        if (ticks == lastTick) {
            sampler.stop();
            rig.stopStreamBetweenFrames();
        }
    });
    QTimer::singleShot(0, [&] {
        cpu.restart();
        minute.restart();
        sampler.start();
    });
    rig.stream();
    const double cpuShare = cpu.sharePercent();
    const double wall = cpu.wallSeconds();
    const std::uint64_t converted = session.status().frames;
    const std::optional<std::uint64_t> sent = rig.stopSimulator();

    // Memory is fitted from the end of the first minute: start-up and the first paints
    // are not growth.
    const std::size_t skip = samples.size() > SamplesPerLine ? SamplesPerLine - 1 : 0;
    const std::vector<Sample> settled(samples.begin() + std::ptrdiff_t(skip), samples.end());
    if (!sent) {
        std::fprintf(stderr, "the simulator's transcript holds no frame count\n");
        return 1;
    }
    std::printf("frames sent by the simulator: %llu\n", static_cast<unsigned long long>(*sent));
    std::printf("frames converted by the program: %llu\n",
                static_cast<unsigned long long>(converted));
    std::printf("frames lost: %lld\n",
                static_cast<long long>(*sent) - static_cast<long long>(converted));
    std::printf("frames rejected by the program: %llu\n",
                static_cast<unsigned long long>(session.status().rejected));
    std::printf("memory growth per hour: %.1f MiB (resident %.1f MiB after the first minute, "
                "%.1f MiB at the end; %zu points recorded)\n",
                growthPerHour(settled) / 1024.0,
                settled.empty() ? 0.0 : settled.front().kib / 1024.0,
                samples.empty() ? 0.0 : samples.back().kib / 1024.0, RecordedPoints(form));
    std::printf("CPU: %.2f %% of a core over %.1f min\n", cpuShare, wall / 60.0);
    return *sent == converted && rig.warnings() == 0 ? 0 : 1;
}
