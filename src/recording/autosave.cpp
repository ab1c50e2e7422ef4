/*
 * Builds automatic file names with the C locale, so the date and time never follow the interface
 * language, and finds an unused name by counting up.
 */
#include "recording/autosave.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace OscAutosave {

QString FileName(const QString& shortName, const QString& label, const QDateTime& when) {
    const QLocale c = QLocale::c();
    return shortName + label + QLatin1Char('_') +
           c.toString(when.date(), QStringLiteral("dd-MM-yyyy")) + QLatin1Char(' ') +
           c.toString(when.time(), QStringLiteral("HH_mm_ss")) + QStringLiteral(".tee");
}

QString FreePath(const QString& dir, const QString& name) {
    const QDir d(dir);
    QString path = d.filePath(name);
    const QFileInfo info(name);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = name.left(name.size() - suffix.size());
    // Tries "stem (2).ext", "stem (3).ext" and so on up to 99999, so "x.tee" becomes "x (2).tee".
    // Past that limit the last name tried is returned even if it exists.
    for (int n = 2; QFileInfo::exists(path) && n < 100000; ++n)
        path = d.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    return path;
}

QString WithExtension(const QString& path, const QString& extension) {
    // Only a missing suffix is added; "run.csv" stays as it is.
    return QFileInfo(path).suffix().isEmpty() ? path + extension : path;
}

} // namespace OscAutosave
