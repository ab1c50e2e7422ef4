#pragma once

// The two forms of the oscillogram file, behind osc_file.h.
#include "recording/file.h"

namespace OscFileParts {

OscFileResult readBinary(QIODevice& in, OscDocument& doc, const QString& name,
                         const OscLoadOptions& options);
OscFileResult readText(QIODevice& in, OscDocument& doc, const QString& name,
                       const OscLoadOptions& options);
// Returns the device's error, or an empty string.
QString writeText(const OscRecording& recording, QIODevice& out, const OscSaveInfo& info);

// Messages, each naming the file.
QString notOurs(const QString& name);
QString newer(const QString& name, int major, int minor);
QString damaged(const QString& name, std::int64_t at, const QString& what);
QString cutShort(const QString& name, const QString& what);
QString unreadable(const QString& name, const QString& why);

} // namespace OscFileParts
