/*
 * Turns the chart's raw events into gestures and draws what they produce. eventFilter sends mouse,
 * wheel and key events to the Chart1* handlers. A press records the gesture in m_drag together
 * with the frame and bounds of that moment, each move carries it out (pan, zoom rectangle, line
 * drag or hover tip), and the release finishes it. View changes go through applyView into the
 * recording's time range; measurement changes go through m_measure and then syncOverlay, which
 * creates, moves or removes the items on the overlay layer. m_follow is cleared by gestures that
 * move the view and set again only by goToLiveEdge or setFollowsLiveEdge.
 */
#include "oscillo/chart_interaction.h"

#include "oscillo/chart.h"
#include "recording/hover_lookup.h"
#include "recording/recording.h"
#include "recording/series.h"

#include <qcustomplot.h>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Every item made here is put on the layer of this name, and redrawOverlay replots only that
// layer; when the chart has no layer so named, redrawOverlay replots nothing.
const QString Overlay = QStringLiteral("overlay");

// 70 % transparent bands: green and blue after the scales' labels (pale, since the two
// always cover the same rows), the time band grey.
QColor band(int r, int g, int b) {
    // Alpha 77 of 255 is about 30 % opaque, which is where the 70 % transparency comes from.
    return QColor(r, g, b, 77);
}

} // namespace

ChartInteraction::ChartInteraction(OscChart& chart, OscRecording& recording, QObject* parent)
    : QObject(parent), m_chart(chart), m_recording(&recording) {
    // The chart's mouse, wheel and keys come here first.
    m_chart.installEventFilter(this);
    // Single shot: each rest of the pointer gives at most one tip, and every hover move restarts
    // the wait.
    m_tipTimer.setSingleShot(true);
    m_tipTimer.setInterval(TipDelayMs);
    connect(&m_tipTimer, &QTimer::timeout, this, &ChartInteraction::showTip);
    // The bands and the line are in axis values and follow the view by themselves; the
    // note is placed in pixels.
    followScales();
    // Both are switched on from construction, so later calls from the window find their flags set
    // and do nothing.
    AddMark();
    AddWheelScale();
}

void ChartInteraction::AddMark() {
    // Without this guard a repeated call would set m_tipActive again, even in the middle of a
    // right-button pan.
    if (m_hasMarksTip)
        return;
    // Mouse tracking makes moves arrive without a button held, which is what the hover tip needs.
    m_hasMarksTip = true;
    m_tipActive = true;
    m_chart.setMouseTracking(true);
}

void ChartInteraction::AddWheelScale() {
    m_hasWheelScale = true;
}

ChartInteraction::~ChartInteraction() = default;

// A snapshot of the plot's pixel rectangle and the three axis ranges at this moment.
ChartFrame ChartInteraction::frame() const {
    ChartFrame f;
    const QRect r = m_chart.timeAxis()->axisRect()->rect();
    f.left = r.left();
    f.top = r.top();
    // Clamped to at least 1 pixel: a collapsed plot of width 0 reports width 1.
    f.width = std::max(1, r.width());
    f.height = std::max(1, r.height());
    f.chartWidth = m_chart.width();
    f.chartHeight = m_chart.height();
    const QCPRange t = m_chart.timeAxis()->range();
    const QCPRange l = m_chart.leftAxis()->range();
    const QCPRange c = m_chart.customAxis()->range();
    f.timeLo = t.lower;
    f.timeHi = t.upper;
    f.leftLo = l.lower;
    f.leftHi = l.upper;
    f.customLo = c.lower;
    f.customHi = c.upper;
    return f;
}

void ChartInteraction::setRecording(OscRecording& recording) {
    // The same recording keeps its measurement; only a different one clears it.
    if (m_recording == &recording)
        return;
    // Drops every connection from the old recording to this object, the refresh lambdas included,
    // before the pointer is lost; followScales then connects the new one.
    disconnect(m_recording, nullptr, this, nullptr);
    m_recording = &recording;
    followScales();
    setMeasurement(MeasurementState{});
}

// The connections use this as context, so they end when this object is destroyed.
void ChartInteraction::followScales() {
    // A change of either value scale or of the time range moves the line against the
    // bands: the note's differences are computed again from its ends.
    const auto refresh = [this] {
        // The measurement is recomputed from its ends in the new frame before the overlay is moved
        // to match.
        m_measure.refresh(frame());
        syncOverlay();
    };
    connect(m_recording, &OscRecording::scalesChanged, this, refresh);
    connect(m_recording, &OscRecording::timeRangeChanged, this, refresh);
}

