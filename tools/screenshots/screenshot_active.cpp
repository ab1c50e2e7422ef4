// Writes a picture of the active tests window beside the main window while an automatic
// power balance cuts cylinder 1 of the unit simulator's engine, for the README:
// zv-screenshot-active [--language ru|en] OUT.png (run with QT_QPA_PLATFORM=offscreen, and
// QT_SCALE_FACTOR=2 for a sharp picture).
#include "screenshot_setup.h"

#include "active/active_window.h"
#include "session/session.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "unitsim/unit_simulator.h"

#include <QAction>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    InterfaceLanguage language = InterfaceLanguage::Default;
    if (!TakeLanguageOption(argc, argv, &language) || argc != 2) {
        std::fprintf(stderr, "usage: zv-screenshot-active [--language ru|en] OUT.png\n");
        return 2;
    }
    const ScreenshotHome home;
    ZvApplication app(argc, argv);
    ApplyLanguage(language);
    const QString out = QDir::current().absoluteFilePath(QString::fromLocal8Bit(argv[1]));
    QDir::setCurrent(home.path());

    ScreenshotProgram program;
    if (!program.start(118))
        return 1;
    TForm1& form = program.form();
    int status = 1;
    // Start-up runs on the session's thread: once it is done, the active tests window, an
    // automatic power balance, and in the cut of cylinder 1 the picture of both windows.
    QObject::connect(&form.session(), &Session::startUpDone, &form, [&] {
        form.action(QStringLiteral("ActiveTests1"))->trigger();
        TActiveTest_ECU* active = form.ActiveTest_ECU();
        if (!active) {
            std::fprintf(stderr, "no active tests window\n");
            form.close();
            return;
        }
        // A manual setting changed, to show its marker.
        if (QSpinBox* coolant = active->spinEdit(1))
            coolant->setValue(20);
        QTimer::singleShot(8500, &form, [&, active] {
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
            status = SavePicture(both, out);
            active->BTN_Auto_BL->click(); // "&Stop Automatic"
            form.close();
        });
        active->BTN_Auto_BL->click();
    });
    QObject::connect(&form, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(90000, &app, [] { // never for ever
        std::fprintf(stderr, "zv-screenshot-active: no picture within 90 s\n");
        QCoreApplication::exit(1);
    });
    form.FormCreate();
    form.show();
    app.exec();
    program.sim().stop();
    return status;
}
