/*
 * Fakes for the link engine's optional hooks: view, indicators, oscilloscope, fault reader and
 * converters. Each one holds a Journal by reference and appends a short text for the calls worth
 * ordering. A single journal shared by several recorders therefore shows how their calls
 * interleave. Public fields keep the values a test asserts on. The journal must outlive every
 * recorder built on it. RecordingFaults and RecordingConverters also run an optional test callback
 * from inside the call.
 */
#pragma once

#include "link/seams.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// Fakes of the engine's optional hooks. Each records its calls as short texts in a
// shared journal (so a test can check the order across hooks) and keeps the
// figures a test asserts on.
using Journal = QStringList;

// Window, detect-dialog and visibility changes go to the journal. Detect positions, detect times
// and buffer status go only into their vectors and are never journaled.
class RecordingView : public LinkView {
public:
    explicit RecordingView(Journal& journal) : m_j(journal) {}
    void createModuleWindows(int module) override { note("windows " + QString::number(module)); }
    void createCommonWindows() override { note("common windows"); }
    void showDetect() override {
        detectVisible = true;
        note("detect show");
    }
    void closeDetect() override {
        detectVisible = false;
        note("detect close");
    }
    void setDetectCaption(DetectCaption caption) override {
        // Any caption other than Scanning is journaled as "detect caption Detecting...".
        note(caption == DetectCaption::Scanning ? "detect caption Scanning"
                                                : "detect caption Detecting...");
    }
    void setDetectModule(const QString& text) override {
        detectModule = text;
        note("detect module " + text);
    }
    void setDetectRange(int min, int max) override {
        rangeMin = min;
        rangeMax = max;
        note(QStringLiteral("detect range %1..%2").arg(min).arg(max));
    }
    void setDetectPosition(int value) override { positions.push_back(value); }
    void setDetectTimes(std::int64_t elapsedMs, std::int64_t leftMs) override {
        times.push_back({elapsedMs, leftMs});
    }
    void setModuleBoxVisible(int module, bool visible) override {
        boxVisible[module] = visible;
        // For example, setModuleBoxVisible(1, false) stores boxVisible[1] = false and journals
        // "box 1 hidden".
        note(QStringLiteral("box %1 %2").arg(module).arg(visible ? "shown" : "hidden"));
    }
    void setNotActiveVisible(bool visible) override {
        notActiveVisible = visible;
        note(visible ? "not active shown" : "not active hidden");
    }
    void setMainWindowVisible(bool visible) override {
        note(visible ? "main shown" : "main hidden");
    }
    void closeActiveTests() override { note("active tests closed"); }
    void setBufferStatus(int bytes) override { bufferStatus.push_back(bytes); }

    bool detectVisible = false;
    QString detectModule;
    int rangeMin = 0, rangeMax = 0;
    std::vector<int> positions;
    std::vector<std::pair<std::int64_t, std::int64_t>> times; // elapsed, left
    std::map<int, bool> boxVisible;
    // Starts true, so a test reads true until setNotActiveVisible(false) has been called.
    bool notActiveVisible = true;
    std::vector<int> bufferStatus;

private:
    void note(const QString& s) { m_j << s; }
    Journal& m_j;
};

class RecordingIndicators : public IndicatorHooks {
public:
    explicit RecordingIndicators(Journal& journal) : m_j(journal) {}
    void Show_Indicators() override {
        ++shows;
        m_j << "Show_Indicators";
    }
    // Only counted, never journaled.
    void Set_SizePos() override { ++sizePos; }
    void clearSensorList(int module) override {
        sensors[module].clear();
        m_j << "sensors cleared " + QString::number(module);
    }
    int addSensor(int module, const QString& name) override {
        sensors[module] << name;
        // Returns the new sensor's index within its module's list: the first sensor after
        // clearSensorList gets 0, the next 1.
        return int(sensors[module].size()) - 1;
    }

    std::map<int, QStringList> sensors;
    int shows = 0;
    int sizePos = 0;

private:
    Journal& m_j;
};

class RecordingOscillo : public OscilloHooks {
public:
    explicit RecordingOscillo(Journal& journal) : m_j(journal) {}
    void scrollTime(int module, std::int64_t deltaMs) override {
        scrolls.push_back({module, deltaMs});
    }
    // operator[] starts a missing module at 0, so the first repaint of a module leaves 1.
    void repaint(int module) override { repaints[module]++; }
    void setEndOsc(int module, std::uint32_t rgb, std::int64_t x) override {
        m_j << QStringLiteral("end mark %1 #%2 at %3")
                   .arg(module)
                   .arg(rgb, 6, 16, QChar('0'))
                   .arg(x);
    }
    void autosave(int module, const QString& label) override {
        m_j << QStringLiteral("autosave %1 %2").arg(module).arg(label);
    }

    std::vector<std::pair<int, std::int64_t>> scrolls;
    std::map<int, int> repaints;

private:
    Journal& m_j;
};

class RecordingFaults : public FaultReader {
public:
    explicit RecordingFaults(Journal& journal) : m_j(journal) {}
    void CUGetError(FaultMode faultMode) override {
        const int mode = int(faultMode);
        m_j << "CUGetError " + QString::number(mode);
        // The mode is journaled and stored before action runs, so anything action journals comes
        // after the CUGetError entry.
        modes.push_back(mode);
        if (action)
            action(mode);
    }
    std::vector<int> modes;
    std::function<void(int)> action; // e.g. what the real reading does to LinkState

private:
    Journal& m_j;
};

// Records every converter call with the row's Raw byte and the engine's OscTime at
// that moment; a group's call moves the row onto its last bit, as the real
// converters do.
class RecordingConverters : public Converters {
public:
    // One converter call: the row it got, that row's Raw byte, the show and record flags, and
    // OscTime at the time of the call.
    struct Call {
        int row;
        std::uint8_t raw;
        bool show;
        bool record;
        std::int64_t oscTime;
    };
    // oscTime reads the engine's OscTime (the converters' X value).
    explicit RecordingConverters(std::function<std::int64_t()> oscTime = {})
        : m_oscTime(std::move(oscTime)) {}
    void convert(int& row, bool show, bool record) override;

    std::vector<Call> calls;
    std::function<void(int row)> onCall; // runs inside the call (nested user actions)

    std::vector<Call> callsFor(int row) const;

private:
    std::function<std::int64_t()> m_oscTime;
};
