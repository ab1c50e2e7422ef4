#pragma once

#include "shell/main_window.h"
#include "support/fake_prompts.h"
#include "support/gtest_qt.h"
#include "support/wait_until.h"
#include "unitsim/unit_simulator.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Scripted prompts that can also ask for real: with realQuestions on, a confirmation is
// recorded and then asked with the program's own message box, which stays on screen until
// someone answers it.
class E2ePrompts : public FakePrompts {
public:
    bool confirm(const QString& text) override;
    bool realQuestions = false;
};

// One arrival of bytes at the simulator, as its transcript keeps it.
struct SimArrival {
    double seconds = 0.0; // since the simulator started
    QByteArray bytes;
};

// The real main window (real serial component, the session on its own link thread)
// against the unit simulator on a pseudo-terminal, in a temporary configuration directory
// that is also the current directory. Prompts are scripted; error reports captured; how
// each "&Start" stream ended is recorded.
class E2eRig {
public:
    static constexpr int Com = 117;

    // Fast: no line pacing (protocol tests). LineRate: 9600 baud, as a real cable.
    enum class Pace { Fast, LineRate };

    E2eRig();
    ~E2eRig();

    // Starts the simulator (linked as COM117) with a transcript.
    bool startSimulator(unitsim::SimConfig config = unitsim::SimConfig::defaults(),
                        Pace pace = Pace::Fast);
    void storePort(int port);
    QString storedPort() const;
    TForm1& form();
    Session& session() { return form().session(); }
    // FormCreate, the window shown, and start-up run to its end (bounded); false when it
    // did not end.
    bool startUp();
    // Waits (bounded) until the "&Start" streams ended so far number `count`.
    bool waitForStreamEnds(std::size_t count, int timeoutMs = 20000);

    // Every byte the simulator received, in order.
    QByteArray received() const;
    // ... with the time each arrival came.
    std::vector<SimArrival> arrivals() const;
    // The complete frames of each stream the simulator ended, in order.
    std::vector<std::uint64_t> streamFrames() const;
    QString transcriptPath() const { return dir.path() + QStringLiteral("/transcript.txt"); }

    QTemporaryDir dir;
    std::unique_ptr<unitsim::UnitSimulator> sim;
    E2ePrompts prompts;
    QStringList reports;
    int closedSignals = 0;
    std::vector<StreamEnd> streamEnds;
    int startUps = 0;
    // Where the window keeps its crash journals; empty: the process's state directory.
    QString journalDir;

private:
    QByteArray m_savedConfigHome;
    QString m_savedDir;
    std::unique_ptr<TForm1> m_form;
};
