<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AtomicFileWriter</name>
    <message>
        <source>the reason is not known</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the data could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChartInteraction</name>
    <message>
        <source>at %1 ms</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OscilloController</name>
    <message>
        <source>Recovered recording</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recovered recording of %1 is not saved. Save it?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OscilloFileActions</name>
    <message>
        <source>%1, recorded from %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time shown: %1 ms to %2 ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time shown: %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PortWatch</name>
    <message>
        <source>the same adapter, now %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot watch for the device: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>It leads to %1, which is not there.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a file, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It leads to %1, which is a file, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a folder, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It leads to %1, which is a folder, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a named pipe, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It leads to %1, which is a named pipe, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a socket, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It leads to %1, which is a socket, not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is a device, but not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It leads to %1, which is a device, but not a serial port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. Your user may not use it: add it to the dialout group (sudo adduser $USER dialout) and log in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. Another program is using it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Another copy of the program listens at &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot listen at &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormOscillo</name>
    <message>
        <source>Time in ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Since the start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>What the time axis shows</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WriteDestination</name>
    <message>
        <source>it is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link took its place while it was being written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a link another user made in a shared folder, and such links are not followed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
