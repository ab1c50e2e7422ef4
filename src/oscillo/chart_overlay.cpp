/*
 * Lays a second recording over an oscillogram window's chart and lists its series in the window's
 * series list. show() first drops whatever was laid over before, then keeps the recording, name
 * and offset; build() adds one OscPlottable per series on the "main" layer. All of them draw into
 * the shared m_raster, which an OverlayRasterLayerable on the "comparison" layer puts on screen.
 * The series list calls fillList through its appendix to add a heading row and one checkable row
 * per plottable. Each row is tagged with OverlayRole so listItemChanged can map a check box back
 * to its plottable. remove() and the destructor undo build() through drop().
 */
#include "oscillo/chart_overlay.h"

#include "oscillo/chart.h"
#include "oscillo/chart_plottable.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/series_list.h"
#include "recording/document.h"
#include "recording/overlay.h"
#include "recording/recording.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

namespace {

// Marks the series list's rows that belong to the overlay: the series' index, or -1 on
// the heading row.
constexpr int OverlayRole = Qt::UserRole + 0x4F56;

// Puts the overlay's raster on screen, its lines dashed.
class OverlayRasterLayerable : public QCPLayerable {
public:
    OverlayRasterLayerable(QCustomPlot* plot, OscRaster& raster, const QString& layer)
        : QCPLayerable(plot, layer), m_raster(raster) {}

protected:
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
        painter->setAntialiasing(false);
    }
    void draw(QCPPainter* painter) override {
        // Runs at each redraw of this layer: the raster gets its DashPixels dashes before finish
        // hands it to the painter.
        m_raster.dash(ChartOverlay::DashPixels);
        m_raster.finish(painter);
    }

private:
    // Refers to the overlay's own m_raster; the overlay deletes this layerable in drop(), which
    // its destructor also calls.
    OscRaster& m_raster;
};

// A 16 by 10 swatch for a list row: a two-pixel dashed line across the middle in the given colour,
// inside a one-pixel black frame, on white.
QIcon dashedSwatch(const QColor& colour) {
    QPixmap p(16, 10);
    p.fill(Qt::white);
    QPainter painter(&p);
    painter.setPen(QPen(colour, 2, Qt::DashLine));
    painter.drawLine(0, 5, 15, 5);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 9);
    return QIcon(p);
}

// The title alone when the series has no unit, otherwise the title with the unit in parentheses,
// such as "Pressure (bar)".
QString nameOf(const OscSeries& s) {
    const QString unit = s.meta().unit;
    return unit.isEmpty() ? s.title() : QStringLiteral("%1 (%2)").arg(s.title(), unit);
}

} // namespace

const QString ChartOverlay::LayerName = QStringLiteral("comparison");

// Hooks into the series list when the window has one, so each rebuild of the list ends with
// fillList, and watches ChartListBox1 for check box changes.
ChartOverlay::ChartOverlay(TFormOscillo& window)
    : QObject(&window), m_window(window), m_chart(window.Chart1) {
    setObjectName(QStringLiteral("ChartOverlay"));
    m_list = window.findChild<SeriesList*>();
    if (m_list)
        m_list->setAppendix([this](QListWidget& list) { fillList(list); });
    connect(window.ChartListBox1, &QListWidget::itemChanged, this, &ChartOverlay::listItemChanged);
}

// The appendix is cleared first, so the list no longer calls back into an object being destroyed.
ChartOverlay::~ChartOverlay() {
    if (m_list)
        m_list->setAppendix({});
    drop();
}

// Searches only the window's direct children; ensure() relies on this to make at most one overlay
// per window.
ChartOverlay* ChartOverlay::of(const TFormOscillo& window) {
    return window.findChild<ChartOverlay*>(QString(), Qt::FindDirectChildrenOnly);
}

ChartOverlay& ChartOverlay::ensure(TFormOscillo& window) {
    ChartOverlay* o = of(window);
    return o ? *o : *new ChartOverlay(window);
}

// Each channel is averaged with 255, rounding down: 0x204080, that is (32, 64, 128), gives (143,
// 159, 191); black becomes (127, 127, 127) and white stays white.
QColor ChartOverlay::lighter(std::uint32_t rgb) {
    // Half way to white: the same hue as the window's own line, clearly fainter.
    auto mix = [](std::uint32_t c) { return static_cast<int>((c + 255u) / 2u); };
    return QColor(mix((rgb >> 16) & 0xFF), mix((rgb >> 8) & 0xFF), mix(rgb & 0xFF));
}

QString ChartOverlay::heading() const {
    return tr("Overlay: %1").arg(m_name);
}

// A failed read returns before anything changes. If OverlayAlign::atStart gives no offset, 0 is
// used. Only the file name, without its folder, becomes the overlay's name.
OscFileResult ChartOverlay::load(const QString& path) {
    OscDocument doc;
    OscFileResult r = loadOscillogram(path, doc);
    if (!r)
        return r;
    std::shared_ptr<OscRecording> recording = OscRecording::fromDocument(std::move(doc));
    const std::int64_t offset = OverlayAlign::atStart(m_window.recording(), *recording).value_or(0);
    show(std::move(recording), QFileInfo(path).fileName(), offset);
    return r;
}

