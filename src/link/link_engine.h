#pragma once

#include "link/link_quality.h"
#include "link/menu_state.h"
#include "link/seams.h"
#include "protocol/bytes.h"
#include "protocol/coloured_lines.h"
#include "protocol/commands.h"
#include "protocol/packet.h"

#include <QCoreApplication>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// What the link engine is doing. The numbers are compared across the program.
enum TLinkState : std::uint8_t {
    ssScanning = 0,
    ssStreaming = 2,
    ssStopping = 3,
    ssIdle = 4,
    ssBusy = 6,
    ssLinkLost = 8,
};

// What the register probe (WaitForParamRespond) heard; the numbers are its result.
enum class ParamReply : std::uint8_t {
    Refused = 0, // the unit sent the error reply 0xFE
    Echoed = 1,  // the unit echoed the register: it is supported
    Silent = 255,
};

// How the scan's command exchange (WaitForMngRespondS) classed the answer.
enum class ScanReply : std::uint8_t {
    Refused = 0,  // 0xFE
    Answered = 1, // anything else
    Silent = 2,   // nothing, or exactly 0x00 0x00
};

// What the scan's register exchange (WaitForParamRespondS) got.
enum class ScanSample : std::uint8_t {
    None = 0,    // refused or silent
    Sampled = 1, // the register answered and its stream was sampled
};

// Whether the data handler watches the incoming chunks for the expected reply.
enum class ReplyWatch : std::uint8_t {
    Off = 0, // streams and fault-code frames: replies are not watched
    On = 1,
};

// What start-up found out about one module: its names and whether it answered.
struct TModuleState {
    QString ShortName;
    QString LongName;
    std::uint8_t Present = 0;
};

// How the last stream ended. Anything but Stopped means the unit or the cable failed it
// (the state is back to ssIdle all the same); the active tests end their run on it, the
// logger turns it into its exit status.
enum class StreamEnd : std::uint8_t {
    None,           // no stream ran since start-up
    Stopped,        // asked to stop ("&Stop", a command, a timed phase) and the unit obeyed
    EmptyRequest,   // nothing selected to stream: it never began
    UnitSilent,     // no complete frame for the silence limit
    StopUnanswered, // the unit did not answer the stop request
    PortLost,       // the cable was pulled (the device hung up)
};

// What start-up keeps of the time lines. A reconnection after a pulled cable continues
// each module's recording where it was; every other start-up begins them at 0.
enum class TimeLines : std::uint8_t { Restart, Keep };

// The link engine: the receive path and the exchanges, start-up and detection,
// the stream request and the streaming loop, the active-test probe. It runs on
// the UI thread and waits only through the event pump. The main window publishes
// its operations as its own methods.
//
//     QtEventPump pump;                       // or VirtualPump in tests
//     SerialLinkPort port;                    // or FakeLinkPort
//     LinkEngine engine({&pump, &port, &prompts, &log, &menu, &view});
//     engine.setConverters(...); engine.setIndicators(...); engine.setOscillo(...);
//     engine.setFaults(...);
//     engine.Initial();
//
// Waiting: a look ends when its poll interval has passed or bytes arrive; every
// wait ends at its deadline in time (tries x poll interval, 5 s without a frame
// for the stream), however many looks it took. A pulled cable (DurIveRadaLinkLost)
// makes every wait end at once as if the unit were silent, until Initial opens
// the port again. The log's collection switch follows MenuState::Collect_debug.
//
// The receive state (RxData, RxFlag, RxArmed, PosR, the expected reply) is the
// engine's alone: armExchange() starts an exchange, everyone else reads it.
class LinkEngine {
    // The warnings and captions the engine hands to the windows are translated; its
    // debug log lines are not.
    Q_DECLARE_TR_FUNCTIONS(LinkEngine)

public:
    struct Seams {
        EventPump* pump = nullptr;  // required
        LinkPort* port = nullptr;   // required
        Prompts* prompts = nullptr; // required
        DebugLog* log = nullptr;    // required
        MenuState* menu = nullptr;  // required
        LinkView* view = nullptr;   // optional hooks below
        Converters* converters = nullptr;
        IndicatorHooks* indicators = nullptr;
        OscilloHooks* oscillo = nullptr;
        FaultReader* faults = nullptr;
    };

    explicit LinkEngine(const Seams& seams);
    ~LinkEngine();
    LinkEngine(const LinkEngine&) = delete;
    LinkEngine& operator=(const LinkEngine&) = delete;

