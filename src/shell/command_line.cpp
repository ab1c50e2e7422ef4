#include "shell/command_line.h"

#include "recording/csv.h"
#include "recording/file.h"
#include "recording/recording.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>

namespace {

const QString ExportOption = QStringLiteral("export-csv");

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

int runExport(const QCommandLineParser& parser) {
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

} // namespace

HeadlessMode ExportCsvMode() {
    HeadlessMode mode;
    mode.addOptions = [](QCommandLineParser& parser) {
        parser.addOption(QCommandLineOption(
            ExportOption,
            QStringLiteral(
                "Writes the oscillogram FILE.tee as a table OUT.csv, without a window.")));
        parser.addPositionalArgument(QStringLiteral("FILE.tee OUT.csv"),
                                     QStringLiteral("The files of --export-csv."));
    };
    mode.wanted = [](const QCommandLineParser& parser) { return parser.isSet(ExportOption); };
    mode.run = [](const QCommandLineParser& parser) { return runExport(parser); };
    return mode;
}
