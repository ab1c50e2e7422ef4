/*
 * Puts QFileDialog behind the oscillogram windows' save and open prompts. The save dialog keeps
 * its default suffix in step with the chosen filter, taking it from the filter's bracketed
 * pattern.
 */
#include "oscillo/oscillogram_file_dialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace {

// "PNG pictures (*.png)" -> "png"
QString suffixOf(const QString& filter) {
    // Captures the word after the first "(*."; a filter without one gives an empty suffix and so
    // no default suffix.
    const auto m = QRegularExpression(QStringLiteral("\\(\\*\\.(\\w+)")).match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

QString QtFileDialogs::saveFile(QWidget* parent, const QStringList& filters,
                                QString* selectedFilter) {
    QFileDialog d(parent);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setNameFilters(filters);
    // value(0) is empty for an empty list, which leaves no filter selected.
    d.selectNameFilter(filters.value(0));
    // Setting this to false clears the option, so the dialog asks before overwriting.
    d.setOption(QFileDialog::DontConfirmOverwrite, false);
    // A name typed without an extension gets the chosen type's before the dialog checks
    // for a file it would overwrite.
    d.setDefaultSuffix(suffixOf(filters.value(0)));
    // Switching the filter also switches the suffix that a bare name gets.
    QObject::connect(&d, &QFileDialog::filterSelected,
                     [&d](const QString& f) { d.setDefaultSuffix(suffixOf(f)); });
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    // selectedFilter is written only when the dialog is accepted; on cancel it keeps the caller's
    // value.
    if (selectedFilter)
        *selectedFilter = d.selectedNameFilter();
    return d.selectedFiles().constFirst();
}

QString QtFileDialogs::openFile(QWidget* parent, const QString& filter, const QString& current) {
    return QFileDialog::getOpenFileName(parent, QString(), current, filter);
}
