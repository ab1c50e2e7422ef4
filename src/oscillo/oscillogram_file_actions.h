#pragma once

#include "recording/file.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class OscFileDialogs;
class TFormOscillo;

// The file commands of one oscillogram window: its "&Save" and "&Load" buttons and the
// automatic save. A child of its window; failures are thrown as exceptions with a message
// that names the file, so the application's error report shows them.
class OscilloFileActions : public QObject {
    Q_OBJECT
public:
    // What "&Save" offers, in this order.
    enum class SaveType { Oscillogram, Png, Svg, Pdf, Csv, CsvLocale };
    // The form a name ending in .csv, .png, .svg or .pdf asks for, whatever filter was
    // chosen; other names keep the filter's form.
    static SaveType typeFor(const QString& name, SaveType chosen);
    static QStringList SaveFilters();
    static QString OpenFilter(); // "Oscillogram files (*.tee)"

    // module: the module the window records (2, 3), or 0 for a window of its own.
    // dialogs: asked for file names (never null when a dialog is needed).
    OscilloFileActions(TFormOscillo& window, int module, std::function<OscFileDialogs*()> dialogs,
                       std::function<QDateTime()> clock);

    static OscilloFileActions* of(const TFormOscillo* window);

    // The automatic save: the chart in text form into `fileName` (".tee" added when it has
    // no extension).
    void SaveOscillo(const QString& fileName);
    // The save dialog: the chart file (binary form), a picture of the chart as it is
    // shown, or a table of the values. Returns false when cancelled.
    bool SaveBtnClick();
    // Writes what a type of the save dialog writes.
    void saveAs(const QString& path, SaveType type);
    // The open dialog, then the file replaces the window's contents; the caption becomes
    // "Oscillogramm: " and the dialog's file name. Returns false when cancelled; a file
    // that cannot be read is thrown, and the window stays as it was.
    bool LoadBtnClick();
    // Replaces the window's contents with a file (no dialog).
    void load(const QString& path);

    // The window's measurement or note into its recording (which a file keeps), and from
    // the recording back onto the chart (after a file was read into it).
    static void takeNote(TFormOscillo& window);
    static void showNote(TFormOscillo& window);

    // The file dialogs this window asks (null when it has none).
    OscFileDialogs* dialogs() const { return m_dialogs ? m_dialogs() : nullptr; }

    // The name the open dialog holds (kept across uses, as the dialog keeps it).
    QString openDialogFileName() const { return m_openName; }

signals:
    // The chart file was written (the journal starts afresh after it).
    void oscillogramSaved(const QString& path);
    // "&Load" of a module window: its file opens in a new window of its own.
    void loadRequested();

private:
    TFormOscillo& m_window;
    int m_module;
    std::function<OscFileDialogs*()> m_dialogs;
    std::function<QDateTime()> m_clock;
    QString m_openName;
};
