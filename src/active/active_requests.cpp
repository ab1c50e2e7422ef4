/*
 * Builds the active test packets from rows of the active test table. Each appended test adds three
 * bytes to the request and the matching three bytes of echo to the expected response, so the two
 * grow in step. A packet holding two tests carries six bytes of each.
 */
#include "active/active_requests.h"

#include "protocol/active_tests.h"
#include "protocol/commands.h"

namespace active {

namespace {

// The test's code is the first character of the row's Code string. at() throws std::out_of_range
// when that string is empty.
std::uint8_t codeOf(int row) {
    return static_cast<std::uint8_t>(ActiveTable[static_cast<std::size_t>(row)].Code.at(0));
}

} // namespace

void AppendActive(TMopa_Packet& packet, std::uint8_t code, std::uint8_t value) {
    packet.Request += char(proto::ActivePreff);
    packet.Request += char(code);
    packet.Request += char(value);
    packet.Response += char(proto::ActivePreffAck);
    packet.Response += char(code);
    packet.Response += char(value);
}

void AppendRow(TMopa_Packet& packet, int row, std::uint8_t value) {
    AppendActive(packet, codeOf(row), value);
}

TMopa_Packet ValveOpenPacket() {
    TMopa_Packet p;
    const int fullyOpen = ActiveTable[RowIacvOpening].Max;
    AppendRow(p, RowIacvOpening, ActiveValueByte(RowIacvOpening, fullyOpen));
    return p;
}

TMopa_Packet CutCylinderPacket(int cylinder) {
    // The valve row is appended first, so the request opens the idle air valve before it cuts the
    // cylinder. Cylinder 3, for example, adds the mask byte 0x04.
    TMopa_Packet p = ValveOpenPacket();
    AppendRow(p, RowPowerBalance, CylinderMask(cylinder));
    return p;
}

TMopa_Packet CutAllPacket() {
    TMopa_Packet p;
    AppendRow(p, RowPowerBalance, CutAllMask);
    return p;
}

TMopa_Packet SelfLearningPacket() {
    TMopa_Packet p;
    AppendRow(p, RowSelfLearning, 0x00);
    return p;
}

} // namespace active
