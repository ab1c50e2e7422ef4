/*
 * Turns error messages and exceptions into one report. A message first gets a full stop if its
 * last character sorts above '.', then goes to the installed sink if one is set, or else to a
 * modal critical message box over the active window. Exceptions are rethrown only to read their
 * what() text.
 */
#include "shell/error_report.h"

#include "protocol/file_text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <stdexcept>

namespace {

ErrorReportSink& sink() {
    static ErrorReportSink s;
    return s;
}

} // namespace

// For example, "Port not open" becomes "Port not open.", while "Failed!" stays as it is because
// '!' sorts below '.'. An empty message is returned unchanged.
QString ErrorReportText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + QLatin1Char('.');
    return message;
}

QString ExceptionMessage(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QCoreApplication::translate("ErrorReport", "Unknown error");
    }
}

void ReportError(const QString& message) {
    const QString text = ErrorReportText(message);
    if (sink()) {
        sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, ZV_NAME(QStringLiteral("Zedo Vudera")), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void ReportException(const std::exception_ptr& error) {
    ReportError(ExceptionMessage(error));
}

void SetErrorReportSink(ErrorReportSink s) {
    sink() = std::move(s);
}
