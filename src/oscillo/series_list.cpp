/*
 * Keeps a QListWidget in step with a recording's series and turns the user's ticks and double
 * clicks into changes of those series. Row i always stands for series i: rebuild recreates all
 * rows when a series is added, refresh updates the rows of one series when it changes, and
 * seriesAt maps a row back by index. m_filling marks the moments the code itself is setting items,
 * so itemChanged does not echo those changes into the series. Rows added by the appendix come
 * after the series rows and map to no series.
 */
#include "oscillo/series_list.h"

#include "recording/recording.h"
#include "recording/series.h"

#include <QColorDialog>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

namespace {

// A 16×10 colour chip with a one-pixel black frame; drawRect(0, 0, 15, 9) puts the frame on the
// outermost pixels.
QIcon swatch(std::uint32_t rgb) {
    QPixmap p(16, 10);
    p.fill(QColor::fromRgb(rgb));
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 15, 9);
    return QIcon(p);
}

// Same convention as ColourPicker: -1 on cancel, else the colour without alpha.
long pickWithDialog(std::uint32_t current, QWidget* parent) {
    const QColor c = QColorDialog::getColor(QColor::fromRgb(current), parent);
    return c.isValid() ? static_cast<long>(c.rgb() & 0xFFFFFF) : -1;
}

} // namespace

// The recording is held by pointer so setRecording can switch it later.
SeriesList::SeriesList(QListWidget& list, OscRecording& recording, QObject* parent)
    : QObject(parent), m_list(list), m_recording(&recording), m_pick(pickWithDialog) {
    m_list.setDragDropMode(QAbstractItemView::NoDragDrop);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setToolTip(tr("Tick to show a line; double click to change its colour"));
    connect(m_recording, &OscRecording::seriesAdded, this, &SeriesList::rebuild);
    connect(m_recording, &OscRecording::seriesChanged, this, &SeriesList::refresh);
    connect(&m_list, &QListWidget::itemChanged, this, &SeriesList::itemChanged);
    connect(&m_list, &QListWidget::itemDoubleClicked, this, &SeriesList::itemDoubleClicked);
    rebuild();
}

void SeriesList::setRecording(OscRecording& recording) {
    if (m_recording == &recording)
        return;
    // Drops every connection from the old recording to this object before listening to the new
    // one.
    disconnect(m_recording, nullptr, this, nullptr);
    m_recording = &recording;
    connect(m_recording, &OscRecording::seriesAdded, this, &SeriesList::rebuild);
    connect(m_recording, &OscRecording::seriesChanged, this, &SeriesList::refresh);
    rebuild();
}

void SeriesList::rebuild() {
    // Set for the whole rebuild, so setting each row's check state does not reach itemChanged and
    // flip the series' visibility.
    m_filling = true;
    m_list.clear();
    for (std::size_t i = 0; i < m_recording->series().size(); ++i) {
        auto* item = new QListWidgetItem(&m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
    // Rows are created first and then filled, since refresh looks rows up by the series' index.
    for (const auto& s : m_recording->series())
        refresh(s.get());
    // Appendix rows go after the series rows, which keeps row i equal to series i.
    if (m_appendix)
        m_appendix(m_list);
    m_filling = false;
}

OscSeries* SeriesList::seriesAt(const QListWidgetItem* item) const {
    // Row i shows series i: the list is rebuilt whenever the recording's series change.
    const int row = m_list.row(item);
    const auto& all = m_recording->series();
    return row >= 0 && static_cast<std::size_t>(row) < all.size()
               ? all[static_cast<std::size_t>(row)].get()
               : nullptr;
}

void SeriesList::refresh(OscSeries* series) {
    // Saves and restores the flag rather than clearing it, so a call from inside rebuild leaves
    // rebuild's flag set.
    const bool filling = m_filling;
    m_filling = true;
    const auto& all = m_recording->series();
    for (std::size_t i = 0; i < all.size(); ++i) {
        QListWidgetItem* item = m_list.item(static_cast<int>(i));
        // Finds the row by matching the series pointer; a series with no row yet is skipped.
        if (all[i].get() != series || !item)
            continue;
        item->setText(series->title());
        item->setToolTip(series->title()); // a long title is cut at the list's edge
        item->setIcon(swatch(series->colour()));
        item->setCheckState(series->isActive() ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = filling;
}

void SeriesList::itemChanged(QListWidgetItem* item) {
    // Only user changes pass; appendix rows give a null series and are ignored.
    if (m_filling)
        return;
    if (OscSeries* s = seriesAt(item))
        s->setActive(item->checkState() == Qt::Checked);
}

void SeriesList::itemDoubleClicked(QListWidgetItem* item) {
    OscSeries* s = seriesAt(item);
    if (!s || !m_pick)
        return;
    // A cancelled pick (-1) keeps the colour; a new one reaches the row through the series' change
    // signal.
    const long rgb = m_pick(s->colour(), &m_list);
    if (rgb >= 0)
        s->setColour(static_cast<std::uint32_t>(rgb));
}
