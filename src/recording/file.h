#pragma once

#include "recording/document.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

class OscRecording;
class QIODevice;

// Saving and loading oscillogram files (.tee), in either of their two forms: text (the
// automatic save) and binary (the save dialog, the crash journal). A loader tells the
// forms apart by their first bytes. No widget is involved, so a program without a window
// saves and loads the same files.

enum class OscEncoding : std::uint8_t { Binary, Text };

// What a save or load came to. On failure, `error` is a whole sentence naming the file
// and what is wrong with it, ready for a message box.
struct OscFileResult {
    bool ok = true;
    QString error;
    // Loads that keep a valid prefix (journals): the file went on past the part kept.
    bool cutShort = false;
    std::int64_t keptBytes = 0;

    explicit operator bool() const { return ok; }
};

// What a save records beside the chart: when, and which module.
struct OscSaveInfo {
    QDateTime saved; // when (invalid: now)
    int module = 0;  // the module recorded, or 0
};

// How forgiving a load is.
struct OscLoadOptions {
    // A journal left by a crash ends wherever the crash came: keep everything up to the
    // first block that is cut short or damaged, rather than refusing the file.
    bool keepValidPrefix = false;
};

// Writes the recording atomically (a temporary file in the same directory, then a rename):
// on failure the old file, if any, is untouched, and the error reads
// Cannot save "<absolute path>": <reason>
OscFileResult saveOscillogram(const OscRecording& recording, const QString& path,
                              OscEncoding encoding, const OscSaveInfo& info = {});
// The same into a device (for tests and benchmarks); `name` is used in messages.
OscFileResult writeOscillogram(const OscRecording& recording, QIODevice& out, OscEncoding encoding,
                               const OscSaveInfo& info, const QString& name);

// Reads a file of either form into `document` (left empty on failure).
OscFileResult loadOscillogram(const QString& path, OscDocument& document,
                              const OscLoadOptions& options = {});
// The same from a device opened for reading.
OscFileResult readOscillogram(QIODevice& in, OscDocument& document, const QString& name,
                              const OscLoadOptions& options = {});

// Which form a file starts like (for messages and tools), from its first bytes.
enum class OscSniff : std::uint8_t { Binary, Text, Unknown };
OscSniff sniffOscillogram(const QByteArray& head);
