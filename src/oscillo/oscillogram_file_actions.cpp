/*
 * Carries out an oscillogram window's file commands. The save dialog writes the recording as a
 * binary chart file, a plain or system-locale CSV table, or a PNG, SVG or PDF picture; the
 * automatic save writes the text form; the open dialog reads a chart file into a fresh recording.
 * SaveBtnClick maps the chosen filter to a row of Types, typeFor lets the name's own extension
 * override it, and saveAs does the writing. A picture is a heading laid out by headingOf, which
 * paintPicture paints above the chart into an atomic file writer. takeNote copies the window's
 * measurement into the recording before each chart file is written, and showNote puts it back
 * after a load; every failure leaves through fail.
 */
#include "oscillo/oscillogram_file_actions.h"

#include "oscillo/chart.h"
#include "oscillo/chart_overlay.h"
#include "oscillo/chart_time_ticker.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "protocol/atomic_file_writer.h"
#include "recording/autosave.h"
#include "recording/csv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLocale>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>

#include <stdexcept>

namespace {

// Name of the dynamic property on the window that holds this object, so of() can find it from the
// window alone.
const char* const Property = "zvFileActions";

// Every read, write or drawing failure here leaves as a std::runtime_error that carries the
// message.
[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

struct TypeInfo {
    OscilloFileActions::SaveType type;
    const char* extension;
};

// Holds one row per SaveType, in the same order as SaveFilters. SaveBtnClick indexes this array by
// the chosen filter's position, so both lists must keep the same length and order. Both CSV forms
// share .csv.
constexpr TypeInfo Types[] = {
    {OscilloFileActions::SaveType::Oscillogram, ".tee"},
    {OscilloFileActions::SaveType::Png, ".png"},
    {OscilloFileActions::SaveType::Svg, ".svg"},
    {OscilloFileActions::SaveType::Pdf, ".pdf"},
    {OscilloFileActions::SaveType::Csv, ".csv"},
    {OscilloFileActions::SaveType::CsvLocale, ".csv"},
};

// The chart's size on screen; a chart never shown takes the screen's width and most of
// its height, as a shown window would.
QSize chartSize(const OscChart& chart) {
    // A hidden or zero-sized chart would give an empty picture, so its own size is used only when
    // it is shown and has area.
    if (chart.isVisible() && chart.width() > 0 && chart.height() > 0)
        return chart.size();
    // Example: a 1920 by 1080 work area gives a 1920 by 1020 chart in the picture, 60 pixels less
    // in height.
    if (const QScreen* s = chart.screen())
        return s->availableGeometry().size() - QSize(0, 60);
    // With no screen at all, the size is a fixed 1280 by 720.
    return {1280, 720};
}

// The window's measurement as the file keeps it, and back.
std::optional<OscNote> noteOf(const MeasurementState& m) {
    // When there is neither a line nor a note, the file stores no note.
    if (!m.line && !m.note)
        return std::nullopt;
    OscNote n;
    // A line makes it a measurement even without note text, and a note alone is an axis click. A
    // line without a note keeps OscNote's default position and text, which stateOf later turns
    // into a note.
    n.kind = m.line ? OscNote::Kind::Measurement : OscNote::Kind::AxisClick;
    if (m.note) {
        n.left = m.note->left;
        n.top = m.note->top;
        n.text = m.note->text;
    }
    if (m.line) {
        n.x1 = m.line->x1;
        n.y1 = m.line->y1;
        n.x2 = m.line->x2;
        n.y2 = m.line->y2;
    }
    return n;
}

// Inverse of noteOf: any stored note gives a chart note, and only the measurement kind brings its
// line back. With no stored note, both stay empty.
MeasurementState stateOf(const std::optional<OscNote>& n) {
    MeasurementState m;
    if (!n)
        return m;
    m.note = ChartNote{n->left, n->top, n->text};
    if (n->kind == OscNote::Kind::Measurement)
        m.line = MeasureLine{n->x1, n->y1, n->x2, n->y2};
    return m;
}

// The heading of a picture: what it shows, when it was recorded, the time shown, and the
// legend of the lines drawn (colour and name), laid out for a width.
struct PictureHeading {
    // One legend item: its swatch colour, its label, and the box it takes in the heading, in
    // picture pixels from the top left.
    struct Entry {
        QColor colour;
        QString name;
        QRect at;
    };
    QStringList lines;
    std::vector<Entry> legend;
    // lineHeight is the font's line height; height is the whole heading's, padding included, and
    // is where the chart starts.
    int lineHeight = 0;
    int height = 0;
};

constexpr int HeadingPad = 6;

// The two text lines (title, then time shown) come first. Legend entries then run left to right
// below them and wrap to a new row when the next one would pass the right padding of width.
PictureHeading headingOf(const TFormOscillo& window, const QFontMetrics& fm, int width) {
    PictureHeading h;
    const OscRecording& rec = window.recording();
    QString title = window.windowTitle();
    const OscRecording::StreamStarts starts = rec.streamStarts();
    // The recording time is added only when the first stream start has a valid wall-clock date.
    if (!starts.empty() && starts.front().wall.toDateTime().isValid())
        title = QCoreApplication::translate("OscilloFileActions", "%1, recorded from %2")
                    .arg(title, starts.front().wall.toDateTime().toString(
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The time span uses the chart's current tick mode, so the heading reads like the picture's
    // axis.
    const OscTimeTicker::Mode mode = window.Chart1->timeLabels();
    const QString from = OscTimeTicker::label(rec.timeMin(), mode, &rec);
    const QString to = OscTimeTicker::label(rec.timeMax(), mode, &rec);
    h.lines << title
            << (mode == OscTimeTicker::Mode::Milliseconds
                    ? QCoreApplication::translate("OscilloFileActions",
                                                  "Time shown: %1 ms to %2 ms")
                    : QCoreApplication::translate("OscilloFileActions", "Time shown: %1 to %2"))
                   .arg(from, to);
    h.lineHeight = fm.height();
    int x = HeadingPad;
    int y = HeadingPad + h.lineHeight * int(h.lines.size());
    auto place = [&](const QColor& colour, const QString& name) {
        // Width of one entry: 18 pixels for the swatch and its gap, then the text, then 14 pixels
        // before the next entry. Example: a name 60 pixels wide takes 92.
        const int w = 18 + fm.horizontalAdvance(name) + 14;
        // The first entry of a row never wraps, so a name wider than the picture stays on its own
        // row.
        if (x > HeadingPad && x + w > width - HeadingPad) {
            x = HeadingPad;
            y += h.lineHeight;
        }
        h.legend.push_back({colour, name, QRect(x, y, w, h.lineHeight)});
        x += w;
    };
    for (const auto& series : rec.series()) {
        // Inactive series are not drawn, so they get no legend entry.
        if (!series->isActive())
            continue;
        QString name = series->title();
        if (!series->meta().unit.isEmpty())
            name += QStringLiteral(" (%1)").arg(series->meta().unit);
        const std::uint32_t rgb = series->colour();
        // The series colour is 0xRRGGBB: bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue.
        place(QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)), name);
    }
    // A recording laid over the window: its lines after the window's own, marked apart.
    if (const ChartOverlay* overlay = ChartOverlay::of(window))
        for (const auto& [colour, name] : overlay->legend())
            place(colour, name);
    // y is the top of the last legend row, so a non-empty legend adds that row's height. Example
    // with lineHeight 16 and one legend row: y = 6 + 32 = 38 and height = 38 + 16 + 6 = 60. With
    // no active series, height is 38 + 6 = 44.
    h.height = (h.legend.empty() ? y : y + h.lineHeight) + HeadingPad;
    return h;
}

// The heading, then the chart below it, onto `painter`.
void paintPicture(QCPPainter& painter, const PictureHeading& h, OscChart& chart,
                  const QSize& chartSize) {
    // The band is filled white here so the heading has a background in every format, not only in
    // the pre-filled PNG.
    painter.fillRect(QRect(0, 0, chartSize.width(), h.height), Qt::white);
    painter.setPen(Qt::black);
    for (qsizetype i = 0; i < h.lines.size(); ++i)
        painter.drawText(QRect(HeadingPad, HeadingPad + h.lineHeight * int(i),
                               chartSize.width() - 2 * HeadingPad, h.lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, h.lines[i]);
    for (const PictureHeading::Entry& e : h.legend) {
        // Each swatch is a 14 by 4 bar centred on its row, inside the 18 pixels the entry's width
        // reserved before its text.
        painter.fillRect(QRect(e.at.left(), e.at.top() + h.lineHeight / 2 - 2, 14, 4), e.colour);
        painter.setPen(Qt::black);
        painter.drawText(e.at.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, e.name);
    }
    // Shifting the origin down by the heading's height lets the chart draw in its own coordinates
    // below the heading, at its on-screen size.
    painter.translate(0, h.height);
    chart.toPainter(&painter, chartSize.width(), chartSize.height());
}

} // namespace

// Must run before a chart file is written, because saveOscillogram stores the recording, not the
// window.
void OscilloFileActions::takeNote(TFormOscillo& window) {
    window.recording().setNote(noteOf(window.measurement()));
}

// Runs once a new recording is in place, so the note read from the file reaches the chart.
void OscilloFileActions::showNote(TFormOscillo& window) {
    window.setMeasurement(stateOf(window.recording().note()));
}

// A translation keeps each filter's pattern in brackets: the dialog and the choice of
// the file's type go by it.
QString OscilloFileActions::OpenFilter() {
    // The bracketed pattern is what the dialog filters by.
    return tr("Oscillogram files (*.tee)");
}

// The order matches SaveType and the Types table. The two CSV entries differ in text, so indexOf
// can tell them apart.
QStringList OscilloFileActions::SaveFilters() {
    return {
        tr("Oscillogram files (*.tee)"),
        tr("PNG pictures (*.png)"),
        tr("SVG pictures (*.svg)"),
        tr("PDF documents (*.pdf)"),
        tr("CSV tables (*.csv)"),
        tr("CSV tables with semicolons, numbers as this system writes them (*.csv)"),
    };
}

OscilloFileActions::OscilloFileActions(TFormOscillo& window, int module,
                                       std::function<OscFileDialogs*()> dialogs,
                                       std::function<QDateTime()> clock)
    : QObject(&window), m_window(window), m_module(module), m_dialogs(std::move(dialogs)),
      m_clock(std::move(clock)) {
    // Stores this object on the window so of() can reach it from anything holding the window; as
    // the window's child, it is deleted with the window.
    window.setProperty(Property, QVariant::fromValue(static_cast<QObject*>(this)));
    // The tool strip creates these buttons disabled; they are enabled only once file actions
    // exist.
    window.SaveBtn->setEnabled(true);
    window.LoadBtn->setEnabled(true);
    window.SaveBtn->setToolTip(tr("Save the oscillogram, a picture of it or a table"));
    window.LoadBtn->setToolTip(tr("Open an oscillogram file"));
    connect(window.SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    // module is nonzero for a window recording a module. Load then only emits a signal, and
    // whoever listens opens the file elsewhere.
    connect(window.LoadBtn, &QPushButton::clicked, this, [this] {
        // A module window's series are the register rows' own: its file opens apart.
        if (m_module != 0)
            emit loadRequested();
        else
            LoadBtnClick();
    });
}

OscilloFileActions* OscilloFileActions::of(const TFormOscillo* window) {
    // Returns null for a null window or one without file actions; qobject_cast also rejects any
    // other object type stored under the property.
    return window ? qobject_cast<OscilloFileActions*>(window->property(Property).value<QObject*>())
                  : nullptr;
}

void OscilloFileActions::SaveOscillo(const QString& fileName) {
    // The automatic save uses text encoding; the save dialog uses binary.
    const QString path = OscAutosave::WithExtension(fileName, QStringLiteral(".tee"));
    takeNote(m_window);
    // The clock stamps the file when one was given; otherwise a null QDateTime goes in. The module
    // number is stored alongside it.
    const OscFileResult r = saveOscillogram(m_window.recording(), path, OscEncoding::Text,
                                            {m_clock ? m_clock() : QDateTime(), m_module});
    if (!r)
        fail(r.error);
    // Emitted only after a successful write.
    emit oscillogramSaved(path);
}

bool OscilloFileActions::SaveBtnClick() {
    // Without a dialog provider, or when it gives none, nothing is asked and false is returned.
    OscFileDialogs* dialogs = m_dialogs ? m_dialogs() : nullptr;
    if (!dialogs)
        return false;
    // filter is both input and output: it preselects the first entry, and the dialog writes back
    // the one chosen.
    QString filter = SaveFilters().constFirst();
    const QString chosen = dialogs->saveFile(&m_window, SaveFilters(), &filter);
    if (chosen.isEmpty())
        return false;
    // A filter not found gives -1, which is clamped to 0 and so saves a chart file. Example: the
    // PDF filter is at index 3, and Types[3] gives Pdf and .pdf.
    const qsizetype i = std::max<qsizetype>(0, SaveFilters().indexOf(filter));
    const TypeInfo& t = Types[i];
    // The type comes from the name as the user typed it, before the extension is applied, so an
    // explicit .png, .svg, .pdf or .csv wins over the filter.
    saveAs(OscAutosave::WithExtension(chosen, QString::fromLatin1(t.extension)),
           typeFor(chosen, t.type));
    return true;
}

OscilloFileActions::SaveType OscilloFileActions::typeFor(const QString& name, SaveType chosen) {
    // A name ending in one of these writes that form whatever the filter said: never a
    // chart file named .csv, nor a table named .png.
    const QString suffix = QFileInfo(name).suffix().toLower();
    // Example: report.CSV stays CsvLocale under the locale CSV filter and becomes plain Csv under
    // any other filter.
    if (suffix == QLatin1String("csv"))
        return chosen == SaveType::CsvLocale ? SaveType::CsvLocale : SaveType::Csv;
    if (suffix == QLatin1String("png"))
        return SaveType::Png;
    if (suffix == QLatin1String("svg"))
        return SaveType::Svg;
    if (suffix == QLatin1String("pdf"))
        return SaveType::Pdf;
    // Any other extension, including .tee, or no extension at all, keeps the filter's type.
    return chosen;
}

void OscilloFileActions::saveAs(const QString& path, SaveType type) {
    OscChart& chart = *m_window.Chart1;
    // Only the picture types use this size.
    const QSize size = chartSize(chart);
    switch (type) {
    case SaveType::Oscillogram: {
        takeNote(m_window);
        // Uses binary encoding, unlike the automatic save's text form.
        const OscFileResult r = saveOscillogram(m_window.recording(), path, OscEncoding::Binary,
                                                {m_clock ? m_clock() : QDateTime(), m_module});
        if (!r)
            fail(r.error);
        emit oscillogramSaved(path);
        return;
    }
    case SaveType::Csv:
    case SaveType::CsvLocale: {
        // The locale form takes its format from the system locale; otherwise the default
        // OscCsvFormat is used.
        const OscFileResult r =
            exportCsv(m_window.recording(), path,
                      type == SaveType::CsvLocale ? OscCsvFormat::forLocale(QLocale::system())
                                                  : OscCsvFormat{});
        if (!r)
            fail(r.error);
        return;
    }
    case SaveType::Png:
    case SaveType::Svg:
    case SaveType::Pdf:
        break;
    }

    // All three picture forms write into this writer's device and are committed at the end.
    AtomicFileWriter out(path);
    if (!out.open())
        fail(out.errorString());
    bool drawn = false;
    // The heading is laid out with the chart's own font and for the chart's width, so its wrapping
    // matches what gets drawn.
    const PictureHeading heading = headingOf(m_window, QFontMetrics(chart.font()), size.width());
    // The picture is the chart's size plus the heading's height.
    const QSize whole(size.width(), size.height() + heading.height);
    if (type == SaveType::Png) {
        // Pixels at the screen's ratio: sharp on a high-density screen.
        const double ratio = chart.screen() ? chart.screen()->devicePixelRatio() : 1.0;
        // Example: a 1280 by 780 picture at ratio 2 becomes a 2560 by 1560 pixmap. Setting the
        // ratio lets painting still use 1280 by 780 coordinates.
        QPixmap picture(whole * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::white);
        QCPPainter painter;
        if (painter.begin(&picture)) {
            painter.setFont(chart.font());
            paintPicture(painter, heading, chart, size);
            painter.end();
            // For PNG, success rests on encoding the pixmap into the writer's device.
            drawn = picture.save(&out.device(), "PNG");
        }
    } else if (type == SaveType::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out.device());
        svg.setSize(whole);
        // A view box equal to the size gives one SVG unit per pixel.
        svg.setViewBox(QRect(QPoint(0, 0), whole));
        svg.setTitle(m_window.windowTitle());
        QCPPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            painter.setFont(chart.font());
            paintPicture(painter, heading, chart, size);
            // For SVG and PDF, end() reports whether the output was finished.
            drawn = painter.end();
        }
    } else {
        QPdfWriter pdf(&out.device());
        pdf.setResolution(72); // one point a pixel
        // At 72 dots per inch the page, measured in points, equals the picture in pixels, and with
        // no margins the chart fills it.
        pdf.setPageSize(QPageSize(QSizeF(whole), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(m_window.windowTitle());
        QCPPainter painter;
        drawn = painter.begin(&pdf);
        if (drawn) {
            painter.setFont(chart.font());
            paintPicture(painter, heading, chart, size);
            drawn = painter.end();
        }
    }
    // A picture that was not drawn is abandoned with a reason. If the commit then fails, the
    // writer's error string is thrown.
    if (!drawn)
        out.abandon(tr("the picture could not be drawn"));
    if (!out.commit())
        fail(out.errorString());
}

bool OscilloFileActions::LoadBtnClick() {
    OscFileDialogs* dialogs = m_dialogs ? m_dialogs() : nullptr;
    if (!dialogs)
        return false;
    // The dialog starts at the last name chosen here.
    const QString chosen = dialogs->openFile(&m_window, OpenFilter(), m_openName);
    if (!chosen.isEmpty()) {
        // The name is kept before reading, so a file that fails to load is still offered next
        // time.
        m_openName = chosen;
        load(chosen);
    }
    // Also set on cancel, using the previous name; this line is not reached when load throws.
    m_window.setWindowTitle(tr("Oscillogramm: %1").arg(m_openName));
    return !chosen.isEmpty();
}

void OscilloFileActions::load(const QString& path) {
    OscDocument doc;
    // The file is read into a separate document first, so a failure throws before the window is
    // touched.
    const OscFileResult r = loadOscillogram(path, doc);
    if (!r)
        fail(r.error);
    auto recording = std::make_shared<OscRecording>();
    // A fresh recording takes the document, and setRecording lets the old one go.
    recording->assign(std::move(doc));
    m_window.setRecording(std::move(recording));
    // Runs after setRecording, so the loaded note is drawn on the new recording's chart.
    showNote(m_window);
}
