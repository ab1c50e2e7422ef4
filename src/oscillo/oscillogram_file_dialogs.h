#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The file dialogs of the oscillogram windows, behind a seam: tests answer them from a
// script and see what was asked.
class OscFileDialogs {
public:
    virtual ~OscFileDialogs() = default;
    // A save dialog with the filters in order, the first one selected; asks before
    // overwriting. Returns the chosen name (empty: cancelled) and the filter chosen.
    virtual QString saveFile(QWidget* parent, const QStringList& filters,
                             QString* selectedFilter) = 0;
    // An open dialog starting at `current`; empty: cancelled.
    virtual QString openFile(QWidget* parent, const QString& filter, const QString& current) = 0;
};

// The toolkit's own dialogs.
class QtFileDialogs : public OscFileDialogs {
public:
    QString saveFile(QWidget* parent, const QStringList& filters, QString* selectedFilter) override;
    QString openFile(QWidget* parent, const QString& filter, const QString& current) override;
};
