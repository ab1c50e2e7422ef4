/*
 * Builds the table of active tests once at start-up and turns a user's setting into the byte a
 * test sends. makeTable fills rows 1..15 through row(), leaving row 0 default-constructed, and
 * ActiveTable holds the result for the life of the program. ResetActiveRuntime clears only the
 * run-time Available flag, so the fixed codes and limits survive a reset. ActiveValueByte picks
 * one of three encodings by row number, so the rows' order in makeTable decides how each test's
 * value is sent.
 */
#include "protocol/active_tests.h"

#include "protocol/table_text.h"

#include <QtGlobal>

#include <cmath>

namespace {

// Available and Hint are not set here and keep their defaults, 0 and an empty string.
TMopaActive row(unsigned char code, const char* name, int def, int max, int min, int offset,
                double scale) {
    TMopaActive r;
    r.Code = ByteString(1, char(code));
    r.Default = def;
    r.Max = max;
    r.Min = min;
    r.Offset = offset;
    r.Scale = scale;
    r.Name = QString::fromUtf8(name);
    return r;
}

// The names are shown translated (ActiveText); the debug log keeps them as written.
std::array<TMopaActive, ActiveCount + 1> makeTable() {
    // The position in this list is the row number ActiveValueByte switches on: rows 1..3 use
    // Offset and rows 4..5 use Scale. Moving an entry changes how its value is encoded, which is
    // why the last two codes sit out of numeric order.
    return {{
        {},
        row(0x80, QT_TRANSLATE_NOOP("ActiveTable", "Coolant temperature"), 90, 150, -50, 50, 0),
        row(0x81, QT_TRANSLATE_NOOP("ActiveTable", "Fuel injector timing"), 0, 50, -50, 100, 0),
        row(0x82, QT_TRANSLATE_NOOP("ActiveTable", "Ignition timing"), 0, 15, -15, 0, 0),
        row(0x84, QT_TRANSLATE_NOOP("ActiveTable", "IACV-AAC/V opening"), 0, 100, 0, 0, 1.4),
        row(0x85, QT_TRANSLATE_NOOP("ActiveTable", "IACV opening"), 0, 100, 0, 0, 1.4),
        row(0x87, QT_TRANSLATE_NOOP("ActiveTable", "IACV/FICD"), 0, 1, 0, 1, 0),
        // The pump is normally on: the test switches it off.
        row(0x89, QT_TRANSLATE_NOOP("ActiveTable", "Fuel pump"), 1, 0, 1, 1, 0),
        row(0x8A, QT_TRANSLATE_NOOP("ActiveTable", "P/REG ctrl"), 0, 1, 0, 1, 0),
        row(0x8C, QT_TRANSLATE_NOOP("ActiveTable", "IACV-AAC/V ctrl"), 0, 1, 0, 1, 0),
        row(0x8F, QT_TRANSLATE_NOOP("ActiveTable", "Valve timing"), 0, 1, 0, 1, 0),
        row(0x90, QT_TRANSLATE_NOOP("ActiveTable", "MAP switch"), 0, 1, 0, 1, 0),
        row(0x93, QT_TRANSLATE_NOOP("ActiveTable", "Fan - LOW"), 0, 1, 0, 1, 0),
        row(0x94, QT_TRANSLATE_NOOP("ActiveTable", "Fan - HIGH"), 0, 1, 0, 1, 0),
        row(0x8B, QT_TRANSLATE_NOOP("ActiveTable", "SELF LEARN control"), 0, 1, 0, 1, 0),
        row(0x88, QT_TRANSLATE_NOOP("ActiveTable", "POWER BALANCE TEST"), 0, 255, 0, 1, 0),
    }};
}

} // namespace

std::array<TMopaActive, ActiveCount + 1> ActiveTable = makeTable();

void ResetActiveRuntime() {
    // Row 0 is cleared as well, which is harmless because it is never used.
    for (TMopaActive& r : ActiveTable) {
        r.Available = 0;
    }
}

QString ActiveText(const QString& text) {
    return ShownTableText("ActiveTable", text);
}

unsigned char ActiveValueByte(int r, int v) {
    Q_ASSERT(r >= 1 && r <= ActiveCount);
    const TMopaActive& row = ActiveTable.at(static_cast<std::size_t>(r));
    // For example, a coolant temperature setting of 90 plus the offset of 50 gives 140, which is
    // sent as 0x8C.
    if (r <= 3) {
        // Only the low 8 bits of the sum go on the line: -15 + 0 is 0xF1.
        return static_cast<unsigned char>((v + row.Offset) & 0xFF);
    }
    if (r <= 5) {
        // The setting is scaled and rounded to the nearest integer: 50 × 1.4 = 70 gives 0x46, and
        // 100 × 1.4 = 140 gives 0x8C.
        return static_cast<unsigned char>(std::lround(v * row.Scale) & 0xFF);
    }
    // The other rows send their setting as it is (on/off byte, cylinder mask).
    return static_cast<unsigned char>(v & 0xFF);
}
