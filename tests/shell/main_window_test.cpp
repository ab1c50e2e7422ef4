/*
 * Tests the main window as a whole. The menu is checked entry by entry against a table of names,
 * captions, hints and flags. The tests also cover the launched window, start-up detection of both
 * units, streaming into the oscillogram, the status line and marks, the Escape and close paths,
 * port changes, clearing fault codes, keyboard shortcuts and the register scan. MainForm builds
 * the form through a ShellRig whose link, unit, prompts and clock the tests drive. Tests that
 * stream schedule their callbacks on `rig.pump` before triggering Start, because Start's loop
 * returns only after a scheduled callback stops it. MainFormScan adds an extra module for the scan
 * to find and acts from the debug log while the scan is in its register loop.
 */
#include "oscillo/chart.h"
#include "oscillo/oscillogram_window.h"
#include "oscillo/oscillogram_windows.h"
#include "protocol/commands.h"
#include "recording/file.h"
#include "recording/link_quality_series.h"
#include "recording/recording.h"
#include "shell/main_window.h"
#include "shell/settings_store.h"
#include "shell/status_line.h"
#include "shell_rig.h"
#include "values/indicator_panel.h"
#include <QGroupBox>
#include <QStatusBar>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A relative name, so the report is written to the current directory. The close tests check that
// it exists, and one of them puts a folder in its place.
const QString ReportFile = QStringLiteral("Diagnostic Result.rtf");

// `sendEvent` delivers the press at once and synchronously to `target`, without the window needing
// focus or an event loop. No key release is sent.
void pressEscape(QWidget* target) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// ---- the menu as a table

enum : unsigned {
    // Bits of `Entry::flags`, each a distinct power of two, combined with `|`. `Bar` means the
    // action is among the menu bar's own actions, and `Sub` means it owns a submenu.
    Bar = 1,
    Sub = 2,
    Checkable = 4,
    Checked = 8,
    Disabled = 16,
    // A hidden entry is also expected to be disabled, so a keyboard shortcut cannot reach it.
    Hidden = 32,
    Bold = 64,
    Separator = 128,
    // An entry the main menu reports as coming, whose tooltip must start with "Coming in a later
    // version". Such an entry is expected to be disabled.
    Coming = 256
};

// One row of the expected menu. An empty hint means no status tip, and `caption` and `hint` are
// compared as UTF-8 text.
struct Entry {
    const char* name;
    const char* caption;
    const char* hint;
    unsigned flags;
};

// Rows follow `mainMenu().ordered`: each bar entry is followed by the entries of its submenu, then
// the next bar entry. The Language submenu is nested inside Settings, so its rows carry `Sub`
// without `Bar`. The number of rows must equal the number of ordered actions.
const Entry MenuTable[] = {
    {"File1", "&File", "", Bar | Sub},
    {"SaveOscillogramm1", "Save Oscillogram", "Записать текущую осциллогамму", 0},
    {"LoadOscillogram1", "Load Oscillogram", "Загрузить осциллогамму с диска", 0},
    {"Save_debug", "Save debug info", "Записать отладочную информацию в файл", 0},
    {"N2", "", "", Separator},
    {"Exit1", "E&xit", "Выйти из программы", 0},
    {"Start", "&Start", "Запустить диагностику", Bar | Bold},
    {"Mode1", "&Mode ECU", "Выбрать модуль для диагностики", Bar | Sub},
    {"ECU1", "&1   ECU", "Диагностика блока управления двигателя", Checkable},
    {"AT1", "&2   AT", "Диагностика блока управления авт. трансмиссии", Checkable},
    {"AIRCON1", "&3   AIRCON", "Диагностика блока управления климат-контроля",
     Checkable | Disabled},
    {"ActiveTests1", "&Active Tests", "Открыть активные тесты", Bar},
    {"Commands1", "&Commands", "Дополнительные команды", Bar | Sub},
    {"GetCUErrors", "Get self-diagnostic errors", "Показать ошибки по результатам самодиагностики",
     0},
    {"ClearCUErrors", "Clear self-diagnostic errors", "Стереть коды самодиагностики", 0},
    {"View", "&View", "", Bar | Sub},
    {"Select_sensors", "&Select sensors to view", "Выбор датчиков для просмотра", 0},
    {"Show_report", "&Report", "Показать отчёт об ошибках", 0},
    {"Collect_oscillo", "&Collect data into oscillogram", "Включить запись данных в осциллограммы",
     Checkable | Checked},
    {"Show_i", "&Indicate data on gauge", "Показать индикаторы", Checkable | Checked},
    {"Show_oscillogram", "&Display oscillogram", "Показать осциллограмму", Checkable},
    {"Record_link_quality", "Record &link quality", "Записывать качество связи в осциллограмму",
     Checkable},
    {"Mark", "&Mark", "Отметить момент на осциллограмме", Disabled},
    {"N1", "", "", Separator},
    {"ClearAlloscillogram", "Clear &oscillogram data", "Стереть все данные из осциллограммы", 0},
    {"Show_debug", "Show debug info", "Показать окно с отладочной информацией", Checkable | Hidden},
    {"Settings", "Se&ttings", "Настройка", Bar | Sub},
    {"Communication", "&Set com-port", "Выбор сом-порта", 0},
    {"Reconnect1", "&Reconnect", "Выполнить повторное подключение к ECU и инициализацию", 0},
    {"Auto_reconnect", "Reconnect &automatically",
     "Автоматически переподключаться после обрыва связи", Checkable | Checked},
    {"Osc_saveandclear", "&Oscillogram autosave and clear",
     "Автоматическое сохранение сохранение и очистка осциллогаммы", Checkable},
    {"Packed_record", "&Packed Oscillogram record", "Использовать упакованный формат данных",
     Checkable},
    {"Noise_filter", "&Noise filter", "Фильтр помех", Disabled},
    {"Collect_overmax", "&Collect over-max packets", "Записывать аномальные пакеты в лог",
     Checkable},
    {"Collect_debug", "Collect debug info", "Включить запись отладочной информации", Checkable},
    {"Scan_unknown_sensors", "Scan for unknown sensors",
     "Сканировать на наличие расширений в Mopa-протоколе", 0},
    {"Dark_look", "&Dark look", "Тёмное оформление окон", Checkable},
    {"Language", "&Language", "Язык интерфейса", Sub},
    {"Language_default", "English captions, Russian hints", "Английские надписи, русские подсказки",
     Checkable | Checked},
    {"Language_en", "English", "Весь интерфейс на английском", Checkable},
    {"Language_ru", "Русский", "Весь интерфейс на русском", Checkable},
    {"N3", "", "", Separator},
    {"Language_note", "Takes effect at the next start", "", Disabled},
    {"About", "A&bout", "О программе", Bar},
};

