#include "protocol/commands.h"

#include "protocol/file_text.h"
#include "protocol/table_text.h"

#include <QtGlobal>

#include <array>

namespace {

TMopaProtMng row(unsigned char request, unsigned char reply, int pollInterval, int tries,
                 const char* name) {
    return {ByteString(1, char(request)), ByteString(1, char(reply)), pollInterval, tries,
            QString::fromLatin1(name)};
}

const std::array<TMopaProtMng, CommandCount + 1>& commandTable() {
    // The climate unit is never selected, so nothing waits for its reply; it is stored
    // as the complement of its request like the other selection commands.
    // The names are the protocol's own words: the debug log and the warnings name the
    // command with them in every language.
    static const std::array<TMopaProtMng, CommandCount + 1> table{{
        {},
        row(0xFF, 0x00, 300, 5, ZV_FILE_TEXT("Init")),
        row(0xEF, 0x10, 300, 3, ZV_FILE_TEXT("ECU Input parameter")),
        row(0xEA, 0x15, 300, 3, ZV_FILE_TEXT("AT Input parameter")),
        row(0xDF, 0x20, 300, 3, ZV_FILE_TEXT("AIRCON Input parameter")),
        row(0x9F, 0x60, 30, 30, ZV_FILE_TEXT("STREAM ALL AVAILABLE SENSORS")),
        row(0x0A, 0xF5, 30, 30, ZV_FILE_TEXT("Active preff")),
        row(0xF0, 0xFF, 10, 30, ZV_FILE_TEXT("End Req")),
        row(0xFE, 0xFE, 30, 30, ZV_FILE_TEXT("ErrorResp")),
        row(0x5A, 0xA5, 30, 30, ZV_FILE_TEXT("Req preff")),
        row(0x30, 0xCF, 30, 30, ZV_FILE_TEXT("Exit from diag")),
        row(0xD1, 0x2E, 30, 30, ZV_FILE_TEXT("SELF DIAGNOSTIC")),
        row(0xC1, 0x3E, 30, 30, ZV_FILE_TEXT("CLEAR ERROR CODES")),
        row(0xD0, 0x2F, 30, 30, ZV_FILE_TEXT("Get ECU Number")),
    }};
    return table;
}

// The names are shown translated (ModuleText); file names, the report and the debug
// log keep them as written.
const std::array<TMopaModule, ModuleSlots>& moduleTable() {
    static const std::array<TMopaModule, ModuleSlots> table{{
        {},
        {},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("TMopaModule", " ECU ")),
         QString::fromUtf8(QT_TRANSLATE_NOOP("TMopaModule", "Engine Control Unit"))},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("TMopaModule", " AT ")),
         QString::fromUtf8(QT_TRANSLATE_NOOP("TMopaModule", "AT Control Unit"))},
        {QString::fromUtf8(QT_TRANSLATE_NOOP("TMopaModule", " AIRCON ")),
         QString::fromUtf8(QT_TRANSLATE_NOOP("TMopaModule", "AirCon Control Unit"))},
    }};
    return table;
}

// First ECU row, last ECU row, first AT row, last AT row.
constexpr std::array<int, 4> RegisterRanges{1, 48, 49, 82};

} // namespace

const TMopaProtMng& Command(int n) {
    Q_ASSERT(n >= 1 && n <= CommandCount);
    return commandTable().at(static_cast<std::size_t>(n));
}

const TMopaModule& Module(int m) {
    Q_ASSERT(m >= ModuleEcu && m <= ModuleAircon);
    return moduleTable().at(static_cast<std::size_t>(m));
}

QString ModuleText(const QString& text) {
    return ShownTableText("TMopaModule", text);
}

RegisterRangeT RegisterRange(int module) {
    switch (module) {
    case ModuleEcu:
        return {RegisterRanges[0], RegisterRanges[1]};
    case ModuleAt:
        return {RegisterRanges[2], RegisterRanges[3]};
    default:
        return {0, -1};
    }
}
