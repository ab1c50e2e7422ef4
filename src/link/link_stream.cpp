// The stream request and the streaming loop: the program's main loop while the
// user watches live data.
#include "link/frame_layout.h"
#include "link/link_engine.h"

#include "protocol/file_text.h"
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
    const int m = m_currentModule;
    if (collecting())
        log().add(ZV_FILE_TEXT(QStringLiteral("SET PACKETS.")));
    TMopa_Packet& packet = m_modulePackets[m];
    packet.clear();
    if (m == ModuleAt) {
        // The AT streams every supported register on one request byte; the frame
        // length stays as detection counted it.
        packet.Request += char(proto::StreamAll);
        packet.Response += char(proto::StreamAll);
    } else {
        m_calcLength[m] = 0;
        const int last = std::min(m_lastRegister, RegisterCount);
        for (int r = std::max(m_firstRegister, 1); r <= last; ++r) {
            const TMopaProtocol& reg = RegisterTable[r];
            if (!reg.Selected || reg.isBit())
                continue;
            ++m_calcLength[m];
            packet.Request += char(proto::ReqPreff);
            packet.Request += char(reg.Addr);
            packet.Response += char(proto::ReqPreffAck);
            packet.Response += char(reg.Addr);
        }
    }
    if (collecting()) {
        log().add(ZV_FILE_TEXT(QStringLiteral("Packets done.")));
        log().add(ZV_FILE_TEXT(QStringLiteral("Packet request: ")) + BytesToHex(packet.Request));
        log().add(ZV_FILE_TEXT(QStringLiteral("Packet respond: ")) + BytesToHex(packet.Response));
    }
}

void LinkEngine::StartClick() {
    m_activePacket.clear();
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
    const int m = m_currentModule;
    oscillo().setEndOsc(m, 0xFF0000, m_timeOffset[m]);
    oscillo().autosave(m, ZV_FILE_TEXT(QStringLiteral("Reading Sensors")));
}

