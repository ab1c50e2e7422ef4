// The command exchanges. Each sends once and waits for its reply by looking at
// RxFlag / RxData between pauses. A look ends when its poll interval has passed or
// when bytes arrive, whichever comes first, so a reply is seen as soon as it is
// delivered; the wait as a whole keeps its length in time (tries x poll interval)
// and ends at that deadline however many looks it took. The per-look debug lines
// are written once per look.
#include "link/link_engine.h"

#include "protocol/file_text.h"
#include "protocol/formatters.h"
#include "protocol/registers.h"

namespace {

QString notRespondingLine(const QString& name) {
    return ZV_FILE_TEXT(QStringLiteral("ECU did not respond for: ")) + name +
           ZV_FILE_TEXT(QStringLiteral(". Communication closed."));
}

// The warning names the command as the protocol does; the line break is a carriage
// return, as the warning has always had.
QString notRespondingMessage(const QString& name) {
    return LinkEngine::tr("ECU did not respond for %1.\rCommunication closed.").arg(name);
}

// The poll interval of "Init", which is also the pause around wake-up and selection.
int wakePause() {
    return Command(cmdInit).pollInterval;
}

std::int64_t waitLength(const TMopaProtMng& row) {
    // The look counter is an unsigned byte: only the low byte of tries counts.
    return std::int64_t(row.tries & 0xFF) * row.pollInterval;
}

} // namespace

bool LinkEngine::WaitForMngRespond(int command, bool showMessage) {
    const TMopaProtMng& row = Command(command);
    bool result = false;

    if (collecting()) {
        log().add(ColouredLines::Navy, ZV_FILE_TEXT(QStringLiteral("Managed protocol")));
        log().add(QStringLiteral("Tx :") + BytesToHex(row.request) + QStringLiteral(" -> ") +
                  row.name);
    }
    armExchange(row.reply);

    const ByteString wake = oneByte(proto::Wake);
    if (command == cmdInit) {
        send(wake);
        fixedPause(wakePause());
        send(wake);
        fixedPause(wakePause());
        m_rxFlag = 1; // "Init" awaits no answer
    } else if (command >= cmdEcuSelect && command <= cmdAirconSelect) {
        send(wake);
        fixedPause(wakePause());
        send(wake);
        fixedPause(wakePause());
        send(row.request);
        fixedPause(wakePause());
    } else {
        send(row.request);
    }

    if (collecting())
        log().add(ZV_FILE_TEXT(QStringLiteral("--MNG Start waiting RxFlag! ->")));

    const std::int64_t deadline = pump().nowMs() + waitLength(row);
    while (m_rxFlag == 0 && !m_portLost && pump().nowMs() < deadline) {
        lookPause(row.pollInterval, deadline);
        if (collecting()) {
            log().add(ColouredLines::Navy, ZV_FILE_TEXT(QStringLiteral(
                                               "--MNG Waiting for RxFlag Event... Timeout! ->")) +
                                               timeText());
            log().add(QStringLiteral("--Buff! ->") + BytesToHex(m_rxData));
            log().add(QStringLiteral("--Flag! ->") + flagText());
        }
    }

    if (m_rxFlag == 1) {
        if (collecting()) {
            log().add(ColouredLines::Red,
                      ZV_FILE_TEXT(QStringLiteral("--MNG We get RxFlag! ->")) + timeText());
            log().add(QStringLiteral("--Buff! ->") + BytesToHex(m_rxData));
            log().add(QStringLiteral("--Flag! ->") + flagText());
        }
        m_rxFlag = 0;
        result = true;
    } else {
        m_linkState = ssLinkLost;
        reportSilent(row.name, showMessage);
    }
    return result;
}

ParamReply LinkEngine::WaitForParamRespond(int row) {
    const TMopaProtocol& reg = RegisterTable[row];

    if (collecting()) {
        log().add(ColouredLines::Green, ZV_FILE_TEXT(QStringLiteral("Parametr protocol")));
        log().add(QStringLiteral("Tx :") + BytesToHex(oneByte(reg.Addr)) + QStringLiteral(" - ") +
                  reg.Name);
    }
    armExchange(oneByte(reg.Addr)); // a supporting unit echoes the address
    send(oneByte(reg.Addr));

    const EchoOutcome echo = waitForEcho(Command(cmdReqPreff), reg.Name, QString());
    if (!echo.echoed && !echo.refused) {
        m_linkState = ssLinkLost;
        reportSilent(reg.Name, true);
        return ParamReply::Silent;
    }
    // An error reply wins even when the echo came in the same look.
    return echo.refused ? ParamReply::Refused : ParamReply::Echoed;
}

