/*
 * Plots one chosen series of an oscillogram against another as dots coloured by time, in a window
 * of its own. XyPlotWindow keeps the indices of the series that were active when it opened and a
 * time range; refresh pairs the two chosen series over that range into m_pairs, points XyDots at
 * them and rescales the axes. XyDots draws every pair into an off-screen image at device
 * resolution and records, per pixel, the index of the pair drawn last there; hoverAt reads that
 * map through pairAt for its tooltip. The window also saves the plot as a PNG under a heading, or
 * the pairs as CSV.
 */
#include "oscillo/xy_plot_window.h"

#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "protocol/atomic_file_writer.h"
#include "recording/autosave.h"
#include "recording/hover_lookup.h"
#include "recording/recording.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Keeps a mapped coordinate where integer pixels can hold it.
constexpr double PixelLimit = 1.0e6;

// NaN becomes 0 and anything beyond ±9e18 is clamped, which keeps the cast inside std::int64_t
// (about ±9.22e18).
std::int64_t wholeMs(double v) {
    constexpr double lim = 9.0e18;
    return std::isnan(v) ? 0 : static_cast<std::int64_t>(std::clamp(v, -lim, lim));
}

// The range the plot covers: the window's range for analysis (a Shift + drag range, else
// the measurement's two ends), else the time the chart shows.
TimeSpan rangeOf(const TFormOscillo& window) {
    if (const std::optional<TimeSpan> chosen = window.analysisRange())
        return *chosen;
    const auto [lo, hi] = window.recording().timeRange();
    return {lo, hi};
}

// The same 256-level jet gradient (blue early, red late) colours the dots and the colour bar, so
// the bar reads as the dots' key.
QCPColorGradient timeGradient() {
    QCPColorGradient g(QCPColorGradient::gpJet);
    g.setLevelCount(256);
    return g;
}

} // namespace

// ---- the dots

