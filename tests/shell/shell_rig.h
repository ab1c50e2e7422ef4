#pragma once

#include "oscillo/oscillogram_file_dialogs.h"
#include "shell/error_report.h"
#include "shell/main_window.h"
#include "support/fake_link_port.h"
#include "support/fake_prompts.h"
#include "support/fake_unit.h"
#include "support/gtest_qt.h"
#include "support/virtual_pump.h"
#include "support/virtual_timers.h"

#include <QDir>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// File dialogs that are cancelled, counted.
struct CancelledFileDialogs : OscFileDialogs {
    int saves = 0;
    int opens = 0;
    QString saveFile(QWidget*, const QStringList&, QString*) override {
        ++saves;
        return {};
    }
    QString openFile(QWidget*, const QString&, const QString&) override {
        ++opens;
        return {};
    }
};

// The real main window on the virtual clock with a scripted unit behind a fake
// port, settings in a temporary directory (also the current directory, where the
// report file goes) and the error reports captured.
class ShellRig {
public:
    ShellRig();
    ~ShellRig();

    // Writes Port into HKEY_LOCAL_MACHINE.ini (a text, to store broken values too).
    void storePort(const QString& value);
    // The stored port, or an empty string.
    QString storedPort() const;
    QString iniPath() const { return dir.path() + QStringLiteral("/HKEY_LOCAL_MACHINE.ini"); }

    TForm1& form();

    QTemporaryDir dir;
    QString previousDir;
    VirtualPump pump;
    VirtualTimers timers{pump};
    FakeLinkPort link{pump};
    FakeUnit unit{pump, link};
    FakePrompts prompts;
    CancelledFileDialogs fileDialogs;
    QStringList reports; // error reports as shown
    QStringList events;  // order of what the main window did
    int closedSignals = 0;
    std::function<void()> choosePort; // the port dialog's stand-in

private:
    std::unique_ptr<TForm1> m_form;
};
