/*
 * Handlers for the debug menu: two flip the item's check and apply it, one to log collecting and
 * one to the window's visibility, and a third saves the log as RTF.
 */
#include "shell/debug_menu.h"

#include "protocol/coloured_lines.h"
#include "protocol/file_text.h"
#include "shell/debug_window.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <stdexcept>

void Collect_debugClick(bool& checked, DebugLog& log) {
    checked = !checked;
    log.setCollecting(checked);
}

void Show_debugClick(bool& checked, TDebug& window) {
    checked = !checked;
    if (checked) {
        window.show();
    } else {
        window.hide();
    }
}

QString askLogFileName(QWidget* parent) {
    const QString filter = QCoreApplication::translate("TDebug", "RTF files (*.rtf)");
    QFileDialog dialog(parent, QCoreApplication::translate("TDebug", "Save LOG file"), QString(),
                       filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectNameFilter(filter);
    dialog.selectFile(ZV_FILE_TEXT(QStringLiteral("Log.rtf")));
    // Cancelling and accepting with no file both give an empty name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// An empty name, from a cancelled dialog or an absent asker, saves nothing and returns empty; a
// failed save throws with the log's message instead of returning.
QString Save_debugClick(const DebugLog& log, const SaveFileNameAsker& askFileName) {
    QString path = askFileName ? askFileName() : QString();
    if (path.isEmpty()) {
        return {};
    }
    QString error;
    if (!log.saveRtf(path, &error)) {
        throw std::runtime_error(error.toStdString());
    }
    return path;
}
