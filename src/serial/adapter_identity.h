#pragma once

#include <QString>

// Where the system keeps its device nodes and describes them: /dev and /sys, or a tree
// made up by a test.
struct DeviceRoots {
    QString dev = QStringLiteral("/dev");
    QString sys = QStringLiteral("/sys");
};

// A serial adapter as the system knows it apart from its device name, which changes when
// it is pulled and put back (ttyUSB0 may come back as ttyUSB1): its name in
// /dev/serial/by-id, and its USB vendor, product and serial number and the USB socket it
// is in. Empty for a device that is no USB adapter (a pseudo-terminal, a built-in port).
struct AdapterIdentity {
    QString device;    // its device node's name when it was identified ("ttyUSB0")
    QString byId;      // its name in <dev>/serial/by-id; empty when it has none
    QString vendorId;  // USB ids as the system gives them ("0403", "6001")
    QString productId; //
    QString serial;    // the adapter's serial number; cheap adapters have none
    QString usbPort;   // where it is plugged in: the USB device's name on the bus ("1-1.2")
    QString product;   // its product name, for people ("FT232R USB UART")

    bool isKnown() const { return !byId.isEmpty() || !vendorId.isEmpty(); }
    // The same adapter: the same by-id name, or the same vendor, product and serial
    // number (without a serial number: the same USB socket too).
    bool sameAdapter(const AdapterIdentity& other) const;
};

// The adapter behind path (a COM<n> link, a by-id link or the node; links are followed).
AdapterIdentity IdentifyAdapter(const QString& path, const DeviceRoots& roots = {});

// Where that adapter is now: its device node (<dev>/<name>), or an empty string when it
// is not plugged in. An adapter without a serial number is found in the socket it was in,
// or when it is the only one of its kind.
QString FindAdapter(const AdapterIdentity& adapter, const DeviceRoots& roots = {});
