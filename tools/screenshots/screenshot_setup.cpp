/*
 * Sets up what the picture-making programs share, before and after the application object exists.
 * ScreenshotHome points XDG_CONFIG_HOME at a temporary directory and picks the offscreen platform,
 * optionally with a 1920 x 1080 screen described in a file it writes there.
 * ScreenshotProgram::start starts the unit simulator, writes the program's port setting into that
 * directory and only then constructs the main window, so the window finds the port when it reads
 * its settings. The remaining functions build a dark palette, take a "--language" option out of
 * argv, and save the finished picture, returning the exit status.
 */
#include "screenshot_setup.h"

#include "serial/port_names.h"
#include "shell/main_window.h"
#include "shell/qt_prompts.h"
#include "unitsim/unit_simulator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstring>

ScreenshotHome::ScreenshotHome(bool laptopScreen) {
    // Set before the platform check, so even a caller-chosen platform gets the private
    // configuration directory.
    qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform other than offscreen chosen in the environment is kept untouched; an explicit
    // "offscreen" still goes on, so the laptop screen can be added to it.
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    if (!laptopScreen) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    // The offscreen platform reads its screens from this file through the "configfile" option: one
    // 1920 x 1080 screen at 96 dpi.
    QFile screen(m_dir.filePath(QStringLiteral("screen.json")));
    // When the file cannot be opened nothing is written, but the environment below still names it.
    if (screen.open(QIODevice::WriteOnly))
        screen.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1920,)"
                     R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
}

ScreenshotProgram::ScreenshotProgram() = default;
ScreenshotProgram::~ScreenshotProgram() = default;

bool ScreenshotProgram::start(int com) {
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.com = com;
    // The simulator's port files go under the configuration directory, which ScreenshotHome has
    // moved into its temporary directory.
    config.portsDir = ZvConfigDir() + QStringLiteral("/ports");
    m_sim = std::make_unique<unitsim::UnitSimulator>(config);
    QString error;
    if (!m_sim->start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return false;
    }
    // The directory may not exist yet in a fresh temporary home, and the ini file below cannot be
    // opened without it.
    QDir().mkpath(ZvConfigDir());
    QFile ini(ZvConfigDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(ini.fileName()));
        return false;
    }
    // For com 7 the file reads "[Software/ZedoVudera/Communication]" then "Port=7", which ties the
    // program to the simulator's port.
    ini.write("[Software/ZedoVudera/Communication]\nPort=" + QByteArray::number(com) + "\n");
    ini.close();
    // Members are destroyed in reverse order, so m_form goes before m_prompts and the prompts
    // pointer handed to it stays valid for the form's whole life.
    m_prompts = std::make_unique<QtPrompts>();
    TForm1::Services services;
    services.prompts = m_prompts.get();
    // Constructed only after the ini file is closed, so the form sees the port setting; on either
    // failure above no form exists and form() must not be called.
    m_form = std::make_unique<TForm1>(services);
    return true;
}

QPalette DarkDesktopPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), text(0xF0, 0xF0, 0xF0), base(0x2A, 0x2A, 0x2A);
    // Only the Active and Inactive groups get the full set; Disabled gets just the grey text
    // colours below and keeps the rest of the default palette.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, window);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, text);
    }
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x7F, 0x7F, 0x7F));
    return p;
}

bool TakeLanguageOption(int& argc, char** argv, InterfaceLanguage* language) {
    *language = InterfaceLanguage::Default;
    // Only the first "--language" is taken; any later one stays in argv for the program to see.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--language") != 0)
            continue;
        // A "--language" at the very end has no value, which reads as empty and fails the check
        // below.
        const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (value != QLatin1String("ru") && value != QLatin1String("en")) {
            std::fprintf(stderr, "--language takes ru or en\n");
            return false;
        }
        *language = LanguageFromStored(value);
        // Shifts the rest of argv down by two, including the terminating null at argv[argc]; for
        // "prog --language en out.png" (argc 4), argv becomes "prog out.png" with argc 2.
        for (int j = i; j + 2 <= argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        return true;
    }
    // No option at all is no error: the language stays Default.
    return true;
}

// On success the path goes to stdout, so a calling script can collect the written files; the
// format is chosen by Qt from the file's extension.
int SavePicture(const QImage& picture, const QString& out) {
    if (!picture.save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}

int SavePicture(const QPixmap& picture, const QString& out) {
    return SavePicture(picture.toImage(), out);
}
