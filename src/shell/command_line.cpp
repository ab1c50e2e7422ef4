/*
 * Provides the headless CSV export: ExportCsvMode returns a mode whose addOptions registers the
 * options and positional arguments, whose wanted reports whether --export-csv was given, and whose
 * run loads the oscillogram, wraps it in a recording and writes it as CSV. run's results are exit
 * codes: 0 for success, 1 for a load or write error printed to standard error, 2 after the usage
 * message.
 */
#include "shell/command_line.h"

#include "protocol/file_text.h"
#include "recording/csv.h"
#include "recording/file.h"
#include "recording/recording.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QStringList>

#include <cstdio>

namespace {

const QString ExportOption = QStringLiteral("export-csv");
const QString FormatOption = QStringLiteral("csv-format");

// Text goes out in the local 8-bit encoding with a newline appended.
void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), to);
}

int runExport(const QCommandLineParser& parser) {
    const QStringList files = parser.positionalArguments();
    // Trimmed and lower-cased, so " Locale " counts as locale; when the option is absent the
    // parser's default, point, applies.
    const QString form = parser.value(FormatOption).trimmed().toLower();
    // Exactly two positionals are needed, input then output; any other count or an unknown form
    // prints the usage and returns 2.
    if (files.size() != 2 || (form != QLatin1String("point") && form != QLatin1String("locale"))) {
        print(stderr, ZV_FILE_TEXT(QStringLiteral("Usage: zedovudera --export-csv FILE.tee OUT.csv "
                                                  "[--csv-format point|locale]")));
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
    // locale takes its separators from the system locale; the only other accepted form, point,
    // uses a default OscCsvFormat.
    r = exportCsv(recording, files[1],
                  form == QLatin1String("locale") ? OscCsvFormat::forLocale(QLocale::system())
                                                  : OscCsvFormat{});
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
            ZV_FILE_TEXT(QStringLiteral(
                "Writes the oscillogram FILE.tee as the table OUT.csv without a window; "
                "OUT.csv as a dash writes to standard output."))));
        parser.addOption(QCommandLineOption(
            FormatOption,
            ZV_FILE_TEXT(
                QStringLiteral("With --export-csv: point (default) or locale (a semicolon and a "
                               "decimal comma where the system locale writes numbers so).")),
            QStringLiteral("form"), QStringLiteral("point")));
        parser.addPositionalArgument(
            QStringLiteral("FILE.tee"),
            ZV_FILE_TEXT(
                QStringLiteral("Recordings to open, each in a window of its own (in the program "
                               "that runs already, if one does); with --export-csv: FILE.tee "
                               "OUT.csv.")),
            ZV_FILE_TEXT(QStringLiteral("[FILE.tee ...]")));
    };
    mode.wanted = [](const QCommandLineParser& parser) { return parser.isSet(ExportOption); };
    mode.run = [](const QCommandLineParser& parser) { return runExport(parser); };
    return mode;
}
