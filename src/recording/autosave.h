#pragma once

#include <QDateTime>
#include <QString>

// The names of oscillogram files the program chooses itself.
namespace OscAutosave {

// The automatic save's file name: the module's short name with its blanks (" ECU "), the
// kind of run ("Reading Sensors"), "_", the date as 09-12-2024, a blank, the time as
// 14_05_33, and ".tee". Its own formats: no other date text of the program changes.
QString FileName(const QString& shortName, const QString& label, const QDateTime& when);

// `name` in `dir`, or, when a file of that name is there already, the name with " (2)",
// " (3)" ... before its extension: two saves within one second keep both files.
QString FreePath(const QString& dir, const QString& name);

// A name without an extension gets `extension` (".tee"); a name with another keeps it.
QString WithExtension(const QString& path, const QString& extension);

} // namespace OscAutosave
