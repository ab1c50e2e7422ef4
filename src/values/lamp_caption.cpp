/*
 * Bold 11-pixel captions whose text colour follows the window ground: navy, or look::inkOnDark of
 * navy when the window colour is dark. The colour is worked out at construction and again on each
 * palette change.
 */
#include "values/lamp_caption.h"

#include "protocol/look_colours.h"

#include <QEvent>

LampCaption::LampCaption(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(11);
    setFont(f);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    followGround();
}

void LampCaption::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followGround();
}

void LampCaption::followGround() {
    constexpr std::uint32_t Navy = 0x000080;
    const bool dark = look::isDark(palette().color(QPalette::Window).rgb());
    const QColor ink = QColor::fromRgb(dark ? look::inkOnDark(Navy) : Navy);
    // Returns when the colour is already right, since setPalette raises another palette change.
    if (palette().color(QPalette::WindowText) == ink)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, ink);
    setPalette(pal);
}
