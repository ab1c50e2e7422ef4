// The main window under faults and in use: a port that does not open, commands
// clicked while the unit streams, closing whatever happens.
#include "link/serial_link_port.h"
#include "shell/main_window.h"
#include "shell_rig.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "values/sensor_dialog.h"

#include <gtest/gtest.h>

namespace {

ByteString hex(const char* h) {
    return ByteString::fromHex(h);
}

class MainWindowFaults : public ::testing::Test {
protected:
    ShellRig rig;
    TForm1& form = rig.form();

    void launch() {
        form.FormCreate();
        form.show();
        QCoreApplication::processEvents();
    }
};

TEST(MainWindowPort, OpensOnPortOneWithoutFlowControl) {
    // The window's own port, as the program builds it.
    SerialLinkPort port;
    EXPECT_EQ(port.DurIveRada.FlowCtrl().FFlags(), 0x0001u); // DTR and RTS held off
    EXPECT_EQ(port.Port(), 1);
    TForm1 form;
    EXPECT_EQ(form.Port(), 1);
}

TEST_F(MainWindowFaults, APortThatDoesNotOpenKeepsTheNotActiveLabelInSight) {
    rig.link.openable = false;
    rig.storePort(QStringLiteral("5"));
    launch();
    EXPECT_EQ(rig.reports.size(), 1);
    EXPECT_GE(form.height(), form.menuBar()->sizeHint().height() + 30);
    EXPECT_TRUE(form.cxLabel_NotActiveMod->isVisible());

    // Again after "&Reconnect", with the window on screen.
    form.action(QStringLiteral("Reconnect1"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.reports.size(), 2);
    EXPECT_TRUE(form.isVisible());
    EXPECT_GE(form.height(), form.menuBar()->sizeHint().height() + 30);
    EXPECT_TRUE(form.cxLabel_NotActiveMod->isVisible());
}

// A command clicked during a stream never runs inside it: the stream stops (the
// unit gets 0x30) and the command talks to the unit after the loop returned.
struct DuringStream {
    const char* action;
    const char* firstBytes; // what the command sends first
};
void PrintTo(const DuringStream& c, std::ostream* os) {
    *os << c.action;
}

class CommandDuringStream : public MainWindowFaults,
                            public ::testing::WithParamInterface<DuringStream> {};

TEST_P(CommandDuringStream, StopsTheStreamThenRuns) {
    const DuringStream& c = GetParam();
    rig.unit.faultData[0xD1] = hex("5500");
    rig.unit.faultData[0xC1] = hex("5500");
    rig.storePort(QStringLiteral("5"));
    launch();
    rig.link.clearWrites();
    rig.prompts.answers = {true}; // "Clear the stored fault codes ...?"
    const qsizetype reportBefore = form.report().count();
    rig.pump.after(500, [&] {
        ASSERT_EQ(rig.engine().LinkState(), ssStreaming);
        form.action(QString::fromLatin1(c.action))->trigger();
    });
    form.action(QStringLiteral("Start"))->trigger();

    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    EXPECT_TRUE(rig.reports.isEmpty()) << rig.reports.join('\n').toStdString();
    EXPECT_EQ(rig.engine().LinkState(), ssIdle);
    EXPECT_FALSE(rig.unit.streaming());
    EXPECT_EQ(rig.engine().deferredCommands(), 0);
    // Request, 0xF0, the stream's frames, then 0x30 and only then the command.
    const ByteString written = rig.link.written();
    const qsizetype endReq = written.indexOf(char(0xF0));
    ASSERT_GE(endReq, 0);
    const ByteString after = written.mid(endReq + 1);
    EXPECT_TRUE(after.startsWith(hex("30") + hex(c.firstBytes))) << after.toHex(' ').toStdString();
    // Whatever the report got are the command's own lines, never stream frames
    // decoded as fault codes.
    for (qsizetype i = reportBefore; i < form.report().count(); ++i) {
        const QString line = form.report().line(i).text;
        if (line.contains(QStringLiteral("engine starts"))) {
            EXPECT_TRUE(line.startsWith(QStringLiteral(" 5- 5: Normal operation")))
                << line.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CommandDuringStream,
                         ::testing::Values(DuringStream{"GetCUErrors", "D1"},
                                           DuringStream{"ClearCUErrors", "C1"},
                                           DuringStream{"AT1", "FFFFEA"},
                                           DuringStream{"Reconnect1", "FFFFEF"}),
                         [](const auto& info) { return std::string(info.param.action); });

TEST_F(MainWindowFaults, SensorDialogDuringAStreamOpensOnceTheStreamHasEnded) {
    rig.storePort(QStringLiteral("5"));
    launch();
    const int stops = rig.unit.stops();
    TLinkState stateUnderDialog = ssStreaming;
    bool unitStreamingUnderDialog = true;
    rig.pump.after(500, [&] {
        // The dialog is modal: it is answered from the event loop it runs.
        QTimer::singleShot(0, [&] {
            stateUnderDialog = rig.engine().LinkState();
            unitStreamingUnderDialog = rig.unit.streaming();
            auto* dialog = qobject_cast<TSelectSensorDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->OKBtn->click();
        });
        form.action(QStringLiteral("Select_sensors"))->trigger();
    });
    form.action(QStringLiteral("Start"))->trigger();
    EXPECT_EQ(stateUnderDialog, ssIdle);
    EXPECT_FALSE(unitStreamingUnderDialog);
    EXPECT_EQ(rig.unit.stops(), stops + 1);
    EXPECT_TRUE(rig.prompts.warnings.isEmpty()) << rig.prompts.warnings.join('\n').toStdString();
    // Not resumed.
    const int frames = rig.unit.framesSent();
    rig.pump.runUntil(rig.pump.nowMs() + 1000);
    EXPECT_EQ(rig.unit.framesSent(), frames);
    EXPECT_EQ(form.action(QStringLiteral("Start"))->text(), QStringLiteral("&Start"));
}

TEST_F(MainWindowFaults, EscapeKeepsAskingAfterEveryDialog) {
    rig.storePort(QStringLiteral("5"));
    launch();
    rig.prompts.answers = {false, false, false};
    // Escape as the keyboard gives it: to whatever has the focus in the window.
    const auto escape = [&] {
        QApplication::setActiveWindow(&form);
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    escape();
    EXPECT_EQ(rig.prompts.confirms.size(), 1);

    // The dialog closed by its OK and Cancel buttons, and by Escape.
    for (const char* button : {"OKBtn", "CancelBtn", ""}) {
        QTimer::singleShot(0, [&, button] {
            auto* dialog = qobject_cast<TSelectSensorDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QApplication::setActiveWindow(dialog);
            dialog->Select_List->setFocus();
            if (*button)
                dialog->findChild<QPushButton*>(QLatin1String(button))->click();
            else
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        // Chosen from its menu by mouse, as a user does.
        QMenuBar* bar = form.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->actionGeometry(form.action(QStringLiteral("View"))).center());
        QMenu* view = form.action(QStringLiteral("View"))->menu();
        ASSERT_TRUE(view->isVisible());
        QTest::mouseClick(
            view, Qt::LeftButton, Qt::NoModifier,
            view->actionGeometry(form.action(QStringLiteral("Select_sensors"))).center());
        QCoreApplication::processEvents();
        const qsizetype before = rig.prompts.confirms.size();
        escape();
        EXPECT_EQ(rig.prompts.confirms.size(), before + 1) << button;
    }
    EXPECT_TRUE(form.isVisible());
}

} // namespace