XyDots::XyDots(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPAbstractPlottable(keyAxis, valueAxis) {
    setAntialiased(false);
    setSelectable(QCP::stNone);
}

// Keeps only the pointer: the vector must outlive the dots and be passed in again whenever it
// changes, since the colour table and extents are built here.
void XyDots::setPairs(const std::vector<XyPair>* pairs, const QCPColorGradient& gradient) {
    m_pairs = pairs;
    std::vector<double> steps(256);
    for (int i = 0; i < 256; ++i)
        steps[static_cast<std::size_t>(i)] = i;
    m_colours.assign(256, 0);
    QCPColorGradient g = gradient;
    g.colorize(steps.data(), QCPRange(0, 255), m_colours.data(), 256);
    for (QRgb& c : m_colours)
        c |= 0xFF000000u;
    m_xRange = m_yRange = QRectF();
    if (!pairs || pairs->empty())
        return;
    auto [xLo, xHi] = std::minmax_element(
        pairs->begin(), pairs->end(), [](const XyPair& a, const XyPair& b) { return a.x < b.x; });
    auto [yLo, yHi] = std::minmax_element(
        pairs->begin(), pairs->end(), [](const XyPair& a, const XyPair& b) { return a.y < b.y; });
    // The rectangles only carry a lower end and a width, so right() gives the upper end; the width
    // is taken in double.
    m_xRange = QRectF(xLo->x, 0, double(xHi->x) - xLo->x, 1);
    m_yRange = QRectF(yLo->y, 0, double(yHi->y) - yLo->y, 1);
}

// Each device pixel of the axis rect is one image pixel, so dots stay sharp on high-density
// screens; the image is drawn onto the plot in one step at the end.
void XyDots::draw(QCPPainter* painter) {
    const QCPAxis* k = mKeyAxis.data();
    const QCPAxis* v = mValueAxis.data();
    m_drawn = 0;
    if (!k || !v)
        return;
    m_area = k->axisRect()->rect();
    m_dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int w = std::max(1, static_cast<int>(std::ceil(m_area.width() * m_dpr)));
    const int h = std::max(1, static_cast<int>(std::ceil(m_area.height() * m_dpr)));
    if (m_image.width() != w || m_image.height() != h)
        m_image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_image.setDevicePixelRatio(m_dpr);
    // One entry per image pixel, -1 where no dot lies; it is rebuilt on every draw, so pairAt
    // always matches the last drawing.
    m_owner.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), -1);
    if (!m_pairs || m_pairs->empty())
        return;

    // Both axes are linear: two coefficients each map a value to the image's pixels.
    const double kx0 = (k->coordToPixel(0.0) - m_area.left()) * m_dpr;
    // For example, if 0 maps to pixel 100 with the area's left at 50 and a ratio of 2, kx0 is 100;
    // if 1 maps to 110, kxs is 20, and x = 3 lands at device pixel 160.
    const double kxs = (k->coordToPixel(1.0) - k->coordToPixel(0.0)) * m_dpr;
    const double vy0 = (v->coordToPixel(0.0) - m_area.top()) * m_dpr;
    const double vys = (v->coordToPixel(1.0) - v->coordToPixel(0.0)) * m_dpr;
    const std::vector<XyPair>& pairs = *m_pairs;
    const std::int64_t t0 = pairs.front().t;
    // At least 1 ms, so one pair, or pairs all at one time, divide safely and all take colour
    // index 0.
    const double span = std::max<double>(1.0, static_cast<double>(pairs.back().t - t0));
    // Pairs are coloured by their place between the first and last pair's time: with t0 = 1000 and
    // a last time of 3000, a pair at 2000 gives 1000 × 255/2000 = 127.5, index 127, and the last
    // pair gives 255.
    const double toStep = 255.0 / span;
    // 3×3 dots while there are few pairs (up to BigDotsUpTo), single pixels beyond that.
    const int size = pairs.size() <= BigDotsUpTo ? 3 : 1;
    const int half = size / 2;
    auto* bits = reinterpret_cast<quint32*>(m_image.bits());
    // Line length in 32-bit pixels, used for the image; the owner map is packed at exactly w per
    // row.
    const qsizetype stride = m_image.bytesPerLine() / 4;
    std::int32_t* owner = m_owner.data();
    std::size_t drawn = 0;
    // Owner entries are 32-bit, so only indices up to the int limit are drawn.
    const std::size_t n = std::min<std::size_t>(pairs.size(), std::numeric_limits<int>::max());
    for (std::size_t i = 0; i < n; ++i) {
        const XyPair& p = pairs[i];
        const double fx = kx0 + kxs * static_cast<double>(p.x);
        const double fy = vy0 + vys * static_cast<double>(p.y);
        // Written as a negation so NaN, which fails every comparison, is skipped as well.
        if (!(fx > -PixelLimit && fx < PixelLimit && fy > -PixelLimit && fy < PixelLimit))
            continue;
        const int cx = static_cast<int>(std::floor(fx));
        const int cy = static_cast<int>(std::floor(fy));
        // A dot centred up to half a dot outside the image still has pixels inside it, so it is
        // kept and clipped below.
        if (cx < -half || cx >= w + half || cy < -half || cy >= h + half)
            continue;
        const quint32 colour =
            m_colours[static_cast<std::size_t>(static_cast<double>(p.t - t0) * toStep)];
        const int x0 = std::max(0, cx - half), x1 = std::min(w - 1, cx + half);
        const int y0 = std::max(0, cy - half), y1 = std::min(h - 1, cy + half);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const qsizetype at = y * stride + x;
                const std::size_t o = static_cast<std::size_t>(y) * w + x;
                // Counts only pixels not covered before, so m_drawn is the number of distinct
                // coloured pixels, not of dots.
                drawn += owner[o] < 0 ? 1 : 0;
                bits[at] = colour;
                // A later pair overwrites an earlier one, so the map holds the pair visible on
                // top.
                owner[o] = static_cast<std::int32_t>(i);
            }
    }
    m_drawn = drawn;
    painter->drawImage(QPointF(m_area.topLeft()), m_image);
}

