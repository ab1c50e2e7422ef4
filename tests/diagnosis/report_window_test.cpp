/*
 * Drives the TCU_Error window over a live ColouredLines report: its look, lines that keep their
 * colours as the report grows, the bound set by setMaxLines, Escape and close only hiding it,
 * scrolling to the newest line, a dark memo background changing the colours, and Save as choosing
 * a format by suffix. shown reads the memo back block by block as "#rrggbb text". The ReportSave
 * fixture replaces the window's askFileName and showError hooks, so a save needs no dialog and its
 * errors are collected.
 */
#include "diagnosis/report_export.h"
#include "diagnosis/report_window.h"
#include "protocol/coloured_lines.h"
#include "support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

namespace {

// "#rrggbb text" for every block of the memo, colour taken from its first character.
QStringList shown(const TCU_Error& w) {
    QStringList out;
    // An empty block has no fragment, so its own char format gives the colour; a block with text
    // takes the colour of its first fragment.
    for (QTextBlock b = w.Memo_Error()->document()->begin(); b.isValid(); b = b.next()) {
        QColor colour = b.charFormat().foreground().color();
        const auto frags = b.begin();
        if (!frags.atEnd())
            colour = frags.fragment().charFormat().foreground().color();
        out << colour.name() + QLatin1Char(' ') + b.text();
    }
    return out;
}

void pressEscape(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

TEST(ReportWindow, LooksAsTheReportWindow) {
    ColouredLines report;
    TCU_Error w(report);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(w.geometry(), QRect(0, 91, 280, 329));
    QPlainTextEdit* memo = w.Memo_Error();
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->toolTip(), QStringLiteral("Список ошибок для текущего модуля"));
    EXPECT_EQ(memo->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0));
    // Shown first, so the layout has sized the memo before its geometry is compared.
    w.show();
    // Below its bar of commands the memo fills the window.
    EXPECT_EQ(memo->geometry().bottomRight(), w.rect().bottomRight());
    EXPECT_EQ(memo->width(), w.width());
    EXPECT_EQ(w.saveAsAction()->text(), QStringLiteral("Save &as\u2026"));
    EXPECT_EQ(w.printAction()->text(), QStringLiteral("&Print\u2026"));
}

TEST(ReportWindow, ShowsEveryLineInItsColourAsTheReportGrows) {
    ColouredLines report;
    report.add(ColouredLines::Navy, QStringLiteral(" ECU 17.05.2024 10:00:00"));
    TCU_Error w(report);
    // Added after the window was built, yet shown. A line without a colour appears in the colour
    // of the line before it (navy here), while the uncoloured first line in EscapeAndCloseOnlyHide
    // appears black.
    report.add(QStringLiteral("Get self-diagnoctic data..."));
    report.add(ColouredLines::Red, QStringLiteral(" 5- 5: Normal operation"));
    report.add(ColouredLines::Green, QStringLiteral("ECU info: 00FF"));
    report.add(ColouredLines::Navy, QStringLiteral("Ошибка"));
    EXPECT_EQ(shown(w),
              (QStringList{"#000080  ECU 17.05.2024 10:00:00",
                           "#000080 Get self-diagnoctic data...", "#ff0000  5- 5: Normal operation",
                           "#008000 ECU info: 00FF", "#000080 Ошибка"}));
}

TEST(ReportWindow, KeepsWhatTheBoundedReportKeeps) {
    ColouredLines report;
    report.setMaxLines(3);
    TCU_Error w(report);
    // Five lines under a limit of 3: the oldest two, "1" and "2", are dropped, and the memo drops
    // them too.
    for (int i = 1; i <= 5; ++i)
        report.add(ColouredLines::Red, QString::number(i));
    EXPECT_EQ(shown(w), (QStringList{"#ff0000 3", "#ff0000 4", "#ff0000 5"}));
}

TEST(ReportWindow, EscapeAndCloseOnlyHide) {
    ColouredLines report;
    report.add(QStringLiteral("kept"));
    TCU_Error w(report);
    // Escape is sent once to the window and once to its memo; either one hides the window.
    for (QWidget* target : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.Memo_Error())}) {
        w.show();
        ASSERT_TRUE(w.isVisible());
        pressEscape(target);
        EXPECT_FALSE(w.isVisible());
    }
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    // Close hides without deleting, so the window on the stack stays valid and still shows its
    // line when shown again.
    EXPECT_FALSE(w.testAttribute(Qt::WA_DeleteOnClose));
    w.show();
    EXPECT_EQ(shown(w), QStringList{"#000000 kept"});
}

