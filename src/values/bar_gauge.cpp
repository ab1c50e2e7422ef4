/*
 * Draws a bar gauge. First comes the background, then a bar from the left whose length is the
 * reading's place in minimum..maximum scaled to the width, filled from a gradient spanning the
 * whole width, and then a centred caption. setReading() and showRecorded() recompute length and
 * caption and call update() only when either differs from what m_drawnLength and m_caption hold.
 * Caption layouts are cached per text in m_laidOut. On a dark background the fills are mixed
 * toward it and the caption's halo is stronger.
 */
#include "values/bar_gauge.h"

#include "protocol/look_colours.h"

#include <QEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

constexpr int HaloAlpha = 90;
constexpr int DarkHaloAlpha = 150;
// On a dark ground the fills are deepened by this much of the ground, so that the
// light caption stays readable over them; the hues, and so their story, stay.
constexpr int DarkFillDepth = 35;
// Captions whose layout a gauge keeps: a noisy reading wanders over a few values.
constexpr qsizetype MaxLaidOut = 64;

QColor deepened(const QColor& fill, const QColor& ground) {
    return QColor::fromRgb(
        look::mix(fill.rgb() & 0xFFFFFF, ground.rgb() & 0xFFFFFF, DarkFillDepth));
}

} // namespace

TjsCoolGauge::TjsCoolGauge(QWidget* parent) : QWidget(parent) {
    // The gauge paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);
    m_caption = formatCaption(m_format, m_reading);
}

void TjsCoolGauge::setRange(double minimum, double maximum) {
    m_min = minimum;
    m_max = maximum;
    // Recorded as drawn because update() repaints anyway, so the next reading compares against the
    // new range's length.
    m_drawnLength = barLength();
    update();
}

void TjsCoolGauge::setColors(const QColor& color1, const QColor& color2) {
    m_color1 = color1;
    m_color2 = color2;
    update();
}

void TjsCoolGauge::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

void TjsCoolGauge::setFontColor(const QColor& color) {
    m_fontColor = color;
    update();
}

QColor TjsCoolGauge::backgroundColor() const {
    return m_background.isValid() ? m_background : palette().color(QPalette::Base);
}

QColor TjsCoolGauge::fontColor() const {
    return m_fontColor.isValid() ? m_fontColor : palette().color(QPalette::Text);
}

void TjsCoolGauge::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
    if (event->type() == QEvent::FontChange)
        m_laidOut.clear();
}

void TjsCoolGauge::setCaptionFormat(const QString& format) {
    m_format = format;
    m_caption = formatCaption(m_format, m_reading);
    update();
}

void TjsCoolGauge::setReading(double value) {
    // The negated range test also rejects NaN. A repeat returns early only while a reading is
    // shown, so after showRecorded() without a value the same number is taken again.
    if (!(value >= m_min && value <= m_max) || (value == m_reading && m_hasReading))
        return;
    m_reading = value;
    m_hasReading = true;
    const int length = barLength();
    QString text = formatCaption(m_format, value);
    // Same length and text mean an unchanged picture: on 0..100 over 200 px, 50.001 after 50.0
    // gives length 100 and "50.00" both times.
    if (length == m_drawnLength && text == m_caption)
        return;
    m_drawnLength = length;
    m_caption = std::move(text);
    update();
}

void TjsCoolGauge::showRecorded(std::optional<double> value) {
    // A non-finite recorded value shows as nothing recorded.
    if (value && !std::isfinite(*value))
        value.reset();
    m_hasReading = value.has_value();
    if (value)
        m_reading = *value;
    QString text =
        value ? formatCaption(m_format, *value) : formatCaption(m_format, QStringLiteral("\u2014"));
    const int length = barLength();
    if (length == m_drawnLength && text == m_caption)
        return;
    m_drawnLength = length;
    m_caption = std::move(text);
    update();
}

int TjsCoolGauge::barLengthFor(double value, int width) const {
    const double span = m_max - m_min;
    // A zero, negative or NaN span has no scale: full once the value reaches maximum, else empty.
    if (!(span > 0.0))
        return value >= m_max ? width : 0;
    // Rounded to the nearest pixel and clamped, so a value outside the range stops at an end: 120
    // on 0..100 over 200 px gives 240, clamped to 200.
    const long length = std::lround((value - m_min) / span * width);
    return static_cast<int>(qBound(0L, length, static_cast<long>(width)));
}

QString TjsCoolGauge::formatCaption(const QString& format, double value) {
    return formatCaption(format, QLocale().toString(value, 'f', 2));
}

QString TjsCoolGauge::formatCaption(const QString& format, const QString& number) {
    QString out;
    out.reserve(format.size() + 8);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Only "%f" and "%%" are replaced; any other "%" and a trailing one are copied. E.g. "%f
        // %%" with the number "42.50" gives "42.50 %".
        if (c == u'%' && i + 1 < format.size()) {
            const QChar next = format.at(i + 1);
            if (next == u'f') {
                out += number;
                ++i;
                continue;
            }
            if (next == u'%') {
                out += u'%';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void TjsCoolGauge::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width changes the length for the same reading; recording it keeps later readings
    // comparing against this width.
    m_drawnLength = barLength();
}

void TjsCoolGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect all = rect();
    const QColor background = backgroundColor();
    const bool dark = look::isDark(background.rgb());
    p.fillRect(all, background);
    const int length = barLength();
    if (length > 0) {
        // The gradient runs over the whole width; the bar shows its left part.
        QLinearGradient gradient(0, 0, all.width(), 0);
        gradient.setColorAt(0.0, dark ? deepened(m_color1, background) : m_color1);
        gradient.setColorAt(1.0, dark ? deepened(m_color2, background) : m_color2);
        p.fillRect(QRect(0, 0, length, all.height()), gradient);
    }
    // A faint halo in the ground's colour keeps the caption readable on the far end of a bar
    // without changing its colour. Drawn as offset copies of the text, which use the
    // glyph cache: a stroked outline costs fifty times as much.
    const LaidOut& caption = captionText();
    const QStaticText& text = caption.text;
    const QFontMetrics fm(font());
    // Centred by the laid-out advance across and by the font's line height down.
    const QPoint origin((all.width() - caption.width) / 2, (all.height() - fm.height()) / 2);
    if (length > 0) {
        QColor halo = background;
        halo.setAlpha(dark ? DarkHaloAlpha : HaloAlpha);
        p.setPen(halo);
        for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
            p.drawStaticText(origin + d, text);
    }
    p.setPen(fontColor());
    p.drawStaticText(origin, text);
}

const TjsCoolGauge::LaidOut& TjsCoolGauge::captionText() {
    auto it = m_laidOut.constFind(m_caption);
    if (it != m_laidOut.constEnd())
        return *it;
    // A full cache is emptied wholesale rather than trimmed.
    if (m_laidOut.size() >= MaxLaidOut)
        m_laidOut.clear();
    LaidOut laidOut;
    laidOut.text.setTextFormat(Qt::PlainText);
    laidOut.text.setText(m_caption);
    laidOut.text.prepare(QTransform(), font());
    laidOut.width = qRound(laidOut.text.size().width());
    return *m_laidOut.insert(m_caption, laidOut);
}
