/*
 * Builds the small window shown while detection runs: a large title label drawn behind everything,
 * the module name in red, and a progress bar that can carry elapsed and remaining time. Escape and
 * the close button both run the setIdle callback passed at construction.
 */
#include "shell/detection_window.h"

#include "protocol/file_text.h"
#include "shell/raised_label.h"
#include "shell/theme.h"
#include "ui/escape_key.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

namespace {

constexpr int ClientWidth = 224;
constexpr int ClientHeight = 92;

void setTextColour(QWidget* w, std::uint32_t rgb) {
    KeepDesigned(w, QPalette::WindowText, rgb, Designed::Ink);
}

} // namespace

TDetectForm::TDetectForm(std::function<void()> setIdle, QWidget* parent)
    : QWidget(parent, Qt::Window), m_setIdle(std::move(setIdle)) {
    setObjectName(QStringLiteral("Detect_form"));
    setWindowTitle(tr("Detecting..."));
    setAttribute(Qt::WA_QuitOnClose, false);
    setToolTip(tr("Анализ электронных компонентов автомобиля..."));
    resize(ClientWidth, ClientHeight);
    setMaximumSize(ClientWidth, ClientHeight);
    KeepDesigned(this, QPalette::Window, SkyBlueRgb, Designed::Surface);
    setAutoFillBackground(true);

    cxLabel1 = new RaisedLabel(tr("Detecting..."), this);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    cxLabel1->setFont(PixelFont(QStringLiteral("Arial"), 43));
    cxLabel1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setTextColour(cxLabel1, 0x000000);

    cxLabel2 = new QLabel(tr("Module :"), this);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    cxLabel2->setFont(PixelFont(ZV_NAME(QStringLiteral("MS Sans Serif")), 12, true));
    setTextColour(cxLabel2, 0x000000);
    cxLabel2->move(4, 48);
    cxLabel2->adjustSize();

    cxLabel_Module = new QLabel(tr("Unknown"), this);
    cxLabel_Module->setObjectName(QStringLiteral("cxLabel_Module"));
    cxLabel_Module->setFont(PixelFont(ZV_NAME(QStringLiteral("MS Sans Serif")), 12, true));
    setTextColour(cxLabel_Module, 0xFF0000);
    cxLabel_Module->setGeometry(59, 49, 160, 17);

    DetectingBar = new QProgressBar(this);
    DetectingBar->setObjectName(QStringLiteral("DetectingBar"));
    DetectingBar->setRange(0, 44);
    DetectingBar->setValue(0);
    DetectingBar->setFont(PixelFont(ZV_NAME(QStringLiteral("MS Sans Serif")), 11, true));
    QPalette bar = DetectingBar->palette();
    bar.setColor(QPalette::Highlight, QColor(0x00, 0xFF, 0x00));
    bar.setColor(QPalette::HighlightedText, Qt::black);
    DetectingBar->setPalette(bar);
    DetectingBar->setGeometry(5, 67, 214, 21);

    // The title label covers the whole client area, so it is lowered beneath the module labels and
    // the bar to keep them visible.
    cxLabel1->setGeometry(rect());
    cxLabel1->lower();
    EscapeKey::attach(this, [this] {
        if (m_setIdle)
            m_setIdle();
    });
}

void TDetectForm::centre() {
    if (QScreen* s = screen()) {
        const QRect desk = s->availableGeometry();
        // The frame size, title bar included, is used so that the whole window is centred, not
        // just its client area.
        const QSize frame = frameGeometry().size();
        move(desk.x() + (desk.width() - frame.width()) / 2,
             desk.y() + (desk.height() - frame.height()) / 2);
    }
}

QString TDetectForm::durationText(std::int64_t ms) {
    // Negative input counts as zero and milliseconds are truncated to whole seconds; hours appear
    // only when nonzero. 3 725 000 ms gives 1:02:05 and 65 000 ms gives 1:05, with minutes
    // unpadded when there are no hours.
    const std::int64_t total = std::max<std::int64_t>(ms, 0) / 1000;
    const std::int64_t h = total / 3600;
    const std::int64_t m = total / 60 % 60;
    const std::int64_t sec = total % 60;
    const QString ss = QString::number(sec).rightJustified(2, QLatin1Char('0'));
    if (h > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(h)
            .arg(QString::number(m).rightJustified(2, QLatin1Char('0')), ss);
    return QStringLiteral("%1:%2").arg(m).arg(ss);
}

void TDetectForm::setTimes(std::int64_t elapsedMs, std::int64_t leftMs) {
    // A negative elapsed time means there are no times to show: the bar goes back to its default
    // format.
    if (elapsedMs < 0) {
        DetectingBar->resetFormat();
        return;
    }
    DetectingBar->setFormat(
        tr("%1 elapsed, about %2 left").arg(durationText(elapsedMs), durationText(leftMs)));
}

void TDetectForm::closeEvent(QCloseEvent* event) {
    // setIdle runs before the base handler; the event is not ignored, so the window still closes.
    if (m_setIdle)
        m_setIdle();
    QWidget::closeEvent(event);
}

void TDetectForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cxLabel1->setGeometry(rect());
    // The bar keeps a 5-pixel margin on each side; qMax keeps its width from going negative when
    // the window is narrower than 10 pixels.
    DetectingBar->setGeometry(5, 67, qMax(0, width() - 10), 21);
}
