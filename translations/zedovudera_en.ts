<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ActiveTable</name>
    <message>
        <source>Coolant temperature</source>
        <translation>Coolant temperature</translation>
    </message>
    <message>
        <source>Fuel injector timing</source>
        <translation>Fuel injector timing</translation>
    </message>
    <message>
        <source>Ignition timing</source>
        <translation>Ignition timing</translation>
    </message>
    <message>
        <source>IACV-AAC/V opening</source>
        <translation>IACV-AAC/V opening</translation>
    </message>
    <message>
        <source>IACV opening</source>
        <translation>IACV opening</translation>
    </message>
    <message>
        <source>IACV/FICD</source>
        <translation>IACV/FICD</translation>
    </message>
    <message>
        <source>Fuel pump</source>
        <translation>Fuel pump</translation>
    </message>
    <message>
        <source>P/REG ctrl</source>
        <translation>P/REG ctrl</translation>
    </message>
    <message>
        <source>IACV-AAC/V ctrl</source>
        <translation>IACV-AAC/V ctrl</translation>
    </message>
    <message>
        <source>Valve timing</source>
        <translation>Valve timing</translation>
    </message>
    <message>
        <source>MAP switch</source>
        <translation>MAP switch</translation>
    </message>
    <message>
        <source>Fan - LOW</source>
        <translation>Fan - LOW</translation>
    </message>
    <message>
        <source>Fan - HIGH</source>
        <translation>Fan - HIGH</translation>
    </message>
    <message>
        <source>SELF LEARN control</source>
        <translation>SELF LEARN control</translation>
    </message>
    <message>
        <source>POWER BALANCE TEST</source>
        <translation>POWER BALANCE TEST</translation>
    </message>
</context>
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
    <name>ChartOverlay</name>
    <message>
        <source>Overlay: %1</source>
        <translation>Overlay: %1</translation>
    </message>
    <message>
        <source>%1 [%2]</source>
        <translation>%1 [%2]</translation>
    </message>
    <message>
        <source>Series of the recording laid over this one, drawn dashed</source>
        <translation>Series of the recording laid over this one, drawn dashed</translation>
    </message>
    <message>
        <source>%1, from %2</source>
        <translation>%1, from %2</translation>
    </message>
</context>
<context>
    <name>ComparisonPanel</name>
    <message>
        <source>Compare with another recording</source>
        <translation>Compare with another recording</translation>
    </message>
    <message>
        <source>The two starts together</source>
        <translation>The two starts together</translation>
    </message>
    <message>
        <source>A mark of the overlay onto the window</source>
        <translation>A mark of the overlay onto the window</translation>
    </message>
    <message>
        <source>By the offset below</source>
        <translation>By the offset below</translation>
    </message>
    <message>
        <source>How the overlaid recording is lined up with the window&apos;s</source>
        <translation>How the overlaid recording is lined up with the window&apos;s</translation>
    </message>
    <message>
        <source>Line up:</source>
        <translation>Line up:</translation>
    </message>
    <message>
        <source>The overlay&apos;s mark to line up</source>
        <translation>The overlay&apos;s mark to line up</translation>
    </message>
    <message>
        <source>Overlay&apos;s mark:</source>
        <translation>Overlay&apos;s mark:</translation>
    </message>
    <message>
        <source>Where the overlay&apos;s mark goes in the window</source>
        <translation>Where the overlay&apos;s mark goes in the window</translation>
    </message>
    <message>
        <source>Onto:</source>
        <translation>Onto:</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>How much later than recorded the overlay is drawn (negative: earlier); the arrows and the wheel move it</source>
        <translation>How much later than recorded the overlay is drawn (negative: earlier); the arrows and the wheel move it</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Offset:</translation>
    </message>
    <message>
        <source>&amp;Load another…</source>
        <translation>&amp;Load another…</translation>
    </message>
    <message>
        <source>Lay another recording over the window in place of this one</source>
        <translation>Lay another recording over the window in place of this one</translation>
    </message>
    <message>
        <source>&amp;Remove overlay</source>
        <translation>&amp;Remove overlay</translation>
    </message>
    <message>
        <source>Take the overlaid recording away</source>
        <translation>Take the overlaid recording away</translation>
    </message>
    <message>
        <source>Compare…</source>
        <translation>Compare…</translation>
    </message>
    <message>
        <source>Lay another recording over this one, dashed, to compare them (before and after a repair, say)</source>
        <translation>Lay another recording over this one, dashed, to compare them (before and after a repair, say)</translation>
    </message>
    <message>
        <source>No recording laid over</source>
        <translation>No recording laid over</translation>
    </message>
    <message>
        <source>Mark %1 at %2 ms</source>
        <translation>Mark %1 at %2 ms</translation>
    </message>
    <message>
        <source>The window&apos;s start</source>
        <translation>The window&apos;s start</translation>
    </message>
    <message>
        <source>The starts cannot be lined up: a recording holds nothing.</source>
        <translation>The starts cannot be lined up: a recording holds nothing.</translation>
    </message>
    <message>
        <source>The overlaid recording has no marks.</source>
        <translation>The overlaid recording has no marks.</translation>
    </message>
    <message>
        <source>The overlaid recording has no mark %1.</source>
        <translation>The overlaid recording has no mark %1.</translation>
    </message>
    <message>
        <source>This window has no mark %1.</source>
        <translation>This window has no mark %1.</translation>
    </message>
    <message>
        <source>The marks are too far apart to line up.</source>
        <translation>The marks are too far apart to line up.</translation>
    </message>
