#include "shell/application.h"

#include "protocol/file_text.h"
#include "protocol/version.h"
#include "shell/error_report.h"

#include <QIcon>

ZvApplication::ZvApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(ZV_NAME(QStringLiteral("Zedo Vudera")));
    setOrganizationName(QStringLiteral("ZedoVudera"));
    setApplicationVersion(QStringLiteral(ZV_VERSION));
    // Every window shows the program icon.
    Q_INIT_RESOURCE(shell);
    setWindowIcon(QIcon(QStringLiteral(":/zedovudera/icon.png")));
}

bool ZvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // Reported here, the exception does not unwind through Qt's event loop;
        // the handler that threw simply ended.
        ReportException(std::current_exception());
        return false;
    }
}
