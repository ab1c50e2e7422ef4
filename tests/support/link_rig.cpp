/*
 * Wires the rig's fakes into the engine as its seams. The helpers read the debug log back as text
 * or as colour-tagged text. Others put the engine unit into a selected, idle state without running
 * exchanges, script the answer to a stream start and list the raw bytes the converters received.
 */
#include "support/link_rig.h"
#include "support/engine_access.h"

#include "protocol/active_tests.h"
#include "protocol/registers.h"

namespace {

LinkEngine::Seams seamsOf(LinkRig& rig) {
    // This runs while the engine is being constructed, so the tables are reset before the engine
    // reads them.
    ResetRegisterRuntime();
    ResetActiveRuntime();
    LinkEngine::Seams s;
    s.pump = &rig.pump;
    s.port = &rig.port;
    s.prompts = &rig.prompts;
    s.log = &rig.log;
    s.menu = &rig.menu;
    s.view = &rig.view;
    s.converters = &rig.converters;
    s.indicators = &rig.indicators;
    s.oscillo = &rig.oscillo;
    s.faults = &rig.faults;
    return s;
}

} // namespace

// The converters' clock reads the engine's time, which is declared after them, so it may only be
// called once the engine exists.
LinkRig::LinkRig() : converters([this] { return engine.OscTime(); }), engine(seamsOf(*this)) {}

QStringList LinkRig::logLines(qsizetype first) const {
    QStringList out;
    for (qsizetype i = first; i < log.count(); ++i)
        out << log.line(i).text;
    return out;
}

QStringList LinkRig::colouredLines(qsizetype first) const {
    QStringList out;
    for (qsizetype i = first; i < log.count(); ++i) {
        // The colour is written as six hex digits, so 0xFF shows as #0000FF.
        const QString rgb = QString::number(log.line(i).colour, 16).rightJustified(6, QChar('0'));
        out << QStringLiteral("#") + rgb.toUpper() + QStringLiteral(" ") + log.line(i).text;
    }
    return out;
}

bool LinkRig::selectEcuRows(std::initializer_list<int> rows) {
    port.setActive(true);
    // The engine is held busy around Set_Module and Set_Packets, then put back to idle.
    LinkEngineTestAccess::LinkState(engine) = ssBusy;
    const bool selected = engine.Set_Module(ModuleEcu);
    // Every row is cleared first, so only the given rows remain selected.
    for (int r = 1; r <= RegisterCount; ++r)
        RegisterTable[r].Selected = false;
    for (int r : rows)
        RegisterTable[r].Selected = true;
    engine.Set_Packets();
    LinkEngineTestAccess::LinkState(engine) = ssIdle;
    return selected;
}

void LinkRig::answerStreamStart(const std::vector<std::pair<int, ByteString>>& chunks) {
    unit.intercept = [this, chunks](std::uint8_t b) {
        // Bytes other than 0xF0 pass on to the unit. Consuming 0xF0 keeps the unit from starting
        // its own stream.
        if (b != 0xF0)
            return false;
        for (const auto& [dt, bytes] : chunks)
            port.deliverAfter(dt, bytes);
        return true;
    };
}

std::vector<std::uint8_t> LinkRig::rawsFor(int row) const {
    std::vector<std::uint8_t> out;
    for (const auto& c : converters.callsFor(row))
        out.push_back(c.raw);
    return out;
}
