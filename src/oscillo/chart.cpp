/*
 * Draws an OscRecording in one custom plot area and keeps the drawing in step with it. bind builds
 * a plottable for each series, hands the recording to the marks layer and the time ticker, and
 * connects the recording's signals to the handlers here. All changes end in requestReplot, which
 * merges requests into a single-shot timer. replotNow then spaces redraws by ten times the last
 * redraw's cost. setRecording and aboutToReset drop every plottable before any old series could be
 * drawn again.
 */
#include "oscillo/chart.h"

#include "oscillo/chart_axis_rect.h"
#include "oscillo/chart_marks.h"
#include "oscillo/chart_plottable.h"
#include "oscillo/chart_time_ticker.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor SkyBlue(0xA6, 0xCA, 0xF0);
const QColor LeftLabels(0x00, 0x80, 0x00);   // green
const QColor CustomLabels(0x00, 0x00, 0xFF); // blue
const QColor GridLines(0x88, 0xAC, 0xD4);

// Reads red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, so 0x112233 gives (0x11,
// 0x22, 0x33).
QColor rgbColour(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

} // namespace

OscChart::OscChart(OscRecording& recording, QWidget* parent)
    : QCustomPlot(parent), m_recording(&recording) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setBackground(QBrush(SkyBlue));

    // One plot area of our own in place of the default one.
    plotLayout()->clear();
    m_rect = new OscAxisRect(this);
    plotLayout()->addElement(0, 0, m_rect);
    plotLayout()->setMargins(QMargins(10, 0, 0, 0));
    // QCustomPlot's shortcut members now lead to this rect's axes; there is no second axis pair to
    // point at.
    xAxis = m_rect->timeAxis();
    yAxis = m_rect->leftAxis();
    xAxis2 = nullptr;
    yAxis2 = nullptr;
    // The data lines are drawn on "main" into the raster, which "raster" puts on screen;
    // end marks lie above them.
    addLayer(QStringLiteral("raster"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
    addLayer(QStringLiteral("marks"), layer(QStringLiteral("raster")), QCustomPlot::limAbove);
    // Owned by the plot, so no pointer is kept; it puts m_raster on screen on the "raster" layer.
    new OscRasterLayerable(this, m_raster, QStringLiteral("raster"));
    m_marks = new OscMarksLayerable(this, m_rect, QStringLiteral("marks"));
    // Plottables and items created from here on, the zero line included, land on "main".
    setCurrentLayer(QStringLiteral("main"));

    QCPAxis* t = m_rect->timeAxis();
    t->setNumberFormat(QStringLiteral("f"));
    t->setNumberPrecision(0);
    m_timeTicker = QSharedPointer<OscTimeTicker>::create();
    t->setTicker(m_timeTicker);
    t->ticker()->setTickCount(12);
    t->grid()->setPen(QPen(GridLines, 0, Qt::DotLine));
    for (QCPAxis* a : {m_rect->leftAxis(), m_rect->customAxis()}) {
        a->grid()->setPen(QPen(GridLines, 0, Qt::DotLine));
        // The zero line is drawn by m_zeroLine instead, thicker and in black.
        a->grid()->setZeroLinePen(Qt::NoPen);
        a->ticker()->setTickCount(5);
    }
    m_rect->leftAxis()->setTickLabelColor(LeftLabels);
    m_rect->customAxis()->setTickLabelColor(CustomLabels);
    m_zeroLine = new QCPItemStraightLine(this);
    m_zeroLine->setPen(QPen(Qt::black, 2));
    m_zeroLine->setSelectable(false);
    // Both points use time and left-scale coordinates. The line through (0,0) and (1,0) is
    // horizontal at left value 0, the middle of the range -max to max.
    for (QCPItemPosition* p : {m_zeroLine->point1, m_zeroLine->point2})
        p->setAxes(m_rect->timeAxis(), m_rect->leftAxis());
    m_zeroLine->point1->setCoords(0, 0);
    m_zeroLine->point2->setCoords(1, 0);

    bind();

    m_pause.setSingleShot(true);
    // Single shot: when the pause after a redraw ends with nothing requested, nothing is drawn.
    connect(&m_pause, &QTimer::timeout, this, [this] {
        if (m_pending)
            replotNow();
    });
}

// Callers must disconnect from the previous recording first; setRecording does, and a second bind
// on the same recording would double every connection.
void OscChart::bind() {
    applyScales();
    applyTimeRange(m_recording->timeMin(), m_recording->timeMax());
    for (const auto& s : m_recording->series())
        addPlottable(s.get());
    m_marks->setRecording(m_recording);
    m_timeTicker->setRecording(m_recording);
    connect(m_recording, &OscRecording::seriesAdded, this, &OscChart::addPlottable);
    connect(m_recording, &OscRecording::seriesChanged, this, &OscChart::updateSeries);
    connect(m_recording, &OscRecording::endMarkAdded, this, &OscChart::requestReplot);
    connect(m_recording, &OscRecording::eventMarkAdded, this, &OscChart::requestReplot);
    connect(m_recording, &OscRecording::timeRangeChanged, this, &OscChart::applyTimeRange);
    connect(m_recording, &OscRecording::scalesChanged, this, &OscChart::applyScales);
    connect(m_recording, &OscRecording::pointsCleared, this, &OscChart::requestReplot);
    connect(m_recording, &OscRecording::aboutToReset, this, &OscChart::dropAll);
}

void OscChart::setTimeLabels(OscTimeTicker::Mode mode) {
    m_timeTicker->setMode(mode);
    replotSoon();
}

OscTimeTicker::Mode OscChart::timeLabels() const {
    return m_timeTicker->mode();
}

void OscChart::setRecording(OscRecording& recording) {
    // The same recording again changes nothing, which avoids dropping and rebuilding every
    // plottable.
    if (m_recording == &recording)
        return;
    disconnect(m_recording, nullptr, this, nullptr);
    dropAll();
    m_recording = &recording;
    bind();
    requestReplot();
}

OscChart::~OscChart() {
    // Plottables refer to the recording's series; drop them while both still exist.
    clearPlottables();
}

QCPAxis* OscChart::timeAxis() const {
    return m_rect->timeAxis();
}
QCPAxis* OscChart::leftAxis() const {
    return m_rect->leftAxis();
}
QCPAxis* OscChart::customAxis() const {
    return m_rect->customAxis();
}

OscPlottable* OscChart::plottableOf(const OscSeries* series) const {
    const auto it = m_plottables.find(series);
    return it == m_plottables.end() ? nullptr : it->second;
}

const std::vector<OscMarksLayerable::Drawn>& OscChart::drawnMarks() const {
    return m_marks->drawn();
}

void OscChart::addPlottable(OscSeries* series) {
    QCPAxis* value = series->axis() == OscAxis::Left ? m_rect->leftAxis() : m_rect->customAxis();
    // Every plottable draws into the shared m_raster; its pen and visibility are set by
    // updateSeries just below.
    m_plottables[series] = new OscPlottable(m_rect->timeAxis(), value, *series, &m_raster);
    updateSeries(series);
}

void OscChart::updateSeries(OscSeries* series) {
    OscPlottable* p = plottableOf(series);
    if (!p)
        return;
    QPen pen(rgbColour(series->colour()), series->lineWidth());
    // A cosmetic pen keeps the line width in pixels whatever the zoom.
    pen.setCosmetic(true);
    p->setPen(pen);
    p->setName(series->title());
    // Inactive series stay in the map and are only hidden, so turning them on needs no rebuild.
    p->setVisible(series->isActive());
    requestReplot();
}

void OscChart::dropAll() {
    // The recording is about to replace its series: nothing may draw the old ones.
    for (const auto& [series, plottable] : m_plottables)
        removePlottable(plottable);
    m_plottables.clear();
    m_marks->setRecording(nullptr);
    m_timeTicker->setRecording(nullptr);
    requestReplot();
}

void OscChart::applyTimeRange(double min, double max) {
    m_rect->timeAxis()->setRange(min, max);
    requestReplot();
}

void OscChart::applyScales() {
    m_rect->setLeftMax(m_recording->leftMax());
    m_rect->setCustomMax(m_recording->customMax());
    requestReplot();
}

// While hidden not even m_pending is set; showing the chart must bring its own redraw.
void OscChart::requestReplot() {
    if (!isVisible())
        return; // drawn when shown
    // Requests made in one pass of the event loop, or during the pause after a redraw,
    // come to one redraw.
    m_pending = true;
    // A running pause is left alone. Ten requests during a 66 ms pause therefore produce one
    // redraw when it ends.
    if (!m_pause.isActive())
        m_pause.start(0);
}

void OscChart::replotSoon() {
    if (!isVisible())
        return;
    m_pending = true;
    // Restarting at 0 cuts short a running pause, unlike requestReplot.
    m_pause.start(0);
}

void OscChart::fitOverlayBuffer() {
    QCPLayer* overlay = layer(QStringLiteral("overlay"));
    if (!overlay)
        return;
    // The chart's own selection rectangle lives there too; it draws only while dragged.
    const auto children = overlay->children();
    // The selection rectangle counts only while a drag is active; every other child counts when it
    // is visible.
    const bool shows = std::any_of(children.begin(), children.end(), [](QCPLayerable* c) {
        if (const auto* rect = qobject_cast<QCPSelectionRect*>(c))
            return rect->isActive();
        return c->realVisibility();
    });
    overlay->setMode(shows ? QCPLayer::lmBuffered : QCPLayer::lmLogical);
}

void OscChart::replotNow() {
    // Cleared first, so requests made while drawing call for one more redraw after the pause.
    m_pending = false;
    fitOverlayBuffer();
    QElapsedTimer t;
    t.start();
    // Queued refresh draws into the buffers now and leaves the screen update to the next paint.
    replot(QCustomPlot::rpQueuedRefresh);
    m_lastReplotMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    // A stream asks after every frame: redraw at most 15 times a second, and with ten times
    // the last redraw's duration in between, so drawing takes a tenth of the time at most.
    const int pause = std::clamp(static_cast<int>(std::ceil(m_lastReplotMs * 10.0)), 66, 1000);
    m_pause.start(pause);
}