void ChartInteraction::setMeasurement(const MeasurementState& state) {
    m_measure.setState(state);
    m_beforeAxisClick.reset();
    syncOverlay();
}

// ---- the view

TimeSpan ChartInteraction::bounds() const {
    // The earliest first point and the latest last point over all series; series with no points
    // are skipped, and with no points at all both stay empty.
    std::optional<std::int64_t> first, last;
    for (const auto& s : m_recording->series()) {
        if (auto x = s->points().firstX())
            first = first ? std::min(*first, *x) : *x;
        if (auto x = s->points().lastX())
            last = last ? std::max(*last, *x) : *x;
    }
    // The current view is passed along with the data's ends.
    return ChartView::bounds(first, last, {m_recording->timeMin(), m_recording->timeMax()});
}

void ChartInteraction::applyView(const TimeSpan& view) {
    // The view lives in the recording, whose timeRangeChanged then also refreshes the measurement
    // through followScales.
    m_recording->setTimeRange(view.lo, view.hi);
    // A gesture redraws at once rather than at the stream's pace.
    m_chart.replotSoon();
}

void ChartInteraction::setView(const TimeSpan& view) {
    // A view the user chose stops following the live edge, and it is fitted into bounds() before
    // it is applied.
    m_follow = false;
    applyView(ChartView::fit(view, bounds()));
}

void ChartInteraction::showAll() {
    // The same extremes as bounds(), but the whole span is built from the data alone, without the
    // current view.
    std::optional<std::int64_t> first, last;
    for (const auto& s : m_recording->series()) {
        if (auto x = s->points().firstX())
            first = first ? std::min(*first, *x) : *x;
        if (auto x = s->points().lastX())
            last = last ? std::max(*last, *x) : *x;
    }
    m_follow = false;
    applyView(ChartView::whole(first, last));
    // Refreshes the measurement for the new time scale.
    Chart1Zoom();
}

void ChartInteraction::setFollowsLiveEdge(bool follow) {
    m_follow = follow;
}

void ChartInteraction::setLiveRange(std::function<std::optional<TimeSpan>()> range) {
    m_liveRange = std::move(range);
}

void ChartInteraction::goToLiveEdge() {
    // Without a live range function, or when it returns none, the view falls back to the end of
    // the recording.
    std::optional<TimeSpan> live = m_liveRange ? m_liveRange() : std::nullopt;
    if (!live) {
        // No stream: the end of the recording, at the width shown now.
        const TimeSpan all = bounds();
        // Example: a view of 100 to 300 with data ending at 1000 gives w = 200 and asks for 800 to
        // 1000, fitted into the bounds.
        const double w = m_recording->timeMax() - m_recording->timeMin();
        live = ChartView::fit({all.hi - w, all.hi}, all);
    }
    applyView(*live);
    m_follow = true;
    Chart1Zoom();
}

// ---- mouse

bool ChartInteraction::onTimeAxis(const QPoint& pos) const {
    // selectTest gives a negative value when the point misses the axis, a distance of zero or more
    // when it hits.
    return m_chart.timeAxis()->selectTest(pos, false) >= 0;
}

bool ChartInteraction::onAxis(const QPoint& pos) const {
    return onTimeAxis(pos) || m_chart.leftAxis()->selectTest(pos, false) >= 0 ||
           m_chart.customAxis()->selectTest(pos, false) >= 0;
}

// The end is tried first, then the start, then the body, so on a line shorter than the reach a
// press near both ends takes the end.
ChartInteraction::Drag ChartInteraction::grabOfLine(const QPoint& pos) const {
    if (!m_line)
        return Drag::None;
    const QPointF a = m_line->start->pixelPosition();
    const QPointF b = m_line->end->pixelPosition();
    const QPointF p(pos);
    if (QLineF(p, b).length() <= GrabReach)
        return Drag::LineEnd;
    if (QLineF(p, a).length() <= GrabReach)
        return Drag::LineStart;
    if (DistanceToSegment(p, a, b) <= GrabReach)
        return Drag::LineBody;
    return Drag::None;
}