class MainForm : public ::testing::Test {
protected:
    ShellRig rig;
    TForm1& form = rig.form();

    // Launch: settings, start-up, then the window shows.
    void launch() {
        form.FormCreate();
        form.show();
        QCoreApplication::processEvents();
    }
    // Reads the menu state model rather than the action's check mark, so a test can show that the
    // two agree.
    bool on(MenuState::Item item) { return form.menuState().isOn(item); }
};

TEST_F(MainForm, MenuInOrderWithCaptionsHintsAndInitialStates) {
    const QList<QAction*>& actions = form.mainMenu().ordered;
    // Stops before the loop so that `MenuTable[i]` is never read out of range when the counts
    // differ.
    ASSERT_EQ(actions.size(), qsizetype(std::size(MenuTable)));
    const QList<QAction*> bar = form.menuBar()->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const Entry& e = MenuTable[i];
        QAction* a = actions[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(a->objectName(), QLatin1String(e.name));
        EXPECT_EQ(a->isSeparator(), bool(e.flags & Separator));
        // A separator has no caption, hint or state to compare; only its name and separator bit
        // are checked.
        if (e.flags & Separator)
            continue;
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(e.hint));
        EXPECT_EQ(bar.contains(a), bool(e.flags & Bar));
        EXPECT_EQ(a->menu() != nullptr, bool(e.flags & Sub));
        EXPECT_EQ(a->isCheckable(), bool(e.flags & Checkable));
        EXPECT_EQ(a->isChecked(), bool(e.flags & Checked));
        // Any of the three bits forces disabled. For example, `Show_debug` (Checkable | Hidden)
        // must be checkable, unchecked, disabled and invisible.
        EXPECT_EQ(a->isEnabled(),
                  !(e.flags & (Disabled | Coming | Hidden))); // hidden: disabled too
        EXPECT_EQ(a->isVisible(), !(e.flags & Hidden));
        EXPECT_EQ(a->font().bold(), bool(e.flags & Bold));
        // Only the notes of what is not built yet are tooltips.
        EXPECT_EQ(form.mainMenu().isComing(QLatin1String(e.name)), bool(e.flags & Coming));
        if (e.flags & Coming) {
            EXPECT_TRUE(a->toolTip().startsWith(QStringLiteral("Coming in a later version")));
        }
    }
}

// The hints are kept but never shown: a menu opened by the keyboard, or an entry hovered,
// leaves the status line to the port, the state and the figures.
TEST_F(MainForm, MenuHintsStayOutOfTheStatusLine) {
    // Keeps the last bar entry that has a submenu and a status tip. By the table's order that is
    // Settings: Mode1 and Commands1 come before it, and File1 and View have empty hints.
    QMenu* settings = nullptr;
    for (QAction* a : form.menuBar()->actions())
        if (a->menu() && !a->statusTip().isEmpty())
            settings = a->menu();
    ASSERT_NE(settings, nullptr);
    const QString before = form.statusBar()->currentMessage();
    for (QAction* a : settings->actions()) {
        if (a->statusTip().isEmpty())
            continue;
        // `showStatusText` sends the entry's status tip to the menu as hovering does. The status
        // bar's message must stay what it was before.
        a->showStatusText(settings); // what hovering it does
        EXPECT_EQ(form.statusBar()->currentMessage(), before) << a->statusTip().toStdString();
    }
}

TEST_F(MainForm, NoTwoEntriesOfOneMenuShareTheirLetter) {
    // Returns the lowercased character after the first '&', or a null QChar when there is none or
    // the '&' is last. For example, "E&xit" gives 'x' and the separators give null.
    const auto letter = [](const QString& caption) {
        const qsizetype i = caption.indexOf(QLatin1Char('&'));
        return i >= 0 && i + 1 < caption.size() ? caption.at(i + 1).toLower() : QChar();
    };
    // The bar's own entries form one group and each submenu forms another, so letters are compared
    // only within one menu.
    QList<QList<QAction*>> menus{form.menuBar()->actions()};
    for (QMenu* sub : form.mainMenu().submenus)
        menus << sub->actions();
    for (const QList<QAction*>& actions : menus) {
        QHash<QChar, QString> seen;
        for (QAction* a : actions) {
            const QChar c = letter(a->text());
            // A hidden entry such as `Show_debug` cannot be chosen by its letter, so it cannot
            // clash.
            if (c.isNull() || !a->isVisible())
                continue;
            EXPECT_FALSE(seen.contains(c))
                << a->text().toStdString() << " and " << seen.value(c).toStdString();
            seen.insert(c, a->text());
        }
    }
}

TEST_F(MainForm, WindowAsLaunched) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zedo Vudera v1.0.0.16"));
    // The width is held at 435 by the maximum width, so the later resize to 600 leaves it at 435.
    EXPECT_EQ(form.width(), 435);
    EXPECT_EQ(form.maximumWidth(), 435);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_EQ(form.windowIcon().availableSizes().value(0), QSize(256, 256));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
    QLabel* label = form.cxLabel_NotActiveMod;
    EXPECT_EQ(label->text(), QStringLiteral("This module is not active. Check connection."));
    EXPECT_EQ(label->toolTip(),
              QStringLiteral("Активные модули не обнаружены. Проверьте соединение."));
    EXPECT_EQ(label->font().pixelSize(), 21);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xFF, 0x00, 0x00));
    EXPECT_TRUE(label->isVisibleTo(&form));
    form.show();
    form.resize(600, form.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(form.width(), 435);
    // With no unit detected, the not-active label fills the whole central widget.
    EXPECT_EQ(label->geometry(), form.centralWidget()->rect());
    // The window has not been launched (no FormCreate), and the engine then reports the scanning
    // state.
    EXPECT_EQ(rig.engine().LinkState(), ssScanning);
}

