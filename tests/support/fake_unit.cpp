/*
 * Simulates a control unit byte by byte. Each write to the fake port goes through receive, a state
 * machine that tracks the next expected byte and the selected module. It queues replies on the
 * port a few ms later. On 0xF0 it schedules frames on the virtual pump, repeating every
 * framePeriodMs. The register list m_request is filled by 0x5A requests or by 0x9F, and frameFor
 * reads it. A 0x30 or a new stream bumps m_generation, so calls to sendFrame that were already
 * scheduled return without sending.
 */
#include "support/fake_unit.h"

#include "protocol/commands.h"
#include "protocol/registers.h"

namespace {

ByteString bytes1(std::uint8_t b) {
    return ByteString(1, char(b));
}

// The addresses of the module's catalogue rows that carry a byte, in table order.
std::vector<std::uint8_t> catalogue(int module) {
    std::vector<std::uint8_t> out;
    const RegisterRangeT range = RegisterRange(module);
    for (int r = range.first; r >= 1 && r <= range.last; ++r)
        if (!RegisterTable[r].isBit())
            out.push_back(RegisterTable[r].Addr);
    return out;
}

} // namespace

// Refused and silent addresses lose even under supportAll. An unknown module supports nothing.
bool FakeUnit::supports(int module, std::uint8_t addr) const {
    auto it = modules.find(module);
    if (it == modules.end())
        return false;
    const ModuleConfig& cfg = it->second;
    if (cfg.refused.count(addr) || cfg.silent.count(addr))
        return false;
    if (!cfg.supportAll)
        return cfg.supported.count(addr) > 0;
    for (std::uint8_t a : catalogue(module))
        if (a == addr)
            return true;
    return false;
}

FakeUnit::FakeUnit(VirtualPump& pump, FakeLinkPort& port) : m_pump(pump), m_port(port) {
    modules[2] = ModuleConfig{};
    modules[3] = ModuleConfig{};
    // The reply counter restarts with each write. With replyDelayMs 2, a write of 0xEF 0x5A gets
    // its replies at now+2 and now+3.
    m_port.onWrite = [this](const ByteString& bytes) {
        m_repliesThisWrite = 0;
        for (char c : bytes)
            receive(std::uint8_t(c));
    };
}

void FakeUnit::reply(const ByteString& bytes) {
    // The replies to one write leave one after another, a millisecond apart.
    m_port.deliverAfter(replyDelayMs + m_repliesThisWrite, bytes);
    ++m_repliesThisWrite;
}