void ChartInteraction::Chart1MouseMove(const QPoint& pos, Qt::MouseButtons buttons) {
    // The chart takes the focus under the pointer so that the keys of chartKeyDown reach it.
    if (!m_chart.hasFocus())
        m_chart.setFocus(Qt::MouseFocusReason);
    m_lastMouse = pos;
    // Once set, m_moved stays true until the next press, even when the pointer comes back to the
    // press point.
    if (m_drag != Drag::None && (pos - m_pressAt).manhattanLength() > 0)
        m_moved = true;
    switch (m_drag) {
    case Drag::Pan:
        // The pan is recomputed from the press frame and the total offset, never added up: moving
        // 30 pixels and back to 10 leaves the view panned by 10 from where it was at the press.
        if (buttons & Qt::RightButton) {
            m_follow = false;
            applyView(ChartView::panPixels(m_pressFrame, pos.x() - m_pressAt.x(), m_pressBounds));
        }
        return;
    case Drag::ZoomRect:
        // Made on the first move, not at the press, so a click without a move never draws a
        // rectangle; it is in chart pixels and may reach beyond the plot.
        if (!m_zoomRect) {
            m_zoomRect = new QCPItemRect(&m_chart);
            m_zoomRect->setLayer(Overlay);
            m_zoomRect->setClipToAxisRect(false);
            m_zoomRect->setPen(QPen(Qt::black, 1, Qt::DashLine));
            m_zoomRect->setBrush(QColor(255, 255, 255, 60));
            m_zoomRect->topLeft->setType(QCPItemPosition::ptAbsolute);
            m_zoomRect->bottomRight->setType(QCPItemPosition::ptAbsolute);
        }
        m_zoomRect->topLeft->setCoords(m_pressAt);
        m_zoomRect->bottomRight->setCoords(pos);
        redrawOverlay();
        return;
    case Drag::LineStart:
    case Drag::LineEnd:
    case Drag::LineBody: {
        // The press-time pixel ends plus the offset: an end drag moves one end, a body drag moves
        // both by the same amount.
        const QPointF d = QPointF(pos - m_pressAt);
        QPointF a = m_lineStartPx, b = m_lineEndPx;
        if (m_drag != Drag::LineEnd)
            a += d;
        if (m_drag != Drag::LineStart)
            b += d;
        m_measure.dragTo(a, b, QPointF(pos), frame());
        DragL();
        return;
    }
    case Drag::None:
        break;
    }
    // Hover runs only once AddMark has been called.
    if (!m_hasMarksTip)
        return;
    // Hover: the series under the pointer gives the tip's prefix; the tip follows after
    // the delay, and a tip already shown goes when the pointer leaves its point.
    const auto hit = HoverLookup::find(m_recording->series(), frame(), QPointF(pos));
    // With nothing hit the previous title stays, so hoverTitle is the last series found.
    if (hit)
        m_hoverTitle = hit->series->title() + QStringLiteral(": ");
    // "title: value" first, then the unit where the series has one, and the time below.
    QString next;
    if (hit) {
        next = HoverLookup::valueText(hit->point.y);
        if (!hit->series->meta().unit.isEmpty())
            next += QLatin1Char(' ') + hit->series->meta().unit;
        next += QLatin1Char('\n') + tr("at %1 ms").arg(hit->point.x);
    }
    // A tip already shown stays only while the new text is the same; when nothing is shown hideTip
    // does nothing.
    if (m_tipText.isEmpty() || next != m_pendingTip)
        hideTip();
    m_pendingTip = next;
    // The timer restarts on every move, so the tip appears only when the pointer rests TipDelayMs
    // on a point.
    if (m_tipActive && hit)
        m_tipTimer.start();
    else
        m_tipTimer.stop();
}

