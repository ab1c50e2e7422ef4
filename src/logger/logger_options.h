#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What zedovudera-log was asked to do, from its command line.
struct LoggerOptions {
    int port = 0;   // COM number
    int module = 2; // 2 engine unit, 3 transmission unit
    // Register names or addresses as given ("all": every supported register).
    QStringList registers{QStringLiteral("all")};
    std::int64_t durationMs = 0; // 0: until SIGINT or SIGTERM
    QString out;                 // the .tee file; empty: none
    QString csv;                 // the CSV file; empty: none
    bool csvLocale = false;      // the CSV in the system locale's form (; and a decimal comma)
    bool faults = false;         // print the fault codes
    bool clearFaults = false;    // clear them first
    bool stream = true;          // false when only fault codes were asked for
    bool linkQuality = false;    // record the link's own series beside the sensors
};

// The outcome of parsing: options, or a message for stderr and an exit code (help and
// version exit 0 with their text on stdout).
struct LoggerParse {
    std::optional<LoggerOptions> options;
    QString text;
    int exitCode = 0;
};

LoggerParse ParseLoggerArguments(const QStringList& arguments);

// "30m", "90s", "1h", "250ms", "1h30m" or a plain count of seconds; nullopt when malformed.
std::optional<std::int64_t> ParseDuration(const QString& text);
// "COM5", "5" or a device path of the fixed mapping (/dev/ttyUSB0); 0 when none fits.
int ParsePort(const QString& text);