</context>
<context>
    <name>EMopa</name>
    <message>
        <source>Unable to open com port</source>
        <translation>Unable to open com port</translation>
    </message>
    <message>
        <source>WriteFile function failed</source>
        <translation>WriteFile function failed</translation>
    </message>
    <message>
        <source>ReadFile function failed</source>
        <translation>ReadFile function failed</translation>
    </message>
    <message>
        <source>Invalid Async parameter</source>
        <translation>Invalid Async parameter</translation>
    </message>
    <message>
        <source>PurgeComm function failed</source>
        <translation>PurgeComm function failed</translation>
    </message>
    <message>
        <source>Unable to get async status</source>
        <translation>Unable to get async status</translation>
    </message>
    <message>
        <source>SetCommState function failed</source>
        <translation>SetCommState function failed</translation>
    </message>
    <message>
        <source>SetCommTimeouts failed</source>
        <translation>SetCommTimeouts failed</translation>
    </message>
    <message>
        <source>SetupComm function failed</source>
        <translation>SetupComm function failed</translation>
    </message>
    <message>
        <source>ClearCommError function failed</source>
        <translation>ClearCommError function failed</translation>
    </message>
    <message>
        <source>GetCommModemStatus function failed</source>
        <translation>GetCommModemStatus function failed</translation>
    </message>
    <message>
        <source>EscapeCommFunction function failed</source>
        <translation>EscapeCommFunction function failed</translation>
    </message>
    <message>
        <source>TransmitCommChar function failed</source>
        <translation>TransmitCommChar function failed</translation>
    </message>
    <message>
        <source>Cannot set property while connected</source>
        <translation>Cannot set property while connected</translation>
    </message>
    <message>
        <source>EnumPorts function failed</source>
        <translation>EnumPorts function failed</translation>
    </message>
    <message>
        <source>Failed to store settings</source>
        <translation>Failed to store settings</translation>
    </message>
    <message>
        <source>Failed to load settings</source>
        <translation>Failed to load settings</translation>
    </message>
    <message>
        <source>Link (un)registration failed</source>
        <translation>Link (un)registration failed</translation>
    </message>
    <message>
        <source>Cannot change led state if ComPort is selected</source>
        <translation>Cannot change led state if ComPort is selected</translation>
    </message>
    <message>
        <source>Cannot wait for event if event thread is created</source>
        <translation>Cannot wait for event if event thread is created</translation>
    </message>
    <message>
        <source>WaitForEvent method failed</source>
        <translation>WaitForEvent method failed</translation>
    </message>
    <message>
        <source>A component is linked to OnRxBuf event</source>
        <translation>A component is linked to OnRxBuf event</translation>
    </message>
    <message>
        <source>Registry error</source>
        <translation>Registry error</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Error %1</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>LinkEngine</name>
    <message>
        <source>ECU did not respond for %1.<byte value="xd"/>Communication closed.</source>
        <translation>ECU did not respond for %1.<byte value="xd"/>Communication closed.</translation>
    </message>
    <message>
        <source>Engine Active Tests</source>
        <translation>Engine Active Tests</translation>
    </message>
    <message>
        <source>The scan tries every module and register code of the unit, including command bytes that can clear its stored fault codes, and takes at least %1 minutes, plus about %2 minutes for each module that answers. Continue?</source>
        <translation>The scan tries every module and register code of the unit, including command bytes that can clear its stored fault codes, and takes at least %1 minutes, plus about %2 minutes for each module that answers. Continue?</translation>
    </message>
    <message>
        <source>Com-port is not responding. Set correct port and make Reconnect.</source>
        <translation>Com-port is not responding. Set correct port and make Reconnect.</translation>
    </message>
    <message>
        <source>ECU request is empty. Exit.</source>
        <translation>ECU request is empty. Exit.</translation>
    </message>
    <message>
        <source>ECU closed communication unexpectedly.</source>
        <translation>ECU closed communication unexpectedly.</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>Save Oscillogram</source>
        <translation>Save Oscillogram</translation>
    </message>
    <message>
        <source>Записать текущую осциллогамму</source>
        <translation>Save the current oscillogram</translation>
    </message>
    <message>
        <source>Load Oscillogram</source>
        <translation>Load Oscillogram</translation>
    </message>
    <message>
        <source>Загрузить осциллогамму с диска</source>
        <translation>Load an oscillogram from disk</translation>
    </message>
    <message>
        <source>Save debug info</source>
        <translation>Save debug info</translation>
    </message>
    <message>
        <source>Записать отладочную информацию в файл</source>
        <translation>Save the debug information to a file</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Выйти из программы</source>
        <translation>Quit the program</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Запустить диагностику</source>
        <translation>Start the diagnostics</translation>
    </message>
    <message>
        <source>&amp;Mode ECU</source>
        <translation>&amp;Mode ECU</translation>
    </message>
    <message>
        <source>Выбрать модуль для диагностики</source>
        <translation>Choose the unit to diagnose</translation>
    </message>
    <message>
        <source>&amp;1   ECU</source>
        <translation>&amp;1   ECU</translation>
    </message>
    <message>
        <source>Диагностика блока управления двигателя</source>
        <translation>Diagnose the engine control unit</translation>
    </message>
    <message>
        <source>&amp;2   AT</source>
        <translation>&amp;2   AT</translation>
    </message>
    <message>
        <source>Диагностика блока управления авт. трансмиссии</source>
        <translation>Diagnose the automatic transmission control unit</translation>
    </message>
    <message>
        <source>&amp;3   AIRCON</source>
        <translation>&amp;3   AIRCON</translation>
    </message>
    <message>
        <source>Диагностика блока управления климат-контроля</source>
        <translation>Diagnose the climate control unit</translation>
    </message>
    <message>
        <source>&amp;Active Tests</source>
        <translation>&amp;Active Tests</translation>
    </message>
    <message>
        <source>Открыть активные тесты</source>
        <translation>Open the active tests</translation>
    </message>
    <message>
        <source>&amp;Commands</source>
        <translation>&amp;Commands</translation>
    </message>
    <message>
        <source>Дополнительные команды</source>
        <translation>More commands</translation>
    </message>
    <message>
        <source>Get self-diagnostic errors</source>
        <translation>Get self-diagnostic errors</translation>
    </message>
    <message>
        <source>Показать ошибки по результатам самодиагностики</source>
        <translation>Show the faults found by the self-diagnosis</translation>
    </message>
    <message>
        <source>Clear self-diagnostic errors</source>
        <translation>Clear self-diagnostic errors</translation>
    </message>
    <message>
        <source>Стереть коды самодиагностики</source>
        <translation>Erase the self-diagnostic codes</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Select sensors to view</source>
        <translation>&amp;Select sensors to view</translation>
    </message>
    <message>
        <source>Выбор датчиков для просмотра</source>
        <translation>Choose the sensors to view</translation>
    </message>
    <message>
        <source>&amp;Report</source>
        <translation>&amp;Report</translation>
    </message>
    <message>
        <source>Показать отчёт об ошибках</source>
        <translation>Show the fault report</translation>
    </message>
    <message>
        <source>&amp;Collect data into oscillogram</source>
        <translation>&amp;Collect data into oscillogram</translation>
    </message>
    <message>
        <source>Включить запись данных в осциллограммы</source>
        <translation>Record the data into the oscillograms</translation>
    </message>
    <message>
        <source>&amp;Indicate data on gauge</source>
        <translation>&amp;Indicate data on gauge</translation>
    </message>
    <message>
        <source>Показать индикаторы</source>
        <translation>Show the gauges</translation>
    </message>
    <message>
        <source>&amp;Display oscillogram</source>
        <translation>&amp;Display oscillogram</translation>
    </message>
    <message>
        <source>Показать осциллограмму</source>
        <translation>Show the oscillogram</translation>
    </message>
    <message>
        <source>Record &amp;link quality</source>
        <translation>Record &amp;link quality</translation>
    </message>
    <message>
        <source>Записывать качество связи в осциллограмму</source>
        <translation>Record the link quality into the oscillogram</translation>
    </message>
    <message>
        <source>&amp;Mark</source>
        <translation>&amp;Mark</translation>
    </message>
    <message>
        <source>Отметить момент на осциллограмме</source>
        <translation>Mark this moment on the oscillogram</translation>
    </message>
    <message>
        <source>Clear &amp;oscillogram data</source>
        <translation>Clear &amp;oscillogram data</translation>
    </message>
    <message>
        <source>Стереть все данные из осциллограммы</source>
        <translation>Erase all data of the oscillogram</translation>
    </message>
    <message>
        <source>Show debug info</source>
        <translation>Show debug info</translation>
    </message>
    <message>
        <source>Показать окно с отладочной информацией</source>
        <translation>Show the debug information window</translation>
    </message>
    <message>
        <source>Se&amp;ttings</source>
        <translation>Se&amp;ttings</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>&amp;Set com-port</source>
        <translation>&amp;Set com-port</translation>
    </message>
    <message>
        <source>Выбор сом-порта</source>
        <translation>Choose the COM port</translation>
    </message>
    <message>
        <source>&amp;Reconnect</source>
        <translation>&amp;Reconnect</translation>
    </message>
    <message>
        <source>Выполнить повторное подключение к ECU и инициализацию</source>
        <translation>Connect to the ECU and initialise it again</translation>
    </message>
    <message>
        <source>Reconnect &amp;automatically</source>
        <translation>Reconnect &amp;automatically</translation>
    </message>
    <message>
        <source>Автоматически переподключаться после обрыва связи</source>
        <translation>Reconnect automatically after the link was lost</translation>
    </message>
    <message>
        <source>&amp;Oscillogram autosave and clear</source>
        <translation>&amp;Oscillogram autosave and clear</translation>
    </message>
    <message>
        <source>Автоматическое сохранение сохранение и очистка осциллогаммы</source>
        <translation>Save and clear the oscillogram automatically</translation>
    </message>
    <message>
        <source>&amp;Packed Oscillogram record</source>
        <translation>&amp;Packed Oscillogram record</translation>
    </message>
    <message>
        <source>Использовать упакованный формат данных</source>
        <translation>Use the packed data format</translation>
    </message>
    <message>
        <source>&amp;Noise filter</source>
        <translation>&amp;Noise filter</translation>
    </message>
    <message>
        <source>Фильтр помех</source>
        <translation>Noise filter</translation>
    </message>
    <message>
        <source>&amp;Collect over-max packets</source>
        <translation>&amp;Collect over-max packets</translation>
    </message>
    <message>
        <source>Записывать аномальные пакеты в лог</source>
        <translation>Write abnormal packets to the log</translation>
    </message>
    <message>
        <source>Collect debug info</source>
        <translation>Collect debug info</translation>
    </message>
    <message>
        <source>Включить запись отладочной информации</source>
        <translation>Collect the debug information</translation>
    </message>
    <message>
        <source>Scan for unknown sensors</source>
        <translation>Scan for unknown sensors</translation>
    </message>
    <message>
        <source>Сканировать на наличие расширений в Mopa-протоколе</source>
        <translation>Scan for extensions of the Mopa protocol</translation>
    </message>
    <message>
        <source>&amp;Dark look</source>
        <translation>&amp;Dark look</translation>
    </message>
    <message>
        <source>Тёмное оформление окон</source>
        <translation>Dark look of the windows</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>English captions, Russian hints</source>
        <translation>English captions, Russian hints</translation>
    </message>
    <message>
        <source>Английские надписи, русские подсказки</source>
        <translation>English captions, Russian hints</translation>
    </message>
    <message>
        <source>Весь интерфейс на английском</source>
        <translation>The whole interface in English</translation>
    </message>
    <message>
        <source>Весь интерфейс на русском</source>
        <translation>The whole interface in Russian</translation>
    </message>
    <message>
        <source>Takes effect at the next start</source>
        <translation>Takes effect at the next start</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>A&amp;bout</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About the program</translation>
    </message>
