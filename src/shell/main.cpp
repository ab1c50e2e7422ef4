// Zedo Vudera: the command line, then the main window and the about box, and the
// event loop until the main window closes.
#include "protocol/file_text.h"
#include "protocol/version.h"
#include "shell/application.h"
#include "shell/language.h"
#include "shell/main_window.h"
#include "shell/program_start.h"
#include "shell/settings_store.h"
#include "shell/signal_close.h"
#include "shell/single_instance.h"

#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QtMessageHandler g_previous = nullptr;

// While the application object connects to the display: a display that cannot be
// reached ends the program with one clear line instead of the toolkit's advice.
void noDisplayHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage);
        std::_Exit(NoDisplayStatus);
    }
    if (g_previous)
        g_previous(type, context, text);
}

// Closes whatever dialog or menu is open, then the main window; again until the
// window has closed (a dialog may lie under another).
void closeForSignal(TForm1& form, bool& closed) {
    if (closed)
        return;
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &form)
        modal->close();
    form.closeWithoutQuestions();
    QTimer::singleShot(100, &form, [&form, &closed] { closeForSignal(form, closed); });
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(ZV_FILE_TEXT(
        QStringLiteral("Zedo Vudera: engine and transmission diagnostics over a serial cable.")));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    for (const HeadlessMode& mode : HeadlessModes())
        mode.addOptions(parser);
    // The toolkit's own options (-style, -platform, -reverse ...) are the application
    // object's; --help-all lists them.
    const QStringList ours = WithoutToolkitOptions(arguments);
    const bool parsed = parser.parse(ours);
    const bool helpAll = parsed && parser.isSet(QStringLiteral("help-all"));

    // Modes that need no display decide before any window is thought of.
    if (!parsed || parser.isSet(help) || helpAll || parser.isSet(version)) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("zedovudera"));
        QCoreApplication::setApplicationVersion(QStringLiteral(ZV_VERSION));
        parser.process(ours); // prints help, the version or the error, and exits
        return 0;
    }
    for (const HeadlessMode& mode : HeadlessModes()) {
        if (mode.wanted(parser)) {
            QCoreApplication app(argc, argv);
            return mode.run(parser);
        }
    }
    if (!DisplayNamed(arguments)) {
        std::fprintf(stderr, "%s\n", NoDisplayMessage);
        return NoDisplayStatus;
    }

    g_previous = qInstallMessageHandler(noDisplayHandler);
    ZvApplication app(argc, argv);
    qInstallMessageHandler(g_previous);

    // The interface's language, before any window is made.
    if (!ApplyLanguage(LoadLanguage(SettingsKeyPath)))
        std::fprintf(stderr, ZV_FILE_TEXT("zedovudera: the translation of the interface could "
                                          "not be loaded; it stays as it is\n"));

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!EnsureWritableWorkingDirectory(documents) && access(".", W_OK) != 0) {
        // Saving the report will say so too; this says why, once, where it began.
        std::fprintf(
            stderr,
            ZV_FILE_TEXT("zedovudera: %s cannot be written, nor a ZedoVudera folder in \"%s\"; "
                         "reports and automatic saves will fail\n"),
            qPrintable(QDir::currentPath()), qPrintable(documents));
    }

    // Recordings named here open in the program that already runs, if one does: the
    // serial port belongs to one program.
    const QStringList files = parser.positionalArguments();
    SingleInstance instance;
    if (!files.isEmpty() && instance.forward(files))
        return 0;
    QString listenError;
    if (!instance.listen(&listenError))
        std::fprintf(stderr, "zedovudera: %s\n", qPrintable(listenError));

    TForm1 form;
    QObject::connect(&instance, &SingleInstance::filesReceived, &form,
                     [&form](const QStringList& received) { form.openFiles(received); });
    bool closed = false;
    QObject::connect(&form, &TForm1::closed, &app, [&closed] { closed = true; });
    QObject::connect(&form, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // SIGTERM, SIGHUP, SIGINT: the window's own closing steps (the unit is told to
    // stop, the settings and the report are stored); a second signal ends at once.
    SignalClose signalClose;
    QObject::connect(&signalClose, &SignalClose::requested, &form,
                     [&form, &closed] { closeForSignal(form, closed); });
    form.FormCreate(files);
    if (!closed)
        form.show();
    return app.exec();
}
