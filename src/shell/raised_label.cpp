/*
 * Draws a label's text twice: first a contrasting copy one pixel down and right, then the text
 * itself. Before drawing, a single line that is too wide for the label is given a smaller pixel
 * size. PixelFont builds pixel-sized fonts with fallback families.
 */
#include "shell/raised_label.h"

#include "protocol/file_text.h"
#include "protocol/look_colours.h"

#include <QPainter>
#include <QStyle>

RaisedLabel::RaisedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QFont RaisedLabel::drawnFont() const {
    QFont f = font();
    // The raised copy takes one pixel more.
    const int room = contentsRect().width() - 2 * margin() - 1;
    // Wrapped text, empty text, no room, or a font sized in points (pixelSize is then -1) is drawn
    // in the label's own font.
    if (wordWrap() || text().isEmpty() || room <= 0 || f.pixelSize() <= 1)
        return f;
    // Steps down one pixel at a time. If nothing fits, the loop ends with the size set to 2.
    for (int size = f.pixelSize(); size > 1; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(text()) <= room)
            break;
    }
    return f;
}

void RaisedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(drawnFont());
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const int flags = int(alignment()) | (wordWrap() ? int(Qt::TextWordWrap) : 0);
    // Raised: a light copy below on a light ground, a shadow on a dark one.
    const bool dark = look::isDark(palette().color(QPalette::Window).rgb());
    // Semi-transparent black on a dark window, semi-transparent white on a light one.
    p.setPen(dark ? QColor(0, 0, 0, 170) : QColor(255, 255, 255, 200));
    p.drawText(area.translated(1, 1), flags, text());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(area, flags, text());
}

QFont PixelFont(const QString& family, int pixels, bool bold) {
    QFont f;
    // The designer's fonts, then their usual stand-ins on Linux.
    if (family == QLatin1String("Arial"))
        f.setFamilies({QStringLiteral("Arial"), ZV_NAME(QStringLiteral("Liberation Sans")),
                       ZV_NAME(QStringLiteral("DejaVu Sans"))});
    else
        f.setFamilies({family, ZV_NAME(QStringLiteral("DejaVu Sans"))});
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}