TEST(ReportWindow, AlwaysShowsTheNewestLines) {
    ColouredLines report;
    TCU_Error w(report);
    w.show();
    QScrollBar* bar = w.Memo_Error()->verticalScrollBar();
    for (int reading = 0; reading < 3; ++reading) {
        for (int i = 0; i < 60; ++i)
            report.add(ColouredLines::Red, QStringLiteral("line %1").arg(i));
        QApplication::processEvents();
        ASSERT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), bar->maximum()) << "reading " << reading;
        // After scrolling back to the top, the next batch of 60 lines must still bring the bar to
        // its maximum.
        bar->setValue(0); // the user scrolled back; the next reading comes into view
    }
    // Lines that came while the window was hidden are in view when it comes back.
    w.hide();
    report.add(QStringLiteral("while hidden"));
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(ReportWindow, DarkGroundDrawsEachColourInItsDarkCounterpart) {
    ColouredLines report;
    report.add(ColouredLines::Navy, QStringLiteral("heading"));
    report.add(ColouredLines::Red, QStringLiteral("fault"));
    TCU_Error w(report);
    QPalette dark = w.Memo_Error()->palette();
    // The dark base is set after the lines exist; the existing lines are recoloured, and so is a
    // line added later.
    dark.setColor(QPalette::Base, QColor(0x1E, 0x35, 0x50));
    w.Memo_Error()->setPalette(dark);
    EXPECT_EQ(shown(w), (QStringList{"#9ec2ff heading", "#ff7b72 fault"}));
    report.add(ColouredLines::Green, QStringLiteral("ident"));
    EXPECT_EQ(shown(w).last(), QStringLiteral("#7edb8c ident"));
}

// Saving a copy: every format from the report itself, in its own colours.
class ReportSave : public ::testing::Test {
protected:
    ReportSave() {
        report.add(ColouredLines::Navy, QStringLiteral(" ECU 17.05.2024 10:00:00"));
        report.add(QStringLiteral("Get self-diagnoctic data..."));
        report.add(ColouredLines::Red, QStringLiteral(" 2- 1: Ignition signal"));
        report.add(ColouredLines::Green, QStringLiteral("Ошибка"));
        // Whatever `next` holds at the time of triggering is taken as the name the user chose.
        w.askFileName = [this] { return next; };
        w.showError = [this](const QString& text) { errors << text; };
    }
    QByteArray saved(const QString& name) {
        next = dir.filePath(name);
        w.saveAsAction()->trigger();
        QFile f(next);
        // A missing or unreadable file gives an empty array, which AFailedSaveSaysWhy takes as
        // nothing written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    ColouredLines report;
    TCU_Error w{report};
    QString next;
    QStringList errors;
};

TEST_F(ReportSave, EachFormatByItsSuffix) {
    EXPECT_EQ(ReportFormatOf(QStringLiteral("a.TXT")), ReportFormat::PlainText);
    EXPECT_EQ(ReportFormatOf(QStringLiteral("a.pdf")), ReportFormat::Pdf);
    EXPECT_EQ(ReportFormatOf(QStringLiteral("a.rtf")), ReportFormat::Rtf);
    // A name without a suffix falls back to RTF.
    EXPECT_EQ(ReportFormatOf(QStringLiteral("report")), ReportFormat::Rtf);

    // Plain text is the report text followed by exactly one newline.
    EXPECT_EQ(QString::fromUtf8(saved(QStringLiteral("r.txt"))), report.text() + QLatin1Char('\n'));
    const QByteArray rtf = saved(QStringLiteral("r.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    EXPECT_TRUE(rtf.contains("Ignition signal"));
    const QByteArray pdf = saved(QStringLiteral("r.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // Cancelling the dialog writes nothing.
    next.clear();
    // With `next` cleared the hook returns no name, and the count below stays at the three files
    // r.txt, r.rtf and r.pdf.
    w.saveAsAction()->trigger();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ReportSave, AFailedSaveSaysWhy) {
    // A folder that is not there (or gone meanwhile): nothing can be written.
    for (const char* name : {"gone/r.txt", "gone/r.pdf", "gone/r.rtf"}) {
        errors.clear();
        EXPECT_TRUE(saved(QLatin1String(name)).isEmpty());
        // Exactly one error for each failed save, whatever its format.
        ASSERT_EQ(errors.size(), 1) << name;
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Cannot save"))) << name;
        EXPECT_TRUE(errors.first().contains(QLatin1String(name))) << name;
    }
}

} // namespace
