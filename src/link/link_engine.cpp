#include "link/link_engine.h"

#include "protocol/formatters.h"

#include <algorithm>
#include <cstdlib>
#include <exception>

LinkEngine::LinkEngine(const Seams& seams) : m_s(seams) {
    for (int m = ModuleEcu; m <= ModuleAircon; ++m) {
        m_moduleState[m].ShortName = Module(m).ShortName;
        m_moduleState[m].LongName = Module(m).LongName;
    }
    // The log's collection switch follows the menu entry "Collect debug info".
    m_s.log->setCollecting(m_s.menu->isOn(MenuState::Collect_debug));
    QObject::connect(m_s.menu, &MenuState::changed, m_s.log,
                     [log = m_s.log](MenuState::Item item, bool on) {
                         if (item == MenuState::Collect_debug)
                             log->setCollecting(on);
                     });
    m_s.port->bind([this] { DurIveRadaDataAvailable(); }, [this] { DurIveRadaLinkLost(); });
}

LinkEngine::~LinkEngine() {
    // The port's thread must not hand bytes to an engine that is going.
    m_s.port->bind({}, {});
}

void LinkEngine::setView(LinkView* view) {
    m_s.view = view;
}
void LinkEngine::setConverters(Converters* converters) {
    m_s.converters = converters;
}
void LinkEngine::setIndicators(IndicatorHooks* hooks) {
    m_s.indicators = hooks;
}
void LinkEngine::setOscillo(OscilloHooks* hooks) {
    m_s.oscillo = hooks;
}
void LinkEngine::setFaults(FaultReader* reader) {
    m_s.faults = reader;
}

QString LinkEngine::timeText() const {
    return m_s.pump->wallClock().toString(QStringLiteral("HH:mm:ss"));
}

QString LinkEngine::flagText() const {
    return m_rxFlag ? QStringLiteral("True") : QStringLiteral("False");
}

// ---- receive path

void LinkEngine::DurIveRadaDataAvailable() {
    const ByteString chunk = port().readString();
    const std::int64_t ms = port().arrivalMs();
    // Only the new chunk is searched for the expected reply, never RxData.
    if (m_rxArmed == 1 && !m_expected.isEmpty() && chunk.contains(m_expected))
        m_rxFlag = 1;

    if (!chunk.isEmpty()) {
        // Forget the stamps of bytes that are no longer in RxData.
        const std::int64_t base = rxBase();
        while (!m_chunks.empty() && m_chunks.front().end <= base)
            m_chunks.pop_front();
        m_rxData.append(chunk);
        m_rxReceived += chunk.size();
        m_chunks.push_back({m_rxReceived, ms});
        m_quality.bytesArrived(ms, chunk.size());
        // A unit that streams while no exchange consumes its bytes (a stop that was
        // not obeyed, line noise) must not fill the memory: keep the newest bytes.
        if (m_rxData.size() > RxLimit)
            m_rxData.remove(0, m_rxData.size() - RxLimit);
    }
    pump().wake();
}

void LinkEngine::DurIveRadaLinkLost() {
    if (m_portLost)
        return;
    m_portLost = true;
    view().linkLost();
    // The device is gone: close it so that the next start-up opens it afresh.
    try {
        port().setActive(false);
    } catch (...) {
        // Closing a hung-up device can only fail in ways we cannot act on.
    }
    pump().wake();
}

std::int64_t LinkEngine::rxArrivalMs(qsizetype index) const {
    if (index < 0 || index >= m_rxData.size())
        return m_s.pump->nowMs();
    const std::int64_t abs = rxBase() + index;
    // The first chunk that ends after the byte holds it.
    auto it = std::upper_bound(m_chunks.begin(), m_chunks.end(), abs,
                               [](std::int64_t a, const Chunk& c) { return a < c.end; });
    if (it == m_chunks.end())
        return m_s.pump->nowMs();
    return it->ms;
}

void LinkEngine::armExchange(const ByteString& expected, ReplyWatch watch) {
    port().setDeliveryThreshold(0); // an exchange sees every byte as it comes
    m_rxData.clear();
    m_rxFlag = 0;
    m_rxArmed = std::uint8_t(watch);
    m_expected = expected;
}

void LinkEngine::dropRxFront(qsizetype count) {
    m_rxData.remove(0, std::clamp<qsizetype>(count, 0, m_rxData.size()));
}

std::int64_t LinkEngine::restartTimeLine(int module) {
    if (module < 0 || module >= ModuleSlots)
        return 0;
    const auto i = std::size_t(module);
    m_timeOffset[i] = 0;
    if (!streams(module)) {
        m_streamStart[i] = 0;
        return 0;
    }
    m_streamStart[i] = m_rxData.isEmpty() ? pump().nowMs() : rxArrivalMs(0);
    m_oscTime = 0;
    m_nextScrollMark = ScrollStep;
    return m_streamStart[i];
}

void LinkEngine::dropRxThrough(std::int64_t absEnd) {
    const std::int64_t n = std::clamp<std::int64_t>(absEnd - rxBase(), 0, m_rxData.size());
    m_rxData.remove(0, qsizetype(n));
}

std::int64_t LinkEngine::recordingTime(int module) const {
    if (module < 0 || module >= ModuleSlots)
        return 0;
    const auto i = std::size_t(module);
    return std::llabs(m_s.pump->nowMs() - m_streamStart[i]) + m_timeOffset[i];
}

void LinkEngine::abandonStream() {
    if (m_linkState != ssStreaming && m_linkState != ssStopping)
        return;
    try {
        CUStopRequest();
    } catch (...) {
        // The port may be gone; the link is left idle all the same.
    }
    m_linkState = ssIdle;
}

// ---- waiting

void LinkEngine::send(const ByteString& bytes) {
    // A pulled cable: the unit counts as silent, nothing can be sent.
    if (m_portLost)
        return;
    port().writeBytes(bytes);
}

void LinkEngine::fixedPause(int ms) {
    const std::int64_t end = pump().nowMs() + ms;
    for (std::int64_t now = pump().nowMs(); now < end && !m_portLost; now = pump().nowMs())
        pump().pause(int(end - now));
}

// One look: handle the pending events, then pause for the poll interval or until
// bytes arrive, never past the wait's deadline.
void LinkEngine::lookPause(int pollMs, std::int64_t deadline) {
    pump().processPending();
    const std::int64_t rest = deadline - pump().nowMs();
    if (rest > 0 && !m_portLost)
        pump().pause(int(std::min<std::int64_t>(pollMs, rest)));
}

// ---- commands

bool LinkEngine::runCommand(const std::function<void()>& command) {
    if (m_commandDepth > 0) {
        m_deferred.push_back(command);
        StopDiag(); // a stream ends at its next pass; other exchanges run to their end
        return false;
    }
    std::exception_ptr first;
    const auto runOne = [&](const std::function<void()>& fn) {
        ++m_commandDepth;
        try {
            fn();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
        --m_commandDepth;
    };
    runOne(command);
    while (!m_deferred.empty()) {
        const std::function<void()> next = std::move(m_deferred.front());
        m_deferred.pop_front();
        runOne(next);
    }
    if (first)
        std::rethrow_exception(first);
    return true;
}
