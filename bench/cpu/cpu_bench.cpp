// The whole program's CPU share while it streams the engine unit at the line's rate:
// the real main window (offscreen) against the paced simulator, once with the gauges
// shown and once with the oscillogram window shown instead (which switches the gauges
// off). Prints user plus system time over wall time for each case.
//
//   cpu_bench [SECONDS [gauges|oscillogram]]
//
// Each case is measured for SECONDS (60 by default); naming one runs only that one
// (for a profiler).
#include "program_rig.h"

#include "shell/application.h"

#include <QAction>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int WarmUpMs = 3000; // start-up of the stream and the first paints

void measure(ProgramRig& rig, const char* name, int seconds) {
    CpuWindow cpu;
    std::uint64_t framesBefore = 0;
    QTimer::singleShot(WarmUpMs, [&] {
        cpu.restart();
        framesBefore = rig.form().session().status().frames;
    });
    QTimer::singleShot(WarmUpMs + seconds * 1000, [&] {
        std::printf(
            "%-18s CPU %5.2f %% of a core over %.1f s (user %.2f s, system %.2f s), "
            "%llu frames converted\n",
            name, cpu.sharePercent(), cpu.wallSeconds(), cpu.userSeconds(), cpu.systemSeconds(),
            static_cast<unsigned long long>(rig.form().session().status().frames - framesBefore));
        std::fflush(stdout);
        rig.form().session().stop();
    });
    rig.stream();
}

} // namespace

int main(int argc, char** argv) {
    UseOffscreenUnlessChosen();
    ZvApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The program's CPU share while it streams the engine unit."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("seconds"),
                                 QStringLiteral("How long each case is measured (60)."),
                                 QStringLiteral("[SECONDS"));
    parser.addPositionalArgument(QStringLiteral("case"),
                                 QStringLiteral("Only this case: gauges or oscillogram."),
                                 QStringLiteral("[gauges|oscillogram]]"));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const int seconds = args.size() > 0 ? args[0].toInt() : 60;
    const QString only = args.size() > 1 ? args[1] : QString();
    const bool gauges = only.isEmpty() || only == QLatin1String("gauges");
    const bool oscillogram = only.isEmpty() || only == QLatin1String("oscillogram");
    if (seconds <= 0 || args.size() > 2 || !(gauges || oscillogram)) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }
    ProgramRig rig;
    if (!rig.start())
        return 1;
    if (gauges)
        measure(rig, "gauges shown:", seconds);
    if (oscillogram) {
        rig.form().action(QStringLiteral("Show_oscillogram"))->trigger();
        measure(rig, "oscillogram shown:", seconds);
    }
    return rig.warnings() == 0 ? 0 : 1;
}