</context>
<context>
    <name>Measurement</name>
    <message>
        <source>Time:          %1 sec.</source>
        <translation>Time:          %1 sec.</translation>
    </message>
    <message>
        <source>Diff (green): %1</source>
        <translation>Diff (green): %1</translation>
    </message>
    <message>
        <source>Diff    (blue): %1</source>
        <translation>Diff    (blue): %1</translation>
    </message>
</context>
<context>
    <name>MenuState</name>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Mode AT</source>
        <translation>&amp;Mode AT</translation>
    </message>
    <message>
        <source>&amp;Mode ECU</source>
        <translation>&amp;Mode ECU</translation>
    </message>
</context>
<context>
    <name>ModuleBoxes</name>
    <message>
        <source> Registers </source>
        <translation> Registers </translation>
    </message>
</context>
<context>
    <name>OscFile</name>
    <message>
        <source>the title of series %1</source>
        <translation>the title of series %1</translation>
    </message>
    <message>
        <source>the unit of series %1</source>
        <translation>the unit of series %1</translation>
    </message>
    <message>
        <source>the note</source>
        <translation>the note</translation>
    </message>
    <message>
        <source>a block is larger than a reader takes</source>
        <translation>a block is larger than a reader takes</translation>
    </message>
    <message>
        <source>%1 is longer than %2 bytes</source>
        <translation>%1 is longer than %2 bytes</translation>
    </message>
    <message>
        <source>the write failed</source>
        <translation>the write failed</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an oscillogram file.</source>
        <translation>&quot;%1&quot; is not an oscillogram file.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was written by a newer version of the program (file format %2.%3); this version reads format %4.x.</source>
        <translation>&quot;%1&quot; was written by a newer version of the program (file format %2.%3); this version reads format %4.x.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is damaged at byte %2: %3.</source>
        <translation>&quot;%1&quot; is damaged at byte %2: %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is cut short: %2.</source>
        <translation>&quot;%1&quot; is cut short: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2.</source>
        <translation>&quot;%1&quot; cannot be read: %2.</translation>
    </message>
    <message>
        <source>a points block is incomplete</source>
        <translation>a points block is incomplete</translation>
    </message>
    <message>
        <source>a points block counts more points than it holds</source>
        <translation>a points block counts more points than it holds</translation>
    </message>
    <message>
        <source>a points block does not hold the points it counts</source>
        <translation>a points block does not hold the points it counts</translation>
    </message>
    <message>
        <source>a point&apos;s value is not a number</source>
        <translation>a point&apos;s value is not a number</translation>
    </message>
    <message>
        <source>a break is incomplete</source>
        <translation>a break is incomplete</translation>
    </message>
    <message>
        <source>a break of series %1 comes after %2 of its points, but %3 were read</source>
        <translation>a break of series %1 comes after %2 of its points, but %3 were read</translation>
    </message>
    <message>
        <source>its information block is incomplete</source>
        <translation>its information block is incomplete</translation>
    </message>
    <message>
        <source>its time of saving is no valid time</source>
        <translation>its time of saving is no valid time</translation>
    </message>
    <message>
        <source>its axes block is incomplete</source>
        <translation>its axes block is incomplete</translation>
    </message>
    <message>
        <source>an axis range is empty or not a number</source>
        <translation>an axis range is empty or not a number</translation>
    </message>
    <message>
        <source>a series definition is incomplete</source>
        <translation>a series definition is incomplete</translation>
    </message>
    <message>
        <source>a series&apos; line is %1 pixels wide</source>
        <translation>a series&apos; line is %1 pixels wide</translation>
    </message>
    <message>
        <source>a series names an axis that does not exist</source>
        <translation>a series names an axis that does not exist</translation>
    </message>
    <message>
        <source>it holds more than %1 series</source>
        <translation>it holds more than %1 series</translation>
    </message>
    <message>
        <source>a series&apos; base level is not a number</source>
        <translation>a series&apos; base level is not a number</translation>
    </message>
    <message>
        <source>its end is incomplete</source>
        <translation>its end is incomplete</translation>
    </message>
    <message>
        <source>%1 blocks come before its end, which counts %2: a part of it is missing</source>
        <translation>%1 blocks come before its end, which counts %2: a part of it is missing</translation>
    </message>
    <message>
        <source>a break of series %1, which is not defined before it</source>
        <translation>a break of series %1, which is not defined before it</translation>
    </message>
    <message>
        <source>points of series %1, which is not defined before them</source>
        <translation>points of series %1, which is not defined before them</translation>
    </message>
    <message>
        <source>a mark is incomplete</source>
        <translation>a mark is incomplete</translation>
    </message>
    <message>
        <source>a mark is %1 pixels wide</source>
        <translation>a mark is %1 pixels wide</translation>
    </message>
    <message>
        <source>it holds more than %1 marks</source>
        <translation>it holds more than %1 marks</translation>
    </message>
    <message>
        <source>an event mark is incomplete</source>
        <translation>an event mark is incomplete</translation>
    </message>
    <message>
        <source>an event mark is numbered %1</source>
        <translation>an event mark is numbered %1</translation>
    </message>
    <message>
        <source>it holds more than %1 event marks</source>
        <translation>it holds more than %1 event marks</translation>
    </message>
    <message>
        <source>a stream start is incomplete</source>
        <translation>a stream start is incomplete</translation>
    </message>
    <message>
        <source>a stream start is no valid time</source>
        <translation>a stream start is no valid time</translation>
    </message>
    <message>
        <source>it holds more than %1 stream starts</source>
        <translation>it holds more than %1 stream starts</translation>
    </message>
    <message>
        <source>the note is incomplete</source>
        <translation>the note is incomplete</translation>
    </message>
    <message>
        <source>the note is of no known kind</source>
        <translation>the note is of no known kind</translation>
    </message>
    <message>
        <source>the note&apos;s line is not a number</source>
        <translation>the note&apos;s line is not a number</translation>
    </message>
    <message>
        <source>a block&apos;s checksum does not match</source>
        <translation>a block&apos;s checksum does not match</translation>
    </message>
    <message>
        <source>its header is incomplete</source>
        <translation>its header is incomplete</translation>
    </message>
    <message>
        <source>its header&apos;s checksum does not match</source>
        <translation>its header&apos;s checksum does not match</translation>
    </message>
    <message>
        <source>it ends inside a block at byte %1</source>
        <translation>it ends inside a block at byte %1</translation>
    </message>
    <message>
        <source>a block claims %1 bytes</source>
        <translation>a block claims %1 bytes</translation>
    </message>
    <message>
        <source>it does not begin with its information block</source>
        <translation>it does not begin with its information block</translation>
    </message>
    <message>
        <source>it ends after its header</source>
        <translation>it ends after its header</translation>
    </message>
    <message>
        <source>its last part is missing</source>
        <translation>its last part is missing</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty.</source>
        <translation>&quot;%1&quot; is empty.</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>Cannot save &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is damaged at line %2: %3.</source>
        <translation>&quot;%1&quot; is damaged at line %2: %3.</translation>
    </message>
    <message>
        <source>it ends before its &quot;end&quot; line</source>
        <translation>it ends before its &quot;end&quot; line</translation>
    </message>
    <message>
        <source>the line is too long</source>
        <translation>the line is too long</translation>
    </message>
    <message>
        <source>a quoted text is not closed</source>
        <translation>a quoted text is not closed</translation>
    </message>
    <message>
        <source>%1 lines come before its end, which counts %2: a part of it is missing</source>
        <translation>%1 lines come before its end, which counts %2: a part of it is missing</translation>
    </message>
    <message>
        <source>a point outside the points its section counts</source>
        <translation>a point outside the points its section counts</translation>
    </message>
    <message>
        <source>the information line is not readable</source>
        <translation>the information line is not readable</translation>
    </message>
    <message>
        <source>the stream start is not readable</source>
        <translation>the stream start is not readable</translation>
    </message>
    <message>
        <source>too many stream starts</source>
        <translation>too many stream starts</translation>
    </message>
    <message>
        <source>the series definition is not readable</source>
        <translation>the series definition is not readable</translation>
    </message>
    <message>
        <source>more than %1 series</source>
        <translation>more than %1 series</translation>
    </message>
    <message>
        <source>a series&apos; title or unit is longer than %1 bytes</source>
        <translation>a series&apos; title or unit is longer than %1 bytes</translation>
    </message>
    <message>
        <source>the break is not readable</source>
        <translation>the break is not readable</translation>
    </message>
    <message>
        <source>the points line is not readable</source>
        <translation>the points line is not readable</translation>
    </message>
    <message>
        <source>a point is not readable</source>
        <translation>a point is not readable</translation>
    </message>
    <message>
        <source>the mark is not readable</source>
        <translation>the mark is not readable</translation>
    </message>
    <message>
        <source>too many marks</source>
        <translation>too many marks</translation>
    </message>
    <message>
        <source>the event mark is not readable</source>
        <translation>the event mark is not readable</translation>
    </message>
    <message>
        <source>too many event marks</source>
        <translation>too many event marks</translation>
    </message>
    <message>
        <source>the note is not readable</source>
        <translation>the note is not readable</translation>
    </message>
    <message>
        <source>the note is longer than %1 bytes</source>
        <translation>the note is longer than %1 bytes</translation>
    </message>
    <message>
        <source>&quot;%1&quot; lacks fields</source>
        <translation>&quot;%1&quot; lacks fields</translation>
    </message>