void LinkEngine::StartDiag() {
    // A scan that was asked to stop is idle but still finishing: no stream inside it.
    if (m_linkState == ssStreaming || m_scan.running)
        return;
    if (m_calcLength[m_currentModule] == 0) {
        m_streamEnd = StreamEnd::EmptyRequest;
        prompts().warning(tr("ECU request is empty. Exit."));
        return;
    }
    menu().setStartEntry(MenuState::StartEntry::Stop);
    if (collecting())
        log().add(ZV_FILE_TEXT(QStringLiteral("Execute AnswerRespond")));
    m_linkState = ssStreaming;
    bool ok = false;
    m_streamEnd = StreamEnd::Stopped;
    try {
        ok = WaitForAnswerRespond();
    } catch (...) {
        menu().setStartEntry(MenuState::StartEntry::Start);
        throw;
    }
    if (!ok) {
        // A pulled cable is watched for while the message is up: it must not wait for OK.
        const QString text = tr("ECU closed communication unexpectedly.");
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
    if (m_linkState != ssStreaming)
        return;
    m_linkState = ssStopping;
    menu().setStartEntry(MenuState::StartEntry::Start);
    pump().wake();
}

bool LinkEngine::WaitForAnswerRespond() {
    const int m = m_currentModule;
    bool result = true;
    // The frame is what the unit was asked for: its length and the row of each data
    // byte are fixed for the whole stream. A selection changed meanwhile (events run
    // between registers) then changes which rows are converted, never how many bytes
    // a frame is read with.
    const int dataLength = m_calcLength[m];
    const int frameSize = dataLength + 2;
    const std::vector<int> rows = FrameRows(m);

    armExchange(m_expected, ReplyWatch::Off); // replies are not watched during the stream
    try {
        send(m_activePacket.Request + m_modulePackets[m].Request);
    } catch (...) {
        m_linkState = ssIdle;
        throw;
    }
    if (collecting()) {
        log().add(ColouredLines::Navy, ZV_FILE_TEXT(QStringLiteral("Calc Length packet -> ")) +
                                           FormatCount(m_calcLength[m]));
        log().add(ZV_FILE_TEXT(QStringLiteral("Packet request: ")) +
                  BytesToHex(m_modulePackets[m].Request));
        log().add(ZV_FILE_TEXT(QStringLiteral("Packet respond: ")) +
                  BytesToHex(m_modulePackets[m].Response));
        log().add(ZV_FILE_TEXT(QStringLiteral("Active Packet request: ")) +
                  BytesToHex(m_activePacket.Request));
        log().add(ZV_FILE_TEXT(QStringLiteral("Active Packet respond: ")) +
                  BytesToHex(m_activePacket.Response));
    }
    fixedPause(270);
    if (collecting())
        log().add(ZV_FILE_TEXT(QStringLiteral("Buff after packet put: ")) + BytesToHex(m_rxData));
    m_rxData.clear();
    try {
        send(oneByte(proto::EndReq));
    } catch (...) {
        m_linkState = ssIdle;
        throw;
    }
    if (collecting())
        log().add(QStringLiteral("Tx :") + BytesToHex(oneByte(proto::EndReq)));

    m_streamStart[m] = pump().nowMs();
    m_nextScrollMark = ScrollStep;
    m_quality.streamStarted(m_streamStart[m]);
    // The echo of the request may still sit in front of the first frame: not line noise.
    const ByteString echo = m_activePacket.Response + m_modulePackets[m].Response;
    bool firstFrame = true;
    std::int64_t garbageCountedAt = -1;
    bool afterReject = false;
    oscillo().streamStarted(m, m_timeOffset[m]);
    // m_oscTime is shared by both modules: only a time taken in this stream may
    // become this module's offset.
    bool timed = false;
    std::int64_t lastProgress = pump().nowMs();
    // Silence ends only a stream that is still wanted: one asked to stop while the
    // loop was held up (a modal dialog opened under it) just ends.
    const auto silent = [&] {
        return m_linkState == ssStreaming &&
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
        oscillo().streamTick(m);
        if (collecting())
            view().setBufferStatus(int(m_rxData.size()));
        const qsizetype start = m_rxData.indexOf(char(proto::FrameStart));
        m_posR = int(start) + 1;
        if (start < 0) {
            look(frameSize); // the next frame, whole
            if (silent()) {
                m_linkState = ssStopping;
                result = false;
                if (collecting())
                    log().add(ZV_FILE_TEXT(QStringLiteral("Buff is empty. Buff: ")) +
                              FormatCount(double(m_rxData.size())));
            }
            continue;
        }
        if (collecting()) {
            const int lengthByte = start + 1 < m_rxData.size() ? byteAt(m_rxData, start + 1) : 0;
            log().add(ZV_FILE_TEXT(QStringLiteral("Get Packet Length... -> ")) +
                      FormatCount(lengthByte));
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
                log().add(ColouredLines::Red,
                          ZV_FILE_TEXT(QStringLiteral("Frame length rejected: ")) +
                              BytesToHex(m_rxData.mid(start, 2)));
            dropRxThrough(rxBase() + start + 1);
            afterReject = true;
            continue;
        }
        if (m_rxData.size() < start + frameSize) {
            pump().processPending();
            look(start + frameSize - m_rxData.size());
            if (silent()) {
                m_linkState = ssStopping;
                result = false;
                if (collecting())
                    log().add(ZV_FILE_TEXT(QStringLiteral("Buff too small. Buff: ")) +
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
            const std::int64_t previousX = m_oscTime;
            m_oscTime = std::llabs(arrived - m_streamStart[m]) + m_timeOffset[m];
            if (timed)
                oscillo().frameArrives(m, previousX, m_oscTime);
            timed = true;
            if (m_nextScrollMark < m_oscTime) {
                m_nextScrollMark += ScrollStep;
                oscillo().scrollTime(m, ScrollStep);
            }
        }
        m_quality.frameAccepted(arrived);
        int pos = int(start) + 1 + 2;
        m_posR = pos;
        if (collecting())
            log().add(ColouredLines::Purple,
                      ZV_FILE_TEXT(QStringLiteral("Buff before: ")) + BytesToHex(m_rxData));
        convertFrame(m, frame, rows, pos);
        oscillo().frameDone(m);
        if (menu().isOn(MenuState::Show_oscillogram))
            oscillo().repaint(m);
        pump().processPending();
        if (collecting() || m_overMaxSeen) {
            log().add(ColouredLines::Green,
                      ZV_FILE_TEXT(QStringLiteral("Packet extracted: ")) + BytesToHex(extracted));
            log().add(ZV_FILE_TEXT(QStringLiteral("Packet position: ")) + FormatCount(pos));
            m_overMaxSeen = 0;
        }
        dropRxThrough(frameEnd);
        if (collecting())
            log().add(ZV_FILE_TEXT(QStringLiteral("Buff left: ")) +
                      FormatCount(double(m_rxData.size())));
    } while (m_linkState == ssStreaming);

    port().setDeliveryThreshold(0);
    m_quality.streamEnded(pump().nowMs());
    const bool stopAnswered = CUStopRequest();
    if (m_portLost)
        m_streamEnd = StreamEnd::PortLost;
    else if (!result)
        m_streamEnd = StreamEnd::UnitSilent;
    else if (!stopAnswered)
        m_streamEnd = StreamEnd::StopUnanswered;
    else
        m_streamEnd = StreamEnd::Stopped;
    // The closing points, the end mark and the next stream's offset stand at the last
    // frame's time: no point is drawn (or exported) where no frame came.
    if (timed)
        m_timeOffset[m] = m_oscTime; // the next stream of the module continues from here
    else
        m_oscTime = m_timeOffset[m]; // no frame came: the stream's own start, not another's
    finalPass(m);
    oscillo().frameDone(m);
    pump().processPending();
    if (collecting())
        log().add(ZV_FILE_TEXT(QStringLiteral("Thread terminated.")));
    m_rxData.clear();
    m_linkState = ssIdle;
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
                if (packed && b == reg.Raw && reg.Averaging) {
                    // Unchanged, but a power balance averages this row: every frame
                    // counts there, whatever is recorded (no point, nothing shown).
                    int row = r;
                    if (m_s.converters)
                        m_s.converters->convert(row, false, false);
                    shown = std::clamp(row, 1, RegisterCount);
                } else if (packed && b == reg.Raw) {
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
