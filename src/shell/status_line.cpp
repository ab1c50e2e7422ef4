/*
 * Builds the status line's two labels from a LinkStatusView: the left joins port and device, note,
 * unit and activity with dots, and the right shows the stream figures. setStatus() redraws only
 * when the view differs from the last one shown, except on its first call. Figures that are not
 * live are greyed through the figures label's palette.
 */
#include "shell/status_line.h"

#include "protocol/screen_locale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>

namespace {

// Printed after the measured rate as its fixed denominator.
constexpr int LineBytesPerSecond = 960;

QString number(double v, int decimals) {
    return ScreenLocale().toString(v, 'f', decimals);
}

QString shortDevice(const QString& device) {
    // Strips only a leading "/dev/": "/dev/ttyUSB0" shows as "ttyUSB0".
    return device.startsWith(QStringLiteral("/dev/")) ? device.mid(5) : device;
}

} // namespace

QString ActivityText(LinkActivity activity) {
    switch (activity) {
    case LinkActivity::NotConnected:
        return StatusLine::tr("not connected");
    case LinkActivity::Idle:
        return StatusLine::tr("idle");
    case LinkActivity::Detecting:
        return StatusLine::tr("detecting");
    case LinkActivity::Busy:
        return StatusLine::tr("busy");
    case LinkActivity::Streaming:
        return StatusLine::tr("streaming");
    case LinkActivity::Scanning:
        return StatusLine::tr("scanning");
    case LinkActivity::Lost:
        return StatusLine::tr("lost");
    case LinkActivity::Reconnecting:
        return StatusLine::tr("lost, waiting");
    }
    return QString();
}

QString FiguresText(const LinkStatusView& v) {
    if (!v.hasFigures)
        return QString();
    QString since = QStringLiteral("-");
    // Under 100 s the time shows one decimal, 1234 ms giving "1.2 s"; from there whole seconds by
    // integer division, 123456 ms giving "123 s". A negative value keeps "-".
    if (v.sinceLastFrameMs >= 0)
        since = StatusLine::tr("%1 s", "seconds")
                    .arg(v.sinceLastFrameMs < 100000 ? number(v.sinceLastFrameMs / 1000.0, 1)
                                                     : QString::number(v.sinceLastFrameMs / 1000));
    // The first arg() fills %1 and %2 together, the later ones %3, %4 and %5 in turn.
    return StatusLine::tr("%1 fr/s  %2/%3 B/s  %4 rej  %5")
        .arg(number(v.framesPerSecond, 1), number(v.bytesPerSecond, 0))
        .arg(LineBytesPerSecond)
        .arg(v.rejected)
        .arg(since);
}

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 1, 3, 1);
    row->setSpacing(6);
    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("StatusWhere"));
    m_where->setTextFormat(Qt::PlainText);
    m_figures = new QLabel(this);
    m_figures->setObjectName(QStringLiteral("StatusFigures"));
    m_figures->setTextFormat(Qt::PlainText);
    m_figures->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The place and the state may be cut short; the figures never are.
    m_where->setMinimumWidth(0);
    m_where->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_figures->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    row->addWidget(m_where, 1);
    row->addWidget(m_figures, 0);
    // One line of the font plus 4 pixels, of which the top and bottom margins take 2.
    setFixedHeight(fontMetrics().height() + 4);
    // m_first makes this call draw although the view equals the default, so the labels show "not
    // connected" from the start.
    setStatus(LinkStatusView{});
}

void StatusLine::setStatus(const LinkStatusView& view) {
    if (view == m_view && !m_first)
        return;
    m_first = false;
    m_view = view;
    QStringList parts;
    // A port appears only with a positive number: 3 with "/dev/ttyUSB0" gives "COM3 ttyUSB0".
    if (view.com > 0)
        parts << QStringLiteral("COM%1").arg(view.com) +
                     (view.device.isEmpty() ? QString()
                                            : QStringLiteral(" ") + shortDevice(view.device));
    if (!view.note.isEmpty())
        parts << view.note;
    if (!view.unit.isEmpty())
        parts << view.unit;
    parts << ActivityText(view.activity);
    const QString where = parts.join(QStringLiteral(" · "));
    m_where->setText(where);
    // The tooltip shows the full device path, which the label may cut short or strip.
    m_where->setToolTip(view.device.isEmpty() ? where : view.device);
    m_figures->setText(FiguresText(view));
    const bool grey = view.hasFigures && !view.live;
    // The palette is touched only when greyness flips; ungreyed, it takes the widget's own
    // WindowText.
    if (grey != m_grey) {
        m_grey = grey;
        QPalette pal = m_figures->palette();
        pal.setColor(QPalette::WindowText,
                     grey ? QColor(0x80, 0x80, 0x80) : palette().color(QPalette::WindowText));
        m_figures->setPalette(pal);
    }
    m_figures->setToolTip(grey ? tr("From the last stream; not live")
                               : tr("Frames per second, bytes per second of the line's 960, "
                                    "rejected frames, time since the last good frame"));
}

QString StatusLine::whereText() const {
    return m_where->text();
}

QString StatusLine::figuresText() const {
    return m_figures->text();
}
