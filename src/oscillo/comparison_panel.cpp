/*
 * Panel that drives the window's ChartOverlay: it loads a file, picks an alignment and shows the
 * resulting offset. Edits of the combos or the spin box go to align, alignAtMark or offsetEdited.
 * Each of those sets the overlay's offset and then calls showOffset, which the overlay's changed
 * signal also calls. m_syncing is raised around every change the code makes to the widgets, so
 * their change signals do not start another alignment. refill rebuilds the mark lists after each
 * load.
 */
#include "oscillo/comparison_panel.h"

#include "oscillo/chart_overlay.h"
#include "oscillo/oscillogram_file_actions.h"
#include "oscillo/oscillogram_file_dialogs.h"
#include "oscillo/oscillogram_window.h"
#include "recording/overlay.h"
#include "recording/recording.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Offsets the spin box can show: about 30 years either way, exact in a double.
constexpr double OffsetLimit = 1.0e12;

// The marks of a recording by number, in time order.
std::vector<OscRecording::EventMark> marksOf(const OscRecording& rec) {
    const auto view = rec.eventMarks();
    std::vector<OscRecording::EventMark> marks(view.begin(), view.end());
    // A stable sort keeps the stored order of marks that share an x.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const auto& a, const auto& b) { return a.x < b.x; });
    return marks;
}

} // namespace

ComparisonPanel::ComparisonPanel(TFormOscillo& window)
    : QDialog(&window, Qt::Tool), m_window(window), m_overlay(ChartOverlay::ensure(window)) {
    setObjectName(QStringLiteral("ComparisonPanel"));
    setWindowTitle(tr("Compare with another recording"));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    layout->addWidget(m_title);
    auto* form = new QFormLayout;
    m_align = new QComboBox(this);
    // Item data holds the Align value; currentData reads it back and findData maps a value to its
    // row.
    m_align->addItem(tr("The two starts together"), int(Align::Start));
    m_align->addItem(tr("A mark of the overlay onto the window"), int(Align::Mark));
    m_align->addItem(tr("By the offset below"), int(Align::Offset));
    m_align->setToolTip(tr("How the overlaid recording is lined up with the window's"));
    form->addRow(tr("Line up:"), m_align);
    m_overlayMark = new QComboBox(this);
    m_overlayMark->setToolTip(tr("The overlay's mark to line up"));
    form->addRow(tr("Overlay's mark:"), m_overlayMark);
    m_ownMark = new QComboBox(this);
    m_ownMark->setToolTip(tr("Where the overlay's mark goes in the window"));
    form->addRow(tr("Onto:"), m_ownMark);
    m_offset = new QDoubleSpinBox(this);
    // Whole milliseconds, stepped by 100.
    m_offset->setDecimals(0);
    m_offset->setRange(-OffsetLimit, OffsetLimit);
    m_offset->setSingleStep(100);
    m_offset->setSuffix(tr(" ms"));
    m_offset->setToolTip(tr("How much later than recorded the overlay is drawn (negative: "
                            "earlier); the arrows and the wheel move it"));
    form->addRow(tr("Offset:"), m_offset);
    layout->addLayout(form);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    layout->addWidget(m_status);
    auto* buttons = new QHBoxLayout;
    m_load = new QPushButton(tr("&Load another…"), this);
    m_load->setToolTip(tr("Lay another recording over the window in place of this one"));
    m_remove = new QPushButton(tr("&Remove overlay"), this);
    m_remove->setToolTip(tr("Take the overlaid recording away"));
    buttons->addWidget(m_load);
    buttons->addStretch(1);
    buttons->addWidget(m_remove);
    layout->addLayout(buttons);

    // A change in any of the three combos reruns the alignment in the currently chosen mode.
    connect(m_align, &QComboBox::currentIndexChanged, this, &ComparisonPanel::alignChosen);
    connect(m_overlayMark, &QComboBox::currentIndexChanged, this, &ComparisonPanel::alignChosen);
    connect(m_ownMark, &QComboBox::currentIndexChanged, this, &ComparisonPanel::alignChosen);
    connect(m_offset, &QDoubleSpinBox::valueChanged, this, &ComparisonPanel::offsetEdited);
    connect(m_load, &QPushButton::clicked, this, [this] { loadWithDialog(); });
    // The panel is hidden, not deleted, so open reuses it later.
    connect(m_remove, &QPushButton::clicked, this, [this] {
        m_overlay.remove();
        hide();
    });
    connect(&m_overlay, &ChartOverlay::changed, this, &ComparisonPanel::showOffset);
    refill();
}

QToolButton* ComparisonPanel::toolButton(TFormOscillo& window, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("CompareButton"));
    b->setText(tr("Compare…"));
    b->setToolTip(tr("Lay another recording over this one, dashed, to compare them (before "
                     "and after a repair, say)"));
    // The window is the connection's context, so the connection ends with the window that the
    // lambda refers to.
    connect(b, &QToolButton::clicked, &window, [&window] { open(window); });
    return b;
}

ComparisonPanel* ComparisonPanel::open(TFormOscillo& window) {
    // Only a direct child panel of the window is reused. Without an active overlay the file dialog
    // comes first; cancelling returns nullptr and leaves the panel hidden.
    auto* panel = window.findChild<ComparisonPanel*>(QString(), Qt::FindDirectChildrenOnly);
    if (!panel)
        panel = new ComparisonPanel(window);
    if (!panel->m_overlay.active() && !panel->loadWithDialog())
        return nullptr;
    panel->show();
    panel->raise();
    return panel;
}

