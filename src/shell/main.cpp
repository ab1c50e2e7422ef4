// Zedo Vudera: the main window and the about box, then the event loop until the
// main window closes.
#include "shell/application.h"
#include "shell/command_line.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
    if (const auto done = RunWithoutWindows(argc, argv))
        return *done;
    ZvApplication app(argc, argv);
    TForm1 form;
    QObject::connect(&form, &TForm1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    form.FormCreate();
    form.show();
    return app.exec();
}
