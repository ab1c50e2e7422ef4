#include "shell/debug_window.h"

#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"
#include "protocol/look_colours.h"
#include "shell/status_gauge.h"
#include "shell/theme.h"
#include "ui/escape_key.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr std::uint32_t SkyBlue = 0xA6CAF0;
constexpr std::uint32_t MoneyGreen = 0xC0DCC0;
constexpr int MemoHeight = 369;
constexpr int GaugeHeight = 20;

// A log colour as the memo's ground shows it: on the dark look's ground each
// colour takes its dark counterpart.
QTextCharFormat colourFormat(std::uint32_t rgb, const QWidget* memo) {
    const bool dark = look::isDark(memo->palette().color(QPalette::Base).rgb());
    QTextCharFormat f;
    f.setForeground(QColor::fromRgb(dark ? look::inkOnDark(rgb) : rgb & 0xFFFFFF));
    return f;
}

// A block is one log line; a stray line break inside a text must not split it.
QString oneBlock(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

} // namespace

TDebug::TDebug(DebugLog& log, QWidget* parent) : QWidget(parent, Qt::Window), m_log(log) {
    setWindowTitle(tr("Debug Information"));
    setAttribute(Qt::WA_QuitOnClose, false);
    move(0, 91);
    resize(291, 425);
    setMaximumHeight(425);
    KeepDesigned(this, QPalette::Window, SkyBlue, Designed::Surface);
    setAutoFillBackground(true);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setUndoRedoEnabled(false); // an undo history would be a second copy of the log
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    KeepDesigned(Memo, QPalette::Base, MoneyGreen, Designed::Surface);
    QFont font;
    font.setFamilies(
        {ZV_NAME(QStringLiteral("MS Sans Serif")), ZV_NAME(QStringLiteral("Sans Serif"))});
    font.setPixelSize(11);
    Memo->setFont(font);
    Memo->installEventFilter(this);

    BufferStatus = new StatusGauge(tr("Input buffer status %8.0f"), this);
    BufferStatus->setObjectName(QStringLiteral("BufferStatus"));
    BufferStatus->setRange(0, 1000);
    KeepDesigned(BufferStatus, QPalette::Window, MoneyGreen, Designed::Surface);
    KeepDesigned(BufferStatus, QPalette::Base, MoneyGreen, Designed::Surface);
    BufferStatus->setAutoFillBackground(true);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(FlushIntervalMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &TDebug::flush);
    connect(&m_log, &ColouredLines::linesAdded, this, &TDebug::onLinesAdded);
    EscapeKey::attach(this, [this] { close(); });

    hide();
}

void TDebug::setBufferStatus(double bytes) {
    BufferStatus->setProgress(bytes);
}

void TDebug::onLinesAdded() {
    // Called for every line: nothing more than a check while the window is hidden.
    if (!m_flushTimer.isActive() && isVisible()) {
        m_flushTimer.start();
    }
}

int TDebug::lineBlocks() const {
    return static_cast<int>(m_shownEnd - m_viewFirst);
}

void TDebug::restartView(qsizetype firstLine) {
    Memo->clear();
    Memo->document()->setUndoRedoEnabled(false);
    m_viewFirst = m_shownEnd = firstLine;
    m_hasNotice = false;
}

void TDebug::flush() {
    m_flushTimer.stop();
    if (!isVisible()) {
        return; // showing catches up
    }
    // One look at the log: the link thread goes on adding lines meanwhile.
    const qsizetype total = m_log.totalAdded();
    if (total == m_shownEnd) {
        return;
    }
    // Lines the log has dropped, or that would scroll off at once, are never drawn.
    const ColouredLines::Tail tail =
        m_log.since(std::max(m_shownEnd, total - qsizetype(ViewMaxLines)));
    if (tail.firstIndex != m_shownEnd) {
        restartView(tail.firstIndex);
    }

    QScrollBar* bar = Memo->verticalScrollBar();
    const bool follow = bar->value() >= bar->maximum();

    QTextCursor cursor(Memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    // Runs of one colour go in with one insertion: far cheaper than a block each.
    QString run;
    std::uint32_t runColour = 0;
    auto insertRun = [&] {
        if (!run.isEmpty()) {
            cursor.insertText(run, colourFormat(runColour, Memo));
            run.clear();
        }
    };
    for (const ColouredLines::Line& line : tail.lines) {
        if (line.colour != runColour) {
            insertRun();
            runColour = line.colour;
        }
        if (lineBlocks() > 0 || m_hasNotice) {
            run += QChar(QChar::ParagraphSeparator);
        }
        run += oneBlock(line.text);
        ++m_shownEnd;
    }
    insertRun();
    cursor.endEditBlock();

    trimView();
    updateNotice();
    if (follow) {
        bar->setValue(bar->maximum());
    }
}

void TDebug::trimView() {
    const int excess = lineBlocks() - ViewMaxLines;
    if (excess <= 0) {
        return;
    }
    QTextDocument* doc = Memo->document();
    const int offset = m_hasNotice ? 1 : 0;
    QTextCursor cursor(doc->findBlockByNumber(offset));
    cursor.setPosition(doc->findBlockByNumber(offset + excess).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    m_viewFirst += excess;
}

void TDebug::updateNotice() {
    if (m_viewFirst == 0) {
        return;
    }
    const QString notice = tr("[%1 earlier lines not shown]").arg(m_viewFirst);
    QTextDocument* doc = Memo->document();
    QTextCursor cursor(doc->firstBlock());
    if (m_hasNotice) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else if (lineBlocks() > 0) {
        cursor.insertBlock(); // the first line moves down one block
        cursor.movePosition(QTextCursor::Start);
    }
    cursor.insertText(notice, colourFormat(ColouredLines::Black, Memo));
    m_hasNotice = true;
}

bool TDebug::eventFilter(QObject* watched, QEvent* event) {
    // Another look: the lines are drawn again in its colours.
    if (watched == Memo && event->type() == QEvent::PaletteChange) {
        restartView(m_viewFirst);
        flush();
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

void TDebug::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

void TDebug::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    flush();
}

void TDebug::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Memo->setGeometry(0, 0, width(), MemoHeight);
    BufferStatus->setGeometry(0, height() - GaugeHeight, width(), GaugeHeight);
}
