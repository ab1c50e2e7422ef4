#pragma once

#include "recording/file.h"

class OscRecording;
class QIODevice;

// Exports a recording as comma-separated values for spreadsheets and other tools: a
// header row ("Time (ms)", "Wall clock", one column per series titled with its name),
// then one row per time stamp in time order with the wall-clock time in ISO 8601 (from
// the start of the stream the time stamp belongs to; empty without one) and each
// series' value, empty where the series has no point then (the last, where it has
// several); when the user marked moments, a last column "Mark" holds each mark's number
// at its time. A point is the decimal separator whatever the locale.
OscFileResult exportCsv(const OscRecording& recording, const QString& path);
// The same into a device; the device's error, or an empty string.
QString writeCsv(const OscRecording& recording, QIODevice& out);
