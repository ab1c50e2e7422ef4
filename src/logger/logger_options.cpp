/*
 * Turns zedovudera-log's command line into LoggerOptions, or into a message with an exit code.
 * ParseLoggerArguments declares the options with QCommandLineParser, answers help and version
 * first, then checks each value in turn and stops at the first bad one. It relies on ParseDuration
 * for --duration and ParsePort for --port. Usage errors come back with code 1 and no options; help
 * and version come back with code 0, their text and no options.
 */
#include "logger/logger_options.h"

#include "protocol/file_text.h"
#include "protocol/version.h"
#include "serial/port_names.h"

#include <QCommandLineParser>
#include <QRegularExpression>

// Accepts either a plain positive count of seconds or a run of number-and-unit parts with nothing
// between them, whose values add up. For "1h30m", "1h" matches at 0 and adds 3600000; "30m" starts
// at 2, where the last match ended, and adds 1800000, giving 5400000 ms.
std::optional<std::int64_t> ParseDuration(const QString& text) {
    // Trimming and lowercasing let " 1H30M " parse like "1h30m".
    const QString t = text.trimmed().toLower();
    if (t.isEmpty())
        return std::nullopt;
    bool plain = false;
    const double seconds = t.toDouble(&plain);
    // A plain number: "1.5" gives 1500 ms. Zero, negatives and 1e9 seconds or more give nullopt,
    // so the product stays below 1e12 ms.
    if (plain)
        return seconds > 0 && seconds < 1e9 ? std::optional<std::int64_t>(seconds * 1000.0)
                                            : std::nullopt;
    // "ms" is tried before "m" at each position. Otherwise "500ms" would match "500m" and leave a
    // bare "s", which fails the end check.
    static const QRegularExpression part(QStringLiteral("(\\d+(?:\\.\\d+)?)(ms|h|m|s)"));
    std::int64_t total = 0;
    qsizetype at = 0;
    auto it = part.globalMatch(t);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Each part must start where the previous one ended. In "1h x30m", "30m" starts at 3 while
        // the last part ended at 2, so the whole text is rejected.
        if (m.capturedStart() != at)
            return std::nullopt;
        at = m.capturedEnd();
        const double n = m.captured(1).toDouble();
        const QString unit = m.captured(2);
        const double ms = unit == QLatin1String("h")   ? n * 3600000.0
                          : unit == QLatin1String("m") ? n * 60000.0
                          : unit == QLatin1String("s") ? n * 1000.0
                                                       : n;
        // Each part is truncated to whole milliseconds before it is added, so "0.5ms" adds 0.
        total += std::int64_t(ms);
        // Checked after every part so that the running sum stays far from the int64 limit while
        // more parts follow.
        if (total > std::int64_t(1e12))
            return std::nullopt;
    }
    // at falls short of the size when text trails the last part, or when nothing matched at all. A
    // total of 0 rejects "0s" and "0.4ms".
    if (at != t.size() || total <= 0)
        return std::nullopt;
    return total;
}

// "COM5", "com5" and "5" all give 5; "COM0" and "-3" give 0. Any other text is compared with the
// default device name of each number from 1 to 96, and the first equal one wins.
int ParsePort(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        t = t.mid(3);
    bool ok = false;
    const int n = t.toInt(&ok);
    if (ok)
        return n > 0 ? n : 0;
    for (int number = 1; number <= 96; ++number)
        if (ComPortDefaultDevice(number) == text.trimmed())
            return number;
    return 0;
}

