// The main window under faults and in use: a port that does not open, commands
// clicked while the unit streams, closing whatever happens.
#include "link/serial_link_port.h"
#include "shell/main_window.h"
#include "shell_rig.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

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
    TForm1 form;
    auto* port = dynamic_cast<SerialLinkPort*>(&form.DurIveRada());
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->DurIveRada.FlowCtrl().FFlags(), 0x0001u); // DTR and RTS held off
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

} // namespace
