/*
 * Shows statistics for each visible series over the oscillogram window's analysis range in a
 * table, and lets the user copy the table or save it as CSV. TFormOscillo::analysisRange picks the
 * range, and showStatistics opens the one window kept per oscillogram window.
 * RangeStatsWindow::refresh takes a snapshot of the recording and compares the range, the frame,
 * the active series and the recording with what it last showed. Only when one of them differs does
 * it rebuild m_rows and the table through RangeStatistics::compute. Thresholds typed into the
 * table live in m_thresholds, keyed by series, so they survive every rebuild. copyText and
 * exportCsv read the table and m_rows as they were last filled.
 */
#include "oscillo/range_stats_window.h"

#include "oscillo/chart.h"
#include "oscillo/chart_interaction.h"
#include "oscillo/chart_range.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "protocol/atomic_file_writer.h"
#include "protocol/write_destination.h"
#include "recording/hover_lookup.h"
#include "recording/series.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- the window's hooks into its oscillogram window

std::optional<TimeSpan> TFormOscillo::analysisRange() const {
    // The Shift + drag selection wins over the measurement line whenever it holds a range.
    if (m_rangeSelect && m_rangeSelect->range())
        return m_rangeSelect->range();
    // The measurement's ends can lie in either order, so they are sorted: x1 = 500 and x2 = 200
    // give {200, 500}.
    if (const auto& line = m_interaction->measurement().line)
        return TimeSpan{std::min(line->x1, line->x2), std::max(line->x1, line->x2)};
    return std::nullopt;
}

void TFormOscillo::showStatistics() {
    // The window is made once and has the oscillogram window as its Qt parent, so later calls
    // reuse it.
    if (!m_statsWindow)
        m_statsWindow = new RangeStatsWindow(*this);
    // Forcing the refresh recomputes even when nothing changed, and even while a threshold cell
    // has the focus.
    m_statsWindow->refresh(true);
    m_statsWindow->show();
    m_statsWindow->raise();
    m_statsWindow->activateWindow();
}

// ---- the window

