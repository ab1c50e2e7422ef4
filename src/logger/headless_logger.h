#pragma once

#include "logger/logger_options.h"

#include <QString>

#include <cstdio>

// zedovudera-log's work: the link engine and the converters without any window. It
// detects the units, optionally reads or clears the fault codes, streams the chosen
// registers of one unit until the duration ends or it is asked to stop (SIGINT, SIGTERM),
// marks moments on SIGUSR1, and writes the oscillogram file and the CSV file.
class HeadlessLogger {
public:
    enum Exit : int {
        Done = 0,
        Usage = 1,     // also: a file that cannot be written
        PortError = 2, // the port cannot be opened
        NoUnit = 3,    // the unit did not answer (or supports none of the registers)
        LinkLost = 4,  // the unit fell silent or the cable went; what was recorded is kept
    };

    // err: where messages and the progress line go; progress: one line, rewritten at most
    // once a second (when err is a terminal).
    HeadlessLogger(LoggerOptions options, std::FILE* out, std::FILE* err, bool progress);
    int run();

private:
    LoggerOptions m_o;
    std::FILE* m_out;
    std::FILE* m_err;
    bool m_progress;
};
