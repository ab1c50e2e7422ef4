#pragma once

#include "recording/csv.h"
#include "recording/point_store.h"

#include <QString>

#include <cstdint>
#include <vector>

class QIODevice;

// One dot of an X-Y plot: the values two series held at one moment.
struct XyPair {
    std::int64_t t = 0; // ms on the recording's time line
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const XyPair&) const = default;
};

// Pairs one series against another, as a plot of one over the other reads them: a pair at
// every time either series has a point, in time order, with the other series' value in
// force then, which is its last value at or before that time (the last of several at one
// time), held until the next break of its line; in a gap, and before its first point, it
// has no value and that time gives no pair.
//
// Both point sequences are merged in one pass with the stores' cursors: the cost follows
// the points before t1, and nothing but the pairs is allocated. A store whose points step
// back in time somewhere (a file that holds them unsorted) is read in a sorted copy.
namespace XyPairs {

// The pairs with t0 <= t <= t1, into `out` (cleared first); each store read as of its
// asOf (see PointStore).
void pair(const PointStore& xs, const PointStore& ys, std::int64_t t0, std::int64_t t1,
          std::vector<XyPair>& out, std::size_t xAsOf = PointStore::Latest,
          std::size_t yAsOf = PointStore::Latest);

// A column heading as the recording's table writes it: the title, and the unit in
// brackets where there is one.
QString heading(const QString& title, const QString& unit);

// The pairs as a table: a header row "Time (ms)", then the two headings, then one row per
// pair; numbers and texts written as the recording's table writes them. The device's
// error, or an empty string.
QString writeCsv(const std::vector<XyPair>& pairs, const QString& xHeading, const QString& yHeading,
                 QIODevice& out, const OscCsvFormat& format = {});
// The same into a file, written whole or not at all.
OscFileResult exportCsv(const std::vector<XyPair>& pairs, const QString& xHeading,
                        const QString& yHeading, const QString& path,
                        const OscCsvFormat& format = {});

} // namespace XyPairs
