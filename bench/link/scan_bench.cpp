// The whole register scan over the real serial component against the simulator in
// fast mode, next to the time the protocol's pauses and looks predict for the same
// answers at line pace (where an answer is only seen at the first look after the
// pause, and every stop request waits one look of 30 ms):
//   code met with silence      600 wake-up + 300 + 3 looks of 100       = 1200 ms
//   code answered              600 + 300 + 1 look                        = 1000 ms
//   register refused           prefix 300 + 100, register 100, exit 300 + 100 = 900 ms
//   register echoed            as refused, plus 300 + 100 + 100 for its first bytes
//   stop request after a module one look of 30 ms
//   previous module reselected 900 + one look of 300 (900 more when it is silent)
// and what the engine's own pauses and looks add up to for the same answers (an answer
// that came during a pause needs no look; the least any run can take here):
//   silent code 1200, answered code 900, refused register 700, echoed register 1200,
//   reselection 900 + the answer (1800 when silent).
// The simulator plays no catalogue unit and one unit beyond it (code 01, two
// registers); options after the program name change that, in the simulator's form:
//
//     build/bench/link/scan_bench [--modules=none --extra-module=01:C3 ...]
//
// A whole scan takes many minutes: the protocol's pauses are fixed.

#include "link/qt_event_pump.h"
#include "support/engine_access.h"
#include "support/live_rig.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

constexpr int Com = 119;

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    QString error;
    bool help = false;
    QStringList args{"--modules=none", "--extra-module=01:C3", "--extra-registers=01:10,20"};
    args << app.arguments().mid(1);
    if (!unitsim::parseCommandLine(config, args, &help, &error) || help) {
        std::fprintf(stderr, "scan_bench [simulator options]: %s\n", qPrintable(error));
        return 2;
    }
    config.fast = true;
    config.framesPerSecond = 20;

    LiveRig rig(Com);
    if (!rig.startSimulator(config, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    rig.port.DurIveRada.setActive(true);
    LinkEngineTestAccess::LinkState(*rig.engine) = ssIdle;
    rig.engine->setScanResultPath(rig.home.filePath(QStringLiteral("Scan_Result.rtf")));

    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuSeconds();
    try {
        rig.engine->Scan();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "scan: %s\n", e.what());
        return 1;
    }
    const double cpu = threadCpuSeconds() - cpu0;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const QString log = rig.log.text();
    const int modules = int(log.count(QStringLiteral("Scan module :")));
    const int echoed = int(log.count(QStringLiteral("Rx parametr: ")));
    const bool reselected = rig.engine->ModuleState(rig.engine->CurrentModule()).Present == 1;
    const double predicted =
        ((255 - modules) * 1200.0 + modules * 1000.0 + (modules * 255 - echoed) * 900.0 +
         echoed * 1400.0 + modules * 30.0 + (reselected ? 1200.0 : 1800.0)) /
        1000.0;

    const double engineLeast =
        ((255 - modules) * 1200.0 + modules * 900.0 + (modules * 255 - echoed) * 700.0 +
         echoed * 1200.0 + (reselected ? 900.0 : 1800.0)) /
        1000.0;

    std::printf("scan: whole scan against the simulator in fast mode (%s)\n",
                qPrintable(args.join(QLatin1Char(' '))));
    std::printf("  answering codes %d, registers tried %d, registers echoed %d, "
                "previous module %s\n",
                modules, modules * 255, echoed, reselected ? "reselected" : "silent");
    std::printf("  measured   %8.1f s = %5.2f min (UI thread CPU %.2f s)\n", seconds,
                seconds / 60.0, cpu);
    std::printf("  least      %8.1f s = %5.2f min the engine's own pauses and looks need for "
                "these answers\n",
                engineLeast, engineLeast / 60.0);
    std::printf("  predicted  %8.1f s = %5.2f min by the protocol's pauses and looks at "
                "line pace\n",
                predicted, predicted / 60.0);
    return 0;
}