</context>
<context>
    <name>OscReplay</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
</context>
<context>
    <name>OscReplayControl</name>
    <message>
        <source>Replay</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>Replay the recording onto the gauges: drag the cursor, step it with Alt+Left and Alt+Right, play and pause with Space</source>
        <translation>Replay the recording onto the gauges: drag the cursor, step it with Alt+Left and Alt+Right, play and pause with Space</translation>
    </message>
    <message>
        <source>Mark %1 at %2</source>
        <translation>Mark %1 at %2</translation>
    </message>
    <message>
        <source>End of a stream at %1</source>
        <translation>End of a stream at %1</translation>
    </message>
</context>
<context>
    <name>OscReplayPanel</name>
    <message>
        <source>Replay</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>One frame back (Alt+Left)</source>
        <translation>One frame back (Alt+Left)</translation>
    </message>
    <message>
        <source>Play or pause (Space)</source>
        <translation>Play or pause (Space)</translation>
    </message>
    <message>
        <source>One frame on (Alt+Right)</source>
        <translation>One frame on (Alt+Right)</translation>
    </message>
    <message>
        <source>%1×</source>
        <translation>%1×</translation>
    </message>
    <message>
        <source>Play speed</source>
        <translation>Play speed</translation>
    </message>
    <message>
        <source>Replay: %1</source>
        <translation>Replay: %1</translation>
    </message>
    <message>
        <source> (nothing recorded here)</source>
        <translation> (nothing recorded here)</translation>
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
    <message>
        <source>Oscillogramm - %1</source>
        <translation>Oscillogramm - %1</translation>
    </message>
    <message>
        <source>Oscillogramm: %1</source>
        <translation>Oscillogramm: %1</translation>
    </message>
    <message>
        <source>Recover the recording of %1?</source>
        <translation>Recover the recording of %1?</translation>
    </message>
    <message>
        <source>Oscillogramm: Recovered recording of %1</source>
        <translation>Oscillogramm: Recovered recording of %1</translation>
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
    <message>
        <source>Oscillogram files (*.tee)</source>
        <translation>Oscillogram files (*.tee)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>SVG pictures (*.svg)</source>
        <translation>SVG pictures (*.svg)</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>CSV tables (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>CSV tables with semicolons, numbers as this system writes them (*.csv)</source>
        <translation>CSV tables with semicolons, numbers as this system writes them (*.csv)</translation>
    </message>
    <message>
        <source>Save the oscillogram, a picture of it or a table</source>
        <translation>Save the oscillogram, a picture of it or a table</translation>
    </message>
    <message>
        <source>Open an oscillogram file</source>
        <translation>Open an oscillogram file</translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation>the picture could not be drawn</translation>
    </message>
    <message>
        <source>Oscillogramm: %1</source>
        <translation>Oscillogramm: %1</translation>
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
    <name>QtPrompts</name>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>RangeStatsWindow</name>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>First</source>
        <translation>First</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Last</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>At or above</source>
        <translation>At or above</translation>
    </message>
    <message>
        <source>Held</source>
        <translation>Held</translation>
    </message>
    <message>
        <source>Type a value: the time the series spent at or above it</source>
        <translation>Type a value: the time the series spent at or above it</translation>
    </message>
    <message>
        <source>How long values were held within the range (gaps and pauses between streams count for nothing)</source>
        <translation>How long values were held within the range (gaps and pauses between streams count for nothing)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>Copy the table as text, columns separated by tabs</source>
        <translation>Copy the table as text, columns separated by tabs</translation>
    </message>
    <message>
        <source>&amp;Export CSV...</source>
        <translation>&amp;Export CSV...</translation>
    </message>
    <message>
        <source>Save the table as a CSV file</source>
        <translation>Save the table as a CSV file</translation>
    </message>
    <message>
        <source>No range chosen. Hold Shift and drag across the chart (or along its time axis), or measure with a double click: the statistics are over the measurement&apos;s two ends.</source>
        <translation>No range chosen. Hold Shift and drag across the chart (or along its time axis), or measure with a double click: the statistics are over the measurement&apos;s two ends.</translation>
    </message>
    <message>
        <source>No series is shown on the chart.</source>
        <translation>No series is shown on the chart.</translation>
    </message>
    <message>
        <source>From %1 ms to %2 ms (%3)</source>
        <translation>From %1 ms to %2 ms (%3)</translation>
    </message>
    <message>
        <source>No series has a value in this range.</source>
        <translation>No series has a value in this range.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number: the threshold stays as it was.</source>
        <translation>&quot;%1&quot; is not a number: the threshold stays as it was.</translation>
    </message>
    <message>
        <source>Copied.</source>
        <translation>Copied.</translation>
    </message>
    <message>
        <source>Saved to %1.</source>
        <translation>Saved to %1.</translation>
    </message>
    <message>
        <source>CSV, comma separated (*.csv)</source>
        <translation>CSV, comma separated (*.csv)</translation>
    </message>
    <message>
        <source>CSV for this locale&apos;s spreadsheets (*.csv)</source>
        <translation>CSV for this locale&apos;s spreadsheets (*.csv)</translation>
    </message>
</context>
<context>
    <name>RegisterTable</name>
    <message>
        <source>CAS position - RPMx1000</source>
        <translation>CAS position - RPMx1000</translation>
    </message>
    <message>
        <source>CMPS - RPMx1000 (POS) %f</source>
        <translation>CMPS - RPMx1000 (POS) %f</translation>
    </message>
    <message>
        <source>Обороты двигателя (по показаниям датчика положения коленвала)</source>
        <translation>Engine speed (from the crankshaft position sensor)</translation>
    </message>
    <message>
        <source>CAS reference - RPMx1000</source>
        <translation>CAS reference - RPMx1000</translation>
    </message>
    <message>
        <source>CMPS - RPMx1000 (REF) %f</source>
        <translation>CMPS - RPMx1000 (REF) %f</translation>
    </message>
    <message>
        <source>MAF voltage</source>
        <translation>MAF voltage</translation>
    </message>
    <message>
        <source>MAF AIR/FL -Left %f V</source>
        <translation>MAF AIR/FL -Left %f V</translation>
    </message>
    <message>
        <source>Датчик расхода воздуха</source>
        <translation>Mass air flow sensor</translation>
    </message>
    <message>
        <source>MAF voltage Right</source>
        <translation>MAF voltage Right</translation>
    </message>
    <message>
        <source>MAF AIR/FL -Right %f V</source>
        <translation>MAF AIR/FL -Right %f V</translation>
    </message>
    <message>
        <source>Coolant Temp</source>
        <translation>Coolant Temp</translation>
    </message>
    <message>
        <source>COOLAN TEMP %f C</source>
        <translation>COOLAN TEMP %f C</translation>
    </message>
    <message>
        <source>Температура охлаждающей жидкости</source>
        <translation>Coolant temperature</translation>
    </message>
    <message>
        <source>O2 Sen - LEFT</source>
        <translation>O2 Sen - LEFT</translation>
    </message>
    <message>
        <source>O2 SEN - LEFT %f V</source>
        <translation>O2 SEN - LEFT %f V</translation>
    </message>
    <message>
        <source>Кислородный датчик</source>
        <translation>Oxygen sensor</translation>
    </message>
    <message>
        <source>O2 Sen - RIGHT</source>
        <translation>O2 Sen - RIGHT</translation>
    </message>
    <message>
        <source>O2 SEN - RIGHT %f V</source>
        <translation>O2 SEN - RIGHT %f V</translation>
    </message>
    <message>
        <source>Vehicle Speed</source>
        <translation>Vehicle Speed</translation>
    </message>
    <message>
        <source>VHCL SPEED SE %f KM/H</source>
        <translation>VHCL SPEED SE %f KM/H</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Battery Voltage</source>
        <translation>Battery Voltage</translation>
    </message>
    <message>
        <source>BATTERY VOLT %f V</source>
        <translation>BATTERY VOLT %f V</translation>
    </message>
    <message>
        <source>Напряжения аккумулятора</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>Throttle Position Sen</source>
        <translation>Throttle Position Sen</translation>
    </message>
    <message>
        <source>THRTL POS SEN %f V</source>
        <translation>THRTL POS SEN %f V</translation>
    </message>
    <message>
        <source>Положение дроссельной заслонки</source>
        <translation>Throttle position</translation>
    </message>
    <message>
        <source>Fuel temp sen</source>
        <translation>Fuel temp sen</translation>
    </message>
    <message>
        <source>FUEL TEMP SEN %f C</source>
        <translation>FUEL TEMP SEN %f C</translation>
    </message>
    <message>
        <source>Температура топлива</source>
        <translation>Fuel temperature</translation>
    </message>
    <message>
        <source>EGR temp sen</source>
        <translation>EGR temp sen</translation>
    </message>
    <message>
        <source>EGR TEMP SEN %f C</source>
        <translation>EGR TEMP SEN %f C</translation>
    </message>
    <message>
        <source>Температура в системе рециркуляции  газов</source>
        <translation>Exhaust gas recirculation temperature</translation>
    </message>
    <message>
        <source>Intake Air temp sen</source>
        <translation>Intake Air temp sen</translation>
    </message>
    <message>
        <source>Intake AIR TEMP %f C</source>
        <translation>Intake AIR TEMP %f C</translation>
    </message>
    <message>
        <source>Температура входного потока</source>
        <translation>Intake air temperature</translation>
    </message>
    <message>
        <source>Exhaust Gas temp sen</source>
        <translation>Exhaust Gas temp sen</translation>
    </message>
    <message>
        <source>Exhaust Gas TEMP %f C</source>
        <translation>Exhaust Gas TEMP %f C</translation>
    </message>
    <message>
        <source>Температура выхлопных газов</source>
        <translation>Exhaust gas temperature</translation>
    </message>
    <message>
        <source>Closed/Open THL pos</source>
        <translation>Closed/Open THL pos</translation>
    </message>
    <message>
        <source>CLSD THL/POS</source>
        <translation>CLSD THL/POS</translation>
    </message>
    <message>
        <source>Положение дроссельной заслонки (закрыто/открыто)</source>
        <translation>Throttle position (closed/open)</translation>
    </message>
    <message>
        <source>Start Signal (Cranking)</source>
        <translation>Start Signal (Cranking)</translation>
    </message>
    <message>
        <source>START SIGNAL</source>
        <translation>START SIGNAL</translation>
    </message>
    <message>
        <source>Park/Neutral Switch</source>
        <translation>Park/Neutral Switch</translation>
    </message>
    <message>
        <source>Положение нейтраль/парковка</source>
        <translation>Park/neutral position</translation>
    </message>
    <message>
        <source>Power Steering Switch</source>
        <translation>Power Steering Switch</translation>
    </message>
    <message>
        <source>Сигнал гидроусилителя руля</source>
        <translation>Power steering signal</translation>
    </message>
    <message>
        <source>A/C On Switch</source>
        <translation>A/C On Switch</translation>
    </message>
    <message>
        <source>Реле кондиционера</source>
        <translation>Air conditioner relay</translation>
    </message>
    <message>
        <source>Inj pulse - L</source>
        <translation>Inj pulse - L</translation>
    </message>
    <message>
        <source>INJ PULSE - L %f MSec</source>
        <translation>INJ PULSE - L %f MSec</translation>
    </message>
    <message>
        <source>Время открытия топливных форсунок (левый банк)</source>
        <translation>Fuel injector opening time (left bank)</translation>
    </message>
    <message>
        <source>Ignition Timing</source>
        <translation>Ignition Timing</translation>
    </message>
    <message>
        <source>IGN TIMING %f BTDC</source>
        <translation>IGN TIMING %f BTDC</translation>
    </message>
    <message>
        <source>Угол опережения зажигания</source>
        <translation>Ignition advance angle</translation>
    </message>
    <message>
        <source>AAC Valve (Idle Air)</source>
        <translation>AAC Valve (Idle Air)</translation>
    </message>
    <message>
        <source>IACV - AAC/V %f%%</source>
        <translation>IACV - AAC/V %f%%</translation>
    </message>
    <message>
        <source>Положение клапана холостого хода</source>
        <translation>Idle air valve position</translation>
    </message>
    <message>
        <source>A/F ALPHA - L</source>
        <translation>A/F ALPHA - L</translation>
    </message>
    <message>
        <source>A/F ALPHA - L %f%%</source>
        <translation>A/F ALPHA - L %f%%</translation>
    </message>
    <message>
        <source>Соотношение ВОЗДУХ/ТОПЛИВО (левый банк)</source>
        <translation>AIR/FUEL ratio (left bank)</translation>
    </message>
    <message>
        <source>A/F ALPHA - R</source>
        <translation>A/F ALPHA - R</translation>
    </message>
    <message>
        <source>A/F ALPHA - R %f%%</source>
        <translation>A/F ALPHA - R %f%%</translation>
    </message>
    <message>
        <source>Соотношение ВОЗДУХ/ТОПЛИВО (правый банк)</source>
        <translation>AIR/FUEL ratio (right bank)</translation>
    </message>
    <message>
        <source>A/F ALPHA - L(SelfL)</source>
        <translation>A/F ALPHA - L(SelfL)</translation>
    </message>
    <message>
        <source>A/F ALPHA - L(SL) %f%%</source>
        <translation>A/F ALPHA - L(SL) %f%%</translation>
    </message>
    <message>
        <source>A/F ALPHA - R(SelfL)</source>
        <translation>A/F ALPHA - R(SelfL)</translation>
    </message>
    <message>
        <source>A/F ALPHA - R(SL) %f%%</source>
        <translation>A/F ALPHA - R(SL) %f%%</translation>
    </message>
    <message>
        <source>Aircon Relay</source>
        <translation>Aircon Relay</translation>
    </message>
    <message>
        <source>Fuelpump Relay</source>
        <translation>Fuelpump Relay</translation>
    </message>
    <message>
        <source>Реле топливного насоса</source>
        <translation>Fuel pump relay</translation>
    </message>
    <message>
        <source>VTC Sol</source>
        <translation>VTC Sol</translation>
    </message>
    <message>
        <source>Coolant Fan (Hi)</source>
        <translation>Coolant Fan (Hi)</translation>
    </message>
    <message>
        <source>Coolant Fan (Lo)</source>
        <translation>Coolant Fan (Lo)</translation>
    </message>
    <message>
        <source>P/Reg control valve</source>
        <translation>P/Reg control valve</translation>
    </message>
    <message>
        <source>Wastegate sol</source>
        <translation>Wastegate sol</translation>
    </message>
    <message>
        <source>IACV-FICD sol</source>
        <translation>IACV-FICD sol</translation>
    </message>
    <message>
        <source>EGR sol</source>
        <translation>EGR sol</translation>
    </message>
    <message>
        <source>M/R F/C MNT - L (Lean)</source>
        <translation>M/R F/C MNT - L (Lean)</translation>
    </message>
    <message>
        <source>Монитор смеси (бедная/богатая) левый</source>
        <translation>Mixture monitor (lean/rich), left</translation>
    </message>
    <message>
        <source>M/R F/C MNT - R (Lean)</source>
        <translation>M/R F/C MNT - R (Lean)</translation>
    </message>
    <message>
        <source>Монитор смеси (бедная/богатая) правый</source>
        <translation>Mixture monitor (lean/rich), right</translation>
    </message>
    <message>
        <source>Inj pulse - R</source>
        <translation>Inj pulse - R</translation>
    </message>
    <message>
        <source>INJ PULSE - R %f MSec</source>
        <translation>INJ PULSE - R %f MSec</translation>
    </message>
    <message>
        <source>Время открытия топливных форсунок (правый банк)</source>
        <translation>Fuel injector opening time (right bank)</translation>
    </message>
    <message>
        <source>VHCL/S SE-A/T</source>
        <translation>VHCL/S SE-A/T</translation>
    </message>
    <message>
        <source>SPEED A/T %f KM/H</source>
        <translation>SPEED A/T %f KM/H</translation>
    </message>
    <message>
        <source>VHCL/S SE-MTR</source>
        <translation>VHCL/S SE-MTR</translation>
    </message>
    <message>
        <source>SPEED MTR %f KM/H</source>
        <translation>SPEED MTR %f KM/H</translation>
    </message>
    <message>
        <source>THRTL POS SEN</source>
        <translation>THRTL POS SEN</translation>
    </message>
    <message>
        <source>FLUID TEMP SEN</source>
        <translation>FLUID TEMP SEN</translation>
    </message>
    <message>
        <source>FLUID TEMP SEN %f V</source>
        <translation>FLUID TEMP SEN %f V</translation>
    </message>
    <message>
        <source>Температура масла в АКПП</source>
        <translation>Automatic transmission fluid temperature</translation>
    </message>
    <message>
        <source>BATTERY VOLT</source>
        <translation>BATTERY VOLT</translation>
    </message>
    <message>
        <source>Напряжение аккумуляторной батареи</source>
        <translation>Battery voltage</translation>
    </message>
    <message>
        <source>ENGINE SPEED</source>
        <translation>ENGINE SPEED</translation>
    </message>
    <message>
        <source>RPMx1000 %f</source>
        <translation>RPMx1000 %f</translation>
    </message>
    <message>
        <source>Обороты двигателя х1000</source>
        <translation>Engine speed x1000</translation>
    </message>
    <message>
        <source>OD- SW</source>
        <translation>OD- SW</translation>
    </message>
    <message>
        <source>OD (вкл/выкл)</source>
        <translation>OD (on/off)</translation>
    </message>
    <message>
        <source>R-POS SW</source>
        <translation>R-POS SW</translation>
    </message>
    <message>
        <source>ASCD-CRUISE</source>
        <translation>ASCD-CRUISE</translation>
    </message>
    <message>
        <source>ASCD-OD CUT</source>
        <translation>ASCD-OD CUT</translation>
    </message>
    <message>
        <source>W/O THRTL/P-SW</source>
        <translation>W/O THRTL/P-SW</translation>
    </message>
    <message>
        <source>POWERSHIFT SW</source>
        <translation>POWERSHIFT SW</translation>
    </message>
    <message>
        <source>CLOSED THL/SW</source>
        <translation>CLOSED THL/SW</translation>
    </message>
    <message>
        <source>Положение дроссельной заслонки - закрыто</source>
        <translation>Throttle position: closed</translation>
    </message>
    <message>
        <source>KICKDOWN SW</source>
        <translation>KICKDOWN SW</translation>
    </message>
    <message>
        <source>SHIFT S/V A</source>
        <translation>SHIFT S/V A</translation>
    </message>
    <message>
        <source>SHIFT S/V B</source>
        <translation>SHIFT S/V B</translation>
    </message>
    <message>
        <source>OVRRUN/C S/V</source>
        <translation>OVRRUN/C S/V</translation>
    </message>
    <message>
        <source>HOLD SW</source>
        <translation>HOLD SW</translation>
    </message>
    <message>
        <source>1-POS SW</source>
        <translation>1-POS SW</translation>
    </message>
    <message>
        <source>2-POS SW</source>
        <translation>2-POS SW</translation>
    </message>
    <message>
        <source>D-POS SW</source>
        <translation>D-POS SW</translation>
    </message>
    <message>
        <source>P/N POSI SW</source>
        <translation>P/N POSI SW</translation>
    </message>
    <message>
        <source>GEAR</source>
        <translation>GEAR</translation>
    </message>
    <message>
        <source>GEAR %f</source>
        <translation>GEAR %f</translation>
    </message>
    <message>
        <source>Текущая передача АКПП</source>
        <translation>Current gear of the automatic transmission</translation>
    </message>
    <message>
        <source>SELECT LVR POS</source>
        <translation>SELECT LVR POS</translation>
    </message>
    <message>
        <source>SELECT LVR POS %f</source>
        <translation>SELECT LVR POS %f</translation>
    </message>
    <message>
        <source>Положение селектора АКПП</source>
        <translation>Automatic transmission selector position</translation>
    </message>
    <message>
        <source>VEHICLE SPEED</source>
        <translation>VEHICLE SPEED</translation>
    </message>
    <message>
        <source>VEHICLE SPEED %f KM/H</source>
        <translation>VEHICLE SPEED %f KM/H</translation>
    </message>
    <message>
        <source>Скорость автомобиля</source>
        <translation>Vehicle speed</translation>
    </message>
    <message>
        <source>THROTTLE POSI</source>
        <translation>THROTTLE POSI</translation>
    </message>
    <message>
        <source>THROTTLE POSI %f%%</source>
        <translation>THROTTLE POSI %f%%</translation>
    </message>
    <message>
        <source>LINE PRESS DUTY</source>
        <translation>LINE PRESS DUTY</translation>
    </message>
    <message>
        <source>LINE PRESS DUTY %f%%</source>
        <translation>LINE PRESS DUTY %f%%</translation>
    </message>
    <message>
        <source>Давление в маслянной магистрали</source>
        <translation>Oil line pressure</translation>
    </message>
    <message>
        <source>TCC S/V DUTY</source>
        <translation>TCC S/V DUTY</translation>
    </message>
    <message>
        <source>TCC S/V DUTY %f%%</source>
        <translation>TCC S/V DUTY %f%%</translation>
    </message>
    <message>
        <source>Unknown_1</source>
        <translation>Unknown_1</translation>
    </message>
    <message>
        <source>Unknown_1 %f%%</source>
        <translation>Unknown_1 %f%%</translation>
    </message>
    <message>
        <source>Unknown_2</source>
        <translation>Unknown_2</translation>
    </message>
    <message>
        <source>Unknown_2 %f%%</source>
        <translation>Unknown_2 %f%%</translation>
    </message>
    <message>
        <source>Unknown_3</source>
        <translation>Unknown_3</translation>
    </message>
    <message>
        <source>Unknown_3 %f%%</source>
        <translation>Unknown_3 %f%%</translation>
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
    <message>
        <source>Transmit queue full</source>
        <translation>Transmit queue full</translation>
    </message>
    <message>
        <source>Value can not be negatieve</source>
        <translation>Value cannot be negative</translation>
    </message>
    <message>
        <source>Port not open</source>
        <translation>Port not open</translation>
    </message>
</context>
<context>
    <name>SeriesEditor</name>
    <message>
        <source>Series</source>
        <translation>Series</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Visible</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Line width</translation>
    </message>
</context>
<context>
    <name>SeriesList</name>
    <message>
        <source>Tick to show a line; double click to change its colour</source>
        <translation>Tick to show a line; double click to change its colour</translation>
    </message>
</context>
<context>
    <name>SessionCore</name>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Port not open.
Choose Settings → Set com-port, then Reconnect.</source>
        <translation>Port not open.
Choose Settings → Set com-port, then Reconnect.</translation>
    </message>
    <message>
        <source>ECU closed communication unexpectedly.</source>
        <translation>ECU closed communication unexpectedly.</translation>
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
    <name>StatusLine</name>
    <message>
        <source>not connected</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>idle</source>
        <translation>idle</translation>
    </message>
    <message>
        <source>detecting</source>
        <translation>detecting</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>busy</translation>
    </message>
    <message>
        <source>streaming</source>
        <translation>streaming</translation>
    </message>
    <message>
        <source>scanning</source>
        <translation>scanning</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>lost</translation>
    </message>
    <message>
        <source>lost, waiting</source>
        <translation>lost, waiting</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds</comment>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 fr/s  %2/%3 B/s  %4 rej  %5</source>
        <translation>%1 fr/s  %2/%3 B/s  %4 rej  %5</translation>
    </message>
    <message>
        <source>From the last stream; not live</source>
        <translation>From the last stream; not live</translation>
    </message>
    <message>
        <source>Frames per second, bytes per second of the line&apos;s 960, rejected frames, time since the last good frame</source>
        <translation>Frames per second, bytes per second of the line&apos;s 960, rejected frames, time since the last good frame</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About ZedoVudera</source>
        <translation>About ZedoVudera</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>Version %1

Live data, oscillograms and fault codes from engine and transmission control units.

Made with Qt 6 and QCustomPlot.
Thanks to the mechanics who tried it on real cars.</source>
        <translation>Version %1

Live data, oscillograms and fault codes from engine and transmission control units.

Made with Qt 6 and QCustomPlot.
Thanks to the mechanics who tried it on real cars.</translation>
    </message>
    <message>
        <source>No program could open the user guide. It is here:
%1</source>
        <translation>No program could open the user guide. It is here:
%1</translation>
    </message>
</context>
<context>
    <name>TActiveTest_ECU</name>
    <message>
        <source>Active tests: ECU</source>
        <translation>Active tests: ECU</translation>
    </message>
    <message>
        <source> Active tests :  ECU </source>
        <translation> Active tests :  ECU </translation>
    </message>
    <message>
        <source> Manual Tests </source>
        <translation> Manual Tests </translation>
    </message>
    <message>
        <source> Registers </source>
        <translation> Registers </translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>Вернуть значения по умолчанию</source>
        <translation>Restore the default values</translation>
    </message>
    <message>
        <source> Power balance </source>
        <translation> Power balance </translation>
    </message>
    <message>
        <source> Engine Type </source>
        <translation> Engine Type </translation>
    </message>
    <message>
        <source>4-cylinders</source>
        <translation>4-cylinders</translation>
    </message>
    <message>
        <source>6-cylinders</source>
        <translation>6-cylinders</translation>
    </message>
    <message>
        <source>Отключить все цилиндры</source>
        <translation>Switch off all cylinders</translation>
    </message>
    <message>
        <source>Start &amp;Automatic</source>
        <translation>Start &amp;Automatic</translation>
    </message>
    <message>
        <source>Запустить тест в автоматическом режиме</source>
        <translation>Run the test automatically</translation>
    </message>
    <message>
        <source>Self Learning</source>
        <translation>Self Learning</translation>
    </message>
    <message>
        <source>Start Self &amp;Learning</source>
        <translation>Start Self &amp;Learning</translation>
    </message>
    <message>
        <source>Выполнить цикл самообучения ECU</source>
        <translation>Run the ECU self-learning cycle</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>Time left</translation>
    </message>
    <message>
        <source>Cylinder-%1</source>
        <translation>Cylinder-%1</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>&amp;Stop Automatic</source>
        <translation>&amp;Stop Automatic</translation>
    </message>
    <message>
        <source>&amp;Stop Manual</source>
        <translation>&amp;Stop Manual</translation>
    </message>
    <message>
        <source>&amp;All cylinders OFF</source>
        <translation>&amp;All cylinders OFF</translation>
    </message>
    <message>
        <source>&amp;Stop cylinders OFF</source>
        <translation>&amp;Stop cylinders OFF</translation>
    </message>
    <message>
        <source>Stop Self &amp;Learning</source>
        <translation>Stop Self &amp;Learning</translation>
    </message>
</context>
<context>
    <name>TCU_Error</name>
    <message>
        <source>Report</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Список ошибок для текущего модуля</source>
        <translation>Faults of the current unit</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>Save &amp;as…</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Print…</translation>
    </message>
    <message>
        <source>Save report as</source>
        <translation>Save report as</translation>
    </message>
    <message>
        <source>Rich text (*.rtf);;Plain text (*.txt);;PDF (*.pdf)</source>
        <extracomment>File types of the save dialog: keep &quot;;;&quot; between them and the patterns.</extracomment>
        <translation>Rich text (*.rtf);;Plain text (*.txt);;PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Print report</source>
        <translation>Print report</translation>
    </message>
</context>
<context>
    <name>TComSelectForm</name>
    <message>
        <source>Select Com port</source>
        <translation>Select Com port</translation>
    </message>
    <message>
        <source>Select com port</source>
        <translation>Select com port</translation>
    </message>
    <message>
        <source>%1 (no permission: join the dialout group)</source>
        <translation>%1 (no permission: join the dialout group)</translation>
    </message>
    <message>
        <source>%1 (in use)</source>
        <translation>%1 (in use)</translation>
    </message>
</context>
<context>
    <name>TDebug</name>
    <message>
        <source>RTF files (*.rtf)</source>
        <translation>RTF files (*.rtf)</translation>
    </message>
    <message>
        <source>Save LOG file</source>
        <translation>Save LOG file</translation>
    </message>
    <message>
        <source>Debug Information</source>
        <translation>Debug Information</translation>
    </message>
    <message>
        <source>Input buffer status %8.0f</source>
        <translation>Input buffer status %8.0f</translation>
    </message>
    <message>
        <source>[%1 earlier lines not shown]</source>
        <translation>[%1 earlier lines not shown]</translation>
    </message>
</context>
<context>
    <name>TDetectForm</name>
    <message>
        <source>Detecting...</source>
        <translation>Detecting...</translation>
    </message>
    <message>
        <source>Анализ электронных компонентов автомобиля...</source>
        <translation>Analysing the car&apos;s electronic units...</translation>
    </message>
    <message>
        <source>Module :</source>
        <translation>Module :</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>%1 elapsed, about %2 left</source>
        <translation>%1 elapsed, about %2 left</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Scanning</source>
        <translation>Scanning</translation>
    </message>
    <message>
        <source>Detecting...</source>
        <translation>Detecting...</translation>
    </message>
    <message>
        <source>This module is not active. Check connection.</source>
        <translation>This module is not active. Check connection.</translation>
    </message>
    <message>
        <source>Активные модули не обнаружены. Проверьте соединение.</source>
        <translation>No active units found. Check the connection.</translation>
    </message>
    <message>
        <source>Exit now?</source>
        <translation>Exit now?</translation>
    </message>
    <message>
        <source>Port not open.
Choose Settings → Set com-port, then Reconnect.</source>
        <translation>Port not open.
Choose Settings → Set com-port, then Reconnect.</translation>
    </message>
    <message>
        <source>Clear the stored fault codes of the %1? This cannot be undone.</source>
        <translation>Clear the stored fault codes of the %1? This cannot be undone.</translation>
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
    <message>
        <source>(coming in a later version)</source>
        <translation>(coming in a later version)</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Load</translation>
    </message>
    <message>
        <source>Load an oscillogram file</source>
        <translation>Load an oscillogram file</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Save the oscillogram</source>
        <translation>Save the oscillogram</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Прозрачность</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>S&amp;how/Change legends</source>
        <translation>S&amp;how/Change legends</translation>
    </message>
    <message>
        <source>Показать/изменить обозначения осцилограмм</source>
        <translation>Show/change the legends of the oscillograms</translation>
    </message>
    <message>
        <source>Scale for Y</source>
        <translation>Scale for Y</translation>
    </message>
    <message>
        <source>Максимальное значение оси Y</source>
        <translation>Maximum of the Y axis</translation>
    </message>
    <message>
        <source>Series: colour, visibility, line width</source>
        <translation>Series: colour, visibility, line width</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Statistics of the shown series over the Shift + drag range or the measurement</source>
        <translation>Statistics of the shown series over the Shift + drag range or the measurement</translation>
    </message>
    <message>
        <source>Point at a line: its value
Left drag to the right: zoom into that time; to the left: show everything
Right drag: move along the time
Wheel: upper half steps the green scale by 10, lower half the blue scale by 1
Double click: measure (drag the line or its ends); double click again: remove
Click an axis: a note with the position; double click the time axis: show everything
Keys on the chart: Left/Right move, +/- zoom, Home everything, End back to the live edge, Esc closes</source>
        <translation>Point at a line: its value
Left drag to the right: zoom into that time; to the left: show everything
Right drag: move along the time
Wheel: upper half steps the green scale by 10, lower half the blue scale by 1
Double click: measure (drag the line or its ends); double click again: remove
Click an axis: a note with the position; double click the time axis: show everything
Keys on the chart: Left/Right move, +/- zoom, Home everything, End back to the live edge, Esc closes</translation>
    </message>
</context>
<context>
    <name>TMopaModule</name>
    <message>
        <source> ECU </source>
        <translation> ECU </translation>
    </message>
    <message>
        <source>Engine Control Unit</source>
        <translation>Engine Control Unit</translation>
    </message>
    <message>
        <source> AT </source>
        <translation> AT </translation>
    </message>
    <message>
        <source>AT Control Unit</source>
        <translation>AT Control Unit</translation>
    </message>
    <message>
        <source> AIRCON </source>
        <translation> AIRCON </translation>
    </message>
    <message>
        <source>AirCon Control Unit</source>
        <translation>AirCon Control Unit</translation>
    </message>
</context>
<context>
    <name>TRegistry</name>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 is not a file</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>cannot read %1</translation>
    </message>
    <message>
        <source>no key open</source>
        <translation>no key open</translation>
    </message>
    <message>
        <source>invalid value %1</source>
        <translation>invalid value %1</translation>
    </message>
    <message>
        <source>the new value could not be written</source>
        <translation>the new value could not be written</translation>
    </message>
    <message>
        <source>the new value could not be written (is the disk full?)</source>
        <translation>the new value could not be written (is the disk full?)</translation>
    </message>
</context>
<context>
    <name>TSelectSensorDlg</name>
    <message>
        <source>Sensors - %1</source>
        <translation>Sensors - %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
<context>
    <name>XyPlotWindow</name>
    <message>
        <source>X–Y plot</source>
        <translation>X–Y plot</translation>
    </message>
    <message>
        <source>X–Y plot: %1</source>
        <translation>X–Y plot: %1</translation>
    </message>
    <message>
        <source>The series along the horizontal axis</source>
        <translation>The series along the horizontal axis</translation>
    </message>
    <message>
        <source>The series along the vertical axis</source>
        <translation>The series along the vertical axis</translation>
    </message>
    <message>
        <source>Show &amp;all</source>
        <translation>Show &amp;all</translation>
    </message>
    <message>
        <source>Both axes back to every dot (or double click the plot)</source>
        <translation>Both axes back to every dot (or double click the plot)</translation>
    </message>
    <message>
        <source>Save &amp;picture…</source>
        <translation>Save &amp;picture…</translation>
    </message>
    <message>
        <source>Save the plot as a PNG picture</source>
        <translation>Save the plot as a PNG picture</translation>
    </message>
    <message>
        <source>Save &amp;pairs…</source>
        <translation>Save &amp;pairs…</translation>
    </message>
    <message>
        <source>Save the pairs of values as a CSV table</source>
        <translation>Save the pairs of values as a CSV table</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Time (ms): early to late</source>
        <translation>Time (ms): early to late</translation>
    </message>
    <message>
        <source>X–Y</source>
        <translation>X–Y</translation>
    </message>
    <message>
        <source>Plot one visible series against another over the measured range (or the time shown), each dot coloured by time</source>
        <translation>Plot one visible series against another over the measured range (or the time shown), each dot coloured by time</translation>
    </message>
    <message>
        <source>No series is shown. Tick at least one in the list of series to plot it against another.</source>
        <translation>No series is shown. Tick at least one in the list of series to plot it against another.</translation>
    </message>
    <message>
        <source>No pairs in %1 ms to %2 ms</source>
        <translation>No pairs in %1 ms to %2 ms</translation>
    </message>
    <message numerus="yes">
        <source>%n pair(s), %1 ms to %2 ms</source>
        <translation>
            <numerusform>%n pair(s), %1 ms to %2 ms</numerusform>
            <numerusform>%n pair(s), %1 ms to %2 ms</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>at %1 ms</source>
        <translation>at %1 ms</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%1 against %2</translation>
    </message>
    <message>
        <source>No pairs</source>
        <translation>No pairs</translation>
    </message>
    <message>
        <source>%1 ms to %2 ms, colour by time: blue early, red late</source>
        <translation>%1 ms to %2 ms, colour by time: blue early, red late</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>PNG pictures (*.png)</translation>
    </message>
    <message>
        <source>CSV tables (*.csv)</source>
        <translation>CSV tables (*.csv)</translation>
    </message>
    <message>
        <source>CSV tables with semicolons, numbers as this system writes them (*.csv)</source>
        <translation>CSV tables with semicolons, numbers as this system writes them (*.csv)</translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation>the picture could not be drawn</translation>
    </message>
</context>
</TS>
