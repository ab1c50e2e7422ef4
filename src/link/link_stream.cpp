// The stream request and the streaming loop: the program's main loop while the
// user watches live data.
#include "link/frame_layout.h"
#include "link/link_engine.h"

#include "protocol/formatters.h"
#include "protocol/registers.h"

#include <QScopeGuard>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int StreamPoll = 20; // ms between looks for a frame
constexpr std::int64_t StreamSilence =
    250 * 20; // no complete frame for this long: the unit is gone

} // namespace

void LinkEngine::Set_Packets() {
    const int m = CurrentModule;
    if (collecting())
        log().add(QStringLiteral("SET PACKETS."));
    TMopa_Packet& packet = ModulePackets[m];
    packet.clear();
    if (m == ModuleAt) {
        // The AT streams every supported register on one request byte; the frame
        // length stays as detection counted it.
        packet.Request += char(proto::StreamAll);
        packet.Response += char(proto::StreamAll);
    } else {
        CalcLength[m] = 0;
        const int last = std::min(LastRegister, RegisterCount);
        for (int r = std::max(FirstRegister, 1); r <= last; ++r) {
            const TMopaProtocol& reg = RegisterTable[r];
            if (!reg.Selected || reg.isBit())
                continue;
            ++CalcLength[m];
            packet.Request += char(proto::ReqPreff);
            packet.Request += char(reg.Addr);
            packet.Response += char(proto::ReqPreffAck);
            packet.Response += char(reg.Addr);
        }
    }
    if (collecting()) {
        log().add(QStringLiteral("Packets done."));
        log().add(QStringLiteral("Packet request: ") + BytesToHex(packet.Request));
        log().add(QStringLiteral("Packet respond: ") + BytesToHex(packet.Response));
    }
}

void LinkEngine::StartClick() {
    ActivePacket.clear();
    if (menu().startEntry() != MenuState::StartEntry::Start) {
        StopDiag();
        return;
    }
    m_plainStream = true;
    try {
        StartDiag();
    } catch (...) {
        m_plainStream = false;
        throw;
    }
    m_plainStream = false;
    const int m = CurrentModule;
    oscillo().setEndOsc(m, 0xFF0000, TimeOffset[m]);
    oscillo().autosave(m, QStringLiteral("Reading Sensors"));
}

void LinkEngine::StartDiag() {
    // A scan that was asked to stop is idle but still finishing: no stream inside it.
    if (LinkState == ssStreaming || m_scan.running)
        return;
    if (CalcLength[CurrentModule] == 0) {
        prompts().warning(QStringLiteral("ECU request is empty. Exit."));
        return;
    }
    menu().setStartEntry(MenuState::StartEntry::Stop);
    if (collecting())
        log().add(QStringLiteral("Execute AnswerRespond"));
    LinkState = ssStreaming;
    bool ok = false;
    StreamFailed = false;
    try {
        ok = WaitForAnswerRespond();
    } catch (...) {
        menu().setStartEntry(MenuState::StartEntry::Start);
        throw;
    }
    if (!ok) {
        // A pulled cable is watched for while the message is up: it must not wait for OK.
        const QString text = QStringLiteral("ECU closed communication unexpectedly.");
        if (m_portLost)
            prompts().notify(text);
        else
            prompts().warning(text);
    }
    menu().setStartEntry(MenuState::StartEntry::Start);
}

void LinkEngine::StopDiag() {
    // Runs nested inside the loop's event handling; the loop sees the new state
    // at the end of its pass, which the wake-up brings forward to now.
    if (LinkState != ssStreaming)
        return;
    LinkState = ssStopping;
    menu().setStartEntry(MenuState::StartEntry::Start);
    pump().wake();
}