OscFileDialogs* ComparisonPanel::dialogs() {
    if (OscilloFileActions* files = OscilloFileActions::of(&m_window))
        if (OscFileDialogs* d = files->dialogs())
            return d;
    // Fallback shared by every panel when the window has no file actions or dialogs.
    static QtFileDialogs own;
    return &own;
}

bool ComparisonPanel::loadWithDialog() {
    const QString path =
        dialogs()->openFile(&m_window, OscilloFileActions::OpenFilter(), QString());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return false;
    const OscFileResult r = m_overlay.load(path);
    if (!r) {
        QMessageBox::warning(&m_window, windowTitle(), r.error);
        return false;
    }
    // The lists are rebuilt only after a successful load.
    refill();
    return true;
}

void ComparisonPanel::refill() {
    // Clearing and filling the combos emits currentIndexChanged; m_syncing keeps that from
    // realigning.
    m_syncing = true;
    m_title->setText(m_overlay.active() ? m_overlay.heading() : tr("No recording laid over"));
    m_overlayMark->clear();
    m_ownMark->clear();
    if (const OscRecording* o = m_overlay.recording())
        for (const auto& m : marksOf(*o))
            m_overlayMark->addItem(tr("Mark %1 at %2 ms").arg(m.number).arg(m.x), m.number);
    // An invalid QVariant marks the window's start; alignAtMark receives it as no mark.
    m_ownMark->addItem(tr("The window's start"), QVariant());
    for (const auto& m : marksOf(m_window.recording()))
        m_ownMark->addItem(tr("Mark %1 at %2 ms").arg(m.number).arg(m.x), m.number);
    // Shows Start without running an alignment.
    m_align->setCurrentIndex(0);
    m_status->clear();
    m_syncing = false;
    showOffset();
}

void ComparisonPanel::showOffset() {
    const bool on = m_overlay.active();
    // The load button stays enabled even when no overlay is active.
    for (QWidget* w : std::initializer_list<QWidget*>{m_align, m_offset, m_remove})
        w->setEnabled(on);
    const bool marks = on && m_align->currentData().toInt() == int(Align::Mark);
    m_overlayMark->setEnabled(marks);
    m_ownMark->setEnabled(marks);
    // Held so that setValue does not come back through offsetEdited. The value is clamped to the
    // spin box's range of ±1e12.
    m_syncing = true;
    m_offset->setValue(
        std::clamp(static_cast<double>(m_overlay.offset()), -OffsetLimit, OffsetLimit));
    m_syncing = false;
}

void ComparisonPanel::alignChosen() {
    if (m_syncing)
        return;
    align(Align(m_align->currentData().toInt()));
}

bool ComparisonPanel::align(Align how) {
    if (!m_overlay.active())
        return false;
    m_syncing = true;
    // Shows the requested mode when align is called from code.
    m_align->setCurrentIndex(m_align->findData(int(how)));
    m_syncing = false;
    m_status->clear();
    std::optional<std::int64_t> offset;
    switch (how) {
    case Align::Start:
        offset = OverlayAlign::atStart(m_window.recording(), *m_overlay.recording());
        if (!offset)
            m_status->setText(tr("The starts cannot be lined up: a recording holds nothing."));
        break;
    case Align::Mark: {
        const QVariant from = m_overlayMark->currentData();
        // Invalid when the overlay's mark list is empty.
        if (!from.isValid()) {
            m_status->setText(tr("The overlaid recording has no marks."));
            break;
        }
        const QVariant to = m_ownMark->currentData();
        // Returns here because alignAtMark already sets the offset and calls showOffset.
        return alignAtMark(from.toInt(),
                           to.isValid() ? std::optional<int>(to.toInt()) : std::nullopt);
    }
    case Align::Offset:
        // Truncated toward zero to whole milliseconds.
        offset = static_cast<std::int64_t>(m_offset->value());
        break;
    }
    // On failure the offset stays as it was; showOffset still refreshes the enabled states.
    if (offset)
        m_overlay.setOffset(*offset);
    showOffset();
    return offset.has_value();
}

bool ComparisonPanel::alignAtMark(int overlayMark, std::optional<int> ownMark) {
    if (!m_overlay.active())
        return false;
    m_syncing = true;
    m_align->setCurrentIndex(m_align->findData(int(Align::Mark)));
    m_overlayMark->setCurrentIndex(m_overlayMark->findData(overlayMark));
    // No own mark selects row 0, the window's start. A number that is not listed gives findData
    // -1, which leaves the combo with no selection.
    m_ownMark->setCurrentIndex(ownMark ? m_ownMark->findData(*ownMark) : 0);
    m_syncing = false;
    const auto offset =
        OverlayAlign::atMark(m_window.recording(), ownMark, *m_overlay.recording(), overlayMark);
    if (offset) {
        m_status->clear();
        m_overlay.setOffset(*offset);
    } else if (!OverlayAlign::markTime(*m_overlay.recording(), overlayMark)) {
        m_status->setText(tr("The overlaid recording has no mark %1.").arg(overlayMark));
    } else if (ownMark && !OverlayAlign::markTime(m_window.recording(), *ownMark)) {
        m_status->setText(tr("This window has no mark %1.").arg(*ownMark));
    } else {
        m_status->setText(tr("The marks are too far apart to line up."));
    }
    showOffset();
    return offset.has_value();
}

void ComparisonPanel::offsetEdited(double value) {
    // A user edit switches the mode to Offset and applies the value truncated to whole ms.
    if (m_syncing || !m_overlay.active())
        return;
    m_syncing = true;
    m_align->setCurrentIndex(m_align->findData(int(Align::Offset)));
    m_syncing = false;
    m_status->clear();
    m_overlay.setOffset(static_cast<std::int64_t>(value));
    showOffset();
}
