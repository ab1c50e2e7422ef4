#pragma once

#include "session/device_watch.h"

#include <vector>

// A pulled cable's device as a test brings it back: watch() only notes what is watched;
// comeBack() says the device is there (and usable unless told otherwise).
class FakeDeviceWatch : public DeviceWatch {
public:
    bool watch(int com, const QString& openedDevice, const AdapterIdentity& /*adapter*/,
               QString* /*error*/) override {
        watched.push_back(com);
        lastOpened = openedDevice;
        m_watching = true;
        return true;
    }
    void stop() override { m_watching = false; }
    bool watching() const override { return m_watching; }
    std::optional<Return> lookNow() const override {
        if (!deviceUsable)
            return std::nullopt;
        return back;
    }
    void retryLater(int ms) override { retries.push_back(ms); }

    // The device appears (as inotify would tell).
    void comeBack() { emit deviceAppeared(); }

    bool deviceUsable = true;
    Return back; // where the port comes back
    QString lastOpened;
    std::vector<int> watched;
    std::vector<int> retries;

private:
    bool m_watching = false;
};