bool LinkEngine::WaitForAnswerRespond() {
    const int m = CurrentModule;
    bool result = true;
    // The frame is what the unit was asked for: its length and the row of each data
    // byte are fixed for the whole stream. A selection changed meanwhile (events run
    // between registers) then changes which rows are converted, never how many bytes
    // a frame is read with.
    const int dataLength = CalcLength[m];
    const int frameSize = dataLength + 2;
    const std::vector<int> rows = FrameRows(m);

    armExchange(m_expected, ReplyWatch::Off); // replies are not watched during the stream
    try {
        send(ActivePacket.Request + ModulePackets[m].Request);
    } catch (...) {
        LinkState = ssIdle;
        throw;
    }
    if (collecting()) {
        log().add(ColouredLines::Navy,
                  QStringLiteral("Calc Length packet -> ") + FormatCount(CalcLength[m]));
        log().add(QStringLiteral("Packet request: ") + BytesToHex(ModulePackets[m].Request));
        log().add(QStringLiteral("Packet respond: ") + BytesToHex(ModulePackets[m].Response));
        log().add(QStringLiteral("Active Packet request: ") + BytesToHex(ActivePacket.Request));
        log().add(QStringLiteral("Active Packet respond: ") + BytesToHex(ActivePacket.Response));
    }
    fixedPause(270);
    if (collecting())
        log().add(QStringLiteral("Buff after packet put: ") + BytesToHex(m_rxData));
    m_rxData.clear();
    try {
        send(oneByte(proto::EndReq));
    } catch (...) {
        LinkState = ssIdle;
        throw;
    }
    if (collecting())
        log().add(QStringLiteral("Tx :") + BytesToHex(oneByte(proto::EndReq)));

    StreamStart[m] = pump().nowMs();
    NextScrollMark = ScrollStep;
    m_quality.streamStarted(StreamStart[m]);
    // The echo of the request may still sit in front of the first frame: not line noise.
    const ByteString echo = ActivePacket.Response + ModulePackets[m].Response;
    bool firstFrame = true;
    std::int64_t garbageCountedAt = -1;
    bool afterReject = false;
    oscillo().streamStarted(m, TimeOffset[m]);
    // OscTime is shared by both modules: only a time taken in this stream may
    // become this module's offset.
    bool timed = false;
    std::int64_t lastProgress = pump().nowMs();
    // Silence ends only a stream that is still wanted: one asked to stop while the
    // loop was held up (a modal dialog opened under it) just ends.
    const auto silent = [&] {
        return LinkState == ssStreaming &&
               (m_portLost || pump().nowMs() - lastProgress >= StreamSilence);
    };
    // A look: 20 ms or until the bytes the frame still needs have arrived, never past
    // the silence limit. The port hands them over together: one wake-up a frame.
    const auto look = [&](qsizetype need) {
        const std::int64_t rest = lastProgress + StreamSilence - pump().nowMs();
        if (rest > 0 && !m_portLost) {
            port().setDeliveryThreshold(int(std::clamp<qsizetype>(need, 1, frameSize)));
            pump().pause(int(std::min<std::int64_t>(StreamPoll, rest)));
        }
    };
    // However the loop ends, the bytes after it come as they arrive.
    const auto everyByte = qScopeGuard([this] { port().setDeliveryThreshold(0); });

    do {
        pump().processPending();
        if (collecting())
            view().setBufferStatus(int(m_rxData.size()));
        const qsizetype start = m_rxData.indexOf(char(proto::FrameStart));
        m_posR = int(start) + 1;
        if (start < 0) {
            look(frameSize); // the next frame, whole
            if (silent()) {
                LinkState = ssStopping;
                result = false;
                if (collecting())
                    log().add(QStringLiteral("Buff is empty. Buff: ") +
                              FormatCount(double(m_rxData.size())));
            }
            continue;
        }
        if (collecting()) {
            const int lengthByte = start + 1 < m_rxData.size() ? byteAt(m_rxData, start + 1) : 0;
            log().add(QStringLiteral("Get Packet Length... -> ") + FormatCount(lengthByte));
            log().add(QStringLiteral("Buff: ") + BytesToHex(m_rxData));
        }
        if (start > 0 && rxBase() + start != garbageCountedAt) {
            // Bytes that belong to no frame: counted once; they go with the frame. The
            // rest of a rejected frame and the request's echo are not counted again.
            garbageCountedAt = rxBase() + start;
            if (!afterReject && !(firstFrame && echo.endsWith(m_rxData.left(start))))
                m_quality.frameRejected(rxArrivalMs(start), LinkQuality::Reject::GarbageBefore);
        }
        afterReject = false;
        if (start + 1 < m_rxData.size() && byteAt(m_rxData, start + 1) != dataLength) {
            // The length byte names another frame than the one asked for: a frame start
            // found inside data (a lost byte moved the search there) or a damaged frame.
            // Its bytes would land on the wrong registers; the search goes on after it.
            m_quality.frameRejected(rxArrivalMs(start + 1), LinkQuality::Reject::BadLength);
            if (collecting())
                log().add(ColouredLines::Red, QStringLiteral("Frame length rejected: ") +
                                                  BytesToHex(m_rxData.mid(start, 2)));
            dropRxThrough(rxBase() + start + 1);
            afterReject = true;
            continue;
        }
        if (m_rxData.size() < start + frameSize) {
            pump().processPending();
            look(start + frameSize - m_rxData.size());
            if (silent()) {
                LinkState = ssStopping;
                result = false;
                if (collecting())
                    log().add(QStringLiteral("Buff too small. Buff: ") +
                              FormatCount(double(m_rxData.size())));
            }
            continue;
        }

        // A complete frame. Its bytes are copied out: the events handled between its
        // registers may run another exchange that empties RxData.
        lastProgress = pump().nowMs();
        firstFrame = false;
        const std::int64_t frameEnd = rxBase() + start + frameSize;
        const std::int64_t arrived = rxArrivalMs(start + frameSize - 1);
        const ByteString frame = m_rxData.mid(start, frameSize);
        const ByteString extracted = m_rxData.left(start + frameSize);
        if (menu().isOn(MenuState::Collect_oscillo)) {
            OscTime = std::llabs(arrived - StreamStart[m]) + TimeOffset[m];
            timed = true;
            if (NextScrollMark < OscTime) {
                NextScrollMark += ScrollStep;
                oscillo().scrollTime(m, ScrollStep);
            }
        }
        m_quality.frameAccepted(arrived);
        int pos = int(start) + 1 + 2;
        m_posR = pos;
        if (collecting())
            log().add(ColouredLines::Purple,
                      QStringLiteral("Buff before: ") + BytesToHex(m_rxData));
        convertFrame(m, frame, rows, pos);
        oscillo().frameRecorded(m);
        if (menu().isOn(MenuState::Show_oscillogram))
            oscillo().repaint(m);
        pump().processPending();
        if (collecting() || OverMaxSeen) {
            log().add(ColouredLines::Green,
                      QStringLiteral("Packet extracted: ") + BytesToHex(extracted));
            log().add(QStringLiteral("Packet position: ") + FormatCount(pos));
            OverMaxSeen = 0;
        }
        dropRxThrough(frameEnd);
        if (collecting())
            log().add(QStringLiteral("Buff left: ") + FormatCount(double(m_rxData.size())));
    } while (LinkState == ssStreaming);

    port().setDeliveryThreshold(0);
    m_quality.streamEnded(pump().nowMs());
    const bool stopAnswered = CUStopRequest();
    StreamFailed = !result || !stopAnswered || m_portLost;
    if (menu().isOn(MenuState::Collect_oscillo)) {
        OscTime = std::llabs(pump().nowMs() - StreamStart[m]) + TimeOffset[m];
        timed = true;
    }
    if (timed)
        TimeOffset[m] = OscTime; // the next stream of the module continues from here
    finalPass(m);
    oscillo().frameRecorded(m);
    pump().processPending();
    if (collecting())
        log().add(QStringLiteral("Thread terminated."));
    m_rxData.clear();
    LinkState = ssIdle;
    return result;
}