namespace {

// Turns milliseconds into seconds with three decimals in the user's locale: 2500 gives "2.500 s"
// in an English locale.
QString secondsText(std::int64_t ms) {
    return QCoreApplication::translate("RangeStatsWindow", "%1 s")
        .arg(QLocale().toString(static_cast<double>(ms) / 1000.0, 'f', 3));
}

// Tries the user's locale first, then the C locale, so a value typed with a dot is still read
// where the locale uses another decimal sign. Infinities and NaN are refused.
std::optional<double> parseNumber(const QString& text) {
    bool ok = false;
    double v = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

// Builds the message label, the table and the button row. It then connects the three sources of
// change and ends with a forced refresh, so the table is filled before the window first shows.
RangeStatsWindow::RangeStatsWindow(TFormOscillo& window)
    : QWidget(&window, Qt::Window), m_window(window) {
    setObjectName(QStringLiteral("RangeStatsWindow"));
    setWindowTitle(tr("Statistics"));
    auto* layout = new QVBoxLayout(this);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("RangeStatsMessage"));
    m_message->setWordWrap(true);
    layout->addWidget(m_message);

    // The table has as many columns as the Column enum counts before Columns. The header labels
    // below follow the enum's order.
    m_table = new QTableWidget(0, Columns, this);
    m_table->setObjectName(QStringLiteral("RangeStatsTable"));
    m_table->setHorizontalHeaderLabels({tr("Series"), tr("Unit"), tr("Min"), tr("Max"), tr("Mean"),
                                        tr("First"), tr("Last"), tr("Threshold"), tr("At or above"),
                                        tr("Held")});
    m_table->horizontalHeaderItem(Threshold)->setToolTip(
        tr("Type a value: the time the series spent at or above it"));
    m_table->horizontalHeaderItem(Held)->setToolTip(
        tr("How long values were held within the range (gaps and pauses between streams "
           "count for nothing)"));
    m_table->verticalHeader()->hide();
    // These triggers let a key press start editing. Only Threshold cells can be edited, because
    // refresh clears the editable flag on every other cell.
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    layout->addWidget(m_table, 1);
    // itemChanged also fires while refresh puts new items in the table; thresholdEdited uses
    // m_filling to ignore those.
    connect(m_table, &QTableWidget::itemChanged, this, &RangeStatsWindow::thresholdEdited);

    auto* buttons = new QHBoxLayout;
    m_copy = new QPushButton(tr("&Copy"), this);
    m_copy->setObjectName(QStringLiteral("RangeStatsCopy"));
    m_copy->setToolTip(tr("Copy the table as text, columns separated by tabs"));
    m_export = new QPushButton(tr("&Export CSV..."), this);
    m_export->setObjectName(QStringLiteral("RangeStatsExport"));
    m_export->setToolTip(tr("Save the table as a CSV file"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("RangeStatsStatus"));
    buttons->addWidget(m_copy);
    buttons->addWidget(m_export);
    buttons->addWidget(m_status, 1);
    layout->addLayout(buttons);
    connect(m_copy, &QPushButton::clicked, this, &RangeStatsWindow::copy);
    connect(m_export, &QPushButton::clicked, this, &RangeStatsWindow::exportWithDialog);

    // The range, the recording and the series' visibility change under it: a new range
    // comes at once; the rest (a measurement dragged, a stream going on) is looked at
    // after each redraw and twice a second, and computed only when something changed.
    if (ChartRangeSelect* select = window.rangeSelect())
        connect(select, &ChartRangeSelect::rangeChanged, this, [this] { refresh(); });
    connect(window.Chart1, &QCustomPlot::afterReplot, this, [this] {
        if (isVisible())
            refresh();
    });
    // The poll catches changes that neither the range signal nor a replot reports. refresh
    // compares against what it last showed, so an idle pass costs only the snapshot and the
    // comparison.
    m_poll = new QTimer(this);
    m_poll->setInterval(500);
    connect(m_poll, &QTimer::timeout, this, [this] {
        if (isVisible())
            refresh();
    });
    m_poll->start();
    resize(980, 360);
    refresh(true);
}

// Appends the unit after a space, unless the unit is empty.
QString RangeStatsWindow::valueText(double v, const QString& unit) const {
    const QString t = HoverLookup::valueText(v);
    return unit.isEmpty() ? t : t + QLatin1Char(' ') + unit;
}

void RangeStatsWindow::refresh(bool force) {
    // A threshold being typed is not thrown away by a stream's next frame.
    const QWidget* focus = QApplication::focusWidget();
    if (!force && focus && m_table->viewport()->isAncestorOf(focus))
        return;
    const OscRecording& rec = m_window.recording();
    const std::optional<TimeSpan> range = m_window.analysisRange();
    const OscSnapshot snap = rec.snapshot();
    const auto series = rec.series(snap);
    std::vector<const OscSeries*> visible;
    for (const auto& s : series)
        if (s->isActive())
            visible.push_back(s.get());
    // The series vector compares pointers in order, so showing, hiding or reordering a series
    // counts as a change, as does a new frame or a swapped recording.
    if (!force && range == m_shownRange && snap.frame == m_shownFrame && visible == m_shownSeries &&
        &rec == m_shownRecording)
        return;
    m_shownRange = range;
    m_shownFrame = snap.frame;
    m_shownSeries = visible;
    m_shownRecording = &rec;

    // m_filling stays true until every exit below, so edits signalled while the table is rebuilt
    // are not taken as the user's.
    m_filling = true;
    // The rows and the table are emptied before the checks. With no usable range or no visible
    // series the table stays empty and both buttons stay disabled.
    m_rows.clear();
    m_table->setRowCount(0);
    // Both ends must be finite, not just present.
    const bool usable = range && std::isfinite(range->lo) && std::isfinite(range->hi);
    if (!usable) {
        m_message->setText(tr("No range chosen. Hold Shift and drag across the chart (or along "
                              "its time axis), or measure with a double click: the statistics "
                              "are over the measurement's two ends."));
    } else if (visible.empty()) {
        m_message->setText(tr("No series is shown on the chart."));
    }
    m_copy->setEnabled(false);
    m_export->setEnabled(false);
    if (!usable || visible.empty()) {
        m_filling = false;
        return;
    }
    // Each end is clamped before rounding so llround cannot overflow int64, whose limit is about
    // 9.22e18. For example, lo = 12.6 becomes 13.
    constexpr double Lim = 9.0e18;
    const auto t0 = static_cast<std::int64_t>(std::llround(std::clamp(range->lo, -Lim, Lim)));
    const auto t1 = static_cast<std::int64_t>(std::llround(std::clamp(range->hi, -Lim, Lim)));
    // For t0 = 1000 and t1 = 3500 this reads "From 1,000 ms to 3,500 ms (2.500 s)" in an English
    // locale.
    m_message->setText(tr("From %1 ms to %2 ms (%3)")
                           .arg(QLocale().toString(static_cast<qlonglong>(t0)),
                                QLocale().toString(static_cast<qlonglong>(t1)),
                                secondsText(t1 - t0)));

    const StreamEnds ends(rec, snap);
    bool anyValue = false;
    // The loop walks all series by index because snap.points is indexed like series. Inactive
    // series are skipped, so row r of m_rows need not be series r.
    for (std::size_t k = 0; k < series.size(); ++k) {
        const OscSeries& s = *series[k];
        if (!s.isActive())
            continue;
        Row row;
        row.series = &s;
        row.data.title = s.title();
        row.data.unit = s.meta().unit;
        // A threshold is looked up by the series' address, so it follows the series rather than
        // the row.
        if (const auto it = m_thresholds.find(&s); it != m_thresholds.end())
            row.data.threshold = it->second;
        // RangeStatistics::compute gets the series' points, its points in this snapshot, the
        // stream ends, the rounded range and the optional threshold.
        row.data.stats =
            RangeStatistics::compute(s.points(), snap.points[k], ends, t0, t1, row.data.threshold);
        anyValue = anyValue || row.data.stats.any;
        m_rows.push_back(row);
    }

    m_table->setRowCount(static_cast<int>(m_rows.size()));
    for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
        const RangeStatsRow& d = m_rows[static_cast<std::size_t>(r)].data;
        const RangeStats& st = d.stats;
        const auto cell = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            // Only the Threshold cell stays editable. The numeric columns from Min on are
            // right-aligned, but the threshold keeps the default alignment.
            if (column != Threshold)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (column >= Min && column != Threshold)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, column, item);
        };
        cell(Title, d.title);
        cell(Unit, d.unit);
        // With no value in range, these cells stay blank. Mean and Above are optional on their
        // own, so they can be blank even when other values exist.
        cell(Min, st.any ? valueText(st.min, d.unit) : QString());
        cell(Max, st.any ? valueText(st.max, d.unit) : QString());
        cell(Mean, st.mean ? valueText(*st.mean, d.unit) : QString());
        cell(First, st.any ? valueText(st.first, d.unit) : QString());
        cell(Last, st.any ? valueText(st.last, d.unit) : QString());
        cell(Threshold, d.threshold ? HoverLookup::valueText(*d.threshold) : QString());
        cell(Above, st.above ? secondsText(*st.above) : QString());
        cell(Held, st.any ? secondsText(st.heldMs) : QString());
    }
    m_table->resizeColumnsToContents();
    // The note goes on a second line under the range text. Copy and Export are still enabled, so
    // the blank table can be saved.
    if (!anyValue)
        m_message->setText(m_message->text() + QLatin1Char('\n') +
                           tr("No series has a value in this range."));
    m_copy->setEnabled(true);
    m_export->setEnabled(true);
    m_filling = false;
}

