#include "shell/program_start.h"

#include "shell/command_line.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

const std::vector<HeadlessMode>& HeadlessModes() {
    static const std::vector<HeadlessMode> modes = {ExportCsvMode()};
    return modes;
}

bool DisplayNamed() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true; // offscreen, vnc, linuxfb ... need no desktop
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

std::optional<QString> EnsureWritableWorkingDirectory(const QString& documentsDir) {
    if (access(".", W_OK) == 0)
        return std::nullopt;
    if (documentsDir.isEmpty())
        return std::nullopt;
    const QString home = QDir(documentsDir).filePath(QStringLiteral("ZedoVudera"));
    if (!QDir().mkpath(home) || !QDir::setCurrent(home))
        return std::nullopt;
    return home;
}