void FakeUnit::receive(std::uint8_t b) {
    if (silent)
        return;
    // A consumed byte never reaches the state machine, so it does not advance m_expect.
    if (intercept && intercept(b))
        return;
    switch (m_expect) {
    case Expect::Register:
        m_expect = Expect::Command;
        registerByte(b);
        return;
    case Expect::TestCode:
        m_testCode = b;
        m_expect = Expect::TestValue;
        return;
    case Expect::TestValue:
        // The state returns to Command first, so a silent or refused test still ends the exchange.
        m_expect = Expect::Command;
        if (silentTests.count(m_testCode))
            return;
        if (refusedTests.count(m_testCode)) {
            reply(bytes1(0xFE));
            return;
        }
        m_active.emplace_back(m_testCode, b);
        reply(bytes1(m_testCode) + bytes1(b));
        return;
    case Expect::Command:
        break;
    }

    // After a wake-up nobody listens but the unit whose selection code comes.
    if (wakeDeselects && m_module == 0 && b != 0xFF && b != 0xEF && b != 0xEA && b != 0xDF &&
        !extraCodes.count(b))
        return;

    switch (b) {
    // The wake-up check above lets only this, the selection codes and extra codes through while no
    // module is selected.
    case 0xFF: // wake-up
        if (wakeDeselects)
            m_module = 0;
        return;
    case 0xEF:
    case 0xEA:
    case 0xDF: {
        // The reply is the complement of the code, so 0xEF answers 0x10. Selecting a module clears
        // the register list.
        const int m = b == 0xEF ? 2 : b == 0xEA ? 3 : 4;
        auto it = modules.find(m);
        if (it == modules.end() || !it->second.present)
            return;
        m_module = m;
        m_request.clear();
        reply(bytes1(std::uint8_t(~b)));
        return;
    }
    case 0x5A:
        if (m_module == 0)
            return;
        // The next byte is taken as a register address.
        m_expect = Expect::Register;
        reply(bytes1(0xA5));
        return;
    case 0x0A:
        if (m_module != 2) {
            reply(bytes1(0xFE));
            return;
        }
        m_expect = Expect::TestCode;
        reply(bytes1(0xF5));
        return;
    case 0x9F: {
        if (m_module != 3) {
            reply(bytes1(0xFE));
            return;
        }
        // Every supported register, in table order.
        m_request.clear();
        for (std::uint8_t addr : catalogue(3))
            if (supports(3, addr))
                m_request.push_back(addr);
        reply(bytes1(0x9F));
        return;
    }
    // startStream does not check the selected module; it only needs requested registers or a fault
    // command.
    case 0xF0:
        startStream();
        return;
    case 0x30:
        if (ignoreStop)
            return;
        m_streaming = false;
        // Bumping the generation cancels the frame already scheduled.
        ++m_generation;
        ++m_stops;
        m_request.clear();
        m_faultCommand = 0;
        reply(bytes1(0xCF));
        return;
    case 0xD1:
    case 0xC1:
    case 0xD0:
        if (m_module == 0)
            return;
        // From now on frames carry faultData instead of register values.
        m_faultCommand = b;
        reply(bytes1(std::uint8_t(~b)));
        return;
    default:
        // The new module number is 0x100 + code, so its registers come from that modules entry.
        if (m_module == 0 && extraCodes.count(b)) {
            m_module = ExtraModule(b);
            m_request.clear();
            reply(extraCodes.at(b));
            return;
        }
        if (m_module != 0)
            reply(bytes1(0xFE));
        return;
    }
}

void FakeUnit::registerByte(std::uint8_t addr) {
    // An unknown module or a silent address leaves the request unanswered; an unsupported one gets
    // 0xFE.
    auto it = modules.find(m_module);
    if (it == modules.end())
        return;
    if (it->second.silent.count(addr))
        return;
    if (!supports(m_module, addr)) {
        reply(bytes1(0xFE));
        return;
    }
    m_request.push_back(addr);
    reply(bytes1(addr));
}

void FakeUnit::startStream() {
    // With nothing requested, no stream starts and no frame is ever sent.
    if (m_request.empty() && m_faultCommand == 0)
        return;
    m_streaming = true;
    const int generation = ++m_generation;
    m_pump.after(firstFrameDelayMs, [this, generation] { sendFrame(generation, 0); });
}

ByteString FakeUnit::frameFor(int n) const {
    ByteString data;
    if (m_faultCommand != 0) {
        auto it = faultData.find(m_faultCommand);
        if (it != faultData.end())
            data = it->second;
    } else {
        for (std::uint8_t addr : m_request)
            data += char(value(addr, n));
    }
    // Default values for registers 0x0C and 0x0D in frame 1 give FF 02 0D 0E. A fault command
    // without faultData gives FF 00.
    return ByteString(1, char(0xFF)) + char(std::uint8_t(data.size())) + data;
}

void FakeUnit::sendFrame(int generation, int n) {
    if (generation != m_generation || !m_streaming || silent)
        return; // a unit that fell silent sends no more frames either
    const ByteString frame = frameFor(n);
    m_frames.push_back(frame);
    ++m_framesSent;
    const std::vector<ByteString> chunks =
        chunker ? chunker(frame) : std::vector<ByteString>{frame};
    // Chunks leave chunkGapMs apart from now; the next frame is timed from this frame's start.
    std::int64_t at = m_pump.nowMs();
    for (const ByteString& chunk : chunks) {
        m_port.deliverAt(at, chunk);
        at += chunkGapMs;
    }
    m_pump.after(framePeriodMs, [this, generation, n] { sendFrame(generation, n + 1); });
}
