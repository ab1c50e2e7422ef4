// The register scan: every module selection code the line can carry and, for each
// code a unit answers, every register byte. What answers goes into the debug log,
// which is then saved for a human reader; nothing found changes the catalogue.
#include "link/link_engine.h"

#include "protocol/file_text.h"
#include "protocol/formatters.h"

#include <QDir>

#include <cmath>
#include <exception>
#include <stdexcept>

namespace {

constexpr int FirstCode = 0x01;
constexpr int LastCode = 0xFF;
constexpr int CodeCount = LastCode - FirstCode + 1;
constexpr int FirstRegisterByte = 0x01;
constexpr int LastRegisterByte = 0xFF;
constexpr int ProgressMax = 256; // the bar counts codes, then registers, up to here

// What the protocol's pauses and looks cost at least: two wake-up bytes of 300 ms,
// then the code with its 300 ms pause and one look of 100 ms; per register the
// prefix (300 ms, one look), the register byte (one look) and the exit (300 ms, one
// look). The looks end early here when the answer came during the pause.
constexpr int WakeMs = 300; // "Init"'s poll interval, the pause around wake-up
constexpr int ScanLookMs = 100;
constexpr int CodeMinMs = 2 * WakeMs + WakeMs + ScanLookMs;
constexpr int RegisterMinMs = (WakeMs + ScanLookMs) + ScanLookMs + (WakeMs + ScanLookMs);
// A code met with silence, the usual case: all three looks.
constexpr int CodeSilentMs = 2 * WakeMs + WakeMs + 3 * ScanLookMs;

QString hex2(int b) {
    return BytesToHex(ByteString(1, char(b)));
}

} // namespace

QString LinkEngine::ScanQuestion() {
    // At least: every code at its least. About: every register of an answering
    // module refused.
    const int atLeast = CodeCount * CodeMinMs / 60000;
    const int perModule = int(std::lround(CodeCount * RegisterMinMs / 60000.0));
    return tr("The scan tries every module and register code of the unit, including command "
              "bytes that can clear its stored fault codes, and takes at least %1 minutes, plus "
              "about %2 minutes for each module that answers. Continue?")
        .arg(atLeast)
        .arg(perModule);
}

bool LinkEngine::confirmScan() {
    return !port().isActive() || prompts().confirmSafe(ScanQuestion());
}

void LinkEngine::Scan_unknown_sensorsClick() {
    if (m_scan.running || m_linkState == ssStreaming || m_linkState == ssStopping ||
        m_linkState == ssBusy)
        return; // refused here; the main window defers it until that has returned
    if (confirmScan())
        Scan();
}

void LinkEngine::goIdle() {
    m_linkState = ssIdle;
    if (m_scan.running) {
        m_scan.aborted = true;
        pump().wake();
    }
}

bool LinkEngine::scanStopped() const {
    return m_scan.aborted || m_linkState == ssIdle || m_portLost || !m_s.port->isActive();
}

