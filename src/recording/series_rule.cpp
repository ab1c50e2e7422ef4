#include "recording/series_rule.h"

#include "protocol/registers.h"
#include "recording/recording.h"
#include "recording/series_palette.h"

namespace {

std::uint32_t takeColour(int& counter) {
    const std::uint32_t rgb = SeriesPalette[static_cast<std::size_t>(counter)];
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
    const bool left = r.Max > 8 || r.Kind == RegisterKind::Lamp;
    // The custom scale holds at most nine registers a module, but wraps like the left one
    // rather than reading past the palette.
    OscSeriesDef def;
    def.title = r.Name;
    def.rgb = takeColour(left ? m_leftCounter : m_customCounter);
    def.axis = left ? OscAxis::Left : OscAxis::Custom;
    def.meta = metaOf(row);
    r.Series = recording->addSeries(def);
}

OscSeriesMeta OscilloSeriesRule::metaOf(int row) {
    OscSeriesMeta meta;
    if (row < 1 || row > RegisterCount)
        return meta;
    const TMopaProtocol& r = RegisterTable[static_cast<std::size_t>(row)];
    if (r.Kind == RegisterKind::Lamp) {
        meta.twoLevel = true;
        const int first =
            RegisterRange(row <= RegisterRange(ModuleEcu).last ? ModuleEcu : ModuleAt).first;
        meta.baseLevel = 3.0 * (row - first);
    }
    const qsizetype at = r.Display.indexOf(QLatin1String("%f"));
    if (at >= 0)
        meta.unit =
            r.Display.mid(at + 2).replace(QLatin1String("%%"), QLatin1String("%")).trimmed();
    return meta;
}

std::optional<OscSeriesMeta> OscilloSeriesRule::metaForTitle(const QString& title) {
    for (int row = 1; row <= RegisterCount; ++row) {
        const TMopaProtocol& r = RegisterTable[static_cast<std::size_t>(row)];
        if ((r.Kind == RegisterKind::Gauge || r.Kind == RegisterKind::Lamp) && r.Name == title)
            return metaOf(row);
    }
    return std::nullopt;
}

void OscilloSeriesRule::moveRows(const OscRecording& from, const OscRecording& to) {
    const auto old = from.series();
    const auto now = to.series();
    for (TMopaProtocol& r : RegisterTable) {
        if (!r.Series)
            continue;
        for (std::size_t i = 0; i < old.size(); ++i)
            if (r.Series == old[i].get()) {
                r.Series = i < now.size() ? now[i].get() : nullptr;
                break;
            }
    }
}
