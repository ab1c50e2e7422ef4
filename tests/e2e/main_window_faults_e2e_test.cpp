// The program under faults and in use, end to end: the real main window, serial
// component and session against the unit simulator on a pseudo-terminal.
#include "e2e_rig.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class MainWindowFaultsE2e : public ::testing::Test {
protected:
    void launch() {
        ASSERT_TRUE(rig.startSimulator());
        rig.storePort(E2eRig::Com);
        ASSERT_TRUE(rig.startUp());
        ASSERT_TRUE(rig.session().status().present[ModuleEcu]);
    }
    E2eRig rig;
};

// Opens each menu in turn as the mouse does (a click on its title) and then as
// the keyboard does (Alt and its underlined letter, where it has one), from
// timers, so that whatever loop runs (idle, or the stream's) handles the events
// in between; then calls done with the menus that did not open within a second.
class MenuClicker {
public:
    MenuClicker(TForm1& form, QStringList names, std::function<void(QStringList)> done)
        : m_form(form), m_names(std::move(names)), m_done(std::move(done)) {}

    void start() {
        QTimer::singleShot(0, Qt::PreciseTimer, &m_guard, [this] { clickNext(); });
    }

private:
    void clickNext() {
        if (m_index == 2 * m_names.size()) {
            m_done(m_failed);
            return;
        }
        QMenuBar* bar = m_form.menuBar();
        QAction* title = m_form.action(name());
        if (m_index < m_names.size()) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              bar->actionGeometry(title).center());
        } else {
            const qsizetype amp = title->text().indexOf(QLatin1Char('&'));
            if (amp < 0) {
                ++m_index;
                clickNext();
                return;
            }
            const QChar letter = title->text().at(amp + 1).toUpper();
            QApplication::setActiveWindow(&m_form);
            QTest::keyClick(&m_form, Qt::Key(letter.unicode()), Qt::AltModifier);
        }
        m_clock.start();
        QTimer::singleShot(10, Qt::PreciseTimer, &m_guard, [this] { look(); });
    }
    void look() {
        QMenu* menu = m_form.action(name())->menu();
        if (!menu->isVisible() && m_clock.elapsed() < 1000) {
            QTimer::singleShot(10, Qt::PreciseTimer, &m_guard, [this] { look(); });
            return;
        }
        if (!menu->isVisible())
            m_failed << (m_index < m_names.size() ? QStringLiteral("click ")
                                                  : QStringLiteral("key ")) +
                            name();
        menu->hide();
        ++m_index;
        QTimer::singleShot(50, Qt::PreciseTimer, &m_guard, [this] { clickNext(); });
    }

    QString name() const { return m_names[m_index % m_names.size()]; }

    TForm1& m_form;
    QStringList m_names;
    std::function<void(QStringList)> m_done;
    QStringList m_failed;
    qsizetype m_index = 0;
    QElapsedTimer m_clock;
    QObject m_guard; // its timers end with the clicker
};

TEST_F(MainWindowFaultsE2e, EveryMenuOpensDuringAStreamAsWhenIdle) {
    launch();
    TForm1& form = rig.form();
    QAction* start = form.action(QStringLiteral("Start"));
    const QStringList menus{QStringLiteral("File1"), QStringLiteral("Mode1"),
                            QStringLiteral("Commands1"), QStringLiteral("View"),
                            QStringLiteral("Settings")};

    bool idleDone = false;
    QStringList idleFailed;
    MenuClicker idle(form, menus, [&](QStringList failed) {
        idleFailed = std::move(failed);
        idleDone = true;
    });
    idle.start();
    ASSERT_TRUE(waitUntil([&] { return idleDone; }, 20000));
    EXPECT_TRUE(idleFailed.isEmpty()) << idleFailed.join(' ').toStdString();

    // The same clicks while the unit streams; then it is stopped.
    bool streamDone = false;
    QStringList streamFailed;
    QString caption;
    MenuClicker during(form, menus, [&](QStringList failed) {
        streamFailed = std::move(failed);
        streamDone = true;
        caption = start->text();
    });
    start->trigger();
    ASSERT_TRUE(waitUntil([&] { return rig.session().status().live; }, 10000)) << "no stream";
    during.start();
    ASSERT_TRUE(waitUntil([&] { return streamDone; }, 20000));
    EXPECT_EQ(caption, QStringLiteral("&Stop")) << "the clicks ran while the unit streamed";
    EXPECT_TRUE(rig.session().status().live);
    EXPECT_TRUE(streamFailed.isEmpty()) << streamFailed.join(' ').toStdString();
    start->trigger();
    ASSERT_TRUE(rig.waitForStreamEnds(1));
    EXPECT_EQ(rig.streamEnds.back(), StreamEnd::Stopped);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
}

} // namespace
