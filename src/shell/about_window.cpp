/*
 * Builds the about box: a painted picture strip, the program name, a link to the user guide and a
 * centred credits text, stacked top to bottom in a fixed 204 by 317 window that is centred on its
 * screen. The picture comes from PaintAboutPicture, which a small internal widget calls on each
 * paint. A click on the link goes through openUserGuide, which asks userGuidePath for the file,
 * hands it to the replaceable openUrl and falls back to showNotice when that fails. Escape hides
 * the window instead of destroying it.
 */
#include "shell/about_window.h"

#include "protocol/file_text.h"
#include "protocol/version.h"
#include "shell/raised_label.h"
#include "shell/theme.h"
#include "ui/escape_key.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTextEdit>
#include <QUrl>

#include <cmath>

namespace {

constexpr int Width = 204;
constexpr int Height = 317;
// The strips share the height: picture 112, name 28, link 317 − 157 − 112 − 28 = 20, memo 157, so
// the memo starts at 317 − 157 = 160.
constexpr int PictureHeight = 112;
constexpr int MemoHeight = 157;
constexpr std::uint32_t Navy = 0x000080;

class AboutPicture : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintAboutPicture(p, rect());
    }
};

// Both roles are set because the window paints its ground from Window while the text edit's
// viewport paints from Base, so the two show the same blue.
void skyBlue(QWidget* w) {
    KeepDesigned(w, QPalette::Window, SkyBlueRgb, Designed::Surface);
    KeepDesigned(w, QPalette::Base, SkyBlueRgb, Designed::Surface);
}

} // namespace

