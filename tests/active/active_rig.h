#pragma once

#include "active/test_runner.h"
#include "protocol/coloured_lines.h"
#include "support/link_rig.h"
#include "support/virtual_timers.h"
#include "values/engine_converters.h"

#include <QStringList>

#include <map>
#include <vector>

// A runner on a link rig whose fake engine unit reacts to the active tests: idle
// speed 750 rpm, 1100 rpm with the idle air valve open, and each cut cylinder lowers
// it by its own amount. The real converters average the speed. Start-up has run:
// both units detected, every test available, the engine unit current.
struct ActiveRig {
    ActiveRig();

    // The overrides of the stream running now (code -> value), from what was written.
    std::map<std::uint8_t, std::uint8_t> overrides() const;
    double rpm() const;

    // Every write that started a stream (it holds a register request), with its time.
    std::vector<FakeLinkPort::Write> streamRequests() const;
    // The active prefix of a stream request: the 0x0A triples in front of it.
    static ByteString prefixOf(const ByteString& request);
    // Times at which 0x30 was written.
    std::vector<std::int64_t> stops() const;
    // Journal lines from the oscillogram hooks (end marks, autosaves).
    QStringList marks() const;
    QStringList reportLines() const;

    LinkRig link;
    VirtualTimers timers{link.pump};
    EngineConverters converters{link.engine};
    ColouredLines report;
    int reportShown = 0;
    // Whole steps of the speed register (12.5 rpm).
    std::map<int, double> drops{{1, 125}, {2, 150}, {3, 25}, {4, 100}, {5, 125}, {6, 175}};
    ActiveTestRunner runner;
};
