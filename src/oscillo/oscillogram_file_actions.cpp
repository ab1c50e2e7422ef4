#include "oscillo/oscillogram_file_actions.h"

#include "oscillo/chart.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "protocol/atomic_file_writer.h"
#include "recording/autosave.h"
#include "recording/csv.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>

#include <stdexcept>

namespace {

const char* const Property = "zvFileActions";

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

struct TypeInfo {
    OscilloFileActions::SaveType type;
    const char* extension;
};

constexpr TypeInfo Types[] = {
    {OscilloFileActions::SaveType::Oscillogram, ".tee"},
    {OscilloFileActions::SaveType::Png, ".png"},
    {OscilloFileActions::SaveType::Svg, ".svg"},
    {OscilloFileActions::SaveType::Pdf, ".pdf"},
    {OscilloFileActions::SaveType::Csv, ".csv"},
};

// The chart's size on screen; a chart never shown takes the screen's width and most of
// its height, as a shown window would.
QSize chartSize(const OscChart& chart) {
    if (chart.isVisible() && chart.width() > 0 && chart.height() > 0)
        return chart.size();
    if (const QScreen* s = chart.screen())
        return s->availableGeometry().size() - QSize(0, 60);
    return {1280, 720};
}

// The window's measurement as the file keeps it, and back.
std::optional<OscNote> noteOf(const MeasurementState& m) {
    if (!m.line && !m.note)
        return std::nullopt;
    OscNote n;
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

MeasurementState stateOf(const std::optional<OscNote>& n) {
    MeasurementState m;
    if (!n)
        return m;
    m.note = ChartNote{n->left, n->top, n->text};
    if (n->kind == OscNote::Kind::Measurement)
        m.line = MeasureLine{n->x1, n->y1, n->x2, n->y2};
    return m;
}

} // namespace

void OscilloFileActions::takeNote(TFormOscillo& window) {
    window.recording().setNote(noteOf(window.measurement()));
}

void OscilloFileActions::showNote(TFormOscillo& window) {
    window.setMeasurement(stateOf(window.recording().note()));
}

const QString OscilloFileActions::OpenFilter = QStringLiteral("Oscillogram files (*.tee)");

const QStringList& OscilloFileActions::SaveFilters() {
    static const QStringList filters = {
        QStringLiteral("Oscillogram files (*.tee)"), QStringLiteral("PNG pictures (*.png)"),
        QStringLiteral("SVG pictures (*.svg)"),      QStringLiteral("PDF documents (*.pdf)"),
        QStringLiteral("CSV tables (*.csv)"),
    };
    return filters;
}

OscilloFileActions::OscilloFileActions(TFormOscillo& window, int module,
                                       std::function<OscFileDialogs*()> dialogs,
                                       std::function<QDateTime()> clock)
    : QObject(&window), m_window(window), m_module(module), m_dialogs(std::move(dialogs)),
      m_clock(std::move(clock)) {
    window.setProperty(Property, QVariant::fromValue(static_cast<QObject*>(this)));
    window.SaveBtn->setEnabled(true);
    window.LoadBtn->setEnabled(true);
    window.SaveBtn->setToolTip(QStringLiteral("Save the oscillogram, a picture of it or a table"));
    window.LoadBtn->setToolTip(QStringLiteral("Open an oscillogram file"));
    connect(window.SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(window.LoadBtn, &QPushButton::clicked, this, [this] {
        // A module window's series are the register rows' own: its file opens apart.
        if (m_module != 0)
            emit loadRequested();
        else
            LoadBtnClick();
    });
}

OscilloFileActions* OscilloFileActions::of(const TFormOscillo* window) {
    return window ? qobject_cast<OscilloFileActions*>(window->property(Property).value<QObject*>())
                  : nullptr;
}

void OscilloFileActions::SaveOscillo(const QString& fileName) {
    const QString path = OscAutosave::WithExtension(fileName, QStringLiteral(".tee"));
    takeNote(m_window);
    const OscFileResult r = saveOscillogram(m_window.recording(), path, OscEncoding::Text,
                                            {m_clock ? m_clock() : QDateTime(), m_module});
    if (!r)
        fail(r.error);
    emit oscillogramSaved(path);
}

bool OscilloFileActions::SaveBtnClick() {
    OscFileDialogs* dialogs = m_dialogs ? m_dialogs() : nullptr;
    if (!dialogs)
        return false;
    QString filter = SaveFilters().constFirst();
    const QString chosen = dialogs->saveFile(&m_window, SaveFilters(), &filter);
    if (chosen.isEmpty())
        return false;
    const qsizetype i = std::max<qsizetype>(0, SaveFilters().indexOf(filter));
    const TypeInfo& t = Types[i];
    saveAs(OscAutosave::WithExtension(chosen, QString::fromLatin1(t.extension)), t.type);
    return true;
}

void OscilloFileActions::saveAs(const QString& path, SaveType type) {
    OscChart& chart = *m_window.Chart1;
    const QSize size = chartSize(chart);
    switch (type) {
    case SaveType::Oscillogram: {
        takeNote(m_window);
        const OscFileResult r = saveOscillogram(m_window.recording(), path, OscEncoding::Binary,
                                                {m_clock ? m_clock() : QDateTime(), m_module});
        if (!r)
            fail(r.error);
        emit oscillogramSaved(path);
        return;
    }
    case SaveType::Csv: {
        const OscFileResult r = exportCsv(m_window.recording(), path);
        if (!r)
            fail(r.error);
        return;
    }
    case SaveType::Png:
    case SaveType::Svg:
    case SaveType::Pdf:
        break;
    }

    AtomicFileWriter out(path);
    if (!out.open())
        fail(out.errorString());
    bool drawn = false;
    if (type == SaveType::Png) {
        // Pixels at the screen's ratio: sharp on a high-density screen.
        const double ratio = chart.screen() ? chart.screen()->devicePixelRatio() : 1.0;
        const QPixmap picture = chart.toPixmap(size.width(), size.height(), ratio);
        drawn = !picture.isNull() && picture.save(&out.device(), "PNG");
    } else if (type == SaveType::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&out.device());
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(m_window.windowTitle());
        QCPPainter painter;
        drawn = painter.begin(&svg);
        if (drawn) {
            chart.toPainter(&painter, size.width(), size.height());
            drawn = painter.end();
        }
    } else {
        QPdfWriter pdf(&out.device());
        pdf.setResolution(72); // one point a pixel
        pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(m_window.windowTitle());
        QCPPainter painter;
        drawn = painter.begin(&pdf);
        if (drawn) {
            chart.toPainter(&painter, size.width(), size.height());
            drawn = painter.end();
        }
    }
    if (!drawn)
        out.abandon(QStringLiteral("the picture could not be drawn"));
    if (!out.commit())
        fail(out.errorString());
}

bool OscilloFileActions::LoadBtnClick() {
    OscFileDialogs* dialogs = m_dialogs ? m_dialogs() : nullptr;
    if (!dialogs)
        return false;
    const QString chosen = dialogs->openFile(&m_window, OpenFilter, m_openName);
    if (!chosen.isEmpty()) {
        m_openName = chosen;
        load(chosen);
    }
    m_window.setWindowTitle(QStringLiteral("Oscillogramm: ") + m_openName);
    return !chosen.isEmpty();
}

void OscilloFileActions::load(const QString& path) {
    OscDocument doc;
    const OscFileResult r = loadOscillogram(path, doc);
    if (!r)
        fail(r.error);
    m_window.recording().assign(std::move(doc));
    showNote(m_window);
}
