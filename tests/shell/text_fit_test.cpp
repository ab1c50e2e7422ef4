// Every caption fits its control, and every window the screen, in each of the interface's
// languages, at the scale factor the test runs with (registered at 1, 1.5 and 2). The
// windows have the fixed sizes of their design, so a longer translation shows up here as
// a caption cut short, not on a user's screen.
#include "active/active_window.h"
#include "diagnosis/report_window.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "serial/port_dialog.h"
#include "shell/language.h"
#include "shell/raised_label.h"
#include "shell_rig.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/sensor_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A caption as drawn: without the accelerator's "&", the widest of its lines.
int widthOf(const QFontMetrics& fm, QString text) {
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// What a control's caption needs beside the caption itself, and the room it has.
struct Fit {
    QString what;
    int needed = 0;
    int room = 0;
};

std::vector<Fit> captionsIn(QWidget* window) {
    std::vector<Fit> fits;
    const auto name = [](QWidget* w, const QString& text) {
        return w->window()->objectName() + QLatin1Char('/') + w->objectName() +
               QStringLiteral(": \"") + text + QLatin1Char('"');
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Windows of their own (a child window of the main window) are looked at alone.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QFontMetrics fm(w->font());
        QStyle* style = w->style();
        if (auto* raised = qobject_cast<RaisedLabel*>(w)) {
            // Drawn smaller when it is too long, but by no more than a third.
            const QFont drawn = raised->drawnFont();
            fits.push_back({name(w, raised->text()), widthOf(QFontMetrics(drawn), raised->text()),
                            raised->contentsRect().width()});
            fits.push_back({name(w, raised->text()) + QStringLiteral(" drawn smaller"),
                            2 * raised->font().pixelSize(), 3 * drawn.pixelSize()});
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // Rich text (a link) and wrapped text find their own room; the status line's
            // place may be cut short by design.
            if (label->text().isEmpty() || label->wordWrap() ||
                label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()) ||
                label->objectName() == QLatin1String("StatusWhere"))
                continue;
            const int margins = 2 * label->margin() + std::max(0, label->indent());
            fits.push_back({name(w, label->text()), widthOf(fm, label->text()) + margins,
                            label->contentsRect().width()});
        } else if (auto* box = qobject_cast<QCheckBox*>(w); box || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            if (button->text().isEmpty())
                continue;
            const bool check = box != nullptr;
            const int indicator = style->pixelMetric(check ? QStyle::PM_IndicatorWidth
                                                           : QStyle::PM_ExclusiveIndicatorWidth,
                                                     nullptr, w) +
                                  style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                                           : QStyle::PM_RadioButtonLabelSpacing,
                                                     nullptr, w);
            fits.push_back({name(w, button->text()), indicator + widthOf(fm, button->text()),
                            button->width()});
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            fits.push_back({name(w, button->text()), widthOf(fm, button->text()) + frame + icon,
                            button->width()});
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (group->title().isEmpty())
                continue;
            // The title sits a little in from the left edge and needs as much to its right.
            fits.push_back(
                {name(w, group->title()), widthOf(fm, group->title()) + 16, group->width()});
        } else if (auto* bar = qobject_cast<QProgressBar*>(w)) {
            if (!bar->isTextVisible() || bar->text().isEmpty())
                continue;
            fits.push_back({name(w, bar->text()), widthOf(fm, bar->text()) + 8, bar->width()});
        } else if (auto* gauge = qobject_cast<TjsCoolGauge*>(w)) {
            // The longest reading the gauge can show, in the interface's numbers.
            const QString longest = TjsCoolGauge::formatCaption(
                gauge->captionFormat(), gauge->minimum() < 0 ? gauge->minimum() : gauge->maximum());
            fits.push_back({name(w, longest), widthOf(fm, longest), gauge->width()});
        }
    }
    return fits;
}

class TextFit : public ::testing::TestWithParam<InterfaceLanguage> {
protected:
    static void SetUpTestSuite() { QApplication::setStyle(QStyleFactory::create("Fusion")); }

    // The translation comes before any window, as at the program's start.
    struct Language {
        explicit Language(InterfaceLanguage l) { EXPECT_TRUE(ApplyLanguage(l)); }
        ~Language() { RemoveLanguage(); }
    } language{GetParam()};
    ShellRig rig;
    TForm1& form = rig.form();

    void SetUp() override {
        rig.storePort(QStringLiteral("5"));
        form.FormCreate();
        form.show();
        QApplication::processEvents();
    }

    void expectCaptionsFit(QWidget* window) {
        ASSERT_NE(window, nullptr);
        const std::vector<Fit> fits = captionsIn(window);
        EXPECT_FALSE(fits.empty()) << window->objectName().toStdString();
        for (const Fit& f : fits)
            EXPECT_LE(f.needed, f.room) << f.what.toStdString();
    }
};

TEST_P(TextFit, CaptionsFitTheirControls) {
    form.action(QStringLiteral("ActiveTests1"))->trigger();
    form.action(QStringLiteral("Show_oscillogram"))->trigger();
    form.action(QStringLiteral("About"))->trigger();
    form.showDetect();
    form.indicatorPanel().SensorDialog(2)->show();
    TComSelectForm ports(5, {}, nullptr);
    ports.setObjectName(QStringLiteral("ComSelectForm"));
    ports.show();
    QApplication::processEvents();

    const QList<QWidget*> windows{
        form.window(),   form.ActiveTest_ECU(), form.oscillo().window(2),
        form.AboutBox(), form.Detect_form(),    form.indicatorPanel().SensorDialog(2),
        &ports};
    for (QWidget* w : windows) {
        SCOPED_TRACE(w ? w->windowTitle().toStdString() : std::string("missing window"));
        expectCaptionsFit(w);
    }
    // The detection bar's text while a scan runs, with the longest times of a minute's form.
    form.Detect_form()->setTimes(3'599'000, 3'599'000);
    expectCaptionsFit(form.Detect_form());
}

TEST_P(TextFit, MenuBarIsOneRowAndEveryWindowFitsTheScreen) {
    const QList<QAction*> titles = form.menuBar()->actions();
    ASSERT_FALSE(titles.isEmpty());
    for (QAction* a : titles) {
        if (a->isVisible()) {
            EXPECT_EQ(form.menuBar()->actionGeometry(a).top(),
                      form.menuBar()->actionGeometry(titles.first()).top())
                << a->text().toStdString();
        }
    }

    form.action(QStringLiteral("ActiveTests1"))->trigger();
    form.action(QStringLiteral("Show_oscillogram"))->trigger();
    form.action(QStringLiteral("About"))->trigger();
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    const QList<QWidget*> windows{form.window(), form.ActiveTest_ECU(), form.oscillo().window(2),
                                  form.AboutBox(), form.CU_Error()};
    for (QWidget* w : windows) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_LE(w->minimumSizeHint().width(), area.width());
        EXPECT_LE(w->frameGeometry().width(), area.width());
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Values(InterfaceLanguage::Default, InterfaceLanguage::English,
                                           InterfaceLanguage::Russian),
                         [](const ::testing::TestParamInfo<InterfaceLanguage>& info) {
                             switch (info.param) {
                             case InterfaceLanguage::English:
                                 return std::string("English");
                             case InterfaceLanguage::Russian:
                                 return std::string("Russian");
                             case InterfaceLanguage::Default:
                                 break;
                             }
                             return std::string("Default");
                         });

} // namespace
