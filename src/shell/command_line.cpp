#include "shell/command_line.h"

#include "oscillo/osc_csv.h"
#include "oscillo/osc_file.h"
#include "oscillo/osc_recording.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

} // namespace

std::optional<int> RunWithoutWindows(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption exportOption(
        QStringLiteral("export-csv"),
        QStringLiteral("Writes the oscillogram FILE.tee as a table OUT.csv, without a window."));
    parser.addOption(exportOption);
    parser.addPositionalArgument(QStringLiteral("FILE.tee"), QStringLiteral("with --export-csv"));
    parser.addPositionalArgument(QStringLiteral("OUT.csv"), QStringLiteral("with --export-csv"));
    // The toolkit's own options (-platform and the like) belong to the windows.
    parser.parse(args);
    if (!parser.isSet(exportOption))
        return std::nullopt;

    QCoreApplication app(argc, argv); // the locale as the program takes it, no display
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) {
        print(stderr, QStringLiteral("Usage: zedovudera --export-csv FILE.tee OUT.csv"));
        return 2;
    }
    OscDocument doc;
    OscFileResult r = loadOscillogram(files[0], doc);
    if (!r) {
        print(stderr, r.error);
        return 1;
    }
    OscRecording recording;
    recording.assign(std::move(doc));
    r = exportCsv(recording, files[1]);
    if (!r) {
        print(stderr, r.error);
        return 1;
    }
    return 0;
}