LoggerParse ParseLoggerArguments(const QStringList& arguments) {
    QCommandLineParser p;
    p.setApplicationDescription(ZV_FILE_TEXT(QStringLiteral(
        "Records a unit's live values without a window: detects the units, streams the "
        "chosen registers and writes an oscillogram file (.tee) and a CSV file.\n"
        "Exit status: 0 done, 1 usage, 2 port error, 3 no unit answered, 4 link lost "
        "(what was recorded is kept).")));
    // Reads "-port" like "--port" instead of as the short options -p -o -r -t.
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  ZV_FILE_TEXT(QStringLiteral("Shows this help.")));
    const QCommandLineOption version(QStringLiteral("version"),
                                     ZV_FILE_TEXT(QStringLiteral("Shows the version.")));
    const QCommandLineOption port(
        QStringLiteral("port"),
        ZV_FILE_TEXT(QStringLiteral("The serial port: COM5, 5 or /dev/ttyUSB0.")),
        QStringLiteral("port"));
    const QCommandLineOption unit(
        QStringLiteral("unit"),
        ZV_FILE_TEXT(QStringLiteral("The unit to record: ecu (default) or at.")),
        QStringLiteral("unit"), QStringLiteral("ecu"));
    const QCommandLineOption registers(
        QStringLiteral("registers"),
        ZV_FILE_TEXT(QStringLiteral("all (default), or a comma-separated list of register names or "
                                    "addresses (0x0C).")),
        QStringLiteral("list"), QStringLiteral("all"));
    const QCommandLineOption duration(
        QStringLiteral("duration"),
        ZV_FILE_TEXT(
            QStringLiteral("How long to record: 30m, 90s, 1h30m, 500ms or seconds; without it, "
                           "until SIGINT or SIGTERM.")),
        QStringLiteral("time"));
    const QCommandLineOption out(
        QStringLiteral("out"),
        ZV_FILE_TEXT(QStringLiteral("The oscillogram file to write (.tee).")),
        QStringLiteral("file"));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        ZV_FILE_TEXT(QStringLiteral("A CSV file to write as well (- for standard output).")),
        QStringLiteral("file"));
    const QCommandLineOption csvFormat(
        QStringLiteral("csv-format"),
        ZV_FILE_TEXT(
            QStringLiteral("point (default): commas between fields, a decimal point; locale: what "
                           "the system locale's spreadsheets read (a semicolon and a decimal comma "
                           "where numbers are written with a comma).")),
        QStringLiteral("form"), QStringLiteral("point"));
    const QCommandLineOption faults(QStringLiteral("faults"),
                                    ZV_FILE_TEXT(QStringLiteral("Prints the unit's fault codes.")));
    const QCommandLineOption clearFaults(
        QStringLiteral("clear-faults"),
        ZV_FILE_TEXT(
            QStringLiteral("Clears the unit's fault codes, then prints what it reports.")));
    const QCommandLineOption linkQuality(
        QStringLiteral("link-quality"),
        ZV_FILE_TEXT(
            QStringLiteral("Records the link's frames per second and rejected frames as series "
                           "beside the sensors.")));
    p.addOptions({help, version, port, unit, registers, duration, out, csv, csvFormat, faults,
                  clearFaults, linkQuality});

    LoggerParse result;
    // Returns a copy of result holding the message and code 1, with options left empty, so main
    // prints it to stderr.
    const auto usage = [&](const QString& why) {
        result.text =
            ZV_FILE_TEXT(QStringLiteral("zedovudera-log: %1\nTry 'zedovudera-log --help'.\n"))
                .arg(why);
        result.exitCode = 1;
        return result;
    };
    // parse fails on an unknown option or an option missing its value; errorText names which.
    if (!p.parse(arguments))
        return usage(p.errorText());
    // Help and version are answered before any other check, so "--help" works without --port.
    if (p.isSet(help)) {
        result.text = p.helpText();
        return result;
    }
    if (p.isSet(version)) {
        result.text = QStringLiteral(ZV_FILE_TEXT("zedovudera-log ") ZV_VERSION "\n");
        return result;
    }
    if (!p.positionalArguments().isEmpty())
        return usage(ZV_FILE_TEXT(QStringLiteral("unexpected argument '%1'"))
                         .arg(p.positionalArguments().first()));

    LoggerOptions o;
    if (!p.isSet(port))
        return usage(ZV_FILE_TEXT(QStringLiteral("--port is required")));
    o.port = ParsePort(p.value(port));
    // ParsePort returns 0 for anything it cannot map, which is never a valid COM number.
    if (o.port == 0)
        return usage(
            ZV_FILE_TEXT(QStringLiteral("'%1' is no serial port (COM5, 5 or /dev/ttyUSB0)"))
                .arg(p.value(port)));
    const QString u = p.value(unit).trimmed().toLower();
    // The numbers match LoggerOptions::module: 2 for the engine unit, 3 for the transmission unit.
    if (u == QLatin1String("ecu"))
        o.module = 2;
    else if (u == QLatin1String("at"))
        o.module = 3;
    else
        return usage(
            ZV_FILE_TEXT(QStringLiteral("--unit is ecu or at, not '%1'")).arg(p.value(unit)));
    o.linkQuality = p.isSet(linkQuality);
    o.registers.clear();
    // SkipEmptyParts turns "rpm,,0x0C" into two entries. A bare "," gives none and fails the check
    // below.
    for (const QString& r : p.value(registers).split(QLatin1Char(','), Qt::SkipEmptyParts))
        o.registers << r.trimmed();
    if (o.registers.isEmpty())
        return usage(ZV_FILE_TEXT(QStringLiteral("--registers names no register")));
    if (p.isSet(duration)) {
        const auto ms = ParseDuration(p.value(duration));
        if (!ms)
            return usage(
                ZV_FILE_TEXT(QStringLiteral("'%1' is no duration (30m, 90s, 1h30m, 500ms)"))
                    .arg(p.value(duration)));
        // Stays 0 when --duration is absent, meaning the stream runs until SIGINT or SIGTERM.
        o.durationMs = *ms;
    }
    o.out = p.value(out);
    o.csv = p.value(csv);
    const QString form = p.value(csvFormat).trimmed().toLower();
    // Compared after trimming and lowercasing, so "Locale" is accepted too.
    if (form != QLatin1String("point") && form != QLatin1String("locale"))
        return usage(ZV_FILE_TEXT(QStringLiteral("--csv-format is point or locale, not '%1'"))
                         .arg(p.value(csvFormat)));
    o.csvLocale = form == QLatin1String("locale");
    o.faults = p.isSet(faults);
    o.clearFaults = p.isSet(clearFaults);
    // Fault codes alone need no stream; a file or a duration asks for one.
    o.stream =
        !(o.faults || o.clearFaults) || !o.out.isEmpty() || !o.csv.isEmpty() || o.durationMs > 0;
    // A stream with nothing written is a look at the link: it needs an end.
    if (o.stream && o.out.isEmpty() && o.csv.isEmpty() && o.durationMs == 0)
        return usage(ZV_FILE_TEXT(
            QStringLiteral("nothing to write: give --out, --csv, --duration or --faults")));
    // For example, "--faults" alone yields stream false, and "--faults --duration 30s" yields
    // stream true.
    result.options = o;
    return result;
}
