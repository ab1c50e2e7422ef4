// Writes a picture of the main window streaming from the unit simulator, for the
// README and the user guide (run with QT_QPA_PLATFORM=offscreen, and
// QT_SCALE_FACTOR=2 for a sharp picture):
//
//   zv-main-screenshot [--dark] [--dark-desktop] [--report REPORT.png] OUT.png
//
// --dark          the program's dark look (Settings → Dark look)
// --dark-desktop  a dark desktop theme around the program (Fusion, dark palette)
// --report        also the report window after the start-up's reading
#include "diagnosis/report_window.h"
#include "serial/port_names.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/qt_prompts.h"
#include "unitsim/unit_simulator.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

QPalette darkDesktop() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), text(0xF0, 0xF0, 0xF0), base(0x2A, 0x2A, 0x2A);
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

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    // Off screen, a common laptop's screen (1920 x 1080 pixels), so that the windows
    // have the room they have on a desk.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        QFile screen(home.filePath(QStringLiteral("screen.json")));
        if (screen.open(QIODevice::WriteOnly))
            screen.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1920,)"
                         R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
        screen.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    }
    ZvApplication app(argc, argv);
    bool dark = false;
    QString out;
    QString reportOut;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dark")) {
            dark = true;
        } else if (args[i] == QLatin1String("--dark-desktop")) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(darkDesktop());
        } else if (args[i] == QLatin1String("--report") && i + 1 < args.size()) {
            reportOut = QDir::current().absoluteFilePath(args[++i]);
        } else if (out.isEmpty() && !args[i].startsWith(QLatin1Char('-'))) {
            out = QDir::current().absoluteFilePath(args[i]);
        } else {
            out.clear();
            break;
        }
    }
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: zv-main-screenshot [--dark] [--dark-desktop] "
                             "[--report REPORT.png] OUT.png\n");
        return 2;
    }
    QDir::setCurrent(home.path());

    constexpr int Com = 117;
    unitsim::SimConfig config = unitsim::SimConfig::defaults();
    config.com = Com;
    config.portsDir = ZvConfigDir() + QStringLiteral("/ports");
    unitsim::UnitSimulator sim(config);
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    QDir().mkpath(ZvConfigDir());
    QFile ini(ZvConfigDir() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[Software/ZedoVudera/Communication]\nPort=" + QByteArray::number(Com) + "\n");
    ini.close();

    QtPrompts prompts;
    TForm1::Services services;
    services.prompts = &prompts;
    TForm1 form(services);
    if (dark)
        form.action(QStringLiteral("Dark_look"))->trigger();
    form.FormCreate();
    form.show();
    bool saved = false;
    // Let the gauges move for a few seconds, then take the pictures and stop.
    QTimer::singleShot(4000, [&] {
        form.refreshStatus(); // the status line with the link's figures of this moment
        saved = form.grab().save(out);
        if (!reportOut.isEmpty() && form.CU_Error())
            saved = form.CU_Error()->grab().save(reportOut) && saved;
        form.action(QStringLiteral("Start"))->trigger();
    });
    form.action(QStringLiteral("Start"))->trigger();
    form.close();
    sim.stop();
    if (!saved) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