TEST_F(MainForm, MenuMarksFollowTheMenuStateBothWays) {
    // Triggering a checkable entry toggles it and the model follows. `Packed_record` starts
    // unchecked and becomes on, `Show_i` starts checked and becomes off.
    form.action(QStringLiteral("Packed_record"))->trigger();
    EXPECT_TRUE(on(MenuState::Packed_record));
    form.action(QStringLiteral("Show_i"))->trigger();
    EXPECT_FALSE(on(MenuState::Show_i));
    // The other direction: setting the model moves the action's check mark.
    form.menuState().set(MenuState::Collect_overmax, true);
    EXPECT_TRUE(form.action(QStringLiteral("Collect_overmax"))->isChecked());

    // `Collect_debug` switches the debug log's collecting on and off together with its mark.
    form.action(QStringLiteral("Collect_debug"))->trigger();
    EXPECT_TRUE(form.debugLog().collecting());
    EXPECT_TRUE(form.action(QStringLiteral("Collect_debug"))->isChecked());
    form.action(QStringLiteral("Collect_debug"))->trigger();
    EXPECT_FALSE(form.debugLog().collecting());
    EXPECT_FALSE(form.action(QStringLiteral("Collect_debug"))->isChecked());

    // The Start entry doubles as Stop: the model's start entry sets the caption, and a separate
    // flag sets whether it is enabled.
    form.menuState().setStartEntry(MenuState::StartEntry::Stop);
    EXPECT_EQ(form.action(QStringLiteral("Start"))->text(), QStringLiteral("&Stop"));
    form.menuState().set(MenuState::StartEnabled, false);
    EXPECT_FALSE(form.action(QStringLiteral("Start"))->isEnabled());
    form.menuState().set(MenuState::ActiveTestsEnabled, true);
    EXPECT_TRUE(form.action(QStringLiteral("ActiveTests1"))->isEnabled());
}

// Started with recordings: each opens in a window of its own, one that cannot be read is
// said as the load dialog says it, and the link waits for Reconnect.
TEST_F(MainForm, StartedWithFilesOpensThemAndLeavesTheLinkAlone) {
    rig.storePort(QStringLiteral("5"));
    QTemporaryDir dir;
    OscRecording rec;
    // A one-point recording (x 10, value 1) saved in binary form, so that loading it gives a
    // window with exactly one point.
    rec.addSeries(QStringLiteral("v"), 0, OscAxis::Left)->addPoint(10, 1);
    rec.publishFrame();
    const QString good = dir.filePath(QStringLiteral("good.tee"));
    ASSERT_TRUE(saveOscillogram(rec, good, OscEncoding::Binary).ok);
    const QString bad = dir.filePath(QStringLiteral("bad.tee"));
    QFile junk(bad);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // Five bytes of text are not a recording, so loading this file fails and is reported with its
    // path.
    junk.write("hello");
    junk.close();

    // Given file paths, FormCreate opens them instead of running detection. The link stays closed
    // until Reconnect.
    form.FormCreate({good, bad});
    form.show();
    const std::vector<TFormOscillo*> windows = form.oscillo().fileWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("Oscillogramm: ") + good);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->recording().pointCount(), 1u);
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_TRUE(rig.reports[0].contains(bad)) << rig.reports[0].toStdString();
    EXPECT_TRUE(rig.events.isEmpty()) << "no port dialog";
    // No detection ran, so the ECU is not present until Reconnect runs start-up.
    EXPECT_EQ(rig.engine().ModuleState(ModuleEcu).Present, 0) << "no detection";

    form.action(QStringLiteral("Reconnect1"))->trigger();
    EXPECT_EQ(rig.engine().ModuleState(ModuleEcu).Present, 1) << "Reconnect starts the link";
}

TEST_F(MainForm, StartUpFindsBothUnitsAndModeSelectionMovesTheMarks) {
    rig.storePort(QStringLiteral("5"));
    launch();
    EXPECT_TRUE(rig.events.isEmpty()); // a stored port: no dialog
    EXPECT_EQ(form.Port(), 5);
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(rig.prompts.warnings.isEmpty());
    // Modules 2 and 3 are the ECU and the AT, as the Mode entries number them; start-up finds both
    // and selects 2.
    EXPECT_EQ(rig.engine().ModuleState(2).Present, 1);
    EXPECT_EQ(rig.engine().ModuleState(3).Present, 1);
    EXPECT_EQ(rig.engine().CurrentModule(), 2);
    EXPECT_FALSE(form.cxLabel_NotActiveMod->isVisible());
    EXPECT_FALSE(form.Detect_form()->isVisible());
    EXPECT_TRUE(form.action(QStringLiteral("ECU1"))->isChecked());
    // With units present the panel grows beyond the 30 pixels it keeps when nothing is connected
    // (see NothingConnected).
    EXPECT_GT(form.clientHeight(), 30);
    EXPECT_TRUE(form.CU_Error()->isVisible()); // the fault codes were read

    form.action(QStringLiteral("AT1"))->trigger();
    EXPECT_EQ(rig.engine().CurrentModule(), 3);
    EXPECT_TRUE(form.action(QStringLiteral("AT1"))->isChecked());
    EXPECT_FALSE(form.action(QStringLiteral("ECU1"))->isChecked());
    // The Mode submenu's title follows the selected unit.
    EXPECT_EQ(form.mainMenu().submenu(QStringLiteral("Mode1"))->title(),
              QStringLiteral("&Mode AT"));
    // Clicking the checked entry does not take its mark away.
    form.action(QStringLiteral("AT1"))->trigger();
    EXPECT_TRUE(form.action(QStringLiteral("AT1"))->isChecked());
}

