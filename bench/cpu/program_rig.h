#pragma once

#include "link/seams.h"
#include "shell/main_window.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

// The whole program as the benches run it: the real main window, offscreen, in this
// process, against the simulator (zedovudera-sim, paced at the line's rate) in a process
// of its own, so that this process's CPU time is the program's alone. The configuration
// directory and the current directory are a temporary directory.
class ProgramRig {
public:
    static constexpr int Com = 117;

    ProgramRig();
    ~ProgramRig();
    ProgramRig(const ProgramRig&) = delete;
    ProgramRig& operator=(const ProgramRig&) = delete;

    // Starts the simulator and the main window's start-up; false (with a line on stderr)
    // when the engine unit was not found.
    bool start();
    TForm1& form() { return *m_form; }

    // Streams the current unit until stopStream(); returns when the stream has ended.
    void stream();
    // Asks the stream to stop right after a frame was converted, so that no frame is
    // on its way when the unit is told to stop.
    void stopStreamBetweenFrames();

    // Stops the simulator; the complete frames of its last stream, from its transcript.
    std::optional<std::uint64_t> stopSimulator();

    int warnings() const { return m_prompts.count; }

private:
    // Warnings go to stderr instead of a dialog nobody would close.
    class PrintedPrompts : public Prompts {
    public:
        void warning(const QString& text) override;
        bool confirm(const QString& text) override;
        int count = 0;
    };

    QTemporaryDir m_dir;
    QProcess m_sim;
    PrintedPrompts m_prompts;
    std::unique_ptr<TForm1> m_form;
};

// The process's CPU time (user and system) over a stretch of wall-clock time.
class CpuWindow {
public:
    CpuWindow() { restart(); }
    void restart();
    double wallSeconds() const;
    double userSeconds() const;
    double systemSeconds() const;
    // User plus system time over wall time, in percent of one core.
    double sharePercent() const;

private:
    std::chrono::steady_clock::time_point m_wall;
    double m_user = 0.0;
    double m_system = 0.0;
};

// The process's resident memory now, in KiB.
std::int64_t ResidentKiB();

// Points in the engine unit's recording.
std::size_t RecordedPoints(TForm1& form);

// Sets QT_QPA_PLATFORM to offscreen, on a 1920 x 1080 screen, unless a platform was
// chosen.
void UseOffscreenUnlessChosen();
