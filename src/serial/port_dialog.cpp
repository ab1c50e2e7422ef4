/*
 * Builds the fixed-size port picker: a combo box whose popup is a two-column table of number and
 * description, plus a label. setPorts fills the model and sizes the popup, and showing the dialog
 * preselects the current port. Activating an entry hands its number to the store callback, logs it
 * while the log is collecting and accepts the dialog.
 */
#include "serial/port_dialog.h"

#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// The fixed client size; the combo box at x 8 with width 105 and the label at x 120 are placed
// inside it.
constexpr int ClientWidth = 223;
constexpr int ClientHeight = 37;

// The size is set in pixels, not points, so the text keeps to the fixed pixel geometry; the second
// family is used where the first is missing.
QFont pixelFont(int pixels) {
    QFont f;
    f.setFamilies(
        {ZV_NAME(QStringLiteral("MS Sans Serif")), ZV_NAME(QStringLiteral("DejaVu Sans"))});
    f.setPixelSize(pixels);
    return f;
}

} // namespace

TComSelectForm::TComSelectForm(int currentPort, std::function<void(int)> storePort, DebugLog* log,
                               QWidget* parent)
    : QDialog(parent), m_currentPort(currentPort), m_storePort(std::move(storePort)), m_log(log) {
    setObjectName(QStringLiteral("ComSelectForm"));
    setWindowTitle(tr("Select Com port"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(pixelFont(11));

    ComChooce = new QComboBox(this);
    ComChooce->setObjectName(QStringLiteral("ComChooce"));
    ComChooce->setGeometry(8, 8, 105, ComChooce->sizeHint().height());
    ComChooce->setPlaceholderText(tr("Select com port"));

    // The popup shows the number and, beside it, the device behind it.
    auto* model = new QStandardItemModel(0, 2, ComChooce);
    ComChooce->setModel(model);
    auto* view = new QTableView(ComChooce);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setWordWrap(false);
    ComChooce->setView(view);
    // Column 0 is what the closed box shows and what itemText and findText read, so the entry text
    // is the plain number and column 1 appears only in the popup.
    ComChooce->setModelColumn(0);

    Label1 = new QLabel(tr("Select com port"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(pixelFont(13));
    Label1->move(120, 11);
    Label1->adjustSize();

    // activated is emitted only on a user choice, not on setCurrentIndex, so the preselection in
    // setPorts or FormShow neither stores nor closes.
    connect(ComChooce, &QComboBox::activated, this, &TComSelectForm::ComChooceSelect);
}

QString TComSelectForm::describe(const ComPortInfo& port) {
    QString device =
        port.product.isEmpty() ? port.device : port.device + QStringLiteral(" — ") + port.product;
    // Missing permission is reported ahead of in-use, so a port that is both shows only the
    // permission note.
    if (!port.accessible)
        return tr("%1 (no permission: join the dialout group)").arg(device);
    if (port.inUse)
        return tr("%1 (in use)").arg(device);
    return device;
}

void TComSelectForm::setPorts(const QList<ComPortInfo>& ports) {
    auto* model = static_cast<QStandardItemModel*>(ComChooce->model());
    // Clears earlier rows, so a repeated call replaces the list instead of appending to it.
    model->removeRows(0, model->rowCount());
    int widest = 0;
    const QFontMetrics fm(ComChooce->view()->font());
    for (const ComPortInfo& port : ports) {
        const QString description = describe(port);
        auto* number = new QStandardItem(QString::number(port.number));
        number->setToolTip(description);
        auto* device = new QStandardItem(description);
        device->setToolTip(description);
        // The description item takes the number item's flags, so both cells of a row select alike.
        device->setFlags(number->flags());
        model->appendRow({number, device});
        widest = qMax(widest, fm.horizontalAdvance(description));
    }
    // Index -1 leaves nothing chosen, so the placeholder shows until the user picks.
    ComChooce->setCurrentIndex(-1);
    auto* view = static_cast<QTableView*>(ComChooce->view());
    view->resizeColumnToContents(0);
    // The number column gets 12 px of padding, and the popup is at least as wide as that column
    // plus the widest description plus 32 px. For example, a 30 px column becomes 42, and with a
    // 200 px description the width is 274.
    view->setColumnWidth(0, view->columnWidth(0) + 12);
    view->setMinimumWidth(view->columnWidth(0) + widest + 32);
    view->resizeRowsToContents();
}

void TComSelectForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TComSelectForm::FormShow() {
    // A port of zero or below means there is no current port to preselect.
    if (m_currentPort <= 0)
        return;
    // The exact match keeps port 1 from selecting "10".
    const int index = ComChooce->findText(QString::number(m_currentPort), Qt::MatchExactly);
    if (index >= 0)
        ComChooce->setCurrentIndex(index);
}

void TComSelectForm::ComChooceSelect(int index) {
    if (index < 0 || index >= ComChooce->count())
        return;
    const QString text = ComChooce->itemText(index);
    // Entry text is the plain number, so toInt recovers the port.
    const int port = text.toInt();
    if (m_storePort)
        m_storePort(port);
    if (m_log && m_log->collecting()) {
        m_log->add(ZV_FILE_TEXT(QStringLiteral("COM-Port selection")));
        m_log->add(ZV_FILE_TEXT(QStringLiteral("Port:")) + QString::number(port));
        m_log->add(ZV_FILE_TEXT(QStringLiteral("Str in C-box:")) + text);
        m_log->add(ZV_FILE_TEXT(QStringLiteral("Ind in C-box:")) + QString::number(index));
    }
    // The pick is stored before the dialog closes as accepted.
    accept();
}
