<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AtomicFileWriter</name>
    <message>
        <source>the reason is not known</source>
        <translation>the reason is not known</translation>
    </message>
    <message>
        <source>the data could not be written</source>
        <translation>the data could not be written</translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1</source>
        <translation>Cannot write to standard output: %1</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>Cannot save &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>ChartInteraction</name>
    <message>
        <source>at %1 ms</source>
        <translation>at %1 ms</translation>
    </message>
</context>
<context>
    <name>OscilloController</name>
    <message>
        <source>Recovered recording</source>
        <translation>Recovered recording</translation>
    </message>
    <message>
        <source>The recovered recording of %1 is not saved. Save it?</source>
        <translation>The recovered recording of %1 is not saved. Save it?</translation>
    </message>
</context>
<context>
    <name>OscilloFileActions</name>
    <message>
        <source>%1, recorded from %2</source>
        <translation>%1, recorded from %2</translation>
    </message>
    <message>
        <source>Time shown: %1 ms to %2 ms</source>
        <translation>Time shown: %1 ms to %2 ms</translation>
    </message>
    <message>
        <source>Time shown: %1 to %2</source>
        <translation>Time shown: %1 to %2</translation>
    </message>
</context>
<context>
    <name>PortWatch</name>
    <message>
        <source>the same adapter, now %1</source>
        <translation>the same adapter, now %1</translation>
    </message>
    <message>
        <source>cannot watch for the device: %1</source>
        <translation>cannot watch for the device: %1</translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>It leads to %1, which is not there.</source>
        <translation>It leads to %1, which is not there.</translation>
    </message>
    <message>
        <source>It is a file, not a serial port.</source>
        <translation>It is a file, not a serial port.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a file, not a serial port.</source>
        <translation>It leads to %1, which is a file, not a serial port.</translation>
    </message>
    <message>
        <source>It is a folder, not a serial port.</source>
        <translation>It is a folder, not a serial port.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a folder, not a serial port.</source>
        <translation>It leads to %1, which is a folder, not a serial port.</translation>
    </message>
    <message>
        <source>It is a named pipe, not a serial port.</source>
        <translation>It is a named pipe, not a serial port.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a named pipe, not a serial port.</source>
        <translation>It leads to %1, which is a named pipe, not a serial port.</translation>
    </message>
    <message>
        <source>It is a socket, not a serial port.</source>
        <translation>It is a socket, not a serial port.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a socket, not a serial port.</source>
        <translation>It leads to %1, which is a socket, not a serial port.</translation>
    </message>
    <message>
        <source>It is a device, but not a serial port.</source>
        <translation>It is a device, but not a serial port.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a device, but not a serial port.</source>
        <translation>It leads to %1, which is a device, but not a serial port.</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. %2</source>
        <translation>Cannot open port &apos;%1&apos;. %2</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. Your user may not use it: add it to the dialout group (sudo adduser $USER dialout) and log in again.</source>
        <translation>Cannot open port &apos;%1&apos;. Your user may not use it: add it to the dialout group (sudo adduser $USER dialout) and log in again.</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. Another program is using it.</source>
        <translation>Cannot open port &apos;%1&apos;. Another program is using it.</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;</source>
        <translation>Cannot open port &apos;%1&apos;</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Another copy of the program listens at &quot;%1&quot;.</source>
        <translation>Another copy of the program listens at &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Cannot listen at &quot;%1&quot;: %2</source>
        <translation>Cannot listen at &quot;%1&quot;: %2</translation>
    </message>
</context>
<context>
    <name>TFormOscillo</name>
    <message>
        <source>Time in ms</source>
        <translation>Time in ms</translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation>Time of day</translation>
    </message>
    <message>
        <source>Since the start</source>
        <translation>Since the start</translation>
    </message>
    <message>
        <source>What the time axis shows</source>
        <translation>What the time axis shows</translation>
    </message>
</context>
<context>
    <name>WriteDestination</name>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>it is a device, not a file</translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation>it is a named pipe, not a file</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>it is a socket, not a file</translation>
    </message>
    <message>
        <source>a link took its place while it was being written</source>
        <translation>a link took its place while it was being written</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>it is not an ordinary file</translation>
    </message>
    <message>
        <source>it is a link another user made in a shared folder, and such links are not followed</source>
        <translation>it is a link another user made in a shared folder, and such links are not followed</translation>
    </message>
</context>
</TS>
