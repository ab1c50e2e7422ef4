/*
 * Keeps the value and changed marker of each manual-test row, seeded from the defaults in
 * ActiveTable, and builds one request packet from the marked rows the unit offers. Setters clamp
 * or normalise the value and set the marker, then emit rowChanged only when the value or the
 * marker actually moves, so a write that changes nothing emits no signal.
 */
#include "active/manual_settings.h"

#include "active/active_requests.h"
#include "protocol/active_tests.h"

#include <algorithm>

using namespace active;

namespace {

// Indexes ActiveTable by row number directly, so the callers must pass a row that lies in the spin
// or switch range.
const TMopaActive& rowOf(int row) {
    return ActiveTable[static_cast<std::size_t>(row)];
}

} // namespace

ManualSettings::ManualSettings(QObject* parent) : QObject(parent) {
    // A switch row stores 1 or 0 for any nonzero or zero default, so checks compare on/off states
    // rather than raw table values.
    for (int r = FirstSpinRow; r <= LastSwitchRow; ++r)
        m_rows[std::size_t(r)].value =
            isSwitch(r) ? (rowOf(r).Default != 0 ? 1 : 0) : rowOf(r).Default;
}

bool ManualSettings::isSpin(int row) {
    return row >= FirstSpinRow && row <= LastSpinRow;
}

bool ManualSettings::isSwitch(int row) {
    return row >= FirstSwitchRow && row <= LastSwitchRow;
}

int ManualSettings::value(int row) const {
    return isSpin(row) ? m_rows[std::size_t(row)].value : 0;
}

void ManualSettings::setValue(int row, int value) {
    if (!isSpin(row))
        return;
    const TMopaActive& t = rowOf(row);
    value = std::clamp(value, t.Min, t.Max);
    Row& r = m_rows[std::size_t(row)];
    // An equal value after clamping changes nothing: with Max 100, setting 150 while the value is
    // already 100 neither marks the row nor emits.
    if (r.value == value)
        return;
    r.value = value;
    r.changed = true;
    emit rowChanged(row);
}

bool ManualSettings::checked(int row) const {
    return isSwitch(row) && m_rows[std::size_t(row)].value != 0;
}

bool ManualSettings::changed(int row) const {
    return (isSpin(row) || isSwitch(row)) && m_rows[std::size_t(row)].changed;
}

void ManualSettings::putSwitch(int row, bool on) {
    Row& r = m_rows[std::size_t(row)];
    // The marker follows the difference from the default, so checking a box and unchecking it
    // again leaves it unmarked.
    const bool marked = on != (rowOf(row).Default != 0);
    if ((r.value != 0) == on && r.changed == marked)
        return;
    r.value = on ? 1 : 0;
    r.changed = marked;
    emit rowChanged(row);
}

void ManualSettings::setChecked(int row, bool on) {
    if (!isSwitch(row))
        return;
    putSwitch(row, on);
    // One fan speed at a time.
    if (on && (row == RowFanLow || row == RowFanHigh))
        putSwitch(row == RowFanLow ? RowFanHigh : RowFanLow, false);
}

void ManualSettings::Reset() {
    for (int r = FirstSpinRow; r <= LastSwitchRow; ++r) {
        Row& row = m_rows[std::size_t(r)];
        // Rows already at their default and unmarked are skipped, so only rows that really move
        // emit rowChanged.
        const int def = isSwitch(r) ? (rowOf(r).Default != 0 ? 1 : 0) : rowOf(r).Default;
        if (row.value == def && !row.changed)
            continue;
        row.value = def;
        row.changed = false;
        emit rowChanged(r);
    }
}

TMopa_Packet ManualSettings::packet() const {
    TMopa_Packet p;
    // Spin rows send their value through ActiveValueByte. Switch rows send the low byte of the
    // row's Max whether the box is on or off, as long as it is marked.
    for (int r = FirstSpinRow; r <= LastSpinRow; ++r) {
        if (rowOf(r).Available && m_rows[std::size_t(r)].changed)
            AppendRow(p, r, ActiveValueByte(r, m_rows[std::size_t(r)].value));
    }
    for (int r = FirstSwitchRow; r <= LastSwitchRow; ++r) {
        // A box is sent only while it differs from its default, and then it asks for
        // the row's value byte.
        if (rowOf(r).Available && m_rows[std::size_t(r)].changed)
            AppendRow(p, r, static_cast<std::uint8_t>(rowOf(r).Max & 0xFF));
    }
    return p;
}
