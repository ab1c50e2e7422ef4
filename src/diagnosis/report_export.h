#pragma once

#include <QString>

#include <memory>

class ColouredLines;
class QPagedPaintDevice;
class QTextDocument;

// The fault-code report as the user keeps it: saved as rich text, plain text or
// PDF, or printed. Always in the report's own colours on white paper, whatever
// the look on screen. Files are written whole or not at all.
enum class ReportFormat { Rtf, PlainText, Pdf };

// The format a file name asks for by its suffix (.rtf, .txt, .pdf; anything else
// is rich text, the report's own form).
ReportFormat ReportFormatOf(const QString& path);

// The report as a document: one paragraph per line in its colour, fixed pitch so
// that codes and counts stay in columns.
std::unique_ptr<QTextDocument> ReportDocument(const ColouredLines& report);

// Writes the report to path in the given format. False and *error ("Cannot save
// ...") when it could not; an earlier file at path stays as it was.
bool SaveReportAs(const ColouredLines& report, const QString& path, ReportFormat format,
                  QString* error = nullptr);

// Lays the report out on the device's pages (a printer, a PDF writer).
void PrintReport(const ColouredLines& report, QPagedPaintDevice& device);