// Searches a circle of reach logical pixels, scaled to device pixels, around pos for the nearest
// owned pixel.
std::optional<std::size_t> XyDots::pairAt(const QPointF& pos, int reach) const {
    if (m_owner.empty() || !m_pairs || m_pairs->empty())
        return std::nullopt;
    const int w = m_image.width();
    const int h = m_image.height();
    const int cx = static_cast<int>(std::floor((pos.x() - m_area.left()) * m_dpr));
    const int cy = static_cast<int>(std::floor((pos.y() - m_area.top()) * m_dpr));
    const int r = static_cast<int>(std::ceil(reach * m_dpr));
    std::optional<std::size_t> best;
    int bestD = std::numeric_limits<int>::max();
    for (int y = std::max(0, cy - r); y <= std::min(h - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(w - 1, cx + r); ++x) {
            const std::int32_t o = m_owner[static_cast<std::size_t>(y) * w + x];
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (o < 0 || d > r * r)
                continue;
            // On equal distance the higher index wins, matching draw order, where later pairs lie
            // on top.
            if (d < bestD || (d == bestD && static_cast<std::size_t>(o) > *best)) {
                bestD = d;
                best = static_cast<std::size_t>(o);
            }
        }
    // The map comes from the last draw; if the pairs have since shrunk, a stored index may lie
    // past their end.
    if (best && *best >= m_pairs->size())
        return std::nullopt;
    return best;
}

// Never hit, so QCustomPlot neither selects the dots nor routes clicks to them.
double XyDots::selectTest(const QPointF&, bool, QVariant*) const {
    return -1; // the window finds the pair under the pointer itself
}

QCPRange XyDots::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = m_pairs && !m_pairs->empty();
    return foundRange ? QCPRange(m_xRange.left(), m_xRange.right()) : QCPRange();
}

QCPRange XyDots::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = m_pairs && !m_pairs->empty();
    return foundRange ? QCPRange(m_yRange.left(), m_yRange.right()) : QCPRange();
}

void XyDots::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
    if (!m_colours.empty())
        painter->fillRect(rect, QColor::fromRgb(m_colours.back()));
}

// ---- the window

XyPlotWindow::XyPlotWindow(std::shared_ptr<OscRecording> recording,
                           std::vector<std::size_t> choices, TimeSpan range, const QString& title,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), m_recording(std::move(recording)), m_choices(std::move(choices)),
      m_range(range), m_source(title) {
    // Closing this window alone does not count toward quitting the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(title.isEmpty() ? tr("X–Y plot") : tr("X–Y plot: %1").arg(title));
    resize(900, 700);

    auto* layout = new QVBoxLayout(this);
    auto* strip = new QHBoxLayout;
    m_xBox = new QComboBox(this);
    m_xBox->setObjectName(QStringLiteral("XyXSeries"));
    m_yBox = new QComboBox(this);
    m_yBox->setObjectName(QStringLiteral("XyYSeries"));
    const auto series = m_recording->series();
    for (std::size_t i : m_choices) {
        // An index past the current series list gets an empty name, keeping box rows aligned with
        // m_choices.
        const QString name = i < series.size() ? series[i]->title() : QString();
        m_xBox->addItem(name);
        m_yBox->addItem(name);
    }
    m_xBox->setToolTip(tr("The series along the horizontal axis"));
    m_yBox->setToolTip(tr("The series along the vertical axis"));
    m_count = new QLabel(this);
    m_showAll = new QPushButton(tr("Show &all"), this);
    m_showAll->setToolTip(tr("Both axes back to every dot (or double click the plot)"));
    m_savePicture = new QPushButton(tr("Save &picture…"), this);
    m_savePicture->setToolTip(tr("Save the plot as a PNG picture"));
    m_savePairs = new QPushButton(tr("Save &pairs…"), this);
    m_savePairs->setToolTip(tr("Save the pairs of values as a CSV table"));
    strip->addWidget(new QLabel(tr("X:"), this));
    strip->addWidget(m_xBox, 1);
    strip->addWidget(new QLabel(tr("Y:"), this));
    strip->addWidget(m_yBox, 1);
    strip->addWidget(m_count);
    strip->addStretch(1);
    strip->addWidget(m_showAll);
    strip->addWidget(m_savePicture);
    strip->addWidget(m_savePairs);
    layout->addLayout(strip);

    m_plot = new QCustomPlot(this);
    m_plot->setObjectName(QStringLiteral("XyPlot"));
    m_plot->setToolTip(QString());
    m_plot->setMouseTracking(true);
    m_plot->setInteractions(QCP::iRangeZoom);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    // Left drag draws a zoom rectangle; the wheel zooms both axes.
    m_plot->setSelectionRectMode(QCP::srmZoom); // left drag: a zoom rectangle
    m_dots = new XyDots(m_plot->xAxis, m_plot->yAxis);
    m_colourBar = new QCPColorScale(m_plot);
    m_colourBar->setType(QCPAxis::atRight);
    m_colourBar->setGradient(timeGradient());
    m_colourBar->axis()->setNumberFormat(QStringLiteral("f"));
    m_colourBar->axis()->setNumberPrecision(0);
    m_colourBar->setLabel(tr("Time (ms): early to late"));
    // The colour bar takes the second column of the plot's layout, right of the axis rect.
    m_plot->plotLayout()->addElement(0, 1, m_colourBar);
    auto* margins = new QCPMarginGroup(m_plot);
    // A shared margin group lines the bar's top and bottom up with the plot area's.
    m_plot->axisRect()->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
    m_colourBar->setMarginGroup(QCP::msBottom | QCP::msTop, margins);
    layout->addWidget(m_plot, 1);

    connect(m_plot, &QCustomPlot::mouseMove, this,
            [this](QMouseEvent* e) { hoverAt(e->position().toPoint()); });
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this] { showAll(); });
    connect(m_showAll, &QPushButton::clicked, this, &XyPlotWindow::showAll);
    connect(m_savePicture, &QPushButton::clicked, this, &XyPlotWindow::savePictureClicked);
    connect(m_savePairs, &QPushButton::clicked, this, &XyPlotWindow::savePairsClicked);

    // X starts on the first choice and Y on the second when there is one; with a single series
    // both axes show it. The box signals are connected only afterwards.
    setSeries(0, m_choices.size() > 1 ? 1 : 0);
    connect(m_xBox, &QComboBox::currentIndexChanged, this, &XyPlotWindow::choose);
    connect(m_yBox, &QComboBox::currentIndexChanged, this, &XyPlotWindow::choose);
}