void ChartInteraction::Chart1MouseDown(Qt::MouseButton button, const QPoint& pos) {
    // A new press ends any double click; only the release that follows a double click event is
    // marked.
    m_afterDoubleClick = false;
    m_pressAt = pos;
    m_lastMouse = pos;
    // The frame and bounds of the press are kept for the whole drag, so pan and zoom rectangle
    // measure from the view at the press.
    m_pressFrame = frame();
    m_pressBounds = bounds();
    m_moved = false;
    m_drag = Drag::None;
    const bool inPlot = m_pressFrame.inPlot(QPointF(pos));
    if (button == Qt::RightButton) {
        m_chart.setCursor(Qt::SizeHorCursor);
        // Tips stay off while the right button is held and come back on any release.
        m_tipActive = false;
        m_tipTimer.stop();
        hideTip();
        if (inPlot)
            m_drag = Drag::Pan;
    } else if (button == Qt::LeftButton) {
        m_chart.setCursor(Qt::CrossCursor);
        // Grabbing the line has priority over the zoom rectangle and also works outside the plot;
        // other buttons start no drag.
        m_drag = grabOfLine(pos);
        if (m_drag != Drag::None) {
            m_lineStartPx = m_line->start->pixelPosition();
            m_lineEndPx = m_line->end->pixelPosition();
        } else if (inPlot) {
            m_drag = Drag::ZoomRect;
        }
    }
}

void ChartInteraction::Chart1MouseUp(Qt::MouseButton button, const QPoint& pos) {
    const Drag drag = m_drag;
    // The drag ends here whatever follows, so a later move is plain hover again.
    m_drag = Drag::None;
    // The release that ends a double click is no click of its own.
    const bool afterDoubleClick = m_afterDoubleClick;
    m_afterDoubleClick = false;
    m_chart.setCursor(Qt::ArrowCursor);
    m_tipActive = true;
    m_lastMouse = pos;
    // The zoom rectangle goes on every release, whether or not it zooms.
    if (m_zoomRect) {
        m_chart.removeItem(m_zoomRect);
        m_zoomRect = nullptr;
        redrawOverlay();
    }
    if (drag == Drag::ZoomRect && m_moved) {
        // A zoom needs a move and a view from zoomRect; without one nothing changes and no click
        // follows.
        if (auto view = ChartView::zoomRect(m_pressFrame, m_pressAt.x(), pos.x(), m_pressBounds)) {
            m_follow = false;
            applyView(*view);
            Chart1Zoom();
        }
        return;
    }
    // A right press that never moved falls through and may still count as an axis click.
    if (drag == Drag::Pan && m_moved)
        return;
    if (drag == Drag::LineStart || drag == Drag::LineEnd || drag == Drag::LineBody)
        return;
    // A click that dragged nothing: on an axis it places the note.
    if (!afterDoubleClick && (pos - m_pressAt).manhattanLength() <= 2 && onAxis(m_pressAt) &&
        onAxis(pos))
        Chart1ClickAxis(button, pos.x(), pos.y());
}

void ChartInteraction::Chart1MouseWheelUp(const QPointF& pos) {
    // wheelStep receives the pointer height and the chart height; the step it returns is only
    // passed on through the signal.
    const auto step = ChartScale::wheelStep(pos.y(), m_chart.height(), true);
    emit wheelScale(step.edit, step.delta);
}

void ChartInteraction::Chart1MouseWheelDown(const QPointF& pos) {
    const auto step = ChartScale::wheelStep(pos.y(), m_chart.height(), false);
    emit wheelScale(step.edit, step.delta);
}

void ChartInteraction::Chart1Zoom() {
    // The value scales keep their 0 (only the time axis zooms); the cursor shows the
    // zoom tool, and a measurement is recomputed for the new scale.
    m_chart.setCursor(Qt::CrossCursor);
    // With a line, the measurement is recomputed from the last pointer position in the new frame.
    if (m_measure.hasLine())
        DragL();
}

void ChartInteraction::Chart1DblClick(const QPoint& pos) {
    m_lastMouse = pos;
    m_drag = Drag::None;
    // Marks the release that follows this event, so that release places no axis note.
    m_afterDoubleClick = true;
    if (onTimeAxis(pos)) {
        // Zooms out; the note its first click placed goes again.
        if (m_beforeAxisClick) {
            m_measure.setState(*m_beforeAxisClick);
            m_beforeAxisClick.reset();
            syncOverlay();
        }
        showAll();
        return;
    }
    // Anywhere else the saved state is dropped, so a later time-axis double click cannot restore
    // an older note.
    m_beforeAxisClick.reset();
    m_measure.doubleClick(QPointF(m_lastMouse), frame());
    syncOverlay();
}

void ChartInteraction::DragL() {
    m_measure.update(QPointF(m_lastMouse), frame());
    syncOverlay();
}

void ChartInteraction::Chart1ClickAxis(Qt::MouseButton, int x, int y) {
    // Saved so that a double click on the time axis can undo what this single click placed.
    m_beforeAxisClick = m_measure.state();
    m_measure.axisClick(x, y);
    syncOverlay();
}

