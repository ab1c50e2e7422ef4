#pragma once

#include <QLabel>

// A label drawn in a raised style: the text over a light copy of itself one
// pixel down and to the right. A line longer than the label (another language, a font
// wider than the designer's) is drawn in a smaller size rather than cut.
class RaisedLabel : public QLabel {
    Q_OBJECT
public:
    explicit RaisedLabel(const QString& text, QWidget* parent = nullptr);

    // The font the text is drawn in: the label's own, or smaller so that it fits.
    QFont drawnFont() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The program's window colour, clSkyBlue.
inline constexpr unsigned SkyBlueRgb = 0xA6CAF0;

// Fonts by pixel size, as the windows define them.
class QFont;
QFont PixelFont(const QString& family, int pixels, bool bold = false);