void RangeStatsWindow::thresholdEdited(QTableWidgetItem* item) {
    // Ignores changes made during refresh and any column but Threshold.
    if (m_filling || !item || item->column() != Threshold)
        return;
    const auto r = static_cast<std::size_t>(item->row());
    // The table's row maps directly to m_rows, which refresh filled in the same order.
    if (r >= m_rows.size())
        return;
    const OscSeries* s = m_rows[r].series;
    const QString text = item->text().trimmed();
    // An empty cell removes the threshold. Text that is not a number leaves m_thresholds as it
    // was, and the forced refresh below then writes the old threshold back into the cell.
    if (text.isEmpty()) {
        m_thresholds.erase(s);
        m_status->clear();
    } else if (const auto v = parseNumber(text)) {
        m_thresholds[s] = *v;
        m_status->clear();
    } else {
        m_status->setText(tr("\"%1\" is not a number: the threshold stays as it was.").arg(text));
    }
    // Computed again later, not inside the table's own signal.
    QTimer::singleShot(0, this, [this] { refresh(true); });
}

// Builds a header line and one line per table row. Cells are joined by tabs, lines by newlines,
// and the text ends with a newline. A missing item gives an empty cell.
QString RangeStatsWindow::copyText() const {
    QStringList lines;
    QStringList header;
    for (int c = 0; c < Columns; ++c)
        header << m_table->horizontalHeaderItem(c)->text();
    lines << header.join(QLatin1Char('\t'));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < Columns; ++c) {
            const QTableWidgetItem* item = m_table->item(r, c);
            cells << (item ? item->text() : QString());
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void RangeStatsWindow::copy() const {
    QApplication::clipboard()->setText(copyText());
    m_status->setText(tr("Copied."));
}

// Refuses a path that CannotSaveMessage objects to and shows its reason. Otherwise it writes the
// row data of m_rows; the writer callback succeeds only when RangeStatistics::writeCsv returns an
// empty string.
bool RangeStatsWindow::exportCsv(const QString& path, const OscCsvFormat& format) {
    if (const QString problem = CannotSaveMessage(path); !problem.isEmpty()) {
        m_status->setText(problem);
        return false;
    }
    std::vector<RangeStatsRow> rows;
    rows.reserve(m_rows.size());
    for (const Row& r : m_rows)
        rows.push_back(r.data);
    QString error;
    const bool ok = WriteFileAtomically(
        path,
        [&](QIODevice& out) { return RangeStatistics::writeCsv(rows, out, format).isEmpty(); },
        &error);
    m_status->setText(ok ? tr("Saved to %1.").arg(path) : error);
    return ok;
}

// Uses the dialogs given through setFileDialogs when set, else a local QtFileDialogs. The filter
// the user chose decides the CSV format, and an empty path means the dialog was cancelled.
void RangeStatsWindow::exportWithDialog() {
    QtFileDialogs standard;
    OscFileDialogs& dialogs = m_dialogs ? *m_dialogs : standard;
    const QString plain = tr("CSV, comma separated (*.csv)");
    const QString local = tr("CSV for this locale's spreadsheets (*.csv)");
    QString chosen;
    const QString path = dialogs.saveFile(this, {plain, local}, &chosen);
    if (path.isEmpty())
        return;
    exportCsv(path, chosen == local ? OscCsvFormat::forLocale(QLocale()) : OscCsvFormat{});
}
