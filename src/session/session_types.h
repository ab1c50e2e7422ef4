#pragma once

#include "link/link_engine.h"
#include "protocol/commands.h"
#include "values/panel_layout.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

// What the windows learn of the session, as plain values that cross from the link
// thread to the UI thread by copy.

// One look at the session: the link's state, the units, the port and the link's health.
// The link thread publishes it after every command and state change, and every tenth of
// a second while a stream runs; the status line reads it four times a second.
struct SessionStatus {
    TLinkState linkState = ssScanning;
    int currentModule = ModuleEcu;
    std::array<bool, ModuleSlots> present{};
    std::array<QString, ModuleSlots> shortName{};
    int com = 0;               // the COM number the next open uses
    QString deviceNote;        // how the port came back after a pulled cable, for people
    QString openedDevice;      // the node the last open reached (empty: none yet)
    bool portActive = false;   // the device is open
    bool portLost = false;     // the device went away (cable pulled) and is not back
    bool reconnecting = false; // ... and the session watches for it to come back
    bool detecting = false;    // start-up runs
    bool scanRunning = false;
    bool commandRunning = false; // an exchange or a stream runs (possibly waiting)
    bool activeRunning = false;  // an active test runs or waits to start
    std::int64_t nextScrollMark = 0;
    std::int64_t streamStart = 0; // of the current module's stream: a new value, a new stream

    // The link's health (see LinkQuality); rates as they were at publishedMs.
    bool qualityStreaming = false;
    bool live = false;
    std::uint64_t frames = 0;
    std::uint64_t rejected = 0;
    double framesPerSecond = 0.0;
    double bytesPerSecond = 0.0;
    std::int64_t lastFrameMs = -1; // monotonic ms of the last good frame; -1: none yet
    std::int64_t publishedMs = 0;

    bool streaming() const { return linkState == ssStreaming || linkState == ssStopping; }
    bool modulePresent() const {
        return currentModule >= 0 && currentModule < ModuleSlots && present[currentModule];
    }
};

Q_DECLARE_METATYPE(SessionStatus)
