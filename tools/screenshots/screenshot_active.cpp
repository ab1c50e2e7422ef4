// Writes a picture of the active tests window beside the main window while an automatic
// power balance cuts cylinder 1 of the unit simulator's engine, for the README:
// zv-active-screenshot OUT.png (run with QT_QPA_PLATFORM=offscreen, and QT_SCALE_FACTOR=2
// for a sharp picture).
#include "active/active_window.h"
#include "serial/port_names.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "shell/qt_prompts.h"
#include "unitsim/unit_simulator.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zv-active-screenshot OUT.png\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    ZvApplication app(argc, argv);
    const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QDir::setCurrent(home.path());

    constexpr int Com = 118;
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
    form.FormCreate();
    form.show();
    form.action(QStringLiteral("ActiveTests1"))->trigger();
    TActiveTest_ECU* active = form.ActiveTest_ECU();
    if (!active) {
        std::fprintf(stderr, "no active tests window\n");
        return 1;
    }
    // A manual setting changed, to show its marker.
    if (QSpinBox* coolant = active->spinEdit(1))
        coolant->setValue(20);

    bool saved = false;
    // In the cut of cylinder 1: take the picture of both windows side by side, then stop.
    QTimer::singleShot(8500, [&] {
        const QPixmap main = form.grab();
        const QPixmap tests = active->grab();
        const qreal dpr = main.devicePixelRatio();
        QPixmap both(QSize(main.width() + tests.width(), qMax(main.height(), tests.height())));
        both.setDevicePixelRatio(dpr);
        both.fill(QColor(0xA6, 0xCA, 0xF0));
        {
            QPainter p(&both);
            p.drawPixmap(QPointF(0, 0), main);
            p.drawPixmap(QPointF(main.width() / dpr, 0), tests);
        }
        saved = both.save(out);
        active->BTN_Auto_BL->click(); // "&Stop Automatic"
    });
    active->BTN_Auto_BL->click();
    form.close();
    sim.stop();
    if (!saved) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s\n", qPrintable(out));
    return 0;
}
