#pragma once

#include <QMetaType>
#include <QStringList>

#include <vector>

// The rows of a unit's panel after a rebuild: which registers show, in row order. Rows
// that are unsupported are left out; the panel hides the controls of rows not selected.
struct PanelLayout {
    int module = 0;
    int first = 1;
    int last = 0;
    struct Row {
        int row = 0;
        bool selected = false;
    };
    std::vector<Row> rows;
};

// A unit's sensor selection list: the names the user may choose from, in list order, the
// register row of each, and whether it is chosen now.
struct SensorList {
    int module = 0;
    QStringList names;
    std::vector<int> rows;
    std::vector<bool> checked;
};

Q_DECLARE_METATYPE(PanelLayout)
Q_DECLARE_METATYPE(SensorList)