TEST_F(MainForm, StreamRecordsIntoTheModulesOscillogram) {
    rig.storePort(QStringLiteral("5"));
    launch();
    TFormOscillo* ecu = form.oscillo().window(2);
    ASSERT_NE(ecu, nullptr);
    EXPECT_EQ(ecu->windowTitle(), QStringLiteral("Oscillogramm - ") + Module(2).ShortName);
    // The stop is scheduled before Start because Start's stream runs until a second Start stops
    // it. One second of frames must leave points in module 2's recording.
    rig.pump.after(1000, [&] { form.action(QStringLiteral("Start"))->trigger(); });
    form.action(QStringLiteral("Start"))->trigger();
    EXPECT_GT(ecu->recording().pointCount(), 0u);

    form.action(QStringLiteral("Show_oscillogram"))->trigger();
    EXPECT_TRUE(ecu->isVisible());
    EXPECT_TRUE(on(MenuState::Show_oscillogram));
    // Showing the oscillogram turns the gauge entry off.
    EXPECT_FALSE(on(MenuState::Show_i));
    form.action(QStringLiteral("Show_oscillogram"))->trigger(); // stays checked
    EXPECT_TRUE(form.action(QStringLiteral("Show_oscillogram"))->isChecked());

    // Clearing empties the recording, and the test expects no report from it.
    form.action(QStringLiteral("ClearAlloscillogram"))->trigger();
    EXPECT_EQ(ecu->recording().pointCount(), 0u);
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(MainForm, StatusLineFollowsTheLinkAndOldValuesAreDimmedUntilTheNextFrame) {
    rig.storePort(QStringLiteral("5"));
    launch();
    StatusLine* status = form.statusLine();
    // The status line's first part: port, device, then module, each followed by " · ", and then
    // the link state.
    const QString where = QStringLiteral("COM5 ttyS4 · ECU · ");
    EXPECT_EQ(status->whereText(), where + "idle");
    EXPECT_TRUE(status->figuresText().isEmpty());
    // One line under the panel, never over it; the window grew by it.
    EXPECT_GE(form.statusBar()->geometry().top(), form.centralWidget()->geometry().bottom());
    // The window's height is the sum of menu bar, panel and status bar, so the status bar adds to
    // the window instead of covering the panel.
    EXPECT_EQ(form.height(),
              form.menuBar()->height() + form.clientHeight() + form.statusBar()->height());

    form.menuState().set(MenuState::Record_link_quality, true);
    QString during;
    bool liveDuring = false;
    // At 2100 ms into the stream, with more than two seconds of frames in, the figures are read
    // live and must not be grey or stale.
    rig.pump.after(2100, [&] {
        form.refreshStatus();
        during = status->whereText() + " | " + status->figuresText();
        liveDuring = !status->figuresGrey() && !form.valuesStale();
    });
    rig.pump.after(5000, [&] { form.action(QStringLiteral("Start"))->trigger(); });
    form.action(QStringLiteral("Start"))->trigger();
    // The fake unit sends a frame every 50 ms: 20 frames a second.
    EXPECT_TRUE(during.startsWith(where + "streaming | ")) << during.toStdString();
    // The number before " fr/s" in the figures part is the frame rate. One frame per 50 ms gives
    // 20, which must hold within 0.5.
    EXPECT_NEAR(during.section(" | ", 1).section(" fr/s", 0, 0).toDouble(), 20.0, 0.5);
    EXPECT_TRUE(during.endsWith(" rej  0.0 s")) << during.toStdString();
    EXPECT_TRUE(liveDuring);

    form.refreshStatus();
    EXPECT_EQ(status->whereText(), where + "idle");
    EXPECT_NEAR(status->figuresText().section(" fr/s", 0, 0).toDouble(), 20.0, 0.5)
        << "kept after the stream";
    // After the stop the figures stay but are grey, the values count as stale, and module 2's box
    // is dimmed through a graphics effect.
    EXPECT_TRUE(status->figuresGrey());
    EXPECT_TRUE(form.valuesStale());
    EXPECT_NE(form.indicatorPanel().ModuleBox(2)->graphicsEffect(), nullptr);

    // The next stream: old values stay dimmed until its first frame is in.
    bool staleBeforeFrame = false, staleAfterFrame = true;
    // The times are relative to the second stream's start. The test expects its first frame to
    // arrive between 200 and 400 ms.
    rig.pump.after(200, [&] {
        form.refreshStatus();
        staleBeforeFrame = form.valuesStale();
    });
    rig.pump.after(400, [&] {
        form.refreshStatus();
        staleAfterFrame = form.valuesStale();
    });
    rig.pump.after(600, [&] { form.action(QStringLiteral("Start"))->trigger(); });
    form.action(QStringLiteral("Start"))->trigger();
    EXPECT_TRUE(staleBeforeFrame);
    EXPECT_FALSE(staleAfterFrame);
    // The dimming effect is removed once a fresh frame is in.
    EXPECT_EQ(form.indicatorPanel().ModuleBox(2)->graphicsEffect(), nullptr);

    // The link's own lines were recorded beside the sensors, a point a second.
    const OscRecording& rec = form.oscillo().window(2)->recording();
    // Both link-quality series are found by their titles in module 2's recording.
    const OscSeries* fps = LinkQualitySeries::find(rec, LinkQualitySeries::FramesTitle);
    const OscSeries* rejects = LinkQualitySeries::find(rec, LinkQualitySeries::RejectedTitle);
    ASSERT_NE(fps, nullptr);
    ASSERT_NE(rejects, nullptr);
    EXPECT_EQ(fps->points().size(), rejects->points().size());
    // A point a second over the two streams (about 5 s and 0.6 s) gives between 3 and 6 points in
    // each series, with equal counts in both.
    EXPECT_GE(fps->points().size(), 3u);
    EXPECT_LE(fps->points().size(), 6u);
}

TEST_F(MainForm, MarksAreNumberedLinesAtTheMomentOfTheStream) {
    rig.storePort(QStringLiteral("5"));
    launch();
    // The shared pointer keeps this recording alive while the test reads it. After the clear, the
    // recording is read again from the window.
    const std::shared_ptr<OscRecording> recording = form.oscillo().window(2)->recordingPtr();
    OscRecording& rec = *recording;
    QAction* mark = form.action(QStringLiteral("Mark"));
    EXPECT_EQ(mark->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    // Called directly while no stream runs, MarkClick adds no mark.
    form.MarkClick(); // no stream: nothing to mark
    EXPECT_TRUE(rec.eventMarks().empty());

    std::int64_t startedAt = 0;
    bool enabledDuring = false;
    rig.pump.after(1000, [&] {
        form.refreshStatus();
        enabledDuring = mark->isEnabled();
        // The stream's start time for module 2; a mark stores its moment relative to this.
        startedAt = rig.engine().StreamStart(2);
        mark->trigger();
    });
    rig.pump.after(2500, [&] { mark->trigger(); });
    rig.pump.after(3000, [&] { form.action(QStringLiteral("Start"))->trigger(); });
    const std::int64_t t0 = rig.pump.nowMs();
    form.action(QStringLiteral("Start"))->trigger();
    EXPECT_TRUE(enabledDuring);
    form.refreshStatus();
    EXPECT_FALSE(mark->isEnabled()) << "only while a stream runs";

    ASSERT_EQ(rec.eventMarks().size(), 2u);
    // Marks are numbered from 1. Each moment is the pump time at the trigger minus the stream's
    // start, so the first is `t0 + 1000 - startedAt`.
    EXPECT_EQ(rec.eventMarks()[0], (OscRecording::EventMark{1, t0 + 1000 - startedAt}));
    EXPECT_EQ(rec.eventMarks()[1], (OscRecording::EventMark{2, t0 + 2500 - startedAt}));
    OscChart* chart = form.oscillo().window(2)->Chart1;
    // The chart is replotted first so that `drawnMarks` reflects the current recording. Only marks
    // with a number above 0 are kept as event marks.
    const auto drawnEventMarks = [chart] {
        chart->replot();
        std::vector<OscMarksLayerable::Drawn> out;
        for (const auto& d : chart->drawnMarks())
            if (d.number > 0)
                out.push_back(d);
        return out;
    };
    const auto drawn = drawnEventMarks();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].number, 2);
    // The first mark is drawn with its label.
    EXPECT_TRUE(drawn[0].labelled);
    // A clear takes the marks with the run they belong to; the numbers start again.
    form.action(QStringLiteral("ClearAlloscillogram"))->trigger();
    const OscRecording& after = form.oscillo().window(2)->recording();
    EXPECT_TRUE(after.eventMarks().empty());
    EXPECT_TRUE(drawnEventMarks().empty());
}

