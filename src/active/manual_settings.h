#pragma once

#include "protocol/packet.h"

#include <QObject>

#include <array>

// The settings of the manual tests (spin values and on/off boxes) with their changed
// markers: a marked test is sent when the manual run starts, an unmarked one is left
// alone.
//
// A spin value is marked by any change until "&Reset". An on/off box is marked exactly
// while its state differs from its row's default: a box put back to its normal state
// is not sent, so "Fuel pump" never reads checked while the run switches the pump off.
// "Fan - LOW" and "Fan - HIGH" exclude each other: checking one unchecks the other.
class ManualSettings : public QObject {
    Q_OBJECT
public:
    explicit ManualSettings(QObject* parent = nullptr);

    // Spin rows 1..5.
    int value(int row) const;
    // Clamped to the row's range; any change marks the row.
    void setValue(int row, int value);

    // On/off rows 6..13.
    bool checked(int row) const;
    void setChecked(int row, bool on);

    bool changed(int row) const;

    // "&Reset": every row back to its default, no marker.
    void Reset();

    // The requests of the marked rows that the unit offers, spin rows first, each
    // group in row order.
    TMopa_Packet packet() const;

signals:
    // Row row's value, state or marker changed.
    void rowChanged(int row);

private:
    struct Row {
        int value = 0; // spin value, or 1/0 for a box
        bool changed = false;
    };
    static bool isSpin(int row);
    static bool isSwitch(int row);
    void putSwitch(int row, bool on);

    std::array<Row, 14> m_rows{}; // rows 1..13; 0 unused
};
