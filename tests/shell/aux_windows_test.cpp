/*
 * Tests two small windows: the detection form shown while modules are found, and the about box.
 * Each test builds the window directly and checks its fixed caption and geometry. Keys are
 * delivered with a synchronous send, so each check can follow its key without running an event
 * loop. The detection form reports Escape and close through the callback given to its constructor,
 * and shows scan times in its progress bar. The about box takes two replaceable hooks, one for
 * opening a URL and one for showing a notice, so the user-guide link can be tested without a
 * browser or a message box.
 */
#include "shell/about_window.h"
#include "shell/detection_window.h"
#include "support/gtest_qt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Builds a key press with no modifiers and delivers it at once with sendEvent, so the widget has
// handled it before this returns.
void press(QWidget* target, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

TEST(DetectForm, EscapeAndCloseOnlyAskTheLinkToGoIdle) {
    int idle = 0;
    TDetectForm form([&] { ++idle; });
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Detecting..."));
    EXPECT_EQ(form.size(), QSize(224, 92));
    EXPECT_EQ(form.cxLabel_Module->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(form.cxLabel_Module->geometry(), QRect(59, 49, 160, 17));
    EXPECT_EQ(form.DetectingBar->geometry(), QRect(5, 67, 214, 21));
    EXPECT_EQ(form.DetectingBar->maximum(), 44);

    form.show();
    // Escape calls the callback but leaves the form visible, another key (A) does not call it, and
    // a close calls it a second time.
    press(&form, Qt::Key_Escape);
    EXPECT_EQ(idle, 1);
    EXPECT_TRUE(form.isVisible()); // Escape leaves it open
    press(&form, Qt::Key_A);
    EXPECT_EQ(idle, 1);
    form.close();
    EXPECT_EQ(idle, 2);
    EXPECT_FALSE(form.isVisible());
}

TEST(DetectForm, ScanTimesInTheBarThenItsUsualText) {
    // A sub-second remainder is dropped (999 ms gives 0:00, 61 000 ms gives 1:01), an hour or more
    // adds a field (3 723 000 ms gives 1:02:03), and a negative time shows as 0:00.
    const std::pair<std::int64_t, const char*> durations[] = {
        {0, "0:00"},       {999, "0:00"},          {61'000, "1:01"},
        {599'999, "9:59"}, {3'723'000, "1:02:03"}, {-5, "0:00"}};
    for (const auto& [ms, text] : durations)
        EXPECT_EQ(TDetectForm::durationText(ms), QLatin1String(text)) << ms;

    TDetectForm form([] {});
    // A range and value are set so the bar has its normal text, which is kept to compare after the
    // times are cleared.
    form.DetectingBar->setRange(0, 256);
    form.DetectingBar->setValue(64);
    const QString usual = form.DetectingBar->text();
    // 83 000 ms is 1:23 elapsed and 490 000 ms is 8:10 left.
    form.setTimes(83'000, 490'000);
    EXPECT_EQ(form.DetectingBar->text(), QStringLiteral("1:23 elapsed, about 8:10 left"));
    // It fits the bar in the bar's own font.
    EXPECT_LE(QFontMetrics(form.DetectingBar->font()).horizontalAdvance(form.DetectingBar->text()),
              form.DetectingBar->width() - 8);
    // Negative times bring back the bar's normal text.
    form.setTimes(-1, -1);
    EXPECT_EQ(form.DetectingBar->text(), usual);
}

TEST(AboutForm, EscapeHidesTheSameBox) {
    TAboutForm about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ZedoVudera"));
    EXPECT_EQ(about.size(), QSize(204, 317));
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_EQ(about.cxImage1->geometry(), QRect(0, 0, 204, 112));
    EXPECT_EQ(about.cxLabel1->text(), QStringLiteral("Zedo Vudera"));
    EXPECT_TRUE(about.cxHyperLinkEdit1->text().contains(QStringLiteral("User guide")));
    EXPECT_FALSE(about.cxMemo1->toPlainText().isEmpty());

    about.show();
    press(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    about.show();
    EXPECT_TRUE(about.isVisible());
    about.close();
    EXPECT_FALSE(about.isVisible());
}

TEST(AboutForm, PictureIsDrawn) {
    QImage image(204, 112, QImage::Format_RGB32);
    // The image starts white, so a painter that drew nothing would fail the dark-pixel check
    // below.
    image.fill(Qt::white);
    QPainter p(&image);
    PaintAboutPicture(p, image.rect());
    p.end();
    // Not a blank: the top is the dark screen, the bottom fades into sky blue.
    EXPECT_LT(QColor(image.pixel(2, 2)).lightness(), 80);
    EXPECT_NE(image.pixel(2, 2), image.pixel(2, 110));
}

TEST(AboutForm, UserGuideOpensInTheBrowserOrSaysWhereItIs) {
    TAboutForm about;
    // The build makes the guide as HTML; that is what the link opens.
    EXPECT_TRUE(TAboutForm::userGuidePath().endsWith(QStringLiteral("/user-guide.html")));
    QList<QUrl> opened;
    QStringList notes;
    bool opens = true;
    // The hooks replace the real browser call and message box; the value returned by openUrl
    // decides whether the notice follows.
    about.openUrl = [&](const QUrl& url) {
        opened << url;
        return opens;
    };
    about.showNotice = [&](const QString& text) { notes << text; };

    // The link's own text is passed empty: the target comes from userGuidePath, not from the link.
    emit about.cxHyperLinkEdit1->linkActivated(QString());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(TAboutForm::userGuidePath()));
    EXPECT_TRUE(notes.isEmpty());

    opens = false; // no browser, no handler for the file
    emit about.cxHyperLinkEdit1->linkActivated(QString());
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first(), QStringLiteral("No program could open the user guide. It is here:\n") +
                                 TAboutForm::userGuidePath());
}

} // namespace
