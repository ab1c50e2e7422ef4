<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AtomicFileWriter</name>
    <message>
        <source>the reason is not known</source>
        <translation>причина неизвестна</translation>
    </message>
    <message>
        <source>the data could not be written</source>
        <translation>данные не удалось записать</translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1</source>
        <translation>Не удаётся писать в стандартный вывод: %1</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>Не удаётся сохранить «%1»: %2</translation>
    </message>
</context>
<context>
    <name>ChartInteraction</name>
    <message>
        <source>at %1 ms</source>
        <translation>в %1 мс</translation>
    </message>
</context>
<context>
    <name>OscilloController</name>
    <message>
        <source>Recovered recording</source>
        <translation>Восстановленная запись</translation>
    </message>
    <message>
        <source>The recovered recording of %1 is not saved. Save it?</source>
        <translation>Восстановленная запись от %1 не сохранена. Сохранить её?</translation>
    </message>
</context>
<context>
    <name>OscilloFileActions</name>
    <message>
        <source>%1, recorded from %2</source>
        <translation>%1, запись от %2</translation>
    </message>
    <message>
        <source>Time shown: %1 ms to %2 ms</source>
        <translation>Показано время: от %1 до %2 мс</translation>
    </message>
    <message>
        <source>Time shown: %1 to %2</source>
        <translation>Показано время: от %1 до %2</translation>
    </message>
</context>
<context>
    <name>PortWatch</name>
    <message>
        <source>the same adapter, now %1</source>
        <translation>тот же адаптер, теперь %1</translation>
    </message>
    <message>
        <source>cannot watch for the device: %1</source>
        <translation>не удаётся следить за устройством: %1</translation>
    </message>
</context>
<context>
    <name>SerialPort</name>
    <message>
        <source>It leads to %1, which is not there.</source>
        <translation>Ссылка ведёт на %1, а его нет.</translation>
    </message>
    <message>
        <source>It is a file, not a serial port.</source>
        <translation>Это файл, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a file, not a serial port.</source>
        <translation>Ссылка ведёт на %1, а это файл, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It is a folder, not a serial port.</source>
        <translation>Это папка, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a folder, not a serial port.</source>
        <translation>Ссылка ведёт на %1, а это папка, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It is a named pipe, not a serial port.</source>
        <translation>Это именованный канал, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a named pipe, not a serial port.</source>
        <translation>Ссылка ведёт на %1, а это именованный канал, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It is a socket, not a serial port.</source>
        <translation>Это сокет, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a socket, not a serial port.</source>
        <translation>Ссылка ведёт на %1, а это сокет, а не последовательный порт.</translation>
    </message>
    <message>
        <source>It is a device, but not a serial port.</source>
        <translation>Это устройство, но не последовательный порт.</translation>
    </message>
    <message>
        <source>It leads to %1, which is a device, but not a serial port.</source>
        <translation>Ссылка ведёт на %1, а это устройство, но не последовательный порт.</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. %2</source>
        <translation>Не удаётся открыть порт «%1». %2</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. Your user may not use it: add it to the dialout group (sudo adduser $USER dialout) and log in again.</source>
        <translation>Не удаётся открыть порт «%1». У вашего пользователя нет к нему доступа: добавьте пользователя в группу dialout (sudo adduser $USER dialout) и войдите в систему заново.</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;. Another program is using it.</source>
        <translation>Не удаётся открыть порт «%1». Он занят другой программой.</translation>
    </message>
    <message>
        <source>Cannot open port &apos;%1&apos;</source>
        <translation>Не удаётся открыть порт «%1»</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>Another copy of the program listens at &quot;%1&quot;.</source>
        <translation>Другая копия программы уже слушает «%1».</translation>
    </message>
    <message>
        <source>Cannot listen at &quot;%1&quot;: %2</source>
        <translation>Не удаётся слушать «%1»: %2</translation>
    </message>
</context>
<context>
    <name>TFormOscillo</name>
    <message>
        <source>Time in ms</source>
        <translation>Время, мс</translation>
    </message>
    <message>
        <source>Time of day</source>
        <translation>Время суток</translation>
    </message>
    <message>
        <source>Since the start</source>
        <translation>С начала записи</translation>
    </message>
    <message>
        <source>What the time axis shows</source>
        <translation>Что показывает ось времени</translation>
    </message>
</context>
<context>
    <name>WriteDestination</name>
    <message>
        <source>it is a folder</source>
        <translation>это папка</translation>
    </message>
    <message>
        <source>it is a device, not a file</source>
        <translation>это устройство, а не файл</translation>
    </message>
    <message>
        <source>it is a named pipe, not a file</source>
        <translation>это именованный канал, а не файл</translation>
    </message>
    <message>
        <source>it is a socket, not a file</source>
        <translation>это сокет, а не файл</translation>
    </message>
    <message>
        <source>a link took its place while it was being written</source>
        <translation>пока он записывался, его место заняла ссылка</translation>
    </message>
    <message>
        <source>it is not an ordinary file</source>
        <translation>это не обычный файл</translation>
    </message>
    <message>
        <source>it is a link another user made in a shared folder, and such links are not followed</source>
        <translation>это ссылка, созданная другим пользователем в общей папке, а по таким ссылкам программа не переходит</translation>
    </message>
</context>
</TS>
