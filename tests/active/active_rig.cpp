/*
 * A test rig wiring a fake link, timers, report and the active test runner, with helpers reading
 * back the port's writes, the journal and the report. The fake unit answers from an rpm taken from
 * the override triples of the latest stream request.
 */
#include "active/active_rig.h"

#include "protocol/registers.h"

namespace {

ActiveTestRunner::Seams seamsOf(ActiveRig& rig) {
    ActiveTestRunner::Seams s;
    s.engine = &rig.link.engine;
    s.timers = &rig.timers;
    s.oscillo = &rig.link.oscillo;
    s.report = &rig.report;
    s.showReport = [&rig] { ++rig.reportShown; };
    return s;
}

} // namespace

ActiveRig::ActiveRig() : runner(seamsOf(*this)) {
    link.engine.setConverters(&converters);
    link.unit.value = [this](std::uint8_t addr, int frame) -> std::uint8_t {
        // The speed word is rpm / 12.5, high byte first.
        const int word = int(rpm() / 12.5 + 0.5);
        if (addr == 0x00)
            return std::uint8_t(word >> 8);
        if (addr == 0x01)
            return std::uint8_t(word & 0xFF);
        // Other addresses answer (address + frame) modulo 0x80: 0x10 in frame 5 gives 0x15.
        return std::uint8_t((addr + frame) % 0x80);
    };
    link.engine.Initial();
    // Start-up's writes and journal are cleared, so the helpers see only what the test causes.
    link.port.clearWrites();
    link.journal.clear();
}

std::map<std::uint8_t, std::uint8_t> ActiveRig::overrides() const {
    std::map<std::uint8_t, std::uint8_t> out;
    if (!link.unit.streaming())
        return out;
    const std::vector<FakeLinkPort::Write> requests = streamRequests();
    if (requests.empty())
        return out;
    const ByteString prefix = prefixOf(requests.back().bytes);
    // Reads triples of (0x0A, address, value): 0A 85 0E maps 0x85 to 14.
    for (qsizetype i = 0; i + 2 < prefix.size(); i += 3)
        out[std::uint8_t(prefix[i + 1])] = std::uint8_t(prefix[i + 2]);
    return out;
}

double ActiveRig::rpm() const {
    const auto o = overrides();
    // 0x85 at 14 gives 750 + 14 / 1.4 × 3.5 = 785; a mask of 0xFF gives 0, and otherwise each set
    // bit c−1 subtracts drops[c].
    double rpm = o.count(0x85) ? 750.0 + o.at(0x85) / 1.4 * 3.5 : 750.0;
    if (o.count(0x88)) {
        const std::uint8_t mask = o.at(0x88);
        if (mask == 0xFF)
            return 0.0;
        for (int c = 1; c <= 6; ++c)
            if (mask & (1 << (c - 1)))
                rpm -= drops.at(c);
    }
    return rpm;
}

std::vector<FakeLinkPort::Write> ActiveRig::streamRequests() const {
    std::vector<FakeLinkPort::Write> out;
    for (const FakeLinkPort::Write& w : link.port.writes()) {
        const ByteString rest = w.bytes.mid(prefixOf(w.bytes).size());
        if (rest.size() >= 2 && std::uint8_t(rest[0]) == 0x5A)
            out.push_back(w);
    }
    return out;
}

ByteString ActiveRig::prefixOf(const ByteString& request) {
    qsizetype i = 0;
    // Stops at the first group not starting with 0x0A; a trailing group shorter than three bytes
    // is left out.
    while (i + 2 < request.size() && std::uint8_t(request[i]) == 0x0A)
        i += 3;
    return request.left(i);
}

std::vector<std::int64_t> ActiveRig::stops() const {
    std::vector<std::int64_t> out;
    for (const FakeLinkPort::Write& w : link.port.writes())
        if (w.bytes == ByteString(1, char(0x30)))
            out.push_back(w.ms);
    return out;
}

QStringList ActiveRig::marks() const {
    QStringList out;
    for (const QString& s : link.journal)
        if (s.startsWith("end mark") || s.startsWith("autosave"))
            out << s;
    return out;
}

QStringList ActiveRig::reportLines() const {
    QStringList out;
    for (qsizetype i = 0; i < report.count(); ++i)
        out << report.line(i).text;
    return out;
}