void ChartInteraction::ChartTool1GetText() {
    // The tip text is the last series title in front of the pending value text.
    m_tipText = m_hoverTitle + m_pendingTip;
}

// ---- the hover tip

void ChartInteraction::showTip() {
    // No tip while tips are off (right button held), when nothing is pending, or while the chart
    // is hidden.
    if (!m_tipActive || m_pendingTip.isEmpty() || !m_chart.isVisible())
        return;
    ChartTool1GetText();
    QToolTip::showText(m_chart.mapToGlobal(m_lastMouse), m_tipText, &m_chart);
}

void ChartInteraction::hideTip() {
    // Hides only when this object has a tip on screen.
    if (m_tipText.isEmpty())
        return;
    m_tipText.clear();
    QToolTip::hideText();
}

// ---- keys

bool ChartInteraction::chartKeyDown(QKeyEvent* event) {
    // Keys work on the view shown now, which is kept in the recording.
    const TimeSpan view{m_recording->timeMin(), m_recording->timeMax()};
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_follow = false;
        applyView(ChartView::panFraction(view,
                                         event->key() == Qt::Key_Left ? -ChartView::KeyPanFraction
                                                                      : ChartView::KeyPanFraction,
                                         bounds()));
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Minus:
        m_follow = false;
        applyView(ChartView::zoomAround(view, view.centre(),
                                        event->key() == Qt::Key_Minus ? 1.0 / ChartView::ZoomFactor
                                                                      : ChartView::ZoomFactor,
                                        bounds()));
        Chart1Zoom();
        return true;
    case Qt::Key_Home:
        showAll();
        return true;
    case Qt::Key_End:
        goToLiveEdge();
        return true;
    default:
        return false;
    }
}

// ---- events

