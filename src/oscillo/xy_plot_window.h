#pragma once

#include "recording/chart_view.h"
#include "recording/file.h"
#include "recording/xy_pairs.h"

#include <QImage>
#include <QWidget>

#include <qcustomplot.h>

#include <memory>
#include <optional>
#include <vector>

class OscFileDialogs;
class OscRecording;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TFormOscillo;

// The dots of an X-Y plot, drawn into one image per redraw: one pixel per pair (a small
// square where there are few), coloured by time along the plot's gradient, later pairs
// over earlier ones. The image keeps, per pixel, which pair was drawn there last, so that
// the pair under the pointer is a look-up around one pixel, however many pairs there are.
class XyDots : public QCPAbstractPlottable {
    Q_OBJECT
public:
    // Up to this many pairs a dot is 3x3 pixels; more make a cloud of single pixels.
    static constexpr std::size_t BigDotsUpTo = 20000;

    XyDots(QCPAxis* keyAxis, QCPAxis* valueAxis);

    // The pairs (in time order) and the gradient their times are coloured along.
    void setPairs(const std::vector<XyPair>* pairs, const QCPColorGradient& gradient);
    // The pair drawn nearest to pos (widget pixels) within `reach` pixels at the last
    // redraw; of several at one pixel the latest.
    std::optional<std::size_t> pairAt(const QPointF& pos, int reach) const;
    // Pixels that hold a dot after the last redraw.
    std::size_t pixelsDrawn() const { return m_drawn; }

    double selectTest(const QPointF& pos, bool onlySelectable,
                      QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

private:
    const std::vector<XyPair>* m_pairs = nullptr;
    std::vector<QRgb> m_colours; // the gradient in 256 steps, early to late
    QRectF m_xRange, m_yRange;   // of the values: left/width used, for the ranges
    QImage m_image;
    std::vector<std::int32_t> m_owner; // per image pixel: the pair drawn last, or -1
    QRect m_area;                      // the plot area the image covers (widget pixels)
    double m_dpr = 1.0;
    std::size_t m_drawn = 0;
};

// A window that plots one series of a recording against another over a time range: a dot
// for each pair of values held at one moment, coloured by time, with a colour bar from
// early to late, a tip naming the pair under the pointer, zoom, and export of the picture
// and of the pairs as a table.
class XyPlotWindow : public QWidget {
    Q_OBJECT
public:
    // Pointer reach of the hover tip, pixels.
    static constexpr int Reach = 5;

    // Plots `recording`'s series; the combo boxes offer `choices` (series indexes), the
    // first two chosen. `title`: the window the plot comes from.
    XyPlotWindow(std::shared_ptr<OscRecording> recording, std::vector<std::size_t> choices,
                 TimeSpan range, const QString& title, QWidget* parent = nullptr);
    ~XyPlotWindow() override;

    // The oscillogram window's "X-Y" button, which opens a plot of that window's visible
    // series over its range.
    static QToolButton* toolButton(TFormOscillo& window, QWidget* parent);
    static XyPlotWindow* openFor(TFormOscillo& window);

    // Chooses the series by their place in the combo boxes.
    void setSeries(int xChoice, int yChoice);
    void setRange(TimeSpan range);
    TimeSpan range() const { return m_range; }
    // Pairs the series again as the recording is now, and redraws.
    void refresh();
    // Redraws at once (after a zoom, say); the time it took is lastDrawMs().
    void replotNow();
    double lastDrawMs() const { return m_lastDrawMs; }

    const std::vector<XyPair>& pairs() const { return m_pairs; }
    QCustomPlot* plot() const { return m_plot; }
    XyDots* dots() const { return m_dots; }
    QComboBox* xBox() const { return m_xBox; }
    QComboBox* yBox() const { return m_yBox; }
    QString xHeading() const;
    QString yHeading() const;

    // The hover tip for the pointer at pos (plot widget pixels): shown, and kept for
    // tipText(); empty where no dot is within Reach.
    void hoverAt(const QPoint& pos);
    const QString& tipText() const { return m_tipText; }
    // Both axes back to every pair.
    void showAll();

    // The picture (PNG) with a heading, and the pairs as a table.
    OscFileResult savePicture(const QString& path);
    OscFileResult savePairs(const QString& path, const OscCsvFormat& format = {});
    // The dialogs the two save buttons ask (default: the toolkit's).
    void setFileDialogs(OscFileDialogs* dialogs) { m_dialogs = dialogs; }

private:
    void choose();
    void savePictureClicked();
    void savePairsClicked();
    void report(const OscFileResult& r);
    QString seriesHeading(int choice) const;

    std::shared_ptr<OscRecording> m_recording;
    std::vector<std::size_t> m_choices;
    TimeSpan m_range;
    QString m_source;
    QCustomPlot* m_plot;
    XyDots* m_dots;
    QCPColorScale* m_colourBar;
    QComboBox* m_xBox;
    QComboBox* m_yBox;
    QLabel* m_count;
    QPushButton* m_showAll;
    QPushButton* m_savePicture;
    QPushButton* m_savePairs;
    std::vector<XyPair> m_pairs;
    QString m_tipText;
    double m_lastDrawMs = 0.0;
    OscFileDialogs* m_dialogs = nullptr;
    std::unique_ptr<OscFileDialogs> m_ownDialogs;
};
