#pragma once

#include "protocol/controls.h"

#include <QColor>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include <optional>

// The bar gauge of the indicator panel: a bar from the left over the background,
// showing the left part of a gradient that spans the whole width, and a centred
// caption with the reading. Repaints only when the bar's pixel length or the
// caption text changes, so a panel of dozens of gauges stays cheap at frame rate.
class TjsCoolGauge : public QWidget, public GaugeControl {
    Q_OBJECT
public:
    explicit TjsCoolGauge(QWidget* parent = nullptr);

    void setRange(double minimum, double maximum);
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    void setColors(const QColor& color1, const QColor& color2);
    QColor color1() const { return m_color1; }
    QColor color2() const { return m_color2; }
    // Without a colour of their own, the background and the caption take the
    // palette's Base and Text, so that they follow the program's look.
    void setBackgroundColor(const QColor& color);
    void setFontColor(const QColor& color);
    QColor backgroundColor() const;
    QColor fontColor() const;
    // A format with "%f" where the reading goes and "%%" for a percent sign.
    void setCaptionFormat(const QString& format);
    QString captionFormat() const { return m_format; }

    // A reading outside minimum..maximum, or equal to the current one, is ignored.
    void setReading(double value) override;
    double reading() const { return m_reading; }
    // A recorded value, shown as it was: also one outside minimum..maximum (the bar stops
    // at its end) or equal to the current one. None shows an empty bar and a dash for the
    // number: nothing was recorded at that moment.
    void showRecorded(std::optional<double> value);
    // False while it shows that nothing was recorded.
    bool hasReading() const { return m_hasReading; }

    // What is drawn for the current reading.
    int barLength() const { return m_hasReading ? barLengthFor(m_reading, width()) : 0; }
    QString caption() const { return m_caption; }

    // The caption format filled in with value (two decimals, the user's separator).
    static QString formatCaption(const QString& format, double value);
    // The same with the number's text given.
    static QString formatCaption(const QString& format, const QString& number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int barLengthFor(double value, int width) const;
    // The caption laid out once per text (and font): a paint draws it five times, and
    // a reading that comes back (noise around a value) finds its layout kept.
    struct LaidOut {
        QStaticText text;
        int width = 0; // its advance
    };
    const LaidOut& captionText();

    double m_min = 0.0;
    double m_max = 100.0;
    double m_reading = 0.0;
    bool m_hasReading = true;
    QColor m_color1 = Qt::yellow;
    QColor m_color2 = Qt::red;
    QColor m_background; // invalid: the palette's Base
    QColor m_fontColor;  // invalid: the palette's Text
    QString m_format;
    QString m_caption;
    QHash<QString, LaidOut> m_laidOut; // recent captions; emptied when full or the font changes
    int m_drawnLength = 0;
};
