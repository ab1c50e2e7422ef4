#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What a fault-code reading does; the numbers are the reading's mode argument.
enum class FaultMode : std::uint8_t {
    Read = 1,     // the unit's fault codes
    Clear = 2,    // clear them
    Identify = 3, // the engine unit's identification
};

// One row of the fault table: a code and its text.
struct TMopaError {
    int Code = 0; // only the low byte is compared
    QString Text;
};

constexpr int FaultCount = 49;

// Row n (1..49) of the fault table.
const TMopaError& FaultRow(int n);

// Texts of every row whose code equals c (at most one with the table as it is).
QStringList FaultTexts(unsigned char c);
