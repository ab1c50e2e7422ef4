/*
 * Holds the fixed table of 49 fault codes with their texts and finds the texts for a code the unit
 * reports. The table is built once, on the first call to faultTable, as a function-local static.
 * Every lookup goes through FaultRow, which keeps callers to rows 1..49 and leaves row 0 unused.
 * FaultTexts scans all rows in order and compares only the low byte of each code, so its result
 * follows the table's order.
 */
#include "protocol/faults.h"

#include "protocol/file_text.h"

#include <QtGlobal>

#include <array>

namespace {

// Row 0 is an empty default so that the array index equals the row number. Each of the 49 codes in
// rows 1..49 appears once, so a lookup by code finds at most one row, although 0xB8 and 0xC1 share
// the same text.
const std::array<TMopaError, FaultCount + 1>& faultTable() {
    // The texts go into the fault-code report as they are, in every language.
    static const std::array<TMopaError, FaultCount + 1> table{{
        {},
        {0x11, ZV_FILE_TEXT(QStringLiteral("Camshaft position sensor / circuit "))},
        {0x12, ZV_FILE_TEXT(QStringLiteral("Mass airflow sensor/circuit"))},
        {0x13, ZV_FILE_TEXT(QStringLiteral("Coolant temperature sensor"))},
        {0x14, ZV_FILE_TEXT(QStringLiteral("Vehicle speed sensor"))},
        {0x21, ZV_FILE_TEXT(QStringLiteral("Ignition signal"))},
        {0x25, ZV_FILE_TEXT(QStringLiteral("Idle Air Control Valve (IACV-AAC)"))},
        {0x28, ZV_FILE_TEXT(QStringLiteral("Overheat condition"))},
        {0x31, ZV_FILE_TEXT(QStringLiteral("ECM control unit"))},
        {0x32, ZV_FILE_TEXT(QStringLiteral("EGR function"))},
        {0x33, ZV_FILE_TEXT(QStringLiteral("Oxygen sensor"))},
        {0x34, ZV_FILE_TEXT(QStringLiteral("Knock sensor"))},
        {0x35, ZV_FILE_TEXT(QStringLiteral("Exhaust gas temperature sensor"))},
        {0x36, ZV_FILE_TEXT(QStringLiteral("EGRC-BPT valve problem"))},
        {0x37, ZV_FILE_TEXT(QStringLiteral("Closed loop operation"))},
        {0x41, ZV_FILE_TEXT(QStringLiteral("Intake air temperature"))},
        {0x43, ZV_FILE_TEXT(QStringLiteral("Throttle position sensor (TPS)"))},
        {0x45, ZV_FILE_TEXT(QStringLiteral("Injector Leak"))},
        {0x51, ZV_FILE_TEXT(QStringLiteral("Injector Circuit"))},
        {0x55, ZV_FILE_TEXT(QStringLiteral("Normal operation"))},
        {0x65, ZV_FILE_TEXT(QStringLiteral("Misfire on cylinder 4"))},
        {0x66, ZV_FILE_TEXT(QStringLiteral("Misfire on cylinder 3"))},
        {0x67, ZV_FILE_TEXT(QStringLiteral("Misfire on cylinder 2"))},
        {0x68, ZV_FILE_TEXT(QStringLiteral("Misfire on cylinder 1"))},
        {0x71, ZV_FILE_TEXT(QStringLiteral("Random misfire"))},
        {0x72, ZV_FILE_TEXT(QStringLiteral("Catalytic converter system problem"))},
        {0x76, ZV_FILE_TEXT(QStringLiteral("Fuel injection system problem"))},
        {0x77, ZV_FILE_TEXT(QStringLiteral("Rear oxygen sensor problem"))},
        {0x82, ZV_FILE_TEXT(QStringLiteral("Crankshaft position sensor signal problem"))},
        {0x84, ZV_FILE_TEXT(QStringLiteral("A/T diagnostic communications line"))},
        {0x85, ZV_FILE_TEXT(QStringLiteral("VTC Solenoid Valve"))},
        {0x91, ZV_FILE_TEXT(QStringLiteral("Front oxygen sensor heater problem"))},
        {0x95, ZV_FILE_TEXT(QStringLiteral("Crank P/S COG"))},
        {0x98, ZV_FILE_TEXT(QStringLiteral("Coolant temperature sensor out of range"))},
        {0xA3, ZV_FILE_TEXT(QStringLiteral("Park / neutral switch malfunction"))},
        {0xA5, ZV_FILE_TEXT(QStringLiteral("EGRC solenoid"))},
        {0xB1, ZV_FILE_TEXT(QStringLiteral("Inhibitor switch"))},
        {0xB2, ZV_FILE_TEXT(QStringLiteral("Vehicle speed sensor, A/T"))},
        {0xB3, ZV_FILE_TEXT(QStringLiteral("A/T first signal"))},
        {0xB4, ZV_FILE_TEXT(QStringLiteral("A/T second signal"))},
        {0xB5, ZV_FILE_TEXT(QStringLiteral("A/T third signal"))},
        {0xB6, ZV_FILE_TEXT(QStringLiteral("A/T 4th Signal or TCC"))},
        {0xB8, ZV_FILE_TEXT(QStringLiteral("Shift solenoid, A/T"))},
        {0xC1, ZV_FILE_TEXT(QStringLiteral("Shift solenoid, A/T"))},
        {0xC3, ZV_FILE_TEXT(QStringLiteral("Overrun clutch, A/T"))},
        {0xC4, ZV_FILE_TEXT(QStringLiteral("Torque converter clutch"))},
        {0xC5, ZV_FILE_TEXT(QStringLiteral("Line pressure, A/T"))},
        {0xC6, ZV_FILE_TEXT(QStringLiteral("Throttle position sensor, A/T"))},
        {0xC7, ZV_FILE_TEXT(QStringLiteral("Engine speed signal to A/T"))},
        {0xC8, ZV_FILE_TEXT(QStringLiteral("A/T fluid temperature sensor"))},
    }};
    return table;
}

} // namespace

const TMopaError& FaultRow(int n) {
    // Debug builds stop here on a bad row. In release builds row 0 still passes and gives the
    // empty row, while anything past 49 makes at() throw std::out_of_range.
    Q_ASSERT(n >= 1 && n <= FaultCount);
    return faultTable().at(static_cast<std::size_t>(n));
}

QStringList FaultTexts(unsigned char c) {
    QStringList texts;
    // Starts at 1 so the empty row 0, whose code is 0, never matches; a reading of 0x00 therefore
    // gives an empty list. Example: c = 0x33 matches only row 10 and returns one text.
    for (int n = 1; n <= FaultCount; ++n) {
        const TMopaError& row = FaultRow(n);
        if ((row.Code & 0xFF) == c) {
            texts << row.Text;
        }
    }
    // An empty list means the code is not in the table; no placeholder text is added.
    return texts;
}