// drop() runs before m_overlay is replaced because the old plottables hold references to the old
// recording's series; those series must still exist while the plottables leave the chart.
void ChartOverlay::show(std::shared_ptr<OscRecording> recording, const QString& name,
                        std::int64_t offset) {
    drop();
    m_overlay = std::move(recording);
    m_name = name;
    m_offset = offset;
    build();
    relist();
    if (m_chart)
        m_chart->replotSoon();
    emit changed();
}

// Nothing is rebuilt. relist still runs so the heading and the rows leave the list, since fillList
// adds nothing without a recording.
void ChartOverlay::remove() {
    drop();
    m_overlay.reset();
    m_name.clear();
    m_offset = 0;
    relist();
    if (m_chart)
        m_chart->replotSoon();
    emit changed();
}

// Only shifts the plottables already on the chart; nothing is rebuilt.
void ChartOverlay::setOffset(std::int64_t offset) {
    m_offset = offset;
    for (const auto& p : m_plottables)
        if (p)
            p->setTimeOffset(offset);
    if (m_chart)
        m_chart->replotSoon();
    emit changed();
}

// Only visible plottables are listed, so a series unchecked in the list is left out. Each
// untranslated name reads like "Pressure (bar) [Overlay: run2.osc]".
std::vector<std::pair<QColor, QString>> ChartOverlay::legend() const {
    std::vector<std::pair<QColor, QString>> out;
    for (const auto& p : m_plottables)
        if (p && p->visible())
            out.emplace_back(lighter(p->series().colour()),
                             tr("%1 [%2]").arg(nameOf(p->series()), heading()));
    return out;
}

// Does nothing without a chart or a recording. The comparison layer is made once, just below the
// "raster" layer.
void ChartOverlay::build() {
    OscChart* chart = m_chart.data();
    if (!chart || !m_overlay)
        return;
    // Under the window's own lines, over the grid.
    if (!chart->layer(LayerName))
        chart->addLayer(LayerName, chart->layer(QStringLiteral("raster")), QCustomPlot::limBelow);
    m_layerable = new OverlayRasterLayerable(chart, m_raster, LayerName);
    QCPLayer* current = chart->currentLayer();
    // New plottables go onto the chart's current layer, so it is switched to "main" for them and
    // set back afterwards.
    chart->setCurrentLayer(QStringLiteral("main"));
    for (const auto& s : m_overlay->series()) {
        // Each series keeps its own side: the left axis, or the chart's custom axis for any other
        // choice.
        QCPAxis* value = s->axis() == OscAxis::Left ? chart->leftAxis() : chart->customAxis();
        auto* p = new OscPlottable(chart->timeAxis(), value, *s, &m_raster);
        // One pixel wide, so that the raster draws it; dashed where a painter draws it.
        QPen pen(lighter(s->colour()), 1, Qt::DashLine);
        pen.setCosmetic(true);
        p->setPen(pen);
        p->setName(s->title());
        // A series inactive in its recording starts hidden, and its row then shows unchecked.
        p->setVisible(s->isActive());
        p->setTimeOffset(m_offset);
        m_plottables.emplace_back(p);
    }
    chart->setCurrentLayer(current);
}

// Works even if the chart is already gone: the QPointers then read null, and only the local vector
// is cleared. Deleting a null layerable pointer does nothing.
void ChartOverlay::drop() {
    OscChart* chart = m_chart.data();
    for (const auto& p : m_plottables)
        if (p && chart)
            chart->removePlottable(p.data());
    m_plottables.clear();
    delete m_layerable.data();
    if (chart)
        if (QCPLayer* l = chart->layer(LayerName))
            chart->removeLayer(l);
}

void ChartOverlay::relist() {
    if (m_list)
        m_list->rebuild();
}

// m_filling stays set while rows are made because setting a row's check state emits itemChanged,
// and listItemChanged must ignore that. The heading carries -1 and is not checkable, so it never
// toggles anything.
void ChartOverlay::fillList(QListWidget& list) {
    if (!m_overlay)
        return;
    m_filling = true;
    auto* head = new QListWidgetItem(heading(), &list);
    head->setFlags(Qt::ItemIsEnabled);
    head->setData(OverlayRole, -1);
    head->setToolTip(tr("Series of the recording laid over this one, drawn dashed"));
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    for (std::size_t i = 0; i < m_plottables.size(); ++i) {
        const OscPlottable* p = m_plottables[i].data();
        if (!p)
            continue;
        auto* item = new QListWidgetItem(nameOf(p->series()), &list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(OverlayRole, static_cast<int>(i));
        item->setIcon(dashedSwatch(lighter(p->series().colour())));
        item->setToolTip(tr("%1, from %2").arg(nameOf(p->series()), m_name));
        item->setCheckState(p->visible() ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

// A row without OverlayRole data is the window's own series and is left alone. Checking the index
// against m_plottables makes the heading's -1, or any stale index, do nothing.
void ChartOverlay::listItemChanged(QListWidgetItem* item) {
    if (m_filling || !item)
        return;
    const QVariant v = item->data(OverlayRole);
    if (!v.isValid())
        return; // one of the window's own series
    const int i = v.toInt();
    if (i < 0 || static_cast<std::size_t>(i) >= m_plottables.size() || !m_plottables[i])
        return;
    m_plottables[i]->setVisible(item->checkState() == Qt::Checked);
    if (m_chart)
        m_chart->replotSoon();
}
