/*
 * Tests the debug window that displays a DebugLog, together with the menu handlers that show it,
 * switch collection on and off, and save the log. The window copies new log lines on its timer or
 * on an explicit flush, but only while it is visible. When it is shown again it catches up on the
 * lines it missed. It keeps a bounded tail of lines, with a notice on top that counts the lines
 * not shown. Saving writes the whole log as RTF, which a test reader parses back line by line with
 * each line's colour.
 */
#include "protocol/coloured_lines.h"
#include "shell/debug_menu.h"
#include "shell/debug_window.h"
#include "shell/status_gauge.h"

#include "protocol/rtf_test_reader.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sent synchronously, so visibility can be checked on the next line.
void pressEscape(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Only the colour of a block's first fragment is compared; the lines these tests add each carry
// one colour.
QColor firstFragmentColour(const QTextBlock& block) {
    return block.begin().fragment().charFormat().foreground().color();
}

class DebugWindow : public ::testing::Test {
protected:
    DebugLog log;
    TDebug window{log};
    // Stands in for the menu item's check mark; the closed signal clears it the way the main
    // window would.
    bool showChecked = false;

    void SetUp() override {
        QObject::connect(&window, &TDebug::closed, [this] { showChecked = false; });
    }
    QTextDocument* doc() { return window.Memo->document(); }
};

TEST_F(DebugWindow, CreatedHiddenWithItsLayout) {
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Debug Information"));
    EXPECT_EQ(window.pos(), QPoint(0, 91));
    EXPECT_EQ(window.size(), QSize(291, 425));
    EXPECT_EQ(window.maximumHeight(), 425);
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_TRUE(window.Memo->isReadOnly());
    EXPECT_EQ(window.Memo->palette().color(QPalette::Base), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(window.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(window.BufferStatus->maximum(), 1000);

    window.show();
    // Asks for 500 px of height; the window stays at its 425 px maximum.
    window.resize(400, 500); // never taller than 425
    // Lets the event loop process the show and resize before the geometry is read.
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    EXPECT_EQ(window.height(), 425);
    EXPECT_EQ(window.Memo->geometry(), QRect(0, 0, 400, 369));
    EXPECT_EQ(window.BufferStatus->geometry(), QRect(0, 405, 400, 20));
}

TEST_F(DebugWindow, BufferStatusCaptionCarriesTheValue) {
    EXPECT_EQ(window.BufferStatus->text(), QStringLiteral("Input buffer status        0"));
    window.setBufferStatus(37);
    // The value is right-aligned in eight characters after one space, so 0 gets seven pad spaces
    // and 37 gets six; a nine-digit value simply runs one character past the field.
    EXPECT_EQ(window.BufferStatus->text(), QStringLiteral("Input buffer status       37"));
    EXPECT_EQ(window.BufferStatus->value(), 37);
    // Beyond the maximum the bar is full and the caption still tells the truth.
    window.setBufferStatus(123456);
    EXPECT_EQ(window.BufferStatus->text(), QStringLiteral("Input buffer status   123456"));
    // The bar stops at its maximum of 1000 while the caption keeps the real number.
    EXPECT_EQ(window.BufferStatus->value(), 1000);
    window.setBufferStatus(123456789);
    EXPECT_EQ(window.BufferStatus->text(), QStringLiteral("Input buffer status 123456789"));
}

TEST_F(DebugWindow, EscapeClosesAndClosingUnchecksShow) {
    Show_debugClick(showChecked, window);
    EXPECT_TRUE(showChecked);
    EXPECT_TRUE(window.isVisible());

    // Sent to the memo, which has the focus; the window still sees Escape and closes.
    pressEscape(window.Memo); // the memo has the focus: key preview
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(showChecked);

    Show_debugClick(showChecked, window);
    EXPECT_TRUE(window.isVisible());
    pressEscape(&window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(showChecked);

    // The menu entry hides it too, without going through a close.
    Show_debugClick(showChecked, window);
    // A second click on the menu entry hides the window again.
    Show_debugClick(showChecked, window);
    EXPECT_FALSE(showChecked);
    EXPECT_FALSE(window.isVisible());

    Show_debugClick(showChecked, window);
    window.close();
    EXPECT_FALSE(showChecked);
}

TEST_F(DebugWindow, ShowsTheLogInItsColoursAndFollowsIt) {
    log.add(ColouredLines::Navy, QStringLiteral("Managed protocol"));
    log.add(QStringLiteral("Tx :EF"));
    window.show();
    // Both lines added before show are there at once, without waiting for the timer.
    ASSERT_EQ(doc()->blockCount(), 2); // caught up when shown
    EXPECT_EQ(doc()->firstBlock().text(), QStringLiteral("Managed protocol"));
    // The second line was added without a colour and shows in navy.
    EXPECT_EQ(firstFragmentColour(doc()->findBlockByNumber(1)), QColor(0x00, 0x00, 0x80));

    log.add(ColouredLines::Red, QStringLiteral("--MNG We get RxFlag! ->"));
    log.add(QStringLiteral("line\nwith a break"));
    // Lines added while visible arrive only when the timer fires, so the event loop must run.
    ASSERT_TRUE(waitUntil([&] { return doc()->blockCount() == 4; })); // by the timer
    EXPECT_EQ(firstFragmentColour(doc()->lastBlock()), QColor(0xFF, 0x00, 0x00));
    // A newline inside one added line stays in one block, as a Unicode line separator.
    EXPECT_EQ(doc()->lastBlock().text(), QStringLiteral("line") + QChar(QChar::LineSeparator) +
                                             QStringLiteral("with a break"));

    // Hidden, it does not follow; shown again, it catches up.
    window.hide();
    log.add(ColouredLines::Green, QStringLiteral("Packet extracted: FF03"));
    // A flush while hidden adds nothing; the line waits until the next show.
    window.flush();
    EXPECT_EQ(doc()->blockCount(), 4);
    window.show();
    EXPECT_EQ(doc()->blockCount(), 5);
    EXPECT_EQ(doc()->lastBlock().text(), QStringLiteral("Packet extracted: FF03"));
    EXPECT_FALSE(doc()->isUndoRedoEnabled());
}

TEST_F(DebugWindow, HoldsABoundedTailWithANoticeOnTop) {
    // The log holds twice the view's limit, so the trimming tested here is the window's own, not
    // the log's.
    log.setMaxLines(TDebug::ViewMaxLines * 2);
    window.show();
    // With total = 3 × ViewMaxLines + 17, hidden = 2 × ViewMaxLines + 17, and the document holds
    // the notice plus ViewMaxLines lines.
    const int total = TDebug::ViewMaxLines * 3 + 17;
    for (int i = 0; i < total; ++i) {
        log.add(i % 2 ? ColouredLines::Green : ColouredLines::Purple, QString::number(i));
        // Flushing every 5000 lines makes the tail be trimmed across several batches, not only in
        // one final pass.
        if (i % 5000 == 0) {
            window.flush(); // as the timer would, mid-stream
        }
    }
    window.flush();
    ASSERT_EQ(doc()->blockCount(), TDebug::ViewMaxLines + 1);
    const int hidden = total - TDebug::ViewMaxLines;
    EXPECT_EQ(doc()->firstBlock().text(),
              QStringLiteral("[%1 earlier lines not shown]").arg(hidden));
    EXPECT_EQ(doc()->findBlockByNumber(1).text(), QString::number(hidden));
    EXPECT_EQ(doc()->lastBlock().text(), QString::number(total - 1));
    // The last index, 3 × ViewMaxLines + 16, is even, so it got purple (0x80, 0x00, 0x80).
    EXPECT_EQ(firstFragmentColour(doc()->lastBlock()), QColor(0x80, 0x00, 0x80)); // even line

    // More lines keep the count and move the notice on.
    for (int i = 0; i < 10; ++i) {
        log.add(QStringLiteral("more"));
    }
    window.flush();
    // Ten more lines keep the block count and raise the hidden count in the notice by ten.
    EXPECT_EQ(doc()->blockCount(), TDebug::ViewMaxLines + 1);
    EXPECT_EQ(doc()->firstBlock().text(),
              QStringLiteral("[%1 earlier lines not shown]").arg(hidden + 10));
}

TEST_F(DebugWindow, CollectTogglesTheLogSwitch) {
    bool collect = false;
    // Each click flips both the menu flag and the log's collecting switch.
    Collect_debugClick(collect, log);
    EXPECT_TRUE(collect);
    EXPECT_TRUE(log.collecting());
    Collect_debugClick(collect, log);
    EXPECT_FALSE(collect);
    EXPECT_FALSE(log.collecting());
}

class SaveDebug : public ::testing::Test {
protected:
    QTemporaryDir dir;
    DebugLog log;
};

TEST_F(SaveDebug, CancelWritesNothing) {
    log.add(QStringLiteral("x"));
    int asked = 0;
    // The file chooser returning an empty string means cancel: it is asked once, an empty path
    // comes back and no file is written.
    EXPECT_TRUE(Save_debugClick(log, [&] {
                    ++asked;
                    return QString();
                }).isEmpty());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(SaveDebug, WritesTheWholeLogAsRtf) {
    log.add(ColouredLines::Navy, QStringLiteral("DIAGNOSTIC..."));
    // Braces, a backslash and Cyrillic text must come back unchanged through the RTF reader.
    log.add(ColouredLines::Red, QStringLiteral("Rx <- {A5} \\ Скорость"));
    const QString path = dir.filePath(QStringLiteral("Log.rtf"));
    EXPECT_EQ(Save_debugClick(log, [&] { return QString(path); }), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const RtfTestDocument doc = readTestRtf(f.readAll());
    ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
    const std::vector<RtfTestLine> expected{
        {QStringLiteral("DIAGNOSTIC..."), ColouredLines::Navy},
        {QStringLiteral("Rx <- {A5} \\ Скорость"), ColouredLines::Red},
    };
    EXPECT_EQ(doc.lines, expected);
    EXPECT_EQ(log.count(), 2); // saving leaves the log as it was
}

TEST_F(SaveDebug, FailureThrowsNamingTheFile) {
    log.add(QStringLiteral("x"));
    // The directory in the path does not exist, so the write fails and the thrown message must
    // name the path.
    const QString path = dir.filePath(QStringLiteral("missing/Log.rtf"));
    try {
        Save_debugClick(log, [&] { return QString(path); });
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
    }
}

} // namespace