bool ChartInteraction::eventFilter(QObject* watched, QEvent* event) {
    // Only the chart's events are handled; anything else goes to the default filter.
    if (watched != &m_chart)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        Chart1MouseMove(e->position().toPoint(), e->buttons());
        // Mouse events are consumed, so the chart's own mouse handling never sees them.
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        Chart1MouseDown(e->button(), e->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        Chart1MouseUp(e->button(), e->position().toPoint());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton)
            Chart1DblClick(e->position().toPoint());
        // A double click with any other button is consumed but does nothing.
        return true;
    }
    case QEvent::Wheel: {
        // Before AddWheelScale the wheel goes on to the chart.
        if (!m_hasWheelScale)
            break;
        // One step per notch of 120; finer wheels add up their parts.
        auto* e = static_cast<QWheelEvent*>(event);
        // Example: a fine wheel sending 40 three times reaches 120 and gives one step; 250 at once
        // gives two steps and keeps 10. The remainder carries over between events.
        m_wheelRest += e->angleDelta().y();
        while (m_wheelRest >= 120) {
            m_wheelRest -= 120;
            Chart1MouseWheelUp(e->position());
        }
        while (m_wheelRest <= -120) {
            m_wheelRest += 120;
            Chart1MouseWheelDown(e->position());
        }
        e->accept();
        return true;
    }
    case QEvent::KeyPress:
        if (chartKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::Leave:
        m_tipTimer.stop();
        hideTip();
        break;
    case QEvent::ToolTip: {
        // Over the plot the hover values speak; elsewhere the window's own tip (the
        // gestures) may show.
        auto* e = static_cast<QHelpEvent*>(event);
        // Swallowed over the plot so that the window's own tip does not cover the hover values.
        if (frame().inPlot(QPointF(e->pos())))
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- the measurement's drawing

void ChartInteraction::createOverlay() {
    auto makeBand = [&](const QColor& c) {
        auto* r = new QCPItemRect(&m_chart);
        r->setLayer(Overlay);
        r->setPen(Qt::NoPen);
        r->setBrush(c);
        r->setSelectable(false);
        return r;
    };
    QCPAxis* t = m_chart.timeAxis();
    QCPAxis* l = m_chart.leftAxis();
    QCPAxis* c = m_chart.customAxis();
    m_timeBand = makeBand(band(0x80, 0x80, 0x80));
    m_leftBand = makeBand(band(0x70, 0xE0, 0x70));
    m_customBand = makeBand(band(0x70, 0x90, 0xFF));
    // The time band spans the plot's height; the value bands its width.
    for (QCPItemPosition* p : {m_timeBand->topLeft, m_timeBand->bottomRight}) {
        p->setAxes(t, l);
        p->setAxisRect(t->axisRect());
        p->setTypeX(QCPItemPosition::ptPlotCoords);
        p->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    // Value bands: x as ratios 0 to 1, y in their own scale's values, so each spans the whole
    // width.
    for (auto [r, axis] : {std::pair{m_leftBand, l}, std::pair{m_customBand, c}}) {
        for (QCPItemPosition* p : {r->topLeft, r->bottomRight}) {
            p->setAxes(t, axis);
            p->setAxisRect(t->axisRect());
            p->setTypeX(QCPItemPosition::ptAxisRectRatio);
            p->setTypeY(QCPItemPosition::ptPlotCoords);
        }
    }
    m_line = new QCPItemLine(&m_chart);
    m_line->setLayer(Overlay);
    m_line->setPen(QPen(Qt::black, 2));
    m_line->setSelectable(false);
    m_line->setHead(QCPLineEnding(QCPLineEnding::esSquare, 6, 6));
    m_line->setTail(QCPLineEnding(QCPLineEnding::esSquare, 6, 6));
    // The line's ends are in time and left-scale values, with the default position type.
    for (QCPItemPosition* p : {m_line->start, m_line->end})
        p->setAxes(t, l);
}

void ChartInteraction::removeOverlay() {
    // Only the bands and the line are removed; the note has its own life in syncOverlay.
    for (QCPAbstractItem* item :
         std::initializer_list<QCPAbstractItem*>{m_timeBand, m_leftBand, m_customBand, m_line})
        if (item)
            m_chart.removeItem(item);
    // Cleared so that the next line makes syncOverlay create the items anew.
    m_timeBand = m_leftBand = m_customBand = nullptr;
    m_line = nullptr;
}

void ChartInteraction::syncOverlay() {
    const MeasurementState& s = m_measure.state();
    // The three bands and the line exist together or not at all, following whether the state has a
    // line.
    if (s.line && !m_line)
        createOverlay();
    else if (!s.line && m_line)
        removeOverlay();
    if (s.line) {
        // Band ends come from Measurement for the current frame, so a change of scale or of time
        // range moves them.
        const auto b = Measurement::bandsOf(*s.line, frame());
        m_timeBand->topLeft->setCoords(b.timeFrom, 0.0);
        m_timeBand->bottomRight->setCoords(b.timeTo, 1.0);
        m_leftBand->topLeft->setCoords(0.0, b.leftFrom);
        m_leftBand->bottomRight->setCoords(1.0, b.leftTo);
        m_customBand->topLeft->setCoords(0.0, b.customFrom);
        m_customBand->bottomRight->setCoords(1.0, b.customTo);
        m_line->start->setCoords(s.line->x1, s.line->y1);
        m_line->end->setCoords(s.line->x2, s.line->y2);
    }
    // The note follows the state's note on its own, placed in chart pixels at its top-left corner.
    if (s.note && !m_note) {
        m_note = new QCPItemText(&m_chart);
        m_note->setLayer(Overlay);
        m_note->setClipToAxisRect(false);
        m_note->setSelectable(false);
        m_note->position->setType(QCPItemPosition::ptAbsolute);
        m_note->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_note->setTextAlignment(Qt::AlignLeft);
        m_note->setPen(QPen(Qt::black));
        m_note->setBrush(QColor(0xFF, 0xFF, 0xE1));
        m_note->setColor(Qt::black);
        m_note->setPadding(QMargins(4, 3, 4, 3));
    } else if (!s.note && m_note) {
        m_chart.removeItem(m_note);
        m_note = nullptr;
    }
    if (s.note) {
        m_note->position->setCoords(s.note->left, s.note->top);
        m_note->setText(s.note->text);
    }
    redrawOverlay();
}

void ChartInteraction::redrawOverlay() {
    // Nothing is drawn while the chart is hidden.
    if (!m_chart.isVisible())
        return;
    // The overlay has a buffer of its own while it shows something: the lines below are
    // not drawn again (the first time after it was empty the whole chart is).
    m_chart.fitOverlayBuffer();
    // Only the overlay layer is replotted, not the data below it.
    if (QCPLayer* l = m_chart.layer(Overlay))
        l->replot();
}
