#pragma once

#include "protocol/packet.h"

#include <cstdint>

// The active requests the tests put in front of the engine unit's stream request:
// 0x0A, the test's code, a value byte each, echoed as 0xF5, code, value.
namespace active {

// Rows of the active test table the tests name.
enum ActiveRow : int {
    RowCoolant = 1,
    RowIacvOpening = 5,
    FirstSpinRow = 1,
    LastSpinRow = 5,
    FirstSwitchRow = 6,
    LastSwitchRow = 13,
    RowFanLow = 12,
    RowFanHigh = 13,
    RowSelfLearning = 14,
    RowPowerBalance = 15,
};

// The value byte that cuts every cylinder at once.
constexpr std::uint8_t CutAllMask = 0xFF;

// Appends the request of a test (code, value) and its echo to packet.
void AppendActive(TMopa_Packet& packet, std::uint8_t code, std::uint8_t value);
// Appends row r of the active test table with value byte value.
void AppendRow(TMopa_Packet& packet, int row, std::uint8_t value);

// The idle air valve fully open, so that the engine keeps running with a cylinder cut.
TMopa_Packet ValveOpenPacket();
// The valve open, then cylinder c (1..6) cut.
TMopa_Packet CutCylinderPacket(int cylinder);
TMopa_Packet CutAllPacket();
TMopa_Packet SelfLearningPacket();

// The bit of cylinder c (1..6) in the power balance mask.
constexpr std::uint8_t CylinderMask(int cylinder) {
    return static_cast<std::uint8_t>(1u << (cylinder - 1));
}

} // namespace active
