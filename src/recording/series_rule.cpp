/*
 * Gives each selected gauge or lamp register a series in its module's recording, dealing colours
 * from two palette counters that beginRebuild resets to 1. On later passes apply reactivates a
 * register's existing series instead of adding one. A deselected register's series is only hidden.
 */
#include "recording/series_rule.h"

#include "protocol/registers.h"
#include "recording/recording.h"
#include "recording/series_palette.h"

namespace {

std::uint32_t takeColour(int& counter) {
    const std::uint32_t rgb = SeriesPalette[static_cast<std::size_t>(counter)];
    // Returns the colour at counter and advances the counter through 1..18 in a cycle: counter 18
    // gives entry 18, then becomes 18 % 18 + 1 = 1.
    counter = counter % SeriesPaletteSize + 1;
    return rgb;
}

} // namespace

void OscilloSeriesRule::setRecording(int module, OscRecording* recording) {
    if (module >= 0 && module < ModuleSlots)
        m_recordings[static_cast<std::size_t>(module)] = recording;
}

void OscilloSeriesRule::beginRebuild(int /*module*/) {
    m_leftCounter = 1;
    m_customCounter = 1;
}

void OscilloSeriesRule::apply(int module, int row) {
    if (row < 1 || row > RegisterCount)
        return;
    TMopaProtocol& r = RegisterTable[static_cast<std::size_t>(row)];
    if (r.Unsupported)
        return;
    if (!r.Selected) {
        if (r.Series)
            r.Series->setActive(false);
        return;
    }
    if (r.Kind != RegisterKind::Gauge && r.Kind != RegisterKind::Lamp)
        return;
    if (r.Series) {
        if (!r.Series->isActive())
            r.Series->setActive(true);
        return;
    }
    OscRecording* recording = module >= 0 && module < ModuleSlots
                                  ? m_recordings[static_cast<std::size_t>(module)]
                                  : nullptr;
    if (!recording)
        return;
    // A gauge with maximum 10 goes on the left scale and a gauge with maximum 6 on the custom one.
    // Any lamp goes on the left, whatever its maximum.
    const bool left = r.Max > 8 || r.Kind == RegisterKind::Lamp;
    // The custom scale holds at most nine registers a module, but wraps like the left one
    // rather than reading past the palette.
    const std::uint32_t rgb = takeColour(left ? m_leftCounter : m_customCounter);
    r.Series = recording->addSeries(r.Name, rgb, left ? OscAxis::Left : OscAxis::Custom);
}
