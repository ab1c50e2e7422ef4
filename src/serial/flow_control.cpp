/*
 * Keeps the flow-control properties and the flag word in step: each setter ignores an unchanged
 * value, stores the new one and rewrites only its own bit group through replaceGroup. replaceGroup
 * then hands the whole word to the device through Apply when the port is open.
 */
#include "serial/flow_control.h"

#include "serial/serial_port.h"

TFlowCtrl::TFlowCtrl(DOreDorIror* port) : m_port(port) {}

void TFlowCtrl::replaceGroup(std::uint32_t group, std::uint32_t bits) {
    // fBinary is forced back on at every rewrite. For example, from 0x1011, DTR handshake clears
    // 0x0030 and adds 0x0020, giving 0x1021.
    m_flags = (m_flags & ~group) | bits | fBinary;
    Apply();
}

void TFlowCtrl::Apply() {
    // With a null port, or one that is not Active(), only the stored word changes.
    if (m_port && m_port->Active())
        m_port->applyFlowFlags();
}

void TFlowCtrl::setRxDtrControl(TDtrControl v) {
    if (v == m_rxDtrControl)
        return;
    m_rxDtrControl = v;
    static constexpr std::uint32_t bits[] = {0, fDtrControlEnable, fDtrControlHandshake};
    // The table is indexed by the enum value, and any value above dtrHandshake takes the
    // dtrDisable entry so the index stays within the three entries.
    replaceGroup(fDtrControlMask, bits[v <= dtrHandshake ? v : dtrDisable]);
}

void TFlowCtrl::setRxRtsControl(TRtsControl v) {
    if (v == m_rxRtsControl)
        return;
    m_rxRtsControl = v;
    static constexpr std::uint32_t bits[] = {0, fRtsControlEnable, fRtsControlHandshake,
                                             fRtsControlToggle};
    // The same lookup as for DTR; a value above rtsToggle takes the rtsDisable entry.
    replaceGroup(fRtsControlMask, bits[v <= rtsToggle ? v : rtsDisable]);
}

void TFlowCtrl::setRxDsrSensivity(bool v) {
    if (v == m_rxDsrSensivity)
        return;
    m_rxDsrSensivity = v;
    replaceGroup(fDsrSensitivity, v ? fDsrSensitivity : 0);
}

void TFlowCtrl::setTxContinueXoff(bool v) {
    if (v == m_txContinueXoff)
        return;
    m_txContinueXoff = v;
    replaceGroup(fTXContinueOnXoff, v ? fTXContinueOnXoff : 0);
}

void TFlowCtrl::setTxCtsFlow(bool v) {
    if (v == m_txCtsFlow)
        return;
    m_txCtsFlow = v;
    replaceGroup(fOutxCtsFlow, v ? fOutxCtsFlow : 0);
}

void TFlowCtrl::setTxDsrFlow(bool v) {
    if (v == m_txDsrFlow)
        return;
    m_txDsrFlow = v;
    replaceGroup(fOutxDsrFlow, v ? fOutxDsrFlow : 0);
}

void TFlowCtrl::setXonXoff(bool v) {
    if (v == m_xonXoff)
        return;
    m_xonXoff = v;
    // fOutXInX spans two bits, 0x0300, which are always set and cleared together.
    replaceGroup(fOutXInX, v ? fOutXInX : 0);
}
