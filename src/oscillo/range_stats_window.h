#pragma once

#include "recording/chart_view.h"
#include "recording/csv.h"
#include "recording/range_stats.h"

#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class OscFileDialogs;
class OscSeries;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class TFormOscillo;

// The statistics of an oscillogram window's visible series over its chosen range (the
// Shift + drag range, else the measurement's two ends): one row per series with its
// lowest, highest, time-weighted mean, first and last value, the time at or above the
// threshold typed in its row, and the time values were held. Copy puts the table on the
// clipboard as tab-separated text; Export CSV writes it as a file. It follows the range
// and the recording as they change.
class RangeStatsWindow : public QWidget {
    Q_OBJECT
public:
    enum Column { Title, Unit, Min, Max, Mean, First, Last, Threshold, Above, Held, Columns };

    explicit RangeStatsWindow(TFormOscillo& window);

    // Computes again now when the range, the recording or the visible series changed (or
    // always, with force).
    void refresh(bool force = false);

    QTableWidget* table() const { return m_table; }
    QLabel* message() const { return m_message; }
    QLabel* status() const { return m_status; }
    // The table as the clipboard gets it.
    QString copyText() const;
    void copy() const;
    // Writes the table as CSV; false with the reason in status() when it could not.
    bool exportCsv(const QString& path, const OscCsvFormat& format = {});
    void exportWithDialog();
    // Who asks for the file's name (tests answer from a script).
    void setFileDialogs(OscFileDialogs* dialogs) { m_dialogs = dialogs; }

private:
    struct Row {
        const OscSeries* series = nullptr;
        RangeStatsRow data;
    };
    void thresholdEdited(QTableWidgetItem* item);
    QString valueText(double v, const QString& unit) const;

    TFormOscillo& m_window;
    QLabel* m_message;
    QTableWidget* m_table;
    QPushButton* m_copy;
    QPushButton* m_export;
    QLabel* m_status;
    QTimer* m_poll;
    OscFileDialogs* m_dialogs = nullptr;
    std::vector<Row> m_rows;
    std::map<const OscSeries*, double> m_thresholds;
    // What the table shows now, to skip work when nothing changed.
    std::optional<TimeSpan> m_shownRange;
    std::uint64_t m_shownFrame = 0;
    std::vector<const OscSeries*> m_shownSeries;
    const OscRecording* m_shownRecording = nullptr;
    bool m_filling = false;
};
