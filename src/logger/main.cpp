// zedovudera-log: records a unit's live values without a window.
#include "logger/headless_logger.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zedovudera-log"));
    QCoreApplication::setOrganizationName(QStringLiteral("ZedoVudera"));
    const LoggerParse parsed = ParseLoggerArguments(QCoreApplication::arguments());
    if (!parsed.options) {
        // Help and version carry exit code 0 and go to stdout; usage errors carry 1 and go to
        // stderr.
        std::FILE* to = parsed.exitCode == 0 ? stdout : stderr;
        std::fputs(qPrintable(parsed.text), to);
        return parsed.exitCode;
    }
    // The progress line is turned on only when stderr is a terminal.
    HeadlessLogger logger(*parsed.options, stdout, stderr, isatty(STDERR_FILENO) == 1);
    return logger.run();
}