void PaintAboutPicture(QPainter& p, const QRect& r) {
    // save and restore keep the clip, pen, brush and render hint set here out of the caller's
    // painter; the clip keeps the traces and the cable inside r.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(r);

    // Night-blue screen fading into the window's sky blue.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(0x0B, 0x1E, 0x45));
    sky.setColorAt(0.75, QColor(0x1D, 0x4E, 0x8C));
    sky.setColorAt(1.0, QColor::fromRgb(SkyBlueRgb));
    p.fillRect(r, sky);

    // An oscillogram grid with two traces.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // Grid lines run every 16 pixels, starting 8 in; both sets stop 18 pixels above the bottom,
    // leaving that strip to the gradient.
    for (int x = r.left() + 8; x < r.right(); x += 16)
        p.drawLine(x, r.top(), x, r.bottom() - 18);
    for (int y = r.top() + 8; y < r.bottom() - 18; y += 16)
        p.drawLine(r.left(), y, r.right(), y);

    const auto trace = [&](const QColor& colour, double amp, double period, double phase,
                           double base) {
        QPainterPath path;
        for (int x = r.left(); x <= r.right(); ++x) {
            // Each column x gives one point: t advances one radian every period pixels, and the
            // added wave at 0.35 strength makes the trace irregular, so it swings at most 1.35 ×
            // amp about base; for the first call that is about 14.85 pixels around top + 34.
            const double t = (x - r.left()) / period + phase;
            const double y = base - amp * (std::sin(t) + 0.35 * std::sin(2.7 * t + 0.4));
            if (x == r.left())
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(colour, 1.6));
        p.drawPath(path);
    };
    trace(QColor(0xFF, 0xD2, 0x3F), 11, 14.0, 0.0, r.top() + 34);
    trace(QColor(0x5C, 0xF2, 0x7A), 8, 9.0, 1.3, r.top() + 70);

    // A round gauge on the right with its needle in the upper range.
    const QPointF c(r.right() - 44, r.top() + 52);
    const double radius = 34;
    QRadialGradient face(c, radius);
    face.setColorAt(0.0, QColor(0x23, 0x2B, 0x38));
    face.setColorAt(1.0, QColor(0x0E, 0x12, 0x1A));
    p.setPen(QPen(QColor(0xC8, 0xD6, 0xE8), 2));
    p.setBrush(face);
    p.drawEllipse(c, radius, radius);
    // Eleven ticks, 27 degrees apart from 225 down to −45, cover a 270-degree arc; ticks 0, 5 and
    // 10 are longer and thicker, and ticks 8 to 10 are red. The sine is subtracted because screen
    // y grows downward, so positive angles point up.
    for (int i = 0; i <= 10; ++i) {
        const double a = (225.0 - i * 27.0) * M_PI / 180.0;
        const double inner = i % 5 == 0 ? radius - 9 : radius - 6;
        const QColor tick = i >= 8 ? QColor(0xFF, 0x40, 0x40) : QColor(0xE8, 0xF0, 0xFF);
        p.setPen(QPen(tick, i % 5 == 0 ? 2.0 : 1.2));
        p.drawLine(QPointF(c.x() + inner * std::cos(a), c.y() - inner * std::sin(a)),
                   QPointF(c.x() + (radius - 3) * std::cos(a), c.y() - (radius - 3) * std::sin(a)));
    }
    // The needle sits 6.6 tick steps along the arc: 225 − 6.6 × 27 = 46.8 degrees, between ticks 6
    // and 7.
    const double needle = (225.0 - 6.6 * 27.0) * M_PI / 180.0;
    p.setPen(QPen(QColor(0xFF, 0x6A, 0x1A), 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x() + (radius - 8) * std::cos(needle),
                          c.y() - (radius - 8) * std::sin(needle)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0xD6, 0xE8));
    p.drawEllipse(c, 3.5, 3.5);

    // The cable's plug at the bottom left: the program's link to the car.
    p.setPen(QPen(QColor(0x10, 0x20, 0x40), 1.2));
    p.setBrush(QColor(0xF5, 0xF8, 0xFC));
    const QRectF plug(r.left() + 10, r.bottom() - 30, 46, 18);
    p.drawRoundedRect(plug, 4, 4);
    p.setBrush(QColor(0x10, 0x20, 0x40));
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(plug.left() + 7 + i * 8, plug.center().y()), 1.6, 1.6);
    p.setPen(QPen(QColor(0x10, 0x20, 0x40), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The cable leaves the middle of the plug's right edge and curves up to a point near the
    // gauge's lower left rim, at c.x − 30 and c.y + 20.
    QPainterPath cable(QPointF(plug.right(), plug.center().y()));
    cable.cubicTo(QPointF(plug.right() + 30, plug.center().y()), QPointF(c.x() - 60, c.y() + 40),
                  QPointF(c.x() - radius + 4, c.y() + 20));
    p.drawPath(cable);
    p.restore();
}

TAboutForm::TAboutForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(tr("About ZedoVudera"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Closing this window does not count when Qt decides to quit after the last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(Width, Height);
    skyBlue(this);
    setAutoFillBackground(true);

    cxImage1 = new AboutPicture(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setGeometry(0, 0, Width, PictureHeight);

    cxLabel1 = new RaisedLabel(ZV_NAME(QStringLiteral("Zedo Vudera")), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setFont(PixelFont(QStringLiteral("Arial"), 21));
    KeepDesigned(cxLabel1, QPalette::WindowText, Navy, Designed::Ink);
    cxLabel1->setAlignment(Qt::AlignCenter);
    cxLabel1->setGeometry(0, PictureHeight, Width, 28);

    cxHyperLinkEdit1 = new QLabel(this);
    cxHyperLinkEdit1->setObjectName(QStringLiteral("cxHyperLinkEdit1"));
    cxHyperLinkEdit1->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                  .arg(QUrl::fromLocalFile(userGuidePath()).toString(),
                                       tr("User guide").toHtmlEscaped()));
    cxHyperLinkEdit1->setTextFormat(Qt::RichText);
    cxHyperLinkEdit1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The label opens no links itself, so every click goes through openUserGuide and its
    // replaceable handlers.
    cxHyperLinkEdit1->setOpenExternalLinks(false);
    connect(cxHyperLinkEdit1, &QLabel::linkActivated, this, [this] { openUserGuide(); });
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    showNotice = [this](const QString& text) {
        QMessageBox::information(this, tr("User guide"), text);
    };
    cxHyperLinkEdit1->setFont(PixelFont(ZV_NAME(QStringLiteral("MS Sans Serif")), 13, true));
    cxHyperLinkEdit1->setAlignment(Qt::AlignCenter);
    // The tooltip shows the path as found at construction; a click looks the path up again.
    cxHyperLinkEdit1->setToolTip(userGuidePath());
    cxHyperLinkEdit1->setGeometry(0, PictureHeight + 28, Width,
                                  Height - MemoHeight - PictureHeight - 28);

    cxMemo1 = new QTextEdit(this);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    cxMemo1->setReadOnly(true);
    cxMemo1->setFrameShape(QFrame::NoFrame);
    skyBlue(cxMemo1);
    cxMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxMemo1->setFont(PixelFont(ZV_NAME(QStringLiteral("MS Sans Serif")), 11, true));
    KeepDesigned(cxMemo1, QPalette::Text, Navy, Designed::Ink);
    cxMemo1->document()->setDocumentMargin(2);
    cxMemo1->setPlainText(tr("Version %1\n"
                             "\n"
                             "Live data, oscillograms and fault codes from engine and "
                             "transmission control units.\n"
                             "\n"
                             "Made with Qt 6 and QCustomPlot.\n"
                             "Thanks to the mechanics who tried it on real cars.")
                              .arg(QStringLiteral(ZV_VERSION)));
    // Centring comes after setPlainText, which replaces the document's blocks; selecting the whole
    // document gives every paragraph the centred format.
    QTextCursor all(cxMemo1->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    cxMemo1->setGeometry(0, Height - MemoHeight, Width, MemoHeight);

    // Centred on the screen's available area: with a 1920-pixel-wide area at x 0 the left edge is
    // (1920 − 204) / 2 = 858; without a screen the window keeps its default position.
    if (QScreen* s = screen()) {
        const QRect desk = s->availableGeometry();
        move(desk.x() + (desk.width() - Width) / 2, desk.y() + (desk.height() - Height) / 2);
    }
    EscapeKey::attach(this, [this] { hide(); });
}

// Candidates are tried in order and the first that exists wins, returned canonical so the ".." in
// the installed path is resolved. When none exists, the source Markdown path is returned
// unchecked, so the result may name a missing file.
QString TAboutForm::userGuidePath() {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/zedovudera/");
    for (const QString& path :
         {installed + QStringLiteral("user-guide.html"), QStringLiteral(ZV_GUIDE_HTML),
          installed + QStringLiteral("user-guide.md")})
        if (QFileInfo::exists(path))
            return QFileInfo(path).canonicalFilePath();
    return QStringLiteral(ZV_SOURCE_DIR "/docs/user-guide.md");
}

void TAboutForm::openUserGuide() {
    const QString path = userGuidePath();
    // A missing file, an absent openUrl or one that returns false all fall through to the notice,
    // which quotes the path with the platform's separators; without showNotice the click does
    // nothing.
    if (QFileInfo::exists(path) && openUrl && openUrl(QUrl::fromLocalFile(path)))
        return;
    if (showNotice)
        showNotice(tr("No program could open the user guide. It is here:\n%1")
                       .arg(QDir::toNativeSeparators(path)));
}
