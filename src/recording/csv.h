#pragma once

#include "recording/file.h"

#include <QChar>
#include <QString>

#include <string>

class OscRecording;
class QIODevice;
class QLocale;

// How a CSV table writes its numbers: a comma between fields and a point in numbers (the
// default, what most tools read), or, for spreadsheets in comma-decimal locales, a
// semicolon between fields and a decimal comma.
struct OscCsvFormat {
    char separator = ',';
    char decimal = '.';

    // The form the locale's spreadsheets read: a semicolon and a decimal comma where the
    // locale writes numbers with a comma, else the default.
    static OscCsvFormat forLocale(const QLocale& locale);
    bool operator==(const OscCsvFormat&) const = default;
};

// Exports a recording as a table for spreadsheets and other tools, as of one frame:
//
// - a header row: "Time (ms)", "Wall clock", one column per series titled with its name
//   and its unit where it has one ("Coolant Temp (C)"), and "Mark" when the user marked
//   moments;
// - one row per time stamp in time order: the time on the recording's time line, the
//   wall-clock time in ISO 8601 (from the start of the stream the time stamp belongs to;
//   empty without one), and each series' value in force then: its last value at or before
//   the time stamp (the last of several at one time), held within a stretch of the stream
//   and empty across a gap; a lamp's state as 0 or 1, off before its first edge; the
//   numbers of the marks at that time;
// - numbers in the shortest form that reads back as the same stored value;
// - a text (title, unit, mark) that begins with =, +, -, @, a tab or a CR behind an
//   apostrophe, so that no spreadsheet takes it for a formula;
// - fields with the separator, a quote or a line break in double quotes; lines end in LF.
// The path "-" is standard output.
OscFileResult exportCsv(const OscRecording& recording, const QString& path,
                        const OscCsvFormat& format = {});
// The same into a device; the device's error, or an empty string.
QString writeCsv(const OscRecording& recording, QIODevice& out, const OscCsvFormat& format = {});

// The cells of every table the program writes, by one set of rules: the shortest number that
// reads back as the same float, with the format's decimal sign; a text a spreadsheet would
// take for a formula behind an apostrophe; a cell with the separator, a quote or a line break
// in double quotes.
namespace CsvCell {
void appendNumber(std::string& row, float value, const OscCsvFormat& format);
void appendText(std::string& row, const QString& text, const OscCsvFormat& format);
} // namespace CsvCell