TEST_F(MainForm, NothingConnected) {
    // The unit answers nothing, so neither unit is detected.
    rig.unit.silent = true;
    rig.storePort(QStringLiteral("5"));
    launch();
    // Exactly two warnings from start-up, both starting with the text checked below.
    ASSERT_EQ(rig.prompts.warnings.size(), 2);
    for (const QString& w : rig.prompts.warnings)
        EXPECT_TRUE(w.startsWith(QStringLiteral("ECU did not respond for "))) << w.toStdString();
    EXPECT_EQ(rig.engine().ModuleState(2).Present, 0);
    EXPECT_EQ(rig.engine().ModuleState(3).Present, 0);
    // With no unit present, the panel keeps its minimum height of 30 and the status line leaves
    // out the module part.
    EXPECT_EQ(form.clientHeight(), 30);
    EXPECT_EQ(form.statusLine()->whereText(), QStringLiteral("COM5 ttyS4 · idle"));
    EXPECT_TRUE(form.cxLabel_NotActiveMod->isVisible());
    // The Commands and View menus are disabled while no unit is present.
    EXPECT_FALSE(form.action(QStringLiteral("Commands1"))->isEnabled());
    EXPECT_FALSE(form.action(QStringLiteral("View"))->isEnabled());

    form.action(QStringLiteral("Start"))->trigger();
    // Start with no unit detected gives a warning instead of streaming.
    EXPECT_EQ(rig.prompts.warnings.last(), QStringLiteral("ECU request is empty. Exit."));
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(MainForm, FirstLaunchAsksForThePortBeforeDetecting) {
    bool detectBefore = true;
    // `choosePort` runs where the port dialog would show. It records whether the detection window
    // exists yet, to prove that the dialog comes before detection.
    rig.choosePort = [&] {
        detectBefore = form.Detect_form() != nullptr;
        form.setPort(3);
    };
    launch();
    EXPECT_EQ(rig.events, QStringList{QStringLiteral("port dialog")});
    EXPECT_FALSE(detectBefore);
    EXPECT_EQ(rig.link.opens(), 1);
    EXPECT_EQ(rig.engine().ModuleState(2).Present, 1);
    form.close();
    // The chosen port is stored as the text "3" when the window closes.
    EXPECT_EQ(rig.storedPort(), QStringLiteral("3"));
}

TEST_F(MainForm, BrokenSettingSkipsDialogAndStartUp) {
    // A stored value that is not a bare number, unlike "5", makes loading the settings fail.
    // Start-up and the port dialog are then skipped, and the port is never opened.
    rig.storePort(QStringLiteral("COM3"));
    launch();
    EXPECT_EQ(rig.reports, QStringList{QStringLiteral("Failed to load settings.")});
    EXPECT_TRUE(rig.events.isEmpty());
    EXPECT_EQ(rig.link.opens(), 0);
    EXPECT_TRUE(form.cxLabel_NotActiveMod->isVisible());
    EXPECT_TRUE(form.isVisible());
    // Before any start-up Escape only ends the (notional) scan.
    pressEscape(&form);
    EXPECT_TRUE(rig.prompts.confirms.isEmpty());
    EXPECT_EQ(rig.engine().LinkState(), ssIdle);
    // Closing writes no report: no start-up, nothing to report.
    form.close();
    EXPECT_EQ(rig.closedSignals, 1);
    // Without a start-up, closing writes no report file.
    EXPECT_FALSE(QFile::exists(ReportFile));
}

TEST_F(MainForm, EscapeAsksExitNow) {
    rig.storePort(QStringLiteral("5"));
    launch();
    // The answers are used in order: the first Escape gets No and the second gets Yes.
    rig.prompts.answers = {false, true};
    pressEscape(&form);
    EXPECT_EQ(rig.prompts.confirms, QStringList{QStringLiteral("Exit now?")});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(rig.closedSignals, 0);
    EXPECT_TRUE(rig.link.isActive());

    pressEscape(&form);
    EXPECT_EQ(rig.closedSignals, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(rig.link.isActive());
    EXPECT_EQ(rig.storedPort(), QStringLiteral("5"));
    // Closing stores the port again and writes the report file to the current directory.
    EXPECT_TRUE(QFile::exists(ReportFile));
}

TEST_F(MainForm, ACloseAlwaysEndsTheProgram) {
    rig.storePort(QStringLiteral("5"));
    launch();
    // A folder where the settings file belongs, and one where the report goes: each
    // is left alone and named with its reason, once. The window closes all the same.
    ASSERT_TRUE(QFile::remove(rig.iniPath()));
    ASSERT_TRUE(QDir().mkdir(rig.iniPath()));
    ASSERT_TRUE(QFile::remove(ReportFile));
    ASSERT_TRUE(QDir().mkdir(ReportFile));
    EXPECT_TRUE(form.close());
    ASSERT_EQ(rig.reports.size(), 2);
    // The reports come in this order: the settings first, then the report file. Each names its
    // path and its reason once.
    EXPECT_EQ(rig.reports[0].toStdString(),
              "Failed to store settings: " + rig.iniPath().toStdString() + ": it is a folder.");
    EXPECT_EQ(rig.reports[1].toStdString(),
              "Cannot save \"" + QDir::current().absoluteFilePath(ReportFile).toStdString() +
                  "\": it is a folder.");
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(rig.link.isActive());
    EXPECT_EQ(rig.closedSignals, 1);
    // The folder in the way is left where it is.
    EXPECT_TRUE(QFileInfo(rig.iniPath()).isDir());
}

TEST_F(MainForm, ClosingWhileStreamingStopsTheStreamThenCloses) {
    rig.storePort(QStringLiteral("5"));
    launch();
    const int stopsBefore = rig.unit.stops();
    bool closeReturned = true;
    // The close is asked for 500 ms into the stream, from inside its loop. It returns false
    // because it waits for the stream to end.
    rig.pump.after(500, [&] {
        EXPECT_EQ(rig.engine().LinkState(), ssStreaming);
        closeReturned = form.close();
    });
    form.action(QStringLiteral("Start"))->trigger();
    // The close waited for the stream: the unit was told to stop first, and the
    // closing steps ran once the stream had returned.
    EXPECT_FALSE(closeReturned);
    // More than three frames arrived before the close, and the unit was told to stop exactly once.
    EXPECT_GT(rig.unit.framesSent(), 3);
    EXPECT_EQ(rig.unit.stops(), stopsBefore + 1);
    EXPECT_FALSE(rig.unit.streaming());
    EXPECT_EQ(rig.closedSignals, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(rig.link.isActive());
    EXPECT_EQ(rig.storedPort(), QStringLiteral("5"));
    EXPECT_TRUE(QFile::exists(ReportFile));
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(MainForm, ReconnectHidesTheWindowWhileStartUpRunsAlsoOnError) {
    rig.storePort(QStringLiteral("5"));
    launch();
    bool visibleDuring = true;
    // Runs each time the unit's intercept hook is called during Reconnect's start-up. The flag
    // stays true only if the window was visible at every call.
    rig.unit.intercept = [&](std::uint8_t) {
        visibleDuring = visibleDuring && form.isVisible();
        return false;
    };
    form.action(QStringLiteral("Reconnect1"))->trigger();
    EXPECT_FALSE(visibleDuring);
    EXPECT_TRUE(form.isVisible());

    // A port that cannot be opened: the warning, then the port's error.
    rig.link.setActive(false);
    rig.link.openable = false;
    form.action(QStringLiteral("Reconnect1"))->trigger();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(rig.prompts.warnings.first(),
              QStringLiteral("Com-port is not responding. Set correct port and make Reconnect."));
    ASSERT_FALSE(rig.reports.isEmpty());
    EXPECT_TRUE(rig.reports.first().startsWith(QStringLiteral("Cannot open port")));
}

TEST_F(MainForm, ChangingThePortRestartsTheLinkKeepingItDoesNot) {
    rig.storePort(QStringLiteral("5"));
    launch();
    // An empty `choosePort` is a dialog closed without a pick. The link is then closed and not
    // reopened, so the number of opens stays 1.
    rig.choosePort = [&] {}; // closed without a pick
    form.action(QStringLiteral("Communication"))->trigger();
    EXPECT_FALSE(rig.link.isActive());
    EXPECT_EQ(rig.link.opens(), 1);

    // Picking port 6 reopens the link (two opens in all) and detection runs again.
    rig.choosePort = [&] { form.setPort(6); };
    form.action(QStringLiteral("Communication"))->trigger();
    EXPECT_TRUE(rig.link.isActive());
    EXPECT_EQ(rig.link.opens(), 2);
    EXPECT_EQ(rig.engine().ModuleState(2).Present, 1);
}

TEST_F(MainForm, ClearingFaultCodesAsksFirst) {
    rig.storePort(QStringLiteral("5"));
    launch();
    // Looks for the line the clear writes to the report.
    const auto cleared = [&] {
        return form.report().text().contains(QStringLiteral("Clear self-diagnoctic data..."));
    };
    rig.link.clearWrites();
    // No at the question: nothing is written to the link and the report has no clear line.
    rig.prompts.answers = {false};
    form.action(QStringLiteral("ClearCUErrors"))->trigger();
    EXPECT_EQ(rig.prompts.confirms,
              QStringList{QStringLiteral(
                  "Clear the stored fault codes of the ECU? This cannot be undone.")});
    EXPECT_TRUE(rig.link.written().isEmpty());
    EXPECT_FALSE(cleared());

    rig.prompts.answers = {true};
    form.action(QStringLiteral("ClearCUErrors"))->trigger();
    // After Yes, the bytes written include 0xC1, which the faults tests expect ClearCUErrors to
    // send first.
    EXPECT_TRUE(rig.link.written().contains(char(0xC1)));
    EXPECT_TRUE(cleared());

    // The question names the unit that would lose its codes.
    form.action(QStringLiteral("AT1"))->trigger();
    form.action(QStringLiteral("ClearCUErrors"))->trigger();
    EXPECT_EQ(rig.prompts.confirms.last(),
              QStringLiteral("Clear the stored fault codes of the AT? This cannot be undone."));
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(MainForm, CommandsOnAPortLeftClosedSayHowToOpenIt) {
    rig.storePort(QStringLiteral("5"));
    launch();
    rig.choosePort = [&] {}; // the port dialog closed without a pick
    form.action(QStringLiteral("Communication"))->trigger();
    ASSERT_FALSE(rig.link.isActive());
    rig.link.clearWrites();
    // The advice names the menu path with a right arrow (U+2192) between Settings and the entry.
    const QString advice = QStringLiteral("Port not open.\n"
                                          "Choose Settings \u2192 Set com-port, then Reconnect.");
    // Each command on the closed port gives exactly this one report and nothing else. Mode
    // switching counts too, since it talks to the unit.
    for (const char* name : {"Start", "GetCUErrors", "ClearCUErrors", "ECU1", "AT1"}) {
        SCOPED_TRACE(name);
        rig.reports.clear();
        form.action(QLatin1String(name))->trigger();
        EXPECT_EQ(rig.reports, QStringList{advice});
    }
    // No clear question is asked, nothing is written, and the link stays idle.
    EXPECT_TRUE(rig.prompts.confirms.isEmpty()); // nothing to clear on a closed port
    EXPECT_TRUE(rig.link.written().isEmpty());
    EXPECT_EQ(rig.engine().LinkState(), ssIdle);

    // The advice works: Reconnect opens the port again and the commands run.
    form.action(QStringLiteral("Reconnect1"))->trigger();
    rig.reports.clear();
    form.action(QStringLiteral("GetCUErrors"))->trigger();
    EXPECT_TRUE(rig.reports.isEmpty());
}

TEST_F(MainForm, StandardKeysAreShownOnTheirEntries) {
    // The expected shortcut of each entry, compared with the action's own shortcut.
    const struct {
        const char* name;
        QKeySequence keys;
    } keys[] = {
        {"Exit1", QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {"Start", QKeySequence(Qt::Key_F5)},
        {"SaveOscillogramm1", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"LoadOscillogram1", QKeySequence(Qt::CTRL | Qt::Key_O)},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(form.action(QLatin1String(k.name))->shortcut(), k.keys);
    }
    // Ctrl+Q takes the way Escape takes: "Exit now?", and No keeps the program.
    rig.storePort(QStringLiteral("5"));
    launch();
    // The first Exit gets No and keeps the program running; the second gets Yes and closes it.
    rig.prompts.answers = {false, true};
    form.action(QStringLiteral("Exit1"))->trigger();
    EXPECT_EQ(rig.prompts.confirms, QStringList{QStringLiteral("Exit now?")});
    EXPECT_EQ(rig.closedSignals, 0);
    form.action(QStringLiteral("Exit1"))->trigger();
    EXPECT_EQ(rig.closedSignals, 1);
}

TEST_F(MainForm, FileKeysInAnOscillogramWindowActOnThatWindow) {
    rig.storePort(QStringLiteral("5"));
    launch();
    TFormOscillo* w = form.oscillo().window(2);
    ASSERT_NE(w, nullptr);
    // Emits `activated` on every shortcut of the window whose key matches, and returns how many
    // fired. This works without keyboard focus.
    const auto press = [w](const QKeySequence& keys) {
        int fired = 0;
        for (QShortcut* s : w->findChildren<QShortcut*>())
            if (s->key() == keys) {
                emit s->activated();
                ++fired;
            }
        return fired;
    };
    int saves = 0;
    int loads = 0;
    QObject::connect(w->SaveBtn, &QPushButton::clicked, [&] { ++saves; });
    QObject::connect(w->LoadBtn, &QPushButton::clicked, [&] { ++loads; });
    // Whether each button starts enabled decides if the first press must count, since a disabled
    // button stays quiet.
    const bool saveOn = w->SaveBtn->isEnabled();
    const bool loadOn = w->LoadBtn->isEnabled();
    ASSERT_EQ(press(QKeySequence(Qt::CTRL | Qt::Key_S)), 1);
    ASSERT_EQ(press(QKeySequence(Qt::CTRL | Qt::Key_O)), 1);
    EXPECT_EQ(saves, saveOn ? 1 : 0); // a disabled button stays quiet
    EXPECT_EQ(loads, loadOn ? 1 : 0);
    w->SaveBtn->setEnabled(true);
    w->LoadBtn->setEnabled(true);
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    press(QKeySequence(Qt::CTRL | Qt::Key_O));
    // With both buttons enabled, the second press always counts, so each count is one more than
    // after the first press.
    EXPECT_EQ(saves, saveOn ? 2 : 1);
    EXPECT_EQ(loads, loadOn ? 2 : 1);

    // F5, Ctrl+M and Ctrl+Q do there what they do in the main window (while enabled).
    const auto shortcuts = w->findChildren<QShortcut*>();
    // The window holds exactly one F5 shortcut.
    EXPECT_EQ(std::count_if(shortcuts.begin(), shortcuts.end(),
                            [](QShortcut* s) { return s->key() == QKeySequence(Qt::Key_F5); }),
              1);
    for (const char* name : {"Mark", "Exit1"}) {
        SCOPED_TRACE(name);
        QAction* action = form.action(QLatin1String(name));
        int triggered = 0;
        const auto c = QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
        action->setEnabled(true);
        // Answers No in case the shortcut reaches the Exit entry's "Exit now?" question, so the
        // program stays open.
        rig.prompts.answers = {false}; // "Exit now?" No
        ASSERT_EQ(press(action->shortcut()), 1);
        EXPECT_EQ(triggered, 1);
        // Once the action is disabled, its shortcut in the oscillogram window does nothing.
        action->setEnabled(false);
        press(action->shortcut());
        EXPECT_EQ(triggered, 1) << "a disabled entry stays quiet";
        action->setEnabled(true);
        // Disconnecting keeps this iteration's counter from seeing the next action's triggers.
        QObject::disconnect(c);
    }
}

TEST_F(MainForm, ReportWindowComesBackFromTheViewMenu) {
    rig.storePort(QStringLiteral("5"));
    launch();
    TCU_Error* report = form.CU_Error();
    ASSERT_NE(report, nullptr);
    // Escape hides the report window. The View entry then shows the same instance again rather
    // than a new one.
    pressEscape(report);
    EXPECT_FALSE(report->isVisible());
    form.action(QStringLiteral("Show_report"))->trigger();
    EXPECT_EQ(form.CU_Error(), report);
    EXPECT_TRUE(report->isVisible());
}

TEST_F(MainForm, AboutShowsTheSameBoxEachTime) {
    TAboutForm* about = form.AboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isVisible());
    form.action(QStringLiteral("About"))->trigger();
    EXPECT_TRUE(about->isVisible());
    // Escape hides the box, and the next About shows the same object.
    pressEscape(about);
    EXPECT_FALSE(about->isVisible());
    form.action(QStringLiteral("About"))->trigger();
    EXPECT_EQ(form.AboutBox(), about);
    EXPECT_TRUE(about->isVisible());
}

// ---- the register scan from the menu

// Entries that talk to the unit: disabled while a scan runs.
const char* const TalkingEntries[] = {"Start",         "Mode1",      "Commands1",
                                      "Communication", "Reconnect1", "Scan_unknown_sensors"};

// Launches with a stored port, then adds to the unit a module at 0x01 that supports registers 0x02
// and 0x03, for the scan to find.
class MainFormScan : public MainForm {
protected:
    void SetUp() override {
        rig.storePort(QStringLiteral("5"));
        launch();
        // An extra module at 0x01 that answers two registers; after a wake-up only
        // a selection code is answered.
        rig.unit.wakeDeselects = true;
        // The unit is set to send a frame every 1000 ms.
        rig.unit.framePeriodMs = 1000;
        rig.unit.extraCodes[0x01] = ByteString("\x33");
        FakeUnit::ModuleConfig extra;
        extra.supportAll = false;
        extra.supported = {0x02, 0x03};
        rig.unit.modules[FakeUnit::ExtraModule(0x01)] = extra;
        // Yes to the scan's opening question.
        rig.prompts.answers = {true};
        // Clearing the writes lets `codesTried` count only the scan's bytes.
        rig.link.clearWrites();
    }
    // Runs `during` once both registers are in the log (the scan is then in its
    // register loop).
    void onBothRegisters(const std::function<void()>& during) {
        // The form is the connection's context object. The handler fires once, guarded by
        // `m_fired`, when the log holds exactly two "Rx parametr: " lines. `during` then runs
        // inside the `linesAdded` signal, that is, within the scan's loop.
        QObject::connect(&form.debugLog(), &ColouredLines::linesAdded, &form, [this, during] {
            if (!m_fired && form.debugLog().text().count(QStringLiteral("Rx parametr: ")) == 2) {
                m_fired = true;
                during();
            }
        });
    }
    // Example: with one code tried, the log of writes holds two wake-up pairs, one for the code
    // and one for the reselection, so 2 − 1 gives 1.
    int codesTried() const {
        // Each code follows two wake-up bytes; the last of them is the reselection.
        return int(rig.link.written().count(QByteArray("\xFF\xFF"))) - 1;
    }

private:
    // Set on the first call of the handler so that `during` runs only once.
    bool m_fired = false;
};

TEST_F(MainFormScan, EscapeEndsTheScanWhichRestoresEverything) {
    const int stopsBefore = rig.unit.stops();
    QStringList enabledDuring;
    QString caption, barText;
    bool detectShown = false;
    onBothRegisters([&] {
        for (const char* name : TalkingEntries)
            if (form.action(QLatin1String(name))->isEnabled())
                enabledDuring << QLatin1String(name);
        detectShown = form.Detect_form()->isVisible();
        caption = form.Detect_form()->cxLabel1->text();
        barText = form.Detect_form()->DetectingBar->text();
        // Escape while the scan is in its register loop ends the scan without asking anything.
        pressEscape(&form);
    });
    form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();

    ASSERT_EQ(rig.prompts.confirms.size(), 1);
    EXPECT_TRUE(rig.prompts.confirms[0].startsWith(QStringLiteral("The scan tries every module")));
    EXPECT_TRUE(enabledDuring.isEmpty()) << enabledDuring.join(' ').toStdString();
    EXPECT_TRUE(detectShown);
    EXPECT_EQ(caption, QStringLiteral("Scanning"));
    EXPECT_TRUE(barText.contains(QStringLiteral(" elapsed, about "))) << barText.toStdString();
    // Escape asked nothing; the scan ended after the second register.
    EXPECT_EQ(rig.prompts.confirms.size(), 1);
    // Only code 0x01 was tried before the scan stopped, and the unit was told to stop.
    EXPECT_EQ(codesTried(), 1);
    EXPECT_GT(rig.unit.stops(), stopsBefore);
    EXPECT_TRUE(QFile::exists(QStringLiteral("Scan_Result.rtf")));
    EXPECT_EQ(rig.engine().LinkState(), ssIdle);
    // The scan ends by selecting module 2 again and putting back the detection window's caption
    // and its bar's percent text.
    EXPECT_EQ(rig.unit.selectedModule(), 2);
    EXPECT_FALSE(form.Detect_form()->isVisible());
    EXPECT_EQ(form.Detect_form()->DetectingBar->text().right(1), QStringLiteral("%"));
    EXPECT_EQ(form.Detect_form()->cxLabel1->text(), QStringLiteral("Detecting..."));
    for (const char* name : TalkingEntries)
        EXPECT_TRUE(form.action(QLatin1String(name))->isEnabled()) << name;
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

TEST_F(MainFormScan, TheDetectionWindowAbortsByEscapeOrClosing) {
    // Runs once with Escape and once with a close. Each pass clears the writes and sets the answer
    // again, because the rig carries state over from the previous pass.
    for (const bool closeIt : {false, true}) {
        SCOPED_TRACE(closeIt ? "close" : "Escape");
        rig.link.clearWrites();
        rig.prompts.answers = {true};
        // Three seconds into the scan, the detection window is closed or sent Escape; either way
        // the scan ends after one code.
        rig.pump.after(3000, [&] {
            if (closeIt)
                form.Detect_form()->close();
            else
                pressEscape(form.Detect_form());
        });
        form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();
        EXPECT_EQ(codesTried(), 1);
        EXPECT_FALSE(form.Detect_form()->isVisible());
        EXPECT_EQ(rig.engine().LinkState(), ssIdle);
        EXPECT_EQ(rig.unit.selectedModule(), 2);
    }
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

TEST_F(MainFormScan, StartedDuringAStreamItRunsOnceTheStreamHasEnded) {
    bool nested = true;
    bool askedInside = true;
    // Asked for 500 ms into a stream. The scan is put off until the stream ends, so it neither
    // runs nor asks its question inside this callback.
    rig.pump.after(500, [&] {
        form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();
        nested = rig.engine().scanRunning();
        askedInside = !rig.prompts.confirms.isEmpty();
    });
    // Once the scan has read both registers, Escape ends it.
    onBothRegisters([&] { pressEscape(&form); });
    form.action(QStringLiteral("Start"))->trigger();

    EXPECT_FALSE(nested) << "the scan did not run inside the stream's wait";
    EXPECT_FALSE(askedInside) << "nor was its question";
    EXPECT_EQ(rig.prompts.confirms.size(), 1);
    // The stream's stop (0x30 answered), then the scan's first code.
    const QByteArray written = rig.link.written();
    // The wake-up bytes followed by code 0x01 mark the scan's first code. Something must come
    // before it, so the byte just before can be compared with 0x30.
    const qsizetype firstCode = written.indexOf(QByteArray("\xFF\xFF\x01", 3));
    ASSERT_GT(firstCode, 0);
    EXPECT_EQ(written.left(firstCode).right(1), QByteArray("\x30"));
    EXPECT_EQ(codesTried(), 1);
    EXPECT_EQ(form.menuState().startCaption(), QStringLiteral("&Start"));
    EXPECT_TRUE(QFile::exists(QStringLiteral("Scan_Result.rtf")));
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
}

TEST_F(MainFormScan, ClosingTheMainWindowEndsTheScanThenCloses) {
    // The close is asked for from inside the scan. The scan ends after its one code, and the close
    // completes when events are processed.
    onBothRegisters([&] { form.close(); });
    form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();
    EXPECT_EQ(codesTried(), 1);
    QCoreApplication::processEvents(); // the close asked for again
    EXPECT_EQ(rig.closedSignals, 1);
    EXPECT_TRUE(QFile::exists(QStringLiteral("Scan_Result.rtf")));
}

TEST_F(MainFormScan, AResultThatCannotBeWrittenIsReportedByName) {
    // The scan result cannot be written over the folder. One report names the file, and the scan
    // still restores module 2 and the menu.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("Scan_Result.rtf"))); // a directory in the way
    // Escape two seconds into the scan ends it.
    rig.pump.after(2000, [&] { pressEscape(&form); });
    form.action(QStringLiteral("Scan_unknown_sensors"))->trigger();
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_TRUE(rig.reports[0].contains(QStringLiteral("Scan_Result.rtf")))
        << rig.reports[0].toStdString();
    EXPECT_FALSE(form.Detect_form()->isVisible());
    EXPECT_EQ(rig.unit.selectedModule(), 2);
    EXPECT_TRUE(form.action(QStringLiteral("Start"))->isEnabled());
}

} // namespace
