#pragma once

#include "protocol/commands.h"
#include "protocol/controls.h"
#include "recording/series.h"

#include <QString>

#include <array>
#include <optional>

class OscRecording;

// Gives each selected register of kind 0 or 1 its line in its module's oscillogram,
// once: a register with a high maximum (above 8) or a lamp goes on the left scale, the
// others on the custom scale, each scale taking the palette's colours in turn from entry 1
// at every rebuild. Deselected registers' lines are hidden, never destroyed; selecting them
// again shows them with their points.
class OscilloSeriesRule : public SeriesRule {
public:
    // The recording that module m's series belong to (none: the module gets no series).
    void setRecording(int module, OscRecording* recording);

    void beginRebuild(int module) override;
    void apply(int module, int row) override;

    // What the catalogue says of register row `row`'s values: a lamp row is two-level with
    // its base at 3 * (row - the module's first row), as the converters draw it; the unit
    // is the text after "%f" in its display format ("COOLAN TEMP %f C" gives "C").
    static OscSeriesMeta metaOf(int row);
    // The same for a series known only by its title (a file of an older version): the
    // register whose name it is, if any.
    static std::optional<OscSeriesMeta> metaForTitle(const QString& title);
    // The register rows whose series belong to `from` take the series at the same place in
    // `to` (its successor): how the rows follow a cleared recording.
    static void moveRows(const OscRecording& from, const OscRecording& to);

private:
    std::array<OscRecording*, ModuleSlots> m_recordings{};
    int m_leftCounter = 1;
    int m_customCounter = 1;
};
