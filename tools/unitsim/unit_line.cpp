/*
 * Simulates the units on the diagnostic line as a byte-driven state machine. receive takes one
 * received byte, moves m_phase on and appends any answer bytes to reply. Its return value tells
 * the caller to drop the stream frames it has already queued. Once EndReq puts the line into
 * Streaming, the caller repeatedly asks nextFrame for frames. Each frame is built from the engine
 * or transmission model, the stored faults or the identification block.
 */
#include "unit_line.h"

#include "protocol/commands.h"

namespace unitsim {

namespace {

std::uint8_t requestByte(int command) {
    return static_cast<std::uint8_t>(Command(command).request.at(0));
}
std::uint8_t replyByte(int command) {
    return static_cast<std::uint8_t>(Command(command).reply.at(0));
}

void put(QByteArray* reply, std::uint8_t b) {
    reply->append(static_cast<char>(b));
}

} // namespace

UnitLine::UnitLine(const SimConfig& config)
    : m_config(config), m_engine(config.seed, config.weakCylinder), m_transmission(config.seed) {
    // For each catalogue module, only the addresses enabled in its scenario are kept, in catalogue
    // order. They become the stream-all order, indexed by module minus ModuleEcu.
    for (int m : {ModuleEcu, ModuleAt}) {
        for (std::uint8_t a : catalogueAddresses(m)) {
            if (m_config.module(m).registers.test(a))
                m_allOrder[m - ModuleEcu].push_back(a);
        }
    }
    for (const auto& [code, reply] : m_config.extraModules) {
        ModuleScenario extra;
        const auto regs = m_config.extraRegisters.find(code);
        if (regs != m_config.extraRegisters.end())
            extra.registers = regs->second;
        // Extra units are keyed as ExtraBase plus their selection code, so registerByte can tell
        // them apart. Each one has no active tests and no ident, so the active-test prefix and the
        // identification request are refused. If a unit has no extraRegisters entry, it echoes no
        // address at all.
        m_extra[ExtraBase + code] = extra;
    }
}

bool UnitLine::selectExtra(std::uint8_t b, QByteArray* reply) {
    const auto it = m_config.extraModules.find(b);
    if (it == m_config.extraModules.end())
        return false;
    endSession();
    m_module = ExtraBase + b;
    m_phase = Phase::Command;
    // The configured answer is sent byte for byte, with no reply byte of its own.
    reply->append(it->second);
    return true;
}

bool UnitLine::select(std::uint8_t b, QByteArray* reply) {
    for (int m : {ModuleEcu, ModuleAt}) {
        if (b != requestByte(m))
            continue;
        // An absent unit gives no answer and is not selected.
        if (!m_config.module(m).present)
            break;
        endSession();
        m_module = m;
        m_phase = Phase::Command;
        put(reply, replyByte(m));
        return true;
    }
    // Another unit was addressed (possibly one that is not there): step back and listen.
    if (b == requestByte(cmdEcuSelect) || b == requestByte(cmdAtSelect) ||
        b == requestByte(cmdAirconSelect)) {
        endSession();
        m_phase = Phase::Unselected;
        return true;
    }
    // False means b selects nothing. Unselected then tries the extra units, and Streaming keeps
    // streaming.
    return false;
}

// Clears everything a session asked for but leaves m_phase alone; each caller sets the next phase
// itself.
void UnitLine::endSession() {
    m_requests.clear();
    m_streamAll = false;
    m_report = Report::None;
    m_engine.clearTests();
}

// Returns true only while streaming, when the stop byte or a selection ends the stream. The caller
// then drops the frames it has already queued.
bool UnitLine::receive(std::uint8_t b, QByteArray* reply) {
    switch (m_phase) {
    case Phase::Mute:
        return false;
    case Phase::Unselected:
        // Only right after a wake-up does a unit beyond the catalogue listen.
        if (!select(b, reply))
            selectExtra(b, reply);
        return false;
    case Phase::Command:
        command(b, reply);
        return false;
    case Phase::RegisterAddr:
        m_phase = Phase::Command;
        // An address that is refused, or one beyond MaxRequests, gets ErrorReply and leaves the
        // list unchanged. Either way the line returns to Command, so each prefix adds at most one
        // address.
        if (scenario().registers.test(b) && m_requests.size() < MaxRequests) {
            m_requests.push_back(b);
            put(reply, b);
        } else {
            put(reply, proto::ErrorReply);
        }
        return false;
    case Phase::TestCode:
        if (scenario().tests.test(b)) {
            m_testCode = b;
            m_phase = Phase::TestValue;
            put(reply, b);
        } else {
            // The value byte that follows a refused test code is swallowed without a reply.
            m_phase = Phase::TestDiscard;
            put(reply, proto::ErrorReply);
        }
        return false;
    case Phase::TestValue:
        // Only the engine unit acts on a test; any other unit just echoes the value.
        if (m_module == ModuleEcu)
            m_engine.applyTest(m_testCode, b);
        m_phase = Phase::Command;
        put(reply, b);
        return false;
    case Phase::TestDiscard:
        m_phase = Phase::Command;
        return false;
    case Phase::Streaming:
        // A streaming unit only listens for the stop byte and for a selection.
        if (b == proto::ExitDiag) {
            endSession();
            m_phase = Phase::Command;
            put(reply, proto::ExitDiagAck);
            return true;
        }
        return select(b, reply);
    }
    return false;
}

void UnitLine::command(std::uint8_t b, QByteArray* reply) {
    // SelfDiagnostic followed by EndReq streams faults. If ReqPreff comes between them, the
    // pending report is cleared and EndReq streams registers, provided some were requested.
    if (b != proto::EndReq && b != proto::Wake)
        m_report = Report::None; // a report is started only by 0xF0 right after its command

    if (b == proto::Wake) {
        // Wake-up: the next byte chooses a unit.
        m_phase = Phase::Unselected;
        return;
    }
    if (select(b, reply))
        return;

    switch (b) {
    case proto::ReqPreff:
        m_phase = Phase::RegisterAddr;
        put(reply, proto::ReqPreffAck);
        return;
    case proto::ActivePreff:
        if (scenario().tests.none()) {
            put(reply, proto::ErrorReply); // a unit without active tests refuses the prefix
            return;
        }
        m_phase = Phase::TestCode;
        put(reply, proto::ActivePreffAck);
        return;
    case proto::StreamAll:
        if (m_module != ModuleAt) {
            put(reply, proto::ErrorReply);
            return;
        }
        m_streamAll = true;
        put(reply, replyByte(cmdStreamAll));
        return;
    case proto::EndReq:
        // A pending report takes precedence over requested registers.
        if (m_report == Report::Faults || m_report == Report::Ident) {
            m_streamKind = m_report == Report::Faults ? StreamKind::Faults : StreamKind::Ident;
            m_phase = Phase::Streaming;
        } else if (m_streamAll || !m_requests.empty()) {
            m_streamKind = StreamKind::Registers;
            m_phase = Phase::Streaming;
        } else {
            put(reply, proto::ErrorReply); // nothing was asked for
        }
        return;
    case proto::ExitDiag:
        endSession();
        put(reply, proto::ExitDiagAck);
        return;
    case proto::SelfDiagnostic:
        m_report = Report::Faults;
        put(reply, replyByte(cmdSelfDiagnostic));
        return;
    case proto::ClearErrors:
        // The following EndReq then streams the "normal operation" entry, because the list is now
        // empty.
        scenario().faults.clear();
        m_report = Report::Faults;
        put(reply, replyByte(cmdClearErrors));
        return;
    case proto::GetEcuNumber:
        if (scenario().ident.isEmpty()) {
            put(reply, proto::ErrorReply);
            return;
        }
        m_report = Report::Ident;
        put(reply, replyByte(cmdGetEcuNumber));
        return;
    default:
        put(reply, proto::ErrorReply);
        return;
    }
}

std::uint8_t UnitLine::registerByte(std::uint8_t addr) const {
    // Extra units have no model behind them, so every address they echo reads as zero.
    if (m_module >= ExtraBase)
        return 0x00;
    return m_module == ModuleEcu ? m_engine.registerByte(addr) : m_transmission.registerByte(addr);
}

QByteArray UnitLine::nextFrame(double elapsedMs) {
    // Both models move on by the same elapsed time before any byte is read. This happens even for
    // a fault or ident stream.
    m_engine.advance(elapsedMs);
    m_transmission.advance(elapsedMs);

    QByteArray data;
    switch (m_streamKind) {
    case StreamKind::Registers:
        // Registers are sent in stream-all catalogue order, or otherwise in the order requested,
        // with repeated addresses included.
        for (std::uint8_t a : m_streamAll ? m_allOrder[m_module - ModuleEcu] : m_requests)
            data.append(static_cast<char>(registerByte(a)));
        break;
    case StreamKind::Faults:
        if (scenario().faults.empty()) {
            data.append(static_cast<char>(0x55)); // "normal operation", no starts
            data.append(static_cast<char>(0x00));
        }
        for (const FaultEntry& f : scenario().faults) {
            data.append(static_cast<char>(f.code));
            data.append(static_cast<char>(f.starts));
        }
        break;
    case StreamKind::Ident:
        data = scenario().ident;
        break;
    }
    QByteArray frame;
    frame.reserve(data.size() + 2);
    frame.append(static_cast<char>(proto::FrameStart));
    // The length byte counts only the data bytes. For example, two faults give four data bytes,
    // which makes a six-byte frame.
    frame.append(static_cast<char>(data.size()));
    frame.append(data);
    return frame;
}

} // namespace unitsim
