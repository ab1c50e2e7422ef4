/*
 * Edits copies of each series' colour, visibility and line width in a modal dialog, and writes
 * them into the recording's series only in apply, which OK calls. The constructor copies the
 * settings into m_edits in series order, so list row i, m_edits[i] and series i belong together.
 * select loads one row's copy into the controls, the controls' signals write back into the current
 * copy, and apply copies every entry out. m_row is the current row (-1 before any) and m_loading
 * is set while select fills the controls.
 */
#include "oscillo/series_editor.h"

#include "recording/recording.h"
#include "recording/series.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

SeriesEditor::SeriesEditor(OscRecording& recording, QWidget* parent)
    : QDialog(parent), m_recording(recording) {
    setWindowTitle(tr("Series"));
    setModal(true);
    // Default picker: an invalid colour means the dialog was cancelled and gives -1; otherwise the
    // alpha byte is masked off, leaving 0xRRGGBB.
    m_pick = [](std::uint32_t current, QWidget* p) -> long {
        const QColor c = QColorDialog::getColor(QColor::fromRgb(current), p);
        return c.isValid() ? static_cast<long>(c.rgb() & 0xFFFFFF) : -1;
    };

    m_list = new QListWidget(this);
    m_list->setMinimumWidth(220);
    for (const auto& s : m_recording.series()) {
        m_list->addItem(s->title());
        // Copies, not the series themselves: nothing changes in the recording until apply, so
        // Cancel simply drops m_edits.
        m_edits.push_back({s->colour(), s->isActive(), s->lineWidth()});
    }
    m_colour = new QPushButton(this);
    m_colour->setFixedWidth(80);
    m_visible = new QCheckBox(tr("Visible"), this);
    m_width = new QSpinBox(this);
    m_width->setRange(1, OscSeries::MaxLineWidth);

    auto* form = new QFormLayout;
    form->addRow(tr("Colour"), m_colour);
    form->addRow(QString(), m_visible);
    form->addRow(tr("Line width"), m_width);
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, &SeriesEditor::select);
    connect(m_colour, &QPushButton::clicked, this, [this] {
        // Does nothing before a row is selected or when the picker was cleared; a cancelled pick
        // (-1) keeps the old colour.
        if (m_row < 0 || !m_pick)
            return;
        const long rgb = m_pick(m_edits[static_cast<std::size_t>(m_row)].rgb, this);
        if (rgb >= 0) {
            m_edits[static_cast<std::size_t>(m_row)].rgb = static_cast<std::uint32_t>(rgb);
            showColour();
        }
    });
    connect(m_visible, &QCheckBox::toggled, this, [this](bool on) {
        // m_loading keeps select's own setChecked/setValue from writing back; the spin box would
        // otherwise store a width clamped to 1..MaxLineWidth as if the user had chosen it.
        if (m_row >= 0 && !m_loading)
            m_edits[static_cast<std::size_t>(m_row)].visible = on;
    });
    connect(m_width, &QSpinBox::valueChanged, this, [this](int w) {
        if (m_row >= 0 && !m_loading)
            m_edits[static_cast<std::size_t>(m_row)].width = w;
    });

    // With no series the controls stay disabled and no row is set, so m_row stays -1 and the
    // colour button's handler returns at once.
    const bool any = !m_edits.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_colour, m_visible, m_width})
        w->setEnabled(any);
    if (any)
        m_list->setCurrentRow(0);
}

void SeriesEditor::select(int row) {
    // currentRowChanged also sends -1 (no current row); that and any row past m_edits leave the
    // current selection as it was.
    if (row < 0 || static_cast<std::size_t>(row) >= m_edits.size())
        return;
    m_row = row;
    m_loading = true;
    const Edit& e = m_edits[static_cast<std::size_t>(row)];
    m_visible->setChecked(e.visible);
    m_width->setValue(e.width);
    m_loading = false;
    showColour();
}

// Needs m_row to be a valid row. The text colour follows the swatch: for 0x102030 the button reads
// "#102030", and as its lightness is under 128 the text is white.
void SeriesEditor::showColour() {
    const QColor c = QColor::fromRgb(m_edits[static_cast<std::size_t>(m_row)].rgb);
    m_colour->setText(c.name(QColor::HexRgb).toUpper());
    m_colour->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                .arg(c.name(), c.lightness() < 128 ? "white" : "black"));
}

void SeriesEditor::apply() {
    const auto& all = m_recording.series();
    // Stops at the shorter of the two lists, so a series added while the dialog was open keeps its
    // settings.
    for (std::size_t i = 0; i < all.size() && i < m_edits.size(); ++i) {
        all[i]->setColour(m_edits[i].rgb);
        all[i]->setActive(m_edits[i].visible);
        all[i]->setLineWidth(m_edits[i].width);
    }
}
