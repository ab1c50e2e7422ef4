#pragma once

#include "protocol/bytes.h"
#include "protocol/faults.h"
#include "serial/adapter_identity.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>

// The link engine reaches the world only through these small interfaces, so that
// it runs in tests with fakes and a virtual clock. Every method with a body is an
// optional hook: the default does nothing.

// The only way the engine waits or reads the time.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Handles the pending events once (received bytes are delivered here).
    virtual void processPending() = 0;
    // Waits up to ms milliseconds while handling events; returns early once
    // wake() has been called since the pause began (bytes arrived).
    virtual void pause(int ms) = 0;
    // Ends the running pause (or the next one, if none runs) early.
    virtual void wake() = 0;
    // Monotonic milliseconds; differences are durations, across midnight too.
    virtual std::int64_t nowMs() = 0;
    // Wall-clock time for log lines and report stamps.
    virtual QDateTime wallClock() = 0;
};

// What the engine and the main window need of the serial port component: the
// line, the COM number the next open uses, and where its notifications go.
class LinkPort {
public:
    virtual ~LinkPort() = default;
    virtual bool isActive() const = 0;
    // Opens or closes the device; opening may throw the component's error.
    virtual void setActive(bool on) = 0;
    // Sends at once; throws "Port not open" when inactive.
    virtual void writeBytes(const ByteString& bytes) = 0;
    // Every byte announced by the current data notification.
    virtual ByteString readString() = 0;
    // Monotonic ms (same clock as EventPump::nowMs) at which the bytes of the
    // current notification arrived at the device.
    virtual std::int64_t arrivalMs() const = 0;
    // The COM number the next open uses (the stored "Port" setting).
    virtual int Port() const = 0;
    virtual void setPort(int number) = 0;
    // Routes the notifications: received bytes to dataAvailable, a lost device
    // (hang-up, I/O error) to linkLost. Empty functions end the routing. The
    // engine binds itself when it is made and unbinds when it goes.
    virtual void bind(std::function<void()> dataAvailable, std::function<void()> linkLost) = 0;
    // Hand received bytes over only once at least `bytes` of them wait (the stream loop
    // knows how many its frame still needs), so that a frame wakes the engine once,
    // not once a byte; 0 or 1: as they come. Ports that hand over chunks anyway may
    // ignore it.
    virtual void setDeliveryThreshold(int /*bytes*/) {}
    // Where the next opens go instead of the number's device (the device a pulled adapter
    // came back as); empty: the number's own. setPort() clears it.
    virtual void setDevicePath(const QString& /*path*/) {}
    // The node the last open reached, and the adapter behind it (empty for ports that are
    // no USB adapter, and for ports that do not know).
    virtual QString openedDevice() const { return {}; }
    virtual AdapterIdentity adapter() const { return {}; }
};

// Warning and confirmation dialogs. Core code never opens one itself.
class Prompts {
public:
    virtual ~Prompts() = default;
    virtual void warning(const QString& text) = 0; // OK button
    virtual bool confirm(const QString& text) = 0; // Yes / No
    // A question whose safe answer is No (it destroys something or takes long): Enter
    // alone answers No. By default the same as confirm().
    virtual bool confirmSafe(const QString& text) { return confirm(text); }
    // A warning that does not wait for the user (the program goes on watching, e.g. for
    // a pulled cable to come back). The same text shown again while the first is still
    // open is not shown twice. By default it is an ordinary warning.
    virtual void notify(const QString& text) { warning(text); }
};

// What the detection window's caption says; the window words it.
enum class DetectCaption : std::uint8_t {
    Detecting, // start-up probes the units
    Scanning,  // the register scan runs
};

// The windows the engine drives: detection window, module boxes, the "not active"
// label, the main window itself, the other windows start-up creates.
class LinkView {
public:
    virtual ~LinkView() = default;
    // Start-up creates the module's oscillogram window, sensor dialog and
    // indicator boxes (once), then the report and active tests windows.
    virtual void createModuleWindows(int /*module*/) {}
    virtual void createCommonWindows() {}
    // Detection window (TDetectForm).
    virtual void showDetect() {}
    virtual void closeDetect() {}
    virtual void setDetectCaption(DetectCaption /*caption*/) {} // cxLabel1
    virtual void setDetectModule(const QString& /*text*/) {}    // cxLabel_Module
    virtual void setDetectRange(int /*min*/, int /*max*/) {}    // DetectingBar
    virtual void setDetectPosition(int /*value*/) {}
    // The scan's time so far and its estimate of the time left; both negative: the
    // scan is over and the bar shows its usual text.
    virtual void setDetectTimes(std::int64_t /*elapsedMs*/, std::int64_t /*leftMs*/) {}
    // Main window.
    virtual void setModuleBoxVisible(int /*module*/, bool /*visible*/) {}
    virtual void setNotActiveVisible(bool /*visible*/) {}
    virtual void setMainWindowVisible(bool /*visible*/) {}
    virtual void closeActiveTests() {}
    // The port's device went away (cable pulled, adapter reset); the port is closed.
    virtual void linkLost() {}
    // Debug window's input-buffer gauge.
    virtual void setBufferStatus(int /*bytes*/) {}
};

// The converter call contract: called for each selected row of a frame; a group's
// converter leaves row on its last bit row.
class Converters {
public:
    virtual ~Converters() = default;
    virtual void convert(int& row, bool show, bool record) = 0;
};

// The indicator panel and the sensor lists (live values).
class IndicatorHooks {
public:
    virtual ~IndicatorHooks() = default;
    virtual void Show_Indicators() {}
    virtual void Set_SizePos() {}
    // The module's sensor selection list.
    virtual void clearSensorList(int /*module*/) {}
    // Appends a checked item; returns its index.
    virtual int addSensor(int /*module*/, const QString& /*name*/) { return -1; }
};

// The module oscillogram windows.
class OscilloHooks {
public:
    virtual ~OscilloHooks() = default;
    // Moves the module's time axis forward by deltaMs (min and max).
    virtual void scrollTime(int /*module*/, std::int64_t /*deltaMs*/) {}
    virtual void repaint(int /*module*/) {}
    // A frame of a stream came at x on the module's time line, the one before it at
    // previousX: called before the frame's values are recorded (a long silence between
    // them is a gap in the recording).
    virtual void frameArrives(int /*module*/, std::int64_t /*previousX*/, std::int64_t /*x*/) {}
    // Marks a moment with a vertical line (Set_EndOsc).
    virtual void setEndOsc(int /*module*/, std::uint32_t /*rgb*/, std::int64_t /*x*/) {}
    // A stream of the module began; its points start at x on the module's time line.
    virtual void streamStarted(int /*module*/, std::int64_t /*x*/) {}
    // A whole frame (or the stream's closing pass) has been converted: what it recorded
    // and showed may be published together.
    virtual void frameDone(int /*module*/) {}
    // A pass of the stream loop ended (at least every poll interval, frames or not).
    virtual void streamTick(int /*module*/) {}
    // Saves and clears after a run when "Oscillogram autosave and clear" is on.
    virtual void autosave(int /*module*/, const QString& /*label*/) {}
};

// Fault-code reading (CUGetError), which start-up calls.
class FaultReader {
public:
    virtual ~FaultReader() = default;
    virtual void CUGetError(FaultMode mode) = 0;
};
