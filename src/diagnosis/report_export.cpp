/*
 * Turns the report's coloured lines into a text document for printing or PDF, and writes the
 * report to a file in a chosen format. ReportFormatOf picks the format from the file suffix.
 * SaveReportAs then hands RTF to the report's own saver, and writes plain text through the atomic
 * writer. For PDF it prints the ReportDocument onto a QPdfWriter set on the atomic writer's
 * device.
 */
#include "diagnosis/report_export.h"

#include "protocol/atomic_file_writer.h"
#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

ReportFormat ReportFormatOf(const QString& path) {
    // The suffix is lowercased, so "Report.PDF" gives Pdf; no suffix or ".doc" gives Rtf.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return ReportFormat::PlainText;
    if (suffix == QLatin1String("pdf"))
        return ReportFormat::Pdf;
    return ReportFormat::Rtf;
}

std::unique_ptr<QTextDocument> ReportDocument(const ColouredLines& report) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    doc->setDefaultFont(font);
    QTextCursor cursor(doc.get());
    const auto line = [&cursor](const QString& text, std::uint32_t rgb, bool first) {
        QTextCharFormat format;
        // Only the low 24 bits are used, so a top byte in the stored colour does not change the
        // ink.
        format.setForeground(QColor::fromRgb(rgb & 0xFFFFFF));
        // The first line fills the document's initial empty block, so the document does not open
        // with a blank paragraph.
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), format);
        cursor.insertText(text, format);
    };
    bool first = true;
    // When the report dropped old lines, a black notice comes first, and the first kept line then
    // opens its own block.
    if (report.dropped() > 0) {
        line(report.droppedNotice(), ColouredLines::Black, first);
        first = false;
    }
    for (qsizetype i = 0; i < report.count(); ++i, first = false)
        line(report.line(i).text, report.line(i).colour, first);
    return doc;
}

void PrintReport(const ColouredLines& report, QPagedPaintDevice& device) {
    ReportDocument(report)->print(&device);
}

bool SaveReportAs(const ColouredLines& report, const QString& path, ReportFormat format,
                  QString* error) {
    switch (format) {
    case ReportFormat::Rtf:
        return report.saveRtf(path, error);
    case ReportFormat::PlainText:
        // The added newline ends the last line.
        return WriteFileAtomically(path, (report.text() + QLatin1Char('\n')).toUtf8(), error);
    case ReportFormat::Pdf:
        return WriteFileAtomically(
            path,
            [&report](QIODevice& out) {
                QPdfWriter pdf(&out);
                // The document's properties, like its text, read the same in every language.
                pdf.setTitle(ZV_FILE_TEXT(QStringLiteral("Zedo Vudera report")));
                pdf.setCreator(ZV_NAME(QStringLiteral("Zedo Vudera")));
                pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
                PrintReport(report, pdf);
                return true;
            },
            error);
    }
    // Reached only for a value outside the three enumerators.
    return false;
}