void LinkEngine::convertFrame(int module, const ByteString& frame, const std::vector<int>& rows,
                              int& pos) {
    Q_UNUSED(module);
    const bool packed = menu().isOn(MenuState::Packed_record);
    const qsizetype data = frame.size() - 2;
    for (qsizetype i = 0; i < data; ++i) {
        const std::uint8_t b = byteAt(frame, 2 + i);
        int shown = 0; // the row the debug lines name
        if (i < qsizetype(rows.size())) {
            const int r = rows[size_t(i)];
            TMopaProtocol& reg = RegisterTable[r];
            shown = r;
            if (reg.Selected) {
                if (packed && b == reg.Raw) {
                    // Unchanged: no point; a group's bits are passed over with it.
                    if (reg.isGroup())
                        shown = std::min(r + reg.Min, RegisterCount);
                } else {
                    reg.Raw = b;
                    int row = r;
                    if (m_s.converters)
                        m_s.converters->convert(row, menu().isOn(MenuState::Show_i),
                                                menu().isOn(MenuState::Collect_oscillo));
                    shown = std::clamp(row, 1, RegisterCount);
                }
            }
        }
        if (collecting() && shown > 0) {
            log().add(QStringLiteral("-- i ->") + FormatCount(shown));
            log().add(QStringLiteral("-- Received ->") + FormatCount(RegisterTable[shown].Raw));
        }
        ++pos;
        m_posR = pos;
        pump().processPending();
    }
}

// One more conversion of every selected row closes each series at the stream's
// end time. The walk covers the stream's own module, even if another one was
// selected while it ran.
void LinkEngine::finalPass(int module) {
    if (!m_s.converters)
        return;
    const RegisterRangeT range = RegisterRange(module);
    const int last = std::min(range.last, RegisterCount);
    for (int r = std::max(range.first, 1); r <= last; ++r) {
        if (!RegisterTable[r].Selected)
            continue;
        int row = r;
        m_s.converters->convert(row, menu().isOn(MenuState::Show_i),
                                menu().isOn(MenuState::Collect_oscillo));
        if (row > r && row <= last) // a group leaves the index on its last bit
            r = row;
    }
}
