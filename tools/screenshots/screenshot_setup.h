#pragma once

// What the programs that make the documentation's pictures share: a private configuration
// directory on the offscreen platform, the unit simulator as the program's COM port, a dark
// desktop theme, and writing the picture.

#include "shell/language.h"

#include <QPalette>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QImage;
class QPixmap;
class QtPrompts;
class TForm1;

namespace unitsim {
class UnitSimulator;
}

// Made before the application object: XDG_CONFIG_HOME in a temporary directory, and the
// offscreen platform unless another was asked for. With laptopScreen the offscreen screen
// is a common laptop's (1920 x 1080 pixels), so that windows have the room they have on
// a desk.
class ScreenshotHome {
public:
    explicit ScreenshotHome(bool laptopScreen = false);
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The unit simulator linked as COM<com>, the program's settings set to that port (in the
// temporary configuration directory), and the program's main window, made but not yet
// created: FormCreate is the caller's, after any menu setting that must come before it.
class ScreenshotProgram {
public:
    ScreenshotProgram();
    ~ScreenshotProgram();
    ScreenshotProgram(const ScreenshotProgram&) = delete;
    ScreenshotProgram& operator=(const ScreenshotProgram&) = delete;

    // Says why on failure.
    bool start(int com);
    unitsim::UnitSimulator& sim() { return *m_sim; }
    TForm1& form() { return *m_form; }

private:
    std::unique_ptr<unitsim::UnitSimulator> m_sim;
    std::unique_ptr<QtPrompts> m_prompts;
    std::unique_ptr<TForm1> m_form;
};

// "--language ru" or "--language en" taken out of the command line (the program's own
// interface without it), for ApplyLanguage once the application object exists. False,
// with a message, when the language is none of these.
bool TakeLanguageOption(int& argc, char** argv, InterfaceLanguage* language);

// A dark desktop theme as Fusion brings it.
QPalette DarkDesktopPalette();

// Writes the picture to out and prints its name; the program's exit status.
int SavePicture(const QImage& picture, const QString& out);
int SavePicture(const QPixmap& picture, const QString& out);