void LinkEngine::Scan() {
    if (m_scan.running)
        return;      // never a scan inside a scan's wait
    CUStopRequest(); // ends whatever exchange the unit is in
    view().showDetect();
    view().setDetectCaption(DetectCaption::Scanning);
    view().setDetectRange(0, ProgressMax);
    m_linkState = ssScanning;
    m_scan = ScanRun{};
    m_scan.running = true;
    m_scan.startMs = pump().nowMs();
    menu().set(MenuState::Scanning, true);

    std::exception_ptr failure;
    try {
        if (!port().isActive()) {
            prompts().warning(PortNotResponding());
        } else {
            scanModules();
            if (!port().isActive() || m_portLost)
                prompts().warning(PortNotResponding()); // the port went away meanwhile
        }
    } catch (...) {
        failure = std::current_exception();
    }

    // However the scan ended: the result file, the idle link, the previous module,
    // the detection window closed. What went wrong is reported after all that.
    QString path = m_scanResultPath;
    if (QDir::isRelativePath(path))
        path = QDir::current().absoluteFilePath(path);
    QString fileError;
    const bool saved = log().saveRtf(path, &fileError);

    m_linkState = ssIdle;
    m_scan.running = false;
    menu().set(MenuState::Scanning, false);
    view().setDetectTimes(-1, -1);
    if (port().isActive() && !m_portLost) {
        try {
            Set_Module(m_currentModule);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    view().closeDetect();
    m_linkState = ssIdle; // what closing the detection window does
    // Start-up shows the same window and never sets its caption.
    view().setDetectCaption(DetectCaption::Detecting);

    if (!saved)
        throw std::runtime_error(fileError.toStdString());
    if (failure)
        std::rethrow_exception(failure);
}

void LinkEngine::scanModules() {
    for (int code = FirstCode; code <= LastCode; ++code) {
        view().setDetectModule(hex2(code));
        if (scanStopped())
            return;
        showScanTimes(code, 0);
        const std::int64_t codeStart = pump().nowMs();
        m_rxData.clear();
        send(ByteString(1, char(proto::Wake)));
        fixedPause(WakeMs);
        send(ByteString(1, char(proto::Wake)));
        fixedPause(WakeMs);
        view().setDetectPosition(code);
        m_rxData.clear();
        const ScanReply answer = WaitForMngRespondS(std::uint8_t(code));
        m_scan.codeTimeMs += pump().nowMs() - codeStart;
        ++m_scan.codesDone;
        if (answer != ScanReply::Answered)
            continue; // nothing selected, nothing to stop
        scanRegisters(std::uint8_t(code));
        scanStopRequest();
    }
}

void LinkEngine::scanRegisters(std::uint8_t code) {
    log().add(ColouredLines::Green, ZV_FILE_TEXT(QStringLiteral("Scan module :")) + hex2(code) +
                                        ZV_FILE_TEXT(QStringLiteral(" for available sensors...")));
    m_scan.moduleStartMs = pump().nowMs();
    m_scan.registersDone = 0;
    for (int reg = FirstRegisterByte; reg <= LastRegisterByte && !scanStopped(); ++reg) {
        m_rxData.clear();
        view().setDetectPosition(reg);
        view().setDetectModule(hex2(code) + QStringLiteral(":") + hex2(reg));
        showScanTimes(code, reg);
        if (WaitForMngRespondS(proto::ReqPreff) != ScanReply::Answered)
            break;
        WaitForParamRespondS(std::uint8_t(reg));
        WaitForMngRespondS(proto::ExitDiag); // stops the stream; its answer does not matter
        ++m_scan.registersDone;
    }
}

// The stop request after an answering module, without the "did not respond"
// warning: a unit that keeps quiet here only ends its own turn. The scan's state
// stays scanning, or idle once the user asked to stop; like the stop request of an
// idle link, a stopped scan sends nothing here.
void LinkEngine::scanStopRequest() {
    if (scanStopped())
        return;
    WaitForMngRespond(cmdExitDiag, false);
    m_linkState = m_scan.aborted ? ssIdle : ssScanning;
    if (collecting())
        log().add(ZV_FILE_TEXT(QStringLiteral("CUStopRequest...")));
}

void LinkEngine::showScanTimes(int code, int reg) {
    const std::int64_t now = pump().nowMs();
    const std::int64_t perCode =
        m_scan.codesDone > 0 ? m_scan.codeTimeMs / m_scan.codesDone : CodeSilentMs;
    std::int64_t left = 0;
    if (reg == 0) {
        left = std::int64_t(LastCode - code + 1) * perCode;
    } else {
        const std::int64_t perRegister = m_scan.registersDone > 0
                                             ? (now - m_scan.moduleStartMs) / m_scan.registersDone
                                             : RegisterMinMs;
        left = std::int64_t(LastCode - code) * perCode +
               std::int64_t(LastRegisterByte - reg + 1) * perRegister;
    }
    view().setDetectTimes(now - m_scan.startMs, left);
}