LinkEngine::EchoOutcome LinkEngine::waitForEcho(const TMopaProtMng& timing, const QString& name,
                                                const QString& refusedSuffix) {
    EchoOutcome outcome;
    const std::int64_t deadline = pump().nowMs() + waitLength(timing);
    while (m_rxFlag == 0 && !m_portLost && pump().nowMs() < deadline) {
        lookPause(timing.pollInterval, deadline);
        if (collecting()) {
            log().add(ColouredLines::Green,
                      ZV_FILE_TEXT(QStringLiteral("PAR Waiting for RxFlag Event... Timeout!")));
            log().add(QStringLiteral("Buff! ->") + BytesToHex(m_rxData));
            log().add(QStringLiteral("Flag! ->") + flagText());
        }
        const qsizetype at = m_rxData.indexOf(char(proto::ErrorReply));
        if (at >= 0) {
            m_posR = int(at) + 1;
            if (collecting()) {
                log().add(ColouredLines::Red, QStringLiteral("Error! -> ") + name + refusedSuffix);
                log().add(ZV_FILE_TEXT(QStringLiteral("Buff Len:")) +
                          FormatCount(double(m_rxData.size())) + QStringLiteral("PosR:") +
                          FormatCount(m_posR) + QStringLiteral(" ->") + BytesToHex(m_rxData));
            }
            outcome.refused = true;
            break;
        }
    }

    if (m_rxFlag == 1) {
        m_rxFlag = 0;
        outcome.echoed = true;
        if (collecting()) {
            log().add(ColouredLines::Red,
                      ZV_FILE_TEXT(QStringLiteral("PAR We get RxFlag! ->")) + timeText());
            log().add(QStringLiteral("Buff! ->") + BytesToHex(m_rxData));
            log().add(QStringLiteral("Flag! ->") + flagText());
            log().add(QStringLiteral("Parementr ") + name +
                      ZV_FILE_TEXT(QStringLiteral(" is ACTIVE")));
        }
    }
    return outcome;
}

void LinkEngine::reportSilent(const QString& name, bool showMessage) {
    if (collecting())
        log().add(ColouredLines::Red, notRespondingLine(name));
    if (showMessage)
        prompts().warning(notRespondingMessage(name));
}

bool LinkEngine::CUStopRequest() {
    bool result = true;
    if (port().isActive() && !m_portLost && m_linkState != ssIdle && m_linkState != ssLinkLost) {
        if (!WaitForMngRespond(cmdExitDiag, true)) {
            result = false;
            m_linkState = ssLinkLost;
        }
    }
    if (collecting())
        log().add(ZV_FILE_TEXT(QStringLiteral("CUStopRequest...")));
    return result;
}

// The scan's exchanges classify whatever the unit sends back within a look, so
// their looks keep the full poll interval: ending a look at the first byte would
// judge a reply of several bytes by its first chunk.
// The scan's byte is answered, refused (RxFlag: 0xFE seen) or met with silence.
void LinkEngine::armForRefusal() {
    armExchange(oneByte(proto::ErrorReply));
}

// Up to three looks of 100 ms, over as soon as anything arrived.
void LinkEngine::waitScanLooks() {
    for (int look = 1; m_rxFlag == 0 && m_rxData.isEmpty() && look <= 3 && !m_portLost; ++look) {
        pump().processPending();
        fixedPause(100);
    }
}

ScanReply LinkEngine::WaitForMngRespondS(std::uint8_t code) {
    ScanReply result = ScanReply::Refused;
    armForRefusal();
    send(oneByte(code));
    fixedPause(wakePause());

    waitScanLooks();

    if (m_rxFlag == 1) {
        m_rxFlag = 0;
        result = ScanReply::Refused;
    } else if (!m_rxData.isEmpty() && m_rxData != ByteString(2, '\0')) {
        if (code != proto::ExitDiag && code != proto::ReqPreff) {
            log().add(ColouredLines::Blue, ZV_FILE_TEXT(QStringLiteral("Tx (select level) -> ")) +
                                               BytesToHex(oneByte(code)));
            log().add(ColouredLines::Red, QStringLiteral("Rx <- ") + BytesToHex(m_rxData) +
                                              QStringLiteral(" - Active"));
        }
        result = ScanReply::Answered;
    } else {
        result = ScanReply::Silent;
    }
    return result;
}

ScanSample LinkEngine::WaitForParamRespondS(std::uint8_t reg) {
    ScanSample result = ScanSample::None;
    armForRefusal();
    send(oneByte(reg));

    waitScanLooks();

    if (m_rxFlag == 1) {
        m_rxFlag = 0;
        result = ScanSample::None;
    } else if (!m_rxData.isEmpty()) {
        log().add(ColouredLines::Red,
                  ZV_FILE_TEXT(QStringLiteral("Rx parametr: ")) + BytesToHex(m_rxData));
        fixedPause(wakePause());
        send(oneByte(proto::EndReq)); // the unit starts streaming this register
        armExchange(oneByte(proto::FrameStart));
        for (int look = 1; m_rxFlag == 0 && m_rxData.isEmpty() && look <= 30 && !m_portLost;
             ++look) {
            pump().processPending();
            fixedPause(100);
            if (m_linkState == ssIdle) // the user aborted the scan
                break;
        }
        fixedPause(100);
        pump().processPending();
        log().add(ZV_FILE_TEXT(QStringLiteral("Current value: ")) + BytesToHex(m_rxData));
        result = ScanSample::Sampled;
    }
    return result;
}
