// The program's looks under a dark desktop theme, at the scale factor the test
// runs with (registered at 1, 1.5 and 2): readable everywhere, the classic look
// as designed, every window within the screen's work area.
#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "screenshots/screenshot_setup.h"
#include "shell/screen_fit.h"
#include "shell/theme.h"
#include "shell_rig.h"
#include "values/bar_gauge.h"
#include "values/indicator_panel.h"
#include "values/lamp_caption.h"
#include "values/sensor_dialog.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyleFactory>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double channel(int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The contrast ratio of two colours, 1 to 21; 4.5 is the usual floor for text.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Looks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QApplication::setStyle(QStyleFactory::create("Fusion")); }

    Looks() {
        rig.storePort(QStringLiteral("5"));
        form.FormCreate();
        form.show();
        QApplication::processEvents();
    }
    ~Looks() override { ApplyLook(Look::Classic); }

    void setDark(bool on) {
        QAction* a = form.action(QStringLiteral("Dark_look"));
        if (a->isChecked() != on)
            a->trigger();
        QApplication::processEvents();
    }

    // Text that must be read, on the ground it is drawn on.
    void expectReadable(Look look) {
        const QColor sky = LookSky(look);
        EXPECT_EQ(form.palette().color(QPalette::Window), sky);

        // Menu bar titles (drawn in ButtonText), enabled and disabled.
        const QPalette bar = form.menuBar()->palette();
        const QColor title = bar.color(QPalette::Active, QPalette::ButtonText);
        const QColor greyed = bar.color(QPalette::Disabled, QPalette::ButtonText);
        EXPECT_GE(contrast(title, sky), 7.0);
        EXPECT_GE(contrast(greyed, sky), 1.5);   // still there
        EXPECT_GE(contrast(title, greyed), 2.0); // and plainly not enabled
        for (QMenu* menu : form.menuBar()->findChildren<QMenu*>()) {
            const QPalette p = menu->palette();
            EXPECT_GE(contrast(p.color(QPalette::Text), p.color(QPalette::Window)), 7.0);
            EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::Text),
                               p.color(QPalette::Disabled, QPalette::Text)),
                      2.0);
        }

        // The panel: gauge captions on their ground, lamp captions, box captions.
        int gauges = 0;
        for (TjsCoolGauge* g : form.findChildren<TjsCoolGauge*>()) {
            if (!g->isVisible())
                continue;
            ++gauges;
            EXPECT_GE(contrast(g->fontColor(), g->backgroundColor()), 7.0)
                << g->objectName().toStdString();
            EXPECT_EQ(look == Look::Dark, luminance(g->backgroundColor()) < 0.2);
        }
        EXPECT_GT(gauges, 5);
        for (LampCaption* c : form.findChildren<LampCaption*>())
            EXPECT_GE(contrast(c->palette().color(QPalette::WindowText),
                               c->palette().color(QPalette::Window)),
                      look == Look::Dark ? 4.5 : 3.0); // navy on sky blue, as designed

        // The report in its colours on its ground.
        QPlainTextEdit* memo = form.CU_Error()->Memo_Error();
        const QColor ground = memo->palette().color(QPalette::Base);
        EXPECT_EQ(ground, sky);
        int lines = 0;
        for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) {
            if (b.text().isEmpty())
                continue;
            ++lines;
            const QColor ink = b.begin().fragment().charFormat().foreground().color();
            // Red on sky blue is the designed 2.4:1; the dark look does better.
            EXPECT_GE(contrast(ink, ground), look == Look::Dark ? 4.5 : 2.3)
                << b.text().toStdString();
        }
        EXPECT_GT(lines, 3);
    }

    // The desktop's palette is there before the program makes its windows.
    struct DarkDesktop {
        DarkDesktop() { QApplication::setPalette(DarkDesktopPalette()); }
    } desktop;
    ShellRig rig;
    TForm1& form = rig.form();
};

TEST_F(Looks, ClassicLookUnderADarkDesktopIsTheDesignedOne) {
    EXPECT_EQ(CurrentLook(), Look::Classic);
    EXPECT_FALSE(form.action(QStringLiteral("Dark_look"))->isChecked());
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(form.cxLabel_NotActiveMod->palette().color(QPalette::WindowText),
              QColor(0xFF, 0x00, 0x00));
    for (TjsCoolGauge* g : form.findChildren<TjsCoolGauge*>()) {
        EXPECT_EQ(g->fontColor(), QColor(Qt::black));
        EXPECT_EQ(g->backgroundColor(), QColor(Qt::white));
    }
    expectReadable(Look::Classic);
}

TEST_F(Looks, DarkLookIsItsOwnDesignAndGoesBack) {
    setDark(true);
    EXPECT_EQ(CurrentLook(), Look::Dark);
    expectReadable(Look::Dark);
    // The notice keeps its red, in the dark look's red.
    const QColor notice = form.cxLabel_NotActiveMod->palette().color(QPalette::WindowText);
    EXPECT_GT(notice.red(), 2 * notice.green());
    EXPECT_GE(contrast(notice, LookSky(Look::Dark)), 4.5);

    setDark(false);
    EXPECT_EQ(CurrentLook(), Look::Classic);
    expectReadable(Look::Classic);
}

TEST_F(Looks, EveryWindowFitsTheScreensWorkArea) {
    form.action(QStringLiteral("Show_oscillogram"))->trigger();
    form.action(QStringLiteral("About"))->trigger();
    form.showDetect();
    form.indicatorPanel().SensorDialog(2)->show();
    QApplication::processEvents();
    const QRect area = form.screen()->availableGeometry();
    const QList<QWidget*> windows{form.window(),   form.oscillo().window(2),
                                  form.AboutBox(), form.Detect_form(),
                                  form.CU_Error(), form.indicatorPanel().SensorDialog(2)};
    for (QWidget* w : windows) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString() + " " + w->windowTitle().toStdString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_LE(w->frameGeometry().width(), area.width());
        EXPECT_LE(w->frameGeometry().height(), area.height());
        EXPECT_TRUE(area.contains(w->frameGeometry())) << "at " << w->x() << "," << w->y();
        // Nothing in it asks for more room than the screen has.
        EXPECT_LE(w->minimumSizeHint().width(), area.width());
        EXPECT_LE(w->minimumSizeHint().height(), area.height());
    }
}

} // namespace
