#pragma once

#include "protocol/file_text.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCommandLineParser;

// What the program decides before it creates its application object: the
// command line, whether a display is needed, and where its files go.

// A command-line mode that does its work without any window (an export, say) and
// returns the exit status. It runs under a QCoreApplication, so it needs no
// display. Modes add their options to the parser and say whether they were asked.
struct HeadlessMode {
    std::function<void(QCommandLineParser&)> addOptions;
    std::function<bool(const QCommandLineParser&)> wanted;
    std::function<int(const QCommandLineParser&)> run;
};

// The modes the program knows; the first one wanted runs.
const std::vector<HeadlessMode>& HeadlessModes();

// The one line printed when no display can be reached, and the exit status.
inline const char* const NoDisplayMessage =
    ZV_FILE_TEXT("zedovudera needs a graphical display; run it on a desktop, or with xvfb-run");
constexpr int NoDisplayStatus = 2;

// Whether the environment names a display Qt can use: a platform chosen
// explicitly (QT_QPA_PLATFORM), or an X11 or Wayland display.
bool DisplayNamed(const QStringList& arguments = {});

// The arguments without the toolkit's own options (-style Fusion, -platform offscreen,
// -reverse, ...; also with two dashes or "=value"), which the application object takes
// for itself: what is left is the program's own command line.
QStringList WithoutToolkitOptions(const QStringList& arguments);

// Files go to the current directory. When it cannot be written (a launcher that
// starts programs in "/"), the program moves to a "ZedoVudera" folder in the
// user's documents directory, made when missing. Returns the directory it moved
// to, or nothing when it stayed.
std::optional<QString> EnsureWritableWorkingDirectory(const QString& documentsDir);