XyPlotWindow::~XyPlotWindow() {
    // The dots point into m_pairs: they go with the plot, first.
    delete m_plot;
}

QToolButton* XyPlotWindow::toolButton(TFormOscillo& window, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("XyPlotButton"));
    b->setText(tr("X–Y"));
    b->setToolTip(tr("Plot one visible series against another over the measured range (or "
                     "the time shown), each dot coloured by time"));
    // The window is the connection's context, so the button stops opening plots once the window is
    // gone.
    connect(b, &QToolButton::clicked, &window, [&window] { openFor(window); });
    return b;
}

// Offers only the series active at this moment; with none it explains and returns null.
XyPlotWindow* XyPlotWindow::openFor(TFormOscillo& window) {
    std::vector<std::size_t> choices;
    const auto series = window.recording().series();
    for (std::size_t i = 0; i < series.size(); ++i)
        if (series[i]->isActive())
            choices.push_back(i);
    if (choices.empty()) {
        QMessageBox::information(&window, tr("X–Y plot"),
                                 tr("No series is shown. Tick at least one in the list of "
                                    "series to plot it against another."));
        return nullptr;
    }
    // A child of the oscillogram window, so it goes with it, and WA_DeleteOnClose frees it when
    // closed.
    auto* w = new XyPlotWindow(window.recordingPtr(), std::move(choices), rangeOf(window),
                               window.windowTitle(), &window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->raise();
    return w;
}

void XyPlotWindow::setSeries(int xChoice, int yChoice) {
    // Blocked so the two index changes do not each call choose; one refresh follows.
    const QSignalBlocker bx(m_xBox);
    const QSignalBlocker by(m_yBox);
    m_xBox->setCurrentIndex(xChoice);
    m_yBox->setCurrentIndex(yChoice);
    refresh();
}

void XyPlotWindow::setRange(TimeSpan range) {
    m_range = range;
    refresh();
}

void XyPlotWindow::choose() {
    refresh();
}

QString XyPlotWindow::seriesHeading(int choice) const {
    const auto series = m_recording->series();
    if (choice < 0 || static_cast<std::size_t>(choice) >= m_choices.size())
        return {};
    const std::size_t i = m_choices[static_cast<std::size_t>(choice)];
    if (i >= series.size())
        return {};
    return XyPairs::heading(series[i]->title(), series[i]->meta().unit);
}

QString XyPlotWindow::xHeading() const {
    return seriesHeading(m_xBox->currentIndex());
}

QString XyPlotWindow::yHeading() const {
    return seriesHeading(m_yBox->currentIndex());
}

// One snapshot serves both the series list and the point counts passed on, so the pairing sees a
// single consistent state.
void XyPlotWindow::refresh() {
    m_pairs.clear();
    const OscSnapshot snap = m_recording->snapshot();
    const auto series = m_recording->series(snap);
    const int xc = m_xBox->currentIndex();
    const int yc = m_yBox->currentIndex();
    if (xc >= 0 && yc >= 0 && static_cast<std::size_t>(xc) < m_choices.size() &&
        static_cast<std::size_t>(yc) < m_choices.size()) {
        const std::size_t xi = m_choices[static_cast<std::size_t>(xc)];
        const std::size_t yi = m_choices[static_cast<std::size_t>(yc)];
        // The range is narrowed to whole milliseconds inside it: 10.4 to 20.7 becomes 11 to 20.
        if (xi < series.size() && yi < series.size())
            XyPairs::pair(series[xi]->points(), series[yi]->points(),
                          wholeMs(std::ceil(m_range.lo)), wholeMs(std::floor(m_range.hi)), m_pairs,
                          snap.points[xi], snap.points[yi]);
    }
    m_dots->setPairs(&m_pairs, timeGradient());
    m_plot->xAxis->setLabel(xHeading());
    m_plot->yAxis->setLabel(yHeading());
    // The bar spans the first to the last pair's time, the same span draw colours by; with no
    // pairs it shows the chosen range.
    if (m_pairs.empty())
        m_colourBar->setDataRange(QCPRange(m_range.lo, m_range.hi));
    else
        m_colourBar->setDataRange(QCPRange(static_cast<double>(m_pairs.front().t),
                                           static_cast<double>(m_pairs.back().t)));
    // %n takes an int, so the count is capped at the int limit.
    m_count->setText(
        m_pairs.empty()
            ? tr("No pairs in %1 ms to %2 ms")
                  .arg(QString::number(wholeMs(m_range.lo)), QString::number(wholeMs(m_range.hi)))
            : tr("%n pair(s), %1 ms to %2 ms", nullptr,
                 static_cast<int>(
                     std::min<std::size_t>(m_pairs.size(), std::numeric_limits<int>::max())))
                  .arg(QString::number(m_pairs.front().t), QString::number(m_pairs.back().t)));
    m_tipText.clear();
    // A new pairing also resets any zoom to show every dot.
    showAll();
}

// Pads each axis by 3% of its span; a zero span gets max(1, 5% of the centre), so all x = 40 shows
// 38 to 42 and all x = 0 shows -1 to 1.
void XyPlotWindow::showAll() {
    m_plot->rescaleAxes();
    // A little room around the dots, and some width where all values are equal.
    for (QCPAxis* a : {m_plot->xAxis, m_plot->yAxis}) {
        QCPRange r = a->range();
        const double pad =
            r.size() > 0 ? r.size() * 0.03 : std::max(1.0, std::abs(r.center()) * 0.05);
        a->setRange(r.lower - pad, r.upper + pad);
    }
    replotNow();
}

// An immediate replot runs draw at once, so the owner map is current when this returns; its
// duration is kept in m_lastDrawMs.
void XyPlotWindow::replotNow() {
    QElapsedTimer t;
    t.start();
    m_plot->replot(QCustomPlot::rpImmediateRefresh);
    m_lastDrawMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Hides the tooltip when no dot lies within Reach pixels; otherwise names both values with units
// and the pair's time.
void XyPlotWindow::hoverAt(const QPoint& pos) {
    const auto i = m_dots->pairAt(pos, Reach);
    if (!i) {
        m_tipText.clear();
        QToolTip::hideText();
        return;
    }
    const XyPair& p = m_pairs[*i];
    const auto series = m_recording->series();
    auto line = [&](int choice, float value) {
        const std::size_t s = m_choices[static_cast<std::size_t>(choice)];
        const QString unit = series[s]->meta().unit;
        QString v = HoverLookup::valueText(value);
        if (!unit.isEmpty())
            v += QLatin1Char(' ') + unit;
        return tr("%1: %2").arg(series[s]->title(), v);
    };
    m_tipText = line(m_xBox->currentIndex(), p.x) + QLatin1Char('\n') +
                line(m_yBox->currentIndex(), p.y) + QLatin1Char('\n') +
                tr("at %1 ms").arg(QString::number(p.t));
    QToolTip::showText(m_plot->mapToGlobal(pos), m_tipText, m_plot);
}

OscFileResult XyPlotWindow::savePicture(const QString& path) {
    OscFileResult r;
    // Uses the on-screen size when the plot is shown, else 900×640.
    const QSize size =
        m_plot->isVisible() && m_plot->width() > 0 ? m_plot->size() : QSize(900, 640);
    const QFontMetrics fm(m_plot->font());
    const QStringList lines = {
        windowTitle(),
        tr("%1 against %2").arg(yHeading(), xHeading()),
        m_pairs.empty()
            ? tr("No pairs")
            : tr("%1 ms to %2 ms, colour by time: blue early, red late")
                  .arg(QString::number(m_pairs.front().t), QString::number(m_pairs.back().t)),
    };
    constexpr int Pad = 6;
    // Three heading lines plus padding: with a font height of 16 that is 2 × 6 + 3 × 16 = 60
    // pixels above the plot.
    const int headingHeight = 2 * Pad + fm.height() * static_cast<int>(lines.size());
    QPixmap picture(size.width(), size.height() + headingHeight);
    picture.fill(Qt::white);
    QCPPainter painter;
    bool drawn = false;
    if (painter.begin(&picture)) {
        painter.setFont(m_plot->font());
        painter.setPen(Qt::black);
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QRect(Pad, Pad + fm.height() * static_cast<int>(i),
                                   size.width() - 2 * Pad, fm.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
        // Shifts the painter so the plot is drawn below the heading.
        painter.translate(0, headingHeight);
        // This draws the dots again at the picture's size, which replaces the owner map; hence the
        // replot below.
        m_plot->toPainter(&painter, size.width(), size.height());
        painter.end();
        drawn = true;
    }
    if (m_plot->isVisible())
        replotNow(); // the pixel map under the pointer follows the screen again
    // The file is written through AtomicFileWriter, then either committed or abandoned with a
    // reason; the default result is returned when that call succeeds, else the writer's error text
    // goes into r.
    AtomicFileWriter out(path);
    if (out.open()) {
        if (drawn && picture.save(&out.device(), "PNG")
                ? out.commit()
                : out.abandon(QCoreApplication::translate("XyPlotWindow",
                                                          "the picture could not be drawn")))
            return r;
    }
    r.ok = false;
    r.error = out.errorString();
    return r;
}

OscFileResult XyPlotWindow::savePairs(const QString& path, const OscCsvFormat& format) {
    return XyPairs::exportCsv(m_pairs, xHeading(), yHeading(), path, format);
}

// Only a failed result shows a warning.
void XyPlotWindow::report(const OscFileResult& r) {
    if (!r)
        QMessageBox::warning(this, windowTitle(), r.error);
}

void XyPlotWindow::savePictureClicked() {
    // A QtFileDialogs is made and owned here unless m_dialogs was set beforehand.
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<QtFileDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    const QStringList filters = {tr("PNG pictures (*.png)")};
    QString filter = filters.front();
    const QString chosen = m_dialogs->saveFile(this, filters, &filter);
    // An empty path means the dialog was cancelled; otherwise .png is ensured on the name.
    if (!chosen.isEmpty())
        report(savePicture(OscAutosave::WithExtension(chosen, QStringLiteral(".png"))));
}

void XyPlotWindow::savePairsClicked() {
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<QtFileDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    const QStringList filters = {
        tr("CSV tables (*.csv)"),
        tr("CSV tables with semicolons, numbers as this system writes them (*.csv)")};
    QString filter = filters.front();
    const QString chosen = m_dialogs->saveFile(this, filters, &filter);
    if (chosen.isEmpty())
        return;
    // The second filter writes semicolons and the system's number format; the first uses the
    // default OscCsvFormat.
    const OscCsvFormat format =
        filter == filters[1] ? OscCsvFormat::forLocale(QLocale::system()) : OscCsvFormat{};
    report(savePairs(OscAutosave::WithExtension(chosen, QStringLiteral(".csv")), format));
}
