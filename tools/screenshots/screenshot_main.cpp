// Writes a picture of the main window streaming from the unit simulator, for the
// README and the user guide (run with QT_QPA_PLATFORM=offscreen, and
// QT_SCALE_FACTOR=2 for a sharp picture):
//
//   zv-screenshot-main [--language ru|en] [--dark] [--dark-desktop] [--report REPORT.png]
//                      OUT.png
//
// --language      the interface in one language (Settings → Language)
// --dark          the program's dark look (Settings → Dark look)
// --dark-desktop  a dark desktop theme around the program (Fusion, dark palette)
// --report        also the report window after the start-up's reading
#include "screenshot_setup.h"

#include "diagnosis/report_window.h"
#include "session/session.h"
#include "shell/application.h"
#include "shell/main_window.h"
#include "unitsim/unit_simulator.h"

#include <QAction>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    InterfaceLanguage language = InterfaceLanguage::Default;
    if (!TakeLanguageOption(argc, argv, &language))
        return 2;
    const ScreenshotHome home(true);
    ZvApplication app(argc, argv);
    ApplyLanguage(language);
    bool dark = false;
    QString out;
    QString reportOut;
    const QStringList args = app.arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--dark")) {
            dark = true;
        } else if (args[i] == QLatin1String("--dark-desktop")) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(DarkDesktopPalette());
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
        std::fprintf(stderr, "usage: zv-screenshot-main [--language ru|en] [--dark] "
                             "[--dark-desktop] [--report REPORT.png] OUT.png\n");
        return 2;
    }
    QDir::setCurrent(home.path());

    ScreenshotProgram program;
    if (!program.start(117))
        return 1;
    TForm1& form = program.form();
    if (dark)
        form.action(QStringLiteral("Dark_look"))->trigger();
    int status = 1;
    // The link runs on the session's thread: once start-up is done, a stream; the gauges
    // move for a few seconds, then the pictures are taken and the program closes.
    QObject::connect(&form.session(), &Session::startUpDone, &form, [&] {
        form.action(QStringLiteral("Start"))->trigger();
        QTimer::singleShot(4000, &form, [&] {
            form.refreshStatus(); // the status line with the link's figures of this moment
            status = SavePicture(form.grab(), out);
            if (!reportOut.isEmpty() && form.CU_Error())
                status = SavePicture(form.CU_Error()->grab(), reportOut) | status;
            form.close();
        });
    });
    QObject::connect(&form, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(60000, &app, [&] { // never for ever
        std::fprintf(stderr, "zv-screenshot-main: no stream within a minute\n");
        QCoreApplication::exit(1);
    });
    form.FormCreate();
    form.show();
    app.exec();
    program.sim().stop();
    return status;
}
