/*
 * Holds the start-up decisions made before any application object exists: the headless modes,
 * whether a usable display is named, a fallback working directory, and the command line without
 * the toolkit's options. DisplayNamed and WithoutToolkitOptions read the same raw argument list,
 * so a -platform option both answers the display question and is removed from what the program
 * parses itself. EnsureWritableWorkingDirectory changes the process's current directory, so it
 * affects every relative path opened after it. HeadlessModes builds its list on the first call and
 * returns that same list on every later call.
 */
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

bool DisplayNamed(const QStringList& arguments) {
    // "-platform offscreen" on the command line counts as the variable does.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Starts at 1 so the program name is never read as an option. A later -platform wins over an
    // earlier one and over the variable, and a -platform at the very end, with no value after it,
    // is ignored.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if ((a == QLatin1String("-platform") || a == QLatin1String("--platform")) &&
            i + 1 < arguments.size())
            platform = arguments[i + 1].toLocal8Bit();
        else if (a.startsWith(QLatin1String("-platform=")) ||
                 a.startsWith(QLatin1String("--platform=")))
            platform = a.mid(a.indexOf(QLatin1Char('=')) + 1).toLocal8Bit();
    }
    // Any explicit platform other than xcb or wayland (offscreen, for example) needs no display
    // server, so no display variable is checked. An xcb or wayland choice still needs DISPLAY or
    // WAYLAND_DISPLAY below.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true; // offscreen, vnc, linuxfb ... need no desktop
    return !qgetenv("DISPLAY").isEmpty() || !qgetenv("WAYLAND_DISPLAY").isEmpty();
}

std::optional<QString> EnsureWritableWorkingDirectory(const QString& documentsDir) {
    // A current directory the real user can write is kept, and the result says the process stayed.
    if (access(".", W_OK) == 0)
        return std::nullopt;
    // With no documents directory, or when the folder can be neither made nor entered, the process
    // stays where it is and reports staying.
    if (documentsDir.isEmpty())
        return std::nullopt;
    const QString home = QDir(documentsDir).filePath(QStringLiteral("ZedoVudera"));
    if (!QDir().mkpath(home) || !QDir::setCurrent(home))
        return std::nullopt;
    return home;
}

QStringList WithoutToolkitOptions(const QStringList& arguments) {
    // The options the GUI application object reads (see QGuiApplication and
    // QApplication): these take a value ...
    static const QStringList withValue = {QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qmljsdebugger"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("title"),
                                          QStringLiteral("name"),
                                          QStringLiteral("icon"),
                                          QStringLiteral("dialogs"),
                                          QStringLiteral("fontengine")};
    // ... and these stand alone.
    static const QStringList alone = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                      QStringLiteral("sync"),    QStringLiteral("testability")};
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Everything from "--" on, the marker included, is copied unchanged.
        if (a == QLatin1String("--")) { // the rest are names, whatever they look like
            out << arguments.mid(i);
            break;
        }
        // The program name and every word not starting with '-' pass through as they are.
        if (i == 0 || !a.startsWith(QLatin1Char('-'))) {
            out << a;
            continue;
        }
        // Example: "--style=Fusion" gives "style=Fusion", which is cut at the '=' (index 5) to
        // "style" with a value, so only this word is dropped. "-style Fusion" gives "style" with
        // no value, so the next word, "Fusion", is skipped as well.
        QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool hasValue = eq >= 0;
        if (hasValue)
            name.truncate(eq);
        if (withValue.contains(name)) {
            // If such an option is the last word, i passes the end and the loop simply stops.
            if (!hasValue)
                ++i; // its value follows
            continue;
        }
        // A stand-alone option written with "=value" does not match this form and is kept.
        if (alone.contains(name) && !hasValue)
            continue;
        out << a;
    }
    return out;
}