    // Collaborators that are created after the engine (windows, converters).
    void setView(LinkView* view);
    void setConverters(Converters* converters);
    void setIndicators(IndicatorHooks* hooks);
    void setOscillo(OscilloHooks* hooks);
    void setFaults(FaultReader* reader);

    // ---- receive path and exchanges
    void DurIveRadaDataAvailable();
    // The port reported hang-up or an I/O error: the unit counts as silent at once.
    void DurIveRadaLinkLost();
    bool WaitForMngRespond(int command, bool showMessage);
    ParamReply WaitForParamRespond(int row);
    bool CUStopRequest();
    ScanReply WaitForMngRespondS(std::uint8_t code);
    ScanSample WaitForParamRespondS(std::uint8_t reg);

    // Starts an exchange: empties RxData, clears RxFlag, keeps the reply the data
    // handler looks for in each new chunk and whether it looks (RxArmed).
    void armExchange(const ByteString& expected, ReplyWatch watch = ReplyWatch::On);
    // Takes count bytes (a consumed frame) from RxData's front; their stamps go too.
    void dropRxFront(qsizetype count);
    // Empties RxData when a reading is over; the flags and the expected reply stay.
    void discardRx() { m_rxData.clear(); }

    // ---- the receive state, read-only
    const ByteString& RxData() const { return m_rxData; }
    std::uint8_t RxArmed() const { return m_rxArmed; }
    std::uint8_t RxFlag() const { return m_rxFlag; }
    int PosR() const { return m_posR; } // 1-based position in RxData, 0: not found
    const ByteString& expectedReply() const { return m_expected; }

    // ---- start-up and detection
    void Initial(TimeLines lines = TimeLines::Restart);
    bool Set_Module(int module);
    bool Diagnostics();

    // ---- streaming
    void Set_Packets();
    void StartClick();
    void StartDiag();
    void StopDiag();
    bool WaitForAnswerRespond();

    // ---- active-test probe
    void Diagnostics_ECUActive();

    // ---- commands that talk to the unit (menu entries, buttons)
    // Every wait handles events, so a command can be clicked while another one
    // waits on the link. It never runs nested in that wait: while a command runs,
    // runCommand asks a running stream to stop and keeps the new command until the
    // outermost one has returned, then runs it. Returns whether it ran at once.
    // What a deferred command throws reaches the caller of the outermost one.
    bool runCommand(const std::function<void()>& command);
    // A command is running (and may be waiting on the link).
    bool commandRunning() const { return m_commandDepth > 0; }
    // Commands waiting for the running one to return.
    qsizetype deferredCommands() const { return qsizetype(m_deferred.size()); }

    // ---- register scan
    // The whole scan: every module code, and every register of each code that
    // answers, logged whatever the collection switch says, the log saved as
    // Scan_Result.rtf, the previous module selected again. However it ends, the link
    // is idle and the detection window closed afterwards; a result file that could
    // not be written is thrown (with its name and the reason) only after that.
    void Scan();
    // The question asked before a scan while the port is open.
    static QString ScanQuestion();
    // "Com-port is not responding. ...": the warning when the port is closed.
    static QString PortNotResponding();
    // True when the scan may start: the port is closed (the scan then only says so)
    // or the user agreed to the question.
    bool confirmScan();
    // "Scan for unknown sensors" when nothing else runs: confirmScan, then Scan.
    void Scan_unknown_sensorsClick();
    bool scanRunning() const { return m_scan.running; }
    // Where the scan writes its result; relative names are taken in the current
    // directory at the time of writing.
    void setScanResultPath(const QString& path) { m_scanResultPath = path; }
    QString scanResultPath() const { return m_scanResultPath; }
    // Escape in the detection window, closing it, and Escape in the main window
    // during a scan: the link goes idle, which a running scan takes as its stop.
    void goIdle();

