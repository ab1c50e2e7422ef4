#pragma once

#include "link/link_engine.h"

// Puts the link engine into states it would reach itself (a unit busy with an exchange,
// a frame length, a time line) without running the exchanges that lead there. Tests
// only: the program reads the engine's state and never writes it.
struct LinkEngineTestAccess {
    static TLinkState& LinkState(LinkEngine& e) { return e.m_linkState; }
    static std::uint8_t& CalcLength(LinkEngine& e, int m) { return e.m_calcLength.at(m); }
    static TMopa_Packet& ModulePackets(LinkEngine& e, int m) { return e.m_modulePackets.at(m); }
    static std::int64_t& OscTime(LinkEngine& e) { return e.m_oscTime; }
    static std::int64_t& TimeOffset(LinkEngine& e, int m) { return e.m_timeOffset.at(m); }
    static std::uint8_t& OverMaxSeen(LinkEngine& e) { return e.m_overMaxSeen; }
    static TMopa_Packet& ActivePacket(LinkEngine& e) { return e.m_activePacket; }
};
