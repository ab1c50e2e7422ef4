#include "diagnosis/report_window.h"

#include "diagnosis/report_export.h"
#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"
#include "protocol/look_colours.h"
#include "ui/escape_key.h"

#include <QAction>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

TCU_Error::TCU_Error(ColouredLines& report, QWidget* parent)
    : QWidget(parent, Qt::Window), m_report(report), m_memo(new QPlainTextEdit(this)) {
    setWindowTitle(tr("Report"));
    setGeometry(0, 91, 280, 329);

    m_memo->setObjectName(QStringLiteral("Memo_Error"));
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setTabChangesFocus(false);
    // Codes and start counts are right-aligned with blanks: keep them in columns.
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_memo->setToolTip(tr("Список ошибок для текущего модуля"));
    QPalette pal = m_memo->palette();
    pal.setColor(QPalette::Base, QColor(0xA6, 0xCA, 0xF0));
    m_memo->setPalette(pal);
    // The view keeps what the report keeps.
    m_memo->setMaximumBlockCount(int(std::min<qsizetype>(report.maxLines(), INT_MAX)));
    m_memo->installEventFilter(this);

    // Keeping and printing the report: two commands on a small bar of their own,
    // and in the memo's context menu.
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("ReportMenu"));
    m_saveAs = bar->addAction(tr("Save &as\u2026"));
    m_saveAs->setObjectName(QStringLiteral("SaveReportAs"));
    m_saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_print = bar->addAction(tr("&Print\u2026"));
    m_print->setObjectName(QStringLiteral("PrintReport"));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    for (QAction* a : {m_saveAs, m_print})
        a->setShortcutContext(Qt::WindowShortcut);
    addActions({m_saveAs, m_print});
    connect(m_saveAs, &QAction::triggered, this, &TCU_Error::SaveAsClick);
    connect(m_print, &QAction::triggered, this, &TCU_Error::PrintClick);
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = m_memo->createStandardContextMenu();
        menu->addSeparator();
        menu->addAction(m_saveAs);
        menu->addAction(m_print);
        menu->exec(m_memo->viewport()->mapToGlobal(at));
        delete menu;
    });

    askFileName = [this] {
        // The suggested name is a file name, the same in every language.
        return QFileDialog::getSaveFileName(
            this, tr("Save report as"), ZV_FILE_TEXT(QStringLiteral("Report.rtf")),
            //: File types of the save dialog: keep ";;" between them and the patterns.
            tr("Rich text (*.rtf);;Plain text (*.txt);;PDF (*.pdf)"));
    };
    showError = [this](const QString& text) { QMessageBox::warning(this, tr("Report"), text); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(bar);
    layout->addWidget(m_memo);

    connect(&m_report, &ColouredLines::linesAdded, this, &TCU_Error::appendNewLines);
    appendNewLines();
    EscapeKey::attach(this, [this] { hide(); });
}

void TCU_Error::appendNewLines() {
    const qsizetype total = m_report.totalAdded();
    if (total == m_shown)
        return;
    // Lines the report dropped before they were shown are gone; show what is left.
    const qsizetype first = std::max<qsizetype>(m_shown, m_report.dropped()) - m_report.dropped();
    // On the dark look's ground every colour takes its dark counterpart.
    const bool dark = look::isDark(m_memo->palette().color(QPalette::Base).rgb());
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    for (qsizetype i = first; i < m_report.count(); ++i) {
        const ColouredLines::Line& line = m_report.line(i);
        QTextCharFormat format;
        format.setForeground(
            QColor::fromRgb(dark ? look::inkOnDark(line.colour) : line.colour & 0xFFFFFF));
        if (m_shown > 0 || i > first)
            cursor.insertBlock(QTextBlockFormat(), format);
        else
            cursor.setBlockCharFormat(format);
        cursor.insertText(line.text, format);
    }
    cursor.endEditBlock();
    m_shown = total;
    scrollToNewest();
}

void TCU_Error::redraw() {
    m_memo->clear();
    m_shown = 0;
    appendNewLines();
}

void TCU_Error::scrollToNewest() {
    // The newest reading is what the window was opened for.
    m_memo->moveCursor(QTextCursor::End);
    m_memo->moveCursor(QTextCursor::StartOfLine);
    m_memo->ensureCursorVisible();
    m_memo->verticalScrollBar()->setValue(m_memo->verticalScrollBar()->maximum());
}

void TCU_Error::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    scrollToNewest();
}

void TCU_Error::SaveAsClick() {
    QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty())
        return;
    QString error;
    if (!SaveReportAs(m_report, path, ReportFormatOf(path), &error) && showError)
        showError(error);
}

void TCU_Error::PrintClick() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print report"));
    if (dialog.exec() == QDialog::Accepted)
        PrintReport(m_report, printer);
}

bool TCU_Error::eventFilter(QObject* watched, QEvent* event) {
    // Another look: the lines are drawn again in its colours.
    if (watched == m_memo && event->type() == QEvent::PaletteChange) {
        redraw();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}