    // ---- the engine's state, read-only (the program's globals; only the engine writes them)
    TLinkState LinkState() const { return m_linkState; }
    const TModuleState& ModuleState(int module) const { return m_moduleState.at(module); }
    int CurrentModule() const { return m_currentModule; }
    int FirstRegister() const { return m_firstRegister; }
    int LastRegister() const { return m_lastRegister; }
    const TMopa_Packet& ModulePackets(int module) const { return m_modulePackets.at(module); }
    // Data bytes in a frame of the module's stream request; 0: nothing to stream.
    std::uint8_t CalcLength(int module) const { return m_calcLength.at(module); }
    // Monotonic ms (EventPump::nowMs) at which the module's current stream began;
    // 0 means "not set" (start-up, clear).
    std::int64_t StreamStart(int module) const { return m_streamStart.at(module); }
    // Where the module's next stream continues its time line (the last stream's end).
    std::int64_t TimeOffset(int module) const { return m_timeOffset.at(module); }
    // The X of every point of the frame being converted.
    std::int64_t OscTime() const { return m_oscTime; }
    // The stream loop scrolls the streaming module's time axis by ScrollStep ms
    // whenever OscTime passes this mark, which then grows by ScrollStep.
    static constexpr std::int64_t ScrollStep = 60000;
    std::int64_t NextScrollMark() const { return m_nextScrollMark; }
    // A converter met a value outside its register's limits in this frame (its debug
    // lines follow the frame's).
    bool OverMaxSeen() const { return m_overMaxSeen != 0; }
    void noteOverMax() { m_overMaxSeen = 1; }
    void clearOverMax() { m_overMaxSeen = 0; }

    // The active tests' requests, sent in front of the module's request by the next
    // stream; the override lasts exactly as long as that stream.
    const TMopa_Packet& ActivePacket() const { return m_activePacket; }
    void setActivePacket(const TMopa_Packet& packet) { m_activePacket = packet; }
    void clearActivePacket() { m_activePacket.clear(); }

    // How the last stream ended; streamFailed(): by the unit or the cable, not by a stop.
    StreamEnd lastStreamEnd() const { return m_streamEnd; }
    bool streamFailed() const {
        return m_streamEnd != StreamEnd::Stopped && m_streamEnd != StreamEnd::None;
    }

    // Where on its time line the module's recording is now: the X a point or a mark
    // taken at this moment of its stream gets.
    std::int64_t recordingTime(int module) const;

    // An exchange of the caller's own (the fault-code reading) runs: the link is busy
    // until the guard goes, then idle, however the exchange ended.
    class BusyGuard {
    public:
        explicit BusyGuard(LinkEngine& engine) : m_engine(engine) { m_engine.m_linkState = ssBusy; }
        ~BusyGuard() { m_engine.m_linkState = ssIdle; }
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        LinkEngine& m_engine;
    };
    BusyGuard busy() { return BusyGuard(*this); }

    // The module's recording was cleared: its time line starts again. While it
    // streams, the new start is the arrival of the oldest byte not yet taken, so no
    // later frame gets a time before it; the rest of the frame being converted goes
    // to 0 and the axis steps count from one minute again. Returns the new start
    // (0 when the module does not stream).
    std::int64_t restartTimeLine(int module);
    // A stream of the module runs (or is stopping).
    bool streams(int module) const {
        return module == m_currentModule &&
               (m_linkState == ssStreaming || m_linkState == ssStopping);
    }
    // The link's health while a unit streams (frames, bytes and rejections per second).
    const LinkQuality& quality() const { return m_quality; }
    // The running stream was started by "&Start" (a plain stream, not an active test).
    bool plainStream() const { return m_plainStream; }

    // A stream left behind by a caller that cannot let its loop end (closing, an
    // exception out of an active test): the unit is told to stop (its answer is not
    // needed) and the link is idle. Does nothing when no stream runs.
    void abandonStream();

    // Seams, for the collaborators that share the engine's state.
    EventPump& pump() const { return *m_s.pump; }
    LinkPort& port() const { return *m_s.port; }
    Prompts& prompts() const { return *m_s.prompts; }
    DebugLog& log() const { return *m_s.log; }
    MenuState& menu() const { return *m_s.menu; }
    bool collecting() const { return m_s.log->collecting(); }

    // ---- helpers for the collaborators that wait on the link themselves
    // RxData keeps at most this many bytes; older ones are dropped with their stamps.
    static constexpr qsizetype RxLimit = 64 * 1024;
    // Monotonic ms at which the byte RxData[index] (0-based) arrived; nowMs() for a
    // byte the data handler did not append.
    std::int64_t rxArrivalMs(qsizetype index) const;
    // A pause of exactly ms that keeps handling events (arrivals do not shorten it);
    // ends at once when the port was lost.
    void fixedPause(int ms);
    // The port hung up (cable pulled); cleared when start-up opens the port again.
    bool portLost() const { return m_portLost; }
    // The time of day for log lines ("HH:mm:ss").
    QString timeText() const;

private:
    LinkView& view() const { return m_s.view ? *m_s.view : m_noView; }
    IndicatorHooks& indicators() const { return m_s.indicators ? *m_s.indicators : m_noIndicators; }
    OscilloHooks& oscillo() const { return m_s.oscillo ? *m_s.oscillo : m_noOscillo; }
    void send(const ByteString& bytes);
    void lookPause(int pollMs, std::int64_t deadline);
    QString flagText() const;
    // The wait for a unit's echo of a register or test byte, armed and sent by the
    // caller: looks for the echo (RxFlag) and for an error reply in RxData, with the
    // per-look and outcome debug lines the two probes share.
    struct EchoOutcome {
        bool echoed = false;
        bool refused = false;
    };
    EchoOutcome waitForEcho(const TMopaProtMng& timing, const QString& name,
                            const QString& refusedSuffix);
    // "did not respond" for an exchange that went unanswered: the red debug line and,
    // when asked, the warning.
    void reportSilent(const QString& name, bool showMessage);
    // Arming and looking of the scan's two exchanges.
    void armForRefusal();
    void waitScanLooks();
    qsizetype rxBase() const { return qsizetype(m_rxReceived - m_rxData.size()); }
    void dropRxThrough(std::int64_t absEnd);
    // The scan's loops and bookkeeping.
    void scanModules();
    void scanRegisters(std::uint8_t code);
    void scanStopRequest();
    bool scanStopped() const;
    void showScanTimes(int code, int reg);
    void convertFrame(int module, const ByteString& frame, const std::vector<int>& rows, int& pos);
    void finalPass(int module);

    friend struct LinkEngineTestAccess; // tests set up states the engine would reach itself

    Seams m_s;
    mutable LinkView m_noView;
    mutable IndicatorHooks m_noIndicators;
    mutable OscilloHooks m_noOscillo;

    // The engine's state (see the accessors).
    TLinkState m_linkState = ssScanning;
    std::array<TModuleState, ModuleSlots> m_moduleState{};
    int m_currentModule = ModuleEcu;
    int m_firstRegister = 1;
    int m_lastRegister = 48;
    std::array<TMopa_Packet, ModuleSlots> m_modulePackets{};
    std::array<std::uint8_t, ModuleSlots> m_calcLength{};
    std::array<std::int64_t, ModuleSlots> m_streamStart{};
    std::array<std::int64_t, ModuleSlots> m_timeOffset{};
    TMopa_Packet m_activePacket;
    std::int64_t m_oscTime = 0;
    std::int64_t m_nextScrollMark = ScrollStep;
    std::uint8_t m_overMaxSeen = 0;
    StreamEnd m_streamEnd = StreamEnd::None;

    // The receive state. Written by the data handler (RxData, RxFlag) and by the
    // exchanges; nothing outside the engine writes it.
    ByteString m_rxData;
    std::uint8_t m_rxArmed = 0;
    std::uint8_t m_rxFlag = 0;
    int m_posR = 0;
    ByteString m_expected; // the reply the armed data handler looks for

    // Receive bookkeeping. RxData is always the tail of everything received (it is
    // only emptied or cut at its front), so a byte is named by its index in that
    // whole stream: RxData[i] is byte rxBase() + i.
    struct Chunk {
        std::int64_t end; // index after the chunk's last byte in the whole stream
        std::int64_t ms;  // arrival
    };
    std::int64_t m_rxReceived = 0;
    std::deque<Chunk> m_chunks;
    bool m_portLost = false;
    LinkQuality m_quality;
    bool m_plainStream = false;

    int m_commandDepth = 0;
    std::deque<std::function<void()>> m_deferred;

    // The running scan. Its stop request survives a stop exchange that goes
    // unanswered meanwhile (which leaves ssLinkLost in place of ssIdle).
    struct ScanRun {
        bool running = false;
        bool aborted = false;
        std::int64_t startMs = 0;
        std::int64_t codeTimeMs = 0; // spent on module codes, register loops excluded
        int codesDone = 0;
        std::int64_t moduleStartMs = 0; // register loop of the answering code
        int registersDone = 0;
    };
    ScanRun m_scan;
    QString m_scanResultPath = QStringLiteral("Scan_Result.rtf");
};
