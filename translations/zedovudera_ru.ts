<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ActiveTable</name>
    <message>
        <source>Coolant temperature</source>
        <translation>Температура ОЖ</translation>
    </message>
    <message>
        <source>Fuel injector timing</source>
        <translation>Впрыск топлива</translation>
    </message>
    <message>
        <source>Ignition timing</source>
        <translation>Угол зажигания</translation>
    </message>
    <message>
        <source>IACV-AAC/V opening</source>
        <translation>Открытие IACV-AAC/V</translation>
    </message>
    <message>
        <source>IACV opening</source>
        <translation>Открытие IACV</translation>
    </message>
    <message>
        <source>IACV/FICD</source>
        <translation>IACV/FICD</translation>
    </message>
    <message>
        <source>Fuel pump</source>
        <translation>Бензонасос</translation>
    </message>
    <message>
        <source>P/REG ctrl</source>
        <translation>Рег. давл.</translation>
    </message>
    <message>
        <source>IACV-AAC/V ctrl</source>
        <translation>Упр. IACV-AAC/V</translation>
    </message>
    <message>
        <source>Valve timing</source>
        <translation>Фазы ГРМ</translation>
    </message>
    <message>
        <source>MAP switch</source>
        <translation>Перекл. MAP</translation>
    </message>
    <message>
        <source>Fan - LOW</source>
        <translation>Вент. - низк.</translation>
    </message>
    <message>
        <source>Fan - HIGH</source>
        <translation>Вент. - выс.</translation>
    </message>
    <message>
        <source>SELF LEARN control</source>
        <translation>Самообучение</translation>
    </message>
    <message>
        <source>POWER BALANCE TEST</source>
        <translation>Баланс мощности</translation>
    </message>
</context>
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
    <name>ChartOverlay</name>
    <message>
        <source>Overlay: %1</source>
        <translation>Наложение: %1</translation>
    </message>
    <message>
        <source>%1 [%2]</source>
        <translation>%1 [%2]</translation>
    </message>
    <message>
        <source>Series of the recording laid over this one, drawn dashed</source>
        <translation>Линии наложенной записи, пунктиром</translation>
    </message>
    <message>
        <source>%1, from %2</source>
        <translation>%1, из %2</translation>
    </message>
</context>
<context>
    <name>ComparisonPanel</name>
    <message>
        <source>Compare with another recording</source>
        <translation>Сравнение с другой записью</translation>
    </message>
    <message>
        <source>The two starts together</source>
        <translation>Начала вместе</translation>
    </message>
    <message>
        <source>A mark of the overlay onto the window</source>
        <translation>Метка наложения на метку окна</translation>
    </message>
    <message>
        <source>By the offset below</source>
        <translation>По сдвигу ниже</translation>
    </message>
    <message>
        <source>How the overlaid recording is lined up with the window&apos;s</source>
        <translation>Как наложенная запись совмещается с записью окна</translation>
    </message>
    <message>
        <source>Line up:</source>
        <translation>Совместить:</translation>
    </message>
    <message>
        <source>The overlay&apos;s mark to line up</source>
        <translation>Метка наложения для совмещения</translation>
    </message>
    <message>
        <source>Overlay&apos;s mark:</source>
        <translation>Метка наложения:</translation>
    </message>
    <message>
        <source>Where the overlay&apos;s mark goes in the window</source>
        <translation>Куда в окне ставится метка наложения</translation>
    </message>
    <message>
        <source>Onto:</source>
        <translation>На:</translation>
    </message>
    <message>
        <source> ms</source>
        <translation> мс</translation>
    </message>
    <message>
        <source>How much later than recorded the overlay is drawn (negative: earlier); the arrows and the wheel move it</source>
        <translation>Насколько позже записанного рисуется наложение (отрицательное: раньше); сдвигается стрелками и колесом</translation>
    </message>
    <message>
        <source>Offset:</source>
        <translation>Сдвиг:</translation>
    </message>
    <message>
        <source>&amp;Load another…</source>
        <translation>&amp;Загрузить другую…</translation>
    </message>
    <message>
        <source>Lay another recording over the window in place of this one</source>
        <translation>Наложить на окно другую запись вместо этой</translation>
    </message>
    <message>
        <source>&amp;Remove overlay</source>
        <translation>&amp;Убрать наложение</translation>
    </message>
    <message>
        <source>Take the overlaid recording away</source>
        <translation>Убрать наложенную запись</translation>
    </message>
    <message>
        <source>Compare…</source>
        <translation>Сравнить…</translation>
    </message>
    <message>
        <source>Lay another recording over this one, dashed, to compare them (before and after a repair, say)</source>
        <translation>Наложить другую запись пунктиром, чтобы сравнить их (например, до и после ремонта)</translation>
    </message>
    <message>
        <source>No recording laid over</source>
        <translation>Нет наложенной записи</translation>
    </message>
    <message>
        <source>Mark %1 at %2 ms</source>
        <translation>Метка %1 в %2 мс</translation>
    </message>
    <message>
        <source>The window&apos;s start</source>
        <translation>Начало окна</translation>
    </message>
    <message>
        <source>The starts cannot be lined up: a recording holds nothing.</source>
        <translation>Начала нельзя совместить: одна из записей пуста.</translation>
    </message>
    <message>
        <source>The overlaid recording has no marks.</source>
        <translation>В наложенной записи нет меток.</translation>
    </message>
    <message>
        <source>The overlaid recording has no mark %1.</source>
        <translation>В наложенной записи нет метки %1.</translation>
    </message>
    <message>
        <source>This window has no mark %1.</source>
        <translation>В этом окне нет метки %1.</translation>
    </message>
    <message>
        <source>The marks are too far apart to line up.</source>
        <translation>Метки слишком далеко друг от друга, совместить нельзя.</translation>
    </message>
</context>
<context>
    <name>EMopa</name>
    <message>
        <source>Unable to open com port</source>
        <translation>Не удаётся открыть COM-порт</translation>
    </message>
    <message>
        <source>WriteFile function failed</source>
        <translation>Ошибка функции WriteFile</translation>
    </message>
    <message>
        <source>ReadFile function failed</source>
        <translation>Ошибка функции ReadFile</translation>
    </message>
    <message>
        <source>Invalid Async parameter</source>
        <translation>Неверный параметр Async</translation>
    </message>
    <message>
        <source>PurgeComm function failed</source>
        <translation>Ошибка функции PurgeComm</translation>
    </message>
    <message>
        <source>Unable to get async status</source>
        <translation>Не удаётся получить состояние async</translation>
    </message>
    <message>
        <source>SetCommState function failed</source>
        <translation>Ошибка функции SetCommState</translation>
    </message>
    <message>
        <source>SetCommTimeouts failed</source>
        <translation>Ошибка SetCommTimeouts</translation>
    </message>
    <message>
        <source>SetupComm function failed</source>
        <translation>Ошибка функции SetupComm</translation>
    </message>
    <message>
        <source>ClearCommError function failed</source>
        <translation>Ошибка функции ClearCommError</translation>
    </message>
    <message>
        <source>GetCommModemStatus function failed</source>
        <translation>Ошибка функции GetCommModemStatus</translation>
    </message>
    <message>
        <source>EscapeCommFunction function failed</source>
        <translation>Ошибка функции EscapeCommFunction</translation>
    </message>
    <message>
        <source>TransmitCommChar function failed</source>
        <translation>Ошибка функции TransmitCommChar</translation>
    </message>
    <message>
        <source>Cannot set property while connected</source>
        <translation>Нельзя изменить свойство при открытом соединении</translation>
    </message>
    <message>
        <source>EnumPorts function failed</source>
        <translation>Ошибка функции EnumPorts</translation>
    </message>
    <message>
        <source>Failed to store settings</source>
        <translation>Не удалось сохранить настройки</translation>
    </message>
    <message>
        <source>Failed to load settings</source>
        <translation>Не удалось загрузить настройки</translation>
    </message>
    <message>
        <source>Link (un)registration failed</source>
        <translation>Ошибка регистрации (отмены регистрации) связи</translation>
    </message>
    <message>
        <source>Cannot change led state if ComPort is selected</source>
        <translation>Нельзя изменить состояние индикатора, когда выбран COM-порт</translation>
    </message>
    <message>
        <source>Cannot wait for event if event thread is created</source>
        <translation>Нельзя ждать событие, когда создан поток событий</translation>
    </message>
    <message>
        <source>WaitForEvent method failed</source>
        <translation>Ошибка метода WaitForEvent</translation>
    </message>
    <message>
        <source>A component is linked to OnRxBuf event</source>
        <translation>К событию OnRxBuf уже привязан компонент</translation>
    </message>
    <message>
        <source>Registry error</source>
        <translation>Ошибка реестра</translation>
    </message>
    <message>
        <source>Error %1</source>
        <translation>Ошибка %1</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
</context>
<context>
    <name>LinkEngine</name>
    <message>
        <source>ECU did not respond for %1.<byte value="xd"/>Communication closed.</source>
        <translation>ЭБУ не ответил на команду %1.<byte value="xd"/>Связь закрыта.</translation>
    </message>
    <message>
        <source>Engine Active Tests</source>
        <translation>Активные тесты двигателя</translation>
    </message>
    <message>
        <source>The scan tries every module and register code of the unit, including command bytes that can clear its stored fault codes, and takes at least %1 minutes, plus about %2 minutes for each module that answers. Continue?</source>
        <translation>Сканирование перебирает все коды модулей и регистров блока, в том числе командные байты, которые могут стереть сохранённые коды неисправностей, и занимает не меньше %1 мин, плюс около %2 мин на каждый ответивший модуль. Продолжить?</translation>
    </message>
    <message>
        <source>Com-port is not responding. Set correct port and make Reconnect.</source>
        <translation>COM-порт не отвечает. Выберите правильный порт и переподключитесь.</translation>
    </message>
    <message>
        <source>ECU request is empty. Exit.</source>
        <translation>Запрос к ЭБУ пуст: не выбран ни один датчик.</translation>
    </message>
    <message>
        <source>ECU closed communication unexpectedly.</source>
        <translation>ЭБУ неожиданно прервал связь.</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Файл</translation>
    </message>
    <message>
        <source>Save Oscillogram</source>
        <translation>Сохранить осциллограмму</translation>
    </message>
    <message>
        <source>Записать текущую осциллогамму</source>
        <translation>Записать текущую осциллограмму</translation>
    </message>
    <message>
        <source>Load Oscillogram</source>
        <translation>Загрузить осциллограмму</translation>
    </message>
    <message>
        <source>Загрузить осциллогамму с диска</source>
        <translation>Загрузить осциллограмму с диска</translation>
    </message>
    <message>
        <source>Save debug info</source>
        <translation>Сохранить отладочную информацию</translation>
    </message>
    <message>
        <source>Записать отладочную информацию в файл</source>
        <translation>Записать отладочную информацию в файл</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>В&amp;ыход</translation>
    </message>
    <message>
        <source>Выйти из программы</source>
        <translation>Выйти из программы</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <source>Запустить диагностику</source>
        <translation>Запустить диагностику</translation>
    </message>
    <message>
        <source>&amp;Mode ECU</source>
        <translation>&amp;ЭБУ</translation>
    </message>
    <message>
        <source>Выбрать модуль для диагностики</source>
        <translation>Выбрать модуль для диагностики</translation>
    </message>
    <message>
        <source>&amp;1   ECU</source>
        <translation>&amp;1   ЭБУ</translation>
    </message>
    <message>
        <source>Диагностика блока управления двигателя</source>
        <translation>Диагностика блока управления двигателем</translation>
    </message>
    <message>
        <source>&amp;2   AT</source>
        <translation>&amp;2   АКПП</translation>
    </message>
    <message>
        <source>Диагностика блока управления авт. трансмиссии</source>
        <translation>Диагностика блока управления авт. трансмиссии</translation>
    </message>
    <message>
        <source>&amp;3   AIRCON</source>
        <translation>&amp;3   Климат</translation>
    </message>
    <message>
        <source>Диагностика блока управления климат-контроля</source>
        <translation>Диагностика блока управления климат-контроля</translation>
    </message>
    <message>
        <source>&amp;Active Tests</source>
        <translation>&amp;Тесты</translation>
    </message>
    <message>
        <source>Открыть активные тесты</source>
        <translation>Открыть активные тесты</translation>
    </message>
    <message>
        <source>&amp;Commands</source>
        <translation>&amp;Команды</translation>
    </message>
    <message>
        <source>Дополнительные команды</source>
        <translation>Дополнительные команды</translation>
    </message>
    <message>
        <source>Get self-diagnostic errors</source>
        <translation>Прочитать коды неисправностей</translation>
    </message>
    <message>
        <source>Показать ошибки по результатам самодиагностики</source>
        <translation>Показать ошибки по результатам самодиагностики</translation>
    </message>
    <message>
        <source>Clear self-diagnostic errors</source>
        <translation>Стереть коды неисправностей</translation>
    </message>
    <message>
        <source>Стереть коды самодиагностики</source>
        <translation>Стереть коды самодиагностики</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Вид</translation>
    </message>
    <message>
        <source>&amp;Select sensors to view</source>
        <translation>&amp;Выбор датчиков</translation>
    </message>
    <message>
        <source>Выбор датчиков для просмотра</source>
        <translation>Выбор датчиков для просмотра</translation>
    </message>
    <message>
        <source>&amp;Report</source>
        <translation>&amp;Отчёт</translation>
    </message>
    <message>
        <source>Показать отчёт об ошибках</source>
        <translation>Показать отчёт об ошибках</translation>
    </message>
    <message>
        <source>&amp;Collect data into oscillogram</source>
        <translation>&amp;Запись в осциллограмму</translation>
    </message>
    <message>
        <source>Включить запись данных в осциллограммы</source>
        <translation>Включить запись данных в осциллограммы</translation>
    </message>
    <message>
        <source>&amp;Indicate data on gauge</source>
        <translation>&amp;Показания на индикаторах</translation>
    </message>
    <message>
        <source>Показать индикаторы</source>
        <translation>Показать индикаторы</translation>
    </message>
    <message>
        <source>&amp;Display oscillogram</source>
        <translation>Показать о&amp;сциллограмму</translation>
    </message>
    <message>
        <source>Показать осциллограмму</source>
        <translation>Показать осциллограмму</translation>
    </message>
    <message>
        <source>Record &amp;link quality</source>
        <translation>Записывать &amp;качество связи</translation>
    </message>
    <message>
        <source>Записывать качество связи в осциллограмму</source>
        <translation>Записывать качество связи в осциллограмму</translation>
    </message>
    <message>
        <source>&amp;Mark</source>
        <translation>&amp;Метка</translation>
    </message>
    <message>
        <source>Отметить момент на осциллограмме</source>
        <translation>Отметить момент на осциллограмме</translation>
    </message>
    <message>
        <source>Clear &amp;oscillogram data</source>
        <translation>О&amp;чистить осциллограмму</translation>
    </message>
    <message>
        <source>Стереть все данные из осциллограммы</source>
        <translation>Стереть все данные из осциллограммы</translation>
    </message>
    <message>
        <source>Show debug info</source>
        <translation>Показать отладочную информацию</translation>
    </message>
    <message>
        <source>Показать окно с отладочной информацией</source>
        <translation>Показать окно с отладочной информацией</translation>
    </message>
    <message>
        <source>Se&amp;ttings</source>
        <translation>&amp;Настройки</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>&amp;Set com-port</source>
        <translation>&amp;Выбор COM-порта</translation>
    </message>
    <message>
        <source>Выбор сом-порта</source>
        <translation>Выбор COM-порта</translation>
    </message>
    <message>
        <source>&amp;Reconnect</source>
        <translation>&amp;Переподключить</translation>
    </message>
    <message>
        <source>Выполнить повторное подключение к ECU и инициализацию</source>
        <translation>Выполнить повторное подключение к ЭБУ и инициализацию</translation>
    </message>
    <message>
        <source>Reconnect &amp;automatically</source>
        <translation>Переподключаться &amp;автоматически</translation>
    </message>
    <message>
        <source>Автоматически переподключаться после обрыва связи</source>
        <translation>Автоматически переподключаться после обрыва связи</translation>
    </message>
    <message>
        <source>&amp;Oscillogram autosave and clear</source>
        <translation>Авто&amp;сохранение и очистка осциллограммы</translation>
    </message>
    <message>
        <source>Автоматическое сохранение сохранение и очистка осциллогаммы</source>
        <translation>Автоматическое сохранение и очистка осциллограммы</translation>
    </message>
    <message>
        <source>&amp;Packed Oscillogram record</source>
        <translation>&amp;Упакованная запись осциллограммы</translation>
    </message>
    <message>
        <source>Использовать упакованный формат данных</source>
        <translation>Использовать упакованный формат данных</translation>
    </message>
    <message>
        <source>&amp;Noise filter</source>
        <translation>&amp;Фильтр помех</translation>
    </message>
    <message>
        <source>Фильтр помех</source>
        <translation>Фильтр помех</translation>
    </message>
    <message>
        <source>&amp;Collect over-max packets</source>
        <translation>&amp;Запись пакетов сверх максимума</translation>
    </message>
    <message>
        <source>Записывать аномальные пакеты в лог</source>
        <translation>Записывать аномальные пакеты в журнал</translation>
    </message>
    <message>
        <source>Collect debug info</source>
        <translation>Сбор отладочной информации</translation>
    </message>
    <message>
        <source>Включить запись отладочной информации</source>
        <translation>Включить запись отладочной информации</translation>
    </message>
    <message>
        <source>Scan for unknown sensors</source>
        <translation>Поиск неизвестных датчиков</translation>
    </message>
    <message>
        <source>Сканировать на наличие расширений в Mopa-протоколе</source>
        <translation>Сканировать на наличие расширений в Mopa-протоколе</translation>
    </message>
    <message>
        <source>&amp;Dark look</source>
        <translation>&amp;Тёмное оформление</translation>
    </message>
    <message>
        <source>Тёмное оформление окон</source>
        <translation>Тёмное оформление окон</translation>
    </message>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Язык</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Язык интерфейса</translation>
    </message>
    <message>
        <source>English captions, Russian hints</source>
        <translation>Английские надписи, русские подсказки</translation>
    </message>
    <message>
        <source>Английские надписи, русские подсказки</source>
        <translation>Английские надписи, русские подсказки</translation>
    </message>
    <message>
        <source>Весь интерфейс на английском</source>
        <translation>Весь интерфейс на английском</translation>
    </message>
    <message>
        <source>Весь интерфейс на русском</source>
        <translation>Весь интерфейс на русском</translation>
    </message>
    <message>
        <source>Takes effect at the next start</source>
        <translation>Действует со следующего запуска</translation>
    </message>
    <message>
        <source>A&amp;bout</source>
        <translation>&amp;О программе</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>О программе</translation>
    </message>
</context>
<context>
    <name>Measurement</name>
    <message>
        <source>Time:          %1 sec.</source>
        <translation>Время:          %1 с</translation>
    </message>
    <message>
        <source>Diff (green): %1</source>
        <translation>Разница (зел.): %1</translation>
    </message>
    <message>
        <source>Diff    (blue): %1</source>
        <translation>Разница   (син.): %1</translation>
    </message>
</context>
<context>
    <name>MenuState</name>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Стоп</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <source>&amp;Mode AT</source>
        <translation>&amp;АКПП</translation>
    </message>
    <message>
        <source>&amp;Mode ECU</source>
        <translation>&amp;ЭБУ</translation>
    </message>
</context>
<context>
    <name>ModuleBoxes</name>
    <message>
        <source> Registers </source>
        <translation> Регистры </translation>
    </message>
</context>
<context>
    <name>OscFile</name>
    <message>
        <source>the title of series %1</source>
        <translation>название серии %1</translation>
    </message>
    <message>
        <source>the unit of series %1</source>
        <translation>единица серии %1</translation>
    </message>
    <message>
        <source>the note</source>
        <translation>заметка</translation>
    </message>
    <message>
        <source>a block is larger than a reader takes</source>
        <translation>блок больше, чем допускает чтение</translation>
    </message>
    <message>
        <source>%1 is longer than %2 bytes</source>
        <translation>%1 длиннее %2 байт</translation>
    </message>
    <message>
        <source>the write failed</source>
        <translation>запись не удалась</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an oscillogram file.</source>
        <translation>«%1» не является файлом осциллограммы.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was written by a newer version of the program (file format %2.%3); this version reads format %4.x.</source>
        <translation>«%1» записан более новой версией программы (формат файла %2.%3); эта версия читает формат %4.x.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is damaged at byte %2: %3.</source>
        <translation>«%1» повреждён в байте %2: %3.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is cut short: %2.</source>
        <translation>«%1» обрывается: %2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be read: %2.</source>
        <translation>«%1» не удаётся прочитать: %2.</translation>
    </message>
    <message>
        <source>a points block is incomplete</source>
        <translation>блок точек неполон</translation>
    </message>
    <message>
        <source>a points block counts more points than it holds</source>
        <translation>в блоке точек указано больше точек, чем в нём есть</translation>
    </message>
    <message>
        <source>a points block does not hold the points it counts</source>
        <translation>в блоке точек нет указанного в нём числа точек</translation>
    </message>
    <message>
        <source>a point&apos;s value is not a number</source>
        <translation>значение точки не является числом</translation>
    </message>
    <message>
        <source>a break is incomplete</source>
        <translation>разрыв неполон</translation>
    </message>
    <message>
        <source>a break of series %1 comes after %2 of its points, but %3 were read</source>
        <translation>разрыв серии %1 стоит после %2 её точек, а прочитано %3</translation>
    </message>
    <message>
        <source>its information block is incomplete</source>
        <translation>его информационный блок неполон</translation>
    </message>
    <message>
        <source>its time of saving is no valid time</source>
        <translation>время сохранения недопустимо</translation>
    </message>
    <message>
        <source>its axes block is incomplete</source>
        <translation>блок осей неполон</translation>
    </message>
    <message>
        <source>an axis range is empty or not a number</source>
        <translation>диапазон оси пуст или не является числом</translation>
    </message>
    <message>
        <source>a series definition is incomplete</source>
        <translation>описание серии неполно</translation>
    </message>
    <message>
        <source>a series&apos; line is %1 pixels wide</source>
        <translation>толщина линии серии: %1 пикс.</translation>
    </message>
    <message>
        <source>a series names an axis that does not exist</source>
        <translation>серия ссылается на несуществующую ось</translation>
    </message>
    <message>
        <source>it holds more than %1 series</source>
        <translation>в нём больше %1 серий</translation>
    </message>
    <message>
        <source>a series&apos; base level is not a number</source>
        <translation>базовый уровень серии не является числом</translation>
    </message>
    <message>
        <source>its end is incomplete</source>
        <translation>его конец неполон</translation>
    </message>
    <message>
        <source>%1 blocks come before its end, which counts %2: a part of it is missing</source>
        <translation>перед концом файла %1 блоков, а в конце указано %2: часть файла отсутствует</translation>
    </message>
    <message>
        <source>a break of series %1, which is not defined before it</source>
        <translation>разрыв серии %1, которая не описана до него</translation>
    </message>
    <message>
        <source>points of series %1, which is not defined before them</source>
        <translation>точки серии %1, которая не описана до них</translation>
    </message>
    <message>
        <source>a mark is incomplete</source>
        <translation>метка неполна</translation>
    </message>
    <message>
        <source>a mark is %1 pixels wide</source>
        <translation>ширина метки: %1 пикс.</translation>
    </message>
    <message>
        <source>it holds more than %1 marks</source>
        <translation>в нём больше %1 меток</translation>
    </message>
    <message>
        <source>an event mark is incomplete</source>
        <translation>метка события неполна</translation>
    </message>
    <message>
        <source>an event mark is numbered %1</source>
        <translation>метка события имеет номер %1</translation>
    </message>
    <message>
        <source>it holds more than %1 event marks</source>
        <translation>в нём больше %1 меток событий</translation>
    </message>
    <message>
        <source>a stream start is incomplete</source>
        <translation>начало приёма неполно</translation>
    </message>
    <message>
        <source>a stream start is no valid time</source>
        <translation>время начала приёма недопустимо</translation>
    </message>
    <message>
        <source>it holds more than %1 stream starts</source>
        <translation>в нём больше %1 начал приёма</translation>
    </message>
    <message>
        <source>the note is incomplete</source>
        <translation>заметка неполна</translation>
    </message>
    <message>
        <source>the note is of no known kind</source>
        <translation>заметка неизвестного вида</translation>
    </message>
    <message>
        <source>the note&apos;s line is not a number</source>
        <translation>строка заметки не является числом</translation>
    </message>
    <message>
        <source>a block&apos;s checksum does not match</source>
        <translation>контрольная сумма блока не совпадает</translation>
    </message>
    <message>
        <source>its header is incomplete</source>
        <translation>его заголовок неполон</translation>
    </message>
    <message>
        <source>its header&apos;s checksum does not match</source>
        <translation>контрольная сумма заголовка не совпадает</translation>
    </message>
    <message>
        <source>it ends inside a block at byte %1</source>
        <translation>он обрывается внутри блока на байте %1</translation>
    </message>
    <message>
        <source>a block claims %1 bytes</source>
        <translation>размер блока указан как %1 байт</translation>
    </message>
    <message>
        <source>it does not begin with its information block</source>
        <translation>он не начинается с информационного блока</translation>
    </message>
    <message>
        <source>it ends after its header</source>
        <translation>он обрывается после заголовка</translation>
    </message>
    <message>
        <source>its last part is missing</source>
        <translation>его последняя часть отсутствует</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is empty.</source>
        <translation>«%1» пуст.</translation>
    </message>
    <message>
        <source>Cannot save &quot;%1&quot;: %2</source>
        <translation>Не удаётся сохранить «%1»: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is damaged at line %2: %3.</source>
        <translation>«%1» повреждён в строке %2: %3.</translation>
    </message>
    <message>
        <source>it ends before its &quot;end&quot; line</source>
        <translation>он обрывается до строки «end»</translation>
    </message>
    <message>
        <source>the line is too long</source>
        <translation>строка слишком длинная</translation>
    </message>
    <message>
        <source>a quoted text is not closed</source>
        <translation>текст в кавычках не закрыт</translation>
    </message>
    <message>
        <source>%1 lines come before its end, which counts %2: a part of it is missing</source>
        <translation>перед концом файла %1 строк, а в конце указано %2: часть файла отсутствует</translation>
    </message>
    <message>
        <source>a point outside the points its section counts</source>
        <translation>точка сверх числа, указанного в её разделе</translation>
    </message>
    <message>
        <source>the information line is not readable</source>
        <translation>информационная строка не читается</translation>
    </message>
    <message>
        <source>the stream start is not readable</source>
        <translation>начало приёма не читается</translation>
    </message>
    <message>
        <source>too many stream starts</source>
        <translation>слишком много начал приёма</translation>
    </message>
    <message>
        <source>the series definition is not readable</source>
        <translation>описание серии не читается</translation>
    </message>
    <message>
        <source>more than %1 series</source>
        <translation>больше %1 серий</translation>
    </message>
    <message>
        <source>a series&apos; title or unit is longer than %1 bytes</source>
        <translation>название или единица серии длиннее %1 байт</translation>
    </message>
    <message>
        <source>the break is not readable</source>
        <translation>разрыв не читается</translation>
    </message>
    <message>
        <source>the points line is not readable</source>
        <translation>строка точек не читается</translation>
    </message>
    <message>
        <source>a point is not readable</source>
        <translation>точка не читается</translation>
    </message>
    <message>
        <source>the mark is not readable</source>
        <translation>метка не читается</translation>
    </message>
    <message>
        <source>too many marks</source>
        <translation>слишком много меток</translation>
    </message>
    <message>
        <source>the event mark is not readable</source>
        <translation>метка события не читается</translation>
    </message>
    <message>
        <source>too many event marks</source>
        <translation>слишком много меток событий</translation>
    </message>
    <message>
        <source>the note is not readable</source>
        <translation>заметка не читается</translation>
    </message>
    <message>
        <source>the note is longer than %1 bytes</source>
        <translation>заметка длиннее %1 байт</translation>
    </message>
    <message>
        <source>&quot;%1&quot; lacks fields</source>
        <translation>в «%1» не хватает полей</translation>
    </message>
</context>
<context>
    <name>OscReplay</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 мс</translation>
    </message>
</context>
<context>
    <name>OscReplayControl</name>
    <message>
        <source>Replay</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>Replay the recording onto the gauges: drag the cursor, step it with Alt+Left and Alt+Right, play and pause with Space</source>
        <translation>Воспроизвести запись на приборах: тяните курсор, шагайте Alt+Влево и Alt+Вправо, пуск и пауза — пробел</translation>
    </message>
    <message>
        <source>Mark %1 at %2</source>
        <translation>Метка %1 в %2</translation>
    </message>
    <message>
        <source>End of a stream at %1</source>
        <translation>Конец опроса в %1</translation>
    </message>
</context>
<context>
    <name>OscReplayPanel</name>
    <message>
        <source>Replay</source>
        <translation>Повтор</translation>
    </message>
    <message>
        <source>One frame back (Alt+Left)</source>
        <translation>Кадр назад (Alt+Влево)</translation>
    </message>
    <message>
        <source>Play or pause (Space)</source>
        <translation>Пуск или пауза (пробел)</translation>
    </message>
    <message>
        <source>One frame on (Alt+Right)</source>
        <translation>Кадр вперёд (Alt+Вправо)</translation>
    </message>
    <message>
        <source>%1×</source>
        <translation>%1×</translation>
    </message>
    <message>
        <source>Play speed</source>
        <translation>Скорость воспроизведения</translation>
    </message>
    <message>
        <source>Replay: %1</source>
        <translation>Повтор: %1</translation>
    </message>
    <message>
        <source> (nothing recorded here)</source>
        <translation> (здесь ничего не записано)</translation>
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
    <message>
        <source>Oscillogramm - %1</source>
        <translation>Осциллограмма - %1</translation>
    </message>
    <message>
        <source>Oscillogramm: %1</source>
        <translation>Осциллограмма: %1</translation>
    </message>
    <message>
        <source>Recover the recording of %1?</source>
        <translation>Восстановить запись от %1?</translation>
    </message>
    <message>
        <source>Oscillogramm: Recovered recording of %1</source>
        <translation>Осциллограмма: восстановленная запись от %1</translation>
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
    <message>
        <source>Oscillogram files (*.tee)</source>
        <translation>Файлы осциллограмм (*.tee)</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Изображения PNG (*.png)</translation>
    </message>
    <message>
        <source>SVG pictures (*.svg)</source>
        <translation>Изображения SVG (*.svg)</translation>
    </message>
    <message>
        <source>PDF documents (*.pdf)</source>
        <translation>Документы PDF (*.pdf)</translation>
    </message>
    <message>
        <source>CSV tables (*.csv)</source>
        <translation>Таблицы CSV (*.csv)</translation>
    </message>
    <message>
        <source>CSV tables with semicolons, numbers as this system writes them (*.csv)</source>
        <translation>Таблицы CSV с точкой с запятой, числа как в системе (*.csv)</translation>
    </message>
    <message>
        <source>Save the oscillogram, a picture of it or a table</source>
        <translation>Сохранить осциллограмму, её изображение или таблицу</translation>
    </message>
    <message>
        <source>Open an oscillogram file</source>
        <translation>Открыть файл осциллограммы</translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation>не удалось построить изображение</translation>
    </message>
    <message>
        <source>Oscillogramm: %1</source>
        <translation>Осциллограмма: %1</translation>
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
    <name>QtPrompts</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Подтверждение</translation>
    </message>
</context>
<context>
    <name>RangeStatsWindow</name>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Серия</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Ед.</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Мин.</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>First</source>
        <translation>Первое</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Последнее</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>At or above</source>
        <translation>Не ниже порога</translation>
    </message>
    <message>
        <source>Held</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Type a value: the time the series spent at or above it</source>
        <translation>Введите значение: время, когда линия была не ниже него</translation>
    </message>
    <message>
        <source>How long values were held within the range (gaps and pauses between streams count for nothing)</source>
        <translation>Сколько времени значения держались в диапазоне (разрывы и паузы между опросами не считаются)</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Копировать</translation>
    </message>
    <message>
        <source>Copy the table as text, columns separated by tabs</source>
        <translation>Скопировать таблицу текстом, столбцы через табуляцию</translation>
    </message>
    <message>
        <source>&amp;Export CSV...</source>
        <translation>&amp;Экспорт CSV...</translation>
    </message>
    <message>
        <source>Save the table as a CSV file</source>
        <translation>Сохранить таблицу в файл CSV</translation>
    </message>
    <message>
        <source>No range chosen. Hold Shift and drag across the chart (or along its time axis), or measure with a double click: the statistics are over the measurement&apos;s two ends.</source>
        <translation>Диапазон не выбран. Протяните мышью по графику (или по оси времени), удерживая Shift, или сделайте измерение двойным щелчком: статистика считается между его концами.</translation>
    </message>
    <message>
        <source>No series is shown on the chart.</source>
        <translation>На графике не показано ни одной линии.</translation>
    </message>
    <message>
        <source>From %1 ms to %2 ms (%3)</source>
        <translation>С %1 мс до %2 мс (%3)</translation>
    </message>
    <message>
        <source>No series has a value in this range.</source>
        <translation>Ни у одной линии нет значений в этом диапазоне.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a number: the threshold stays as it was.</source>
        <translation>«%1» — не число: порог остаётся прежним.</translation>
    </message>
    <message>
        <source>Copied.</source>
        <translation>Скопировано.</translation>
    </message>
    <message>
        <source>Saved to %1.</source>
        <translation>Сохранено в %1.</translation>
    </message>
    <message>
        <source>CSV, comma separated (*.csv)</source>
        <translation>CSV, через запятую (*.csv)</translation>
    </message>
    <message>
        <source>CSV for this locale&apos;s spreadsheets (*.csv)</source>
        <translation>CSV для таблиц с местными настройками (*.csv)</translation>
    </message>
</context>
<context>
    <name>RegisterTable</name>
    <message>
        <source>CAS position - RPMx1000</source>
        <translation>ДПКВ (POS) - об/мин x1000</translation>
    </message>
    <message>
        <source>CMPS - RPMx1000 (POS) %f</source>
        <translation>ДПКВ - об/мин x1000 (POS) %f</translation>
    </message>
    <message>
        <source>Обороты двигателя (по показаниям датчика положения коленвала)</source>
        <translation>Обороты двигателя (по показаниям датчика положения коленвала)</translation>
    </message>
    <message>
        <source>CAS reference - RPMx1000</source>
        <translation>ДПКВ (REF) - об/мин x1000</translation>
    </message>
    <message>
        <source>CMPS - RPMx1000 (REF) %f</source>
        <translation>ДПКВ - об/мин x1000 (REF) %f</translation>
    </message>
    <message>
        <source>MAF voltage</source>
        <translation>Напряжение ДМРВ</translation>
    </message>
    <message>
        <source>MAF AIR/FL -Left %f V</source>
        <translation>ДМРВ левый %f В</translation>
    </message>
    <message>
        <source>Датчик расхода воздуха</source>
        <translation>Датчик массового расхода воздуха</translation>
    </message>
    <message>
        <source>MAF voltage Right</source>
        <translation>Напряжение ДМРВ прав.</translation>
    </message>
    <message>
        <source>MAF AIR/FL -Right %f V</source>
        <translation>ДМРВ правый %f В</translation>
    </message>
    <message>
        <source>Coolant Temp</source>
        <translation>Температура ОЖ</translation>
    </message>
    <message>
        <source>COOLAN TEMP %f C</source>
        <translation>Темп. ОЖ %f °C</translation>
    </message>
    <message>
        <source>Температура охлаждающей жидкости</source>
        <translation>Температура охлаждающей жидкости</translation>
    </message>
    <message>
        <source>O2 Sen - LEFT</source>
        <translation>Лямбда-зонд лев.</translation>
    </message>
    <message>
        <source>O2 SEN - LEFT %f V</source>
        <translation>Лямбда лев. %f В</translation>
    </message>
    <message>
        <source>Кислородный датчик</source>
        <translation>Кислородный датчик (лямбда-зонд)</translation>
    </message>
    <message>
        <source>O2 Sen - RIGHT</source>
        <translation>Лямбда-зонд прав.</translation>
    </message>
    <message>
        <source>O2 SEN - RIGHT %f V</source>
        <translation>Лямбда прав. %f В</translation>
    </message>
    <message>
        <source>Vehicle Speed</source>
        <translation>Скорость автомобиля</translation>
    </message>
    <message>
        <source>VHCL SPEED SE %f KM/H</source>
        <translation>Скорость %f км/ч</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Скорость</translation>
    </message>
    <message>
        <source>Battery Voltage</source>
        <translation>Напряжение АКБ</translation>
    </message>
    <message>
        <source>BATTERY VOLT %f V</source>
        <translation>Напряжение АКБ %f В</translation>
    </message>
    <message>
        <source>Напряжения аккумулятора</source>
        <translation>Напряжение аккумулятора</translation>
    </message>
    <message>
        <source>Throttle Position Sen</source>
        <translation>Датчик положения ДЗ</translation>
    </message>
    <message>
        <source>THRTL POS SEN %f V</source>
        <translation>ДПДЗ %f В</translation>
    </message>
    <message>
        <source>Положение дроссельной заслонки</source>
        <translation>Положение дроссельной заслонки</translation>
    </message>
    <message>
        <source>Fuel temp sen</source>
        <translation>Датчик темп. топлива</translation>
    </message>
    <message>
        <source>FUEL TEMP SEN %f C</source>
        <translation>Темп. топлива %f °C</translation>
    </message>
    <message>
        <source>Температура топлива</source>
        <translation>Температура топлива</translation>
    </message>
    <message>
        <source>EGR temp sen</source>
        <translation>Датчик темп. EGR</translation>
    </message>
    <message>
        <source>EGR TEMP SEN %f C</source>
        <translation>Темп. EGR %f °C</translation>
    </message>
    <message>
        <source>Температура в системе рециркуляции  газов</source>
        <translation>Температура в системе рециркуляции газов</translation>
    </message>
    <message>
        <source>Intake Air temp sen</source>
        <translation>Датчик темп. впуска</translation>
    </message>
    <message>
        <source>Intake AIR TEMP %f C</source>
        <translation>Темп. на впуске %f °C</translation>
    </message>
    <message>
        <source>Температура входного потока</source>
        <translation>Температура впускаемого воздуха</translation>
    </message>
    <message>
        <source>Exhaust Gas temp sen</source>
        <translation>Датчик темп. ОГ</translation>
    </message>
    <message>
        <source>Exhaust Gas TEMP %f C</source>
        <translation>Темп. выхл. газов %f °C</translation>
    </message>
    <message>
        <source>Температура выхлопных газов</source>
        <translation>Температура выхлопных газов</translation>
    </message>
    <message>
        <source>Closed/Open THL pos</source>
        <translation>ДЗ закрыта/открыта</translation>
    </message>
    <message>
        <source>CLSD THL/POS</source>
        <translation>ДЗ закрыта</translation>
    </message>
    <message>
        <source>Положение дроссельной заслонки (закрыто/открыто)</source>
        <translation>Положение дроссельной заслонки (закрыто/открыто)</translation>
    </message>
    <message>
        <source>Start Signal (Cranking)</source>
        <translation>Стартер (прокрутка)</translation>
    </message>
    <message>
        <source>START SIGNAL</source>
        <translation>Сигнал стартера</translation>
    </message>
    <message>
        <source>Park/Neutral Switch</source>
        <translation>Выключатель P/N</translation>
    </message>
    <message>
        <source>Положение нейтраль/парковка</source>
        <translation>Положение нейтраль/парковка</translation>
    </message>
    <message>
        <source>Power Steering Switch</source>
        <translation>Датчик ГУР</translation>
    </message>
    <message>
        <source>Сигнал гидроусилителя руля</source>
        <translation>Сигнал гидроусилителя руля</translation>
    </message>
    <message>
        <source>A/C On Switch</source>
        <translation>Вкл. кондиционера</translation>
    </message>
    <message>
        <source>Реле кондиционера</source>
        <translation>Реле кондиционера</translation>
    </message>
    <message>
        <source>Inj pulse - L</source>
        <translation>Впрыск - левый</translation>
    </message>
    <message>
        <source>INJ PULSE - L %f MSec</source>
        <translation>Впрыск лев. %f мс</translation>
    </message>
    <message>
        <source>Время открытия топливных форсунок (левый банк)</source>
        <translation>Время открытия топливных форсунок (левый банк)</translation>
    </message>
    <message>
        <source>Ignition Timing</source>
        <translation>Опережение зажигания</translation>
    </message>
    <message>
        <source>IGN TIMING %f BTDC</source>
        <translation>УОЗ %f° до ВМТ</translation>
    </message>
    <message>
        <source>Угол опережения зажигания</source>
        <translation>Угол опережения зажигания</translation>
    </message>
    <message>
        <source>AAC Valve (Idle Air)</source>
        <translation>Клапан ХХ (AAC)</translation>
    </message>
    <message>
        <source>IACV - AAC/V %f%%</source>
        <translation>Клапан ХХ %f%%</translation>
    </message>
    <message>
        <source>Положение клапана холостого хода</source>
        <translation>Положение клапана холостого хода</translation>
    </message>
    <message>
        <source>A/F ALPHA - L</source>
        <translation>Альфа - левый</translation>
    </message>
    <message>
        <source>A/F ALPHA - L %f%%</source>
        <translation>Альфа лев. %f%%</translation>
    </message>
    <message>
        <source>Соотношение ВОЗДУХ/ТОПЛИВО (левый банк)</source>
        <translation>Соотношение ВОЗДУХ/ТОПЛИВО (левый банк)</translation>
    </message>
    <message>
        <source>A/F ALPHA - R</source>
        <translation>Альфа - правый</translation>
    </message>
    <message>
        <source>A/F ALPHA - R %f%%</source>
        <translation>Альфа прав. %f%%</translation>
    </message>
    <message>
        <source>Соотношение ВОЗДУХ/ТОПЛИВО (правый банк)</source>
        <translation>Соотношение ВОЗДУХ/ТОПЛИВО (правый банк)</translation>
    </message>
    <message>
        <source>A/F ALPHA - L(SelfL)</source>
        <translation>Альфа - левый (обуч.)</translation>
    </message>
    <message>
        <source>A/F ALPHA - L(SL) %f%%</source>
        <translation>Альфа лев. (обуч.) %f%%</translation>
    </message>
    <message>
        <source>A/F ALPHA - R(SelfL)</source>
        <translation>Альфа - правый (обуч.)</translation>
    </message>
    <message>
        <source>A/F ALPHA - R(SL) %f%%</source>
        <translation>Альфа прав. (обуч.) %f%%</translation>
    </message>
    <message>
        <source>Aircon Relay</source>
        <translation>Реле кондиционера</translation>
    </message>
    <message>
        <source>Fuelpump Relay</source>
        <translation>Реле бензонасоса</translation>
    </message>
    <message>
        <source>Реле топливного насоса</source>
        <translation>Реле топливного насоса</translation>
    </message>
    <message>
        <source>VTC Sol</source>
        <translation>Клапан VTC</translation>
    </message>
    <message>
        <source>Coolant Fan (Hi)</source>
        <translation>Вентилятор (выс.)</translation>
    </message>
    <message>
        <source>Coolant Fan (Lo)</source>
        <translation>Вентилятор (низк.)</translation>
    </message>
    <message>
        <source>P/Reg control valve</source>
        <translation>Клапан рег. давления</translation>
    </message>
    <message>
        <source>Wastegate sol</source>
        <translation>Клапан вестгейта</translation>
    </message>
    <message>
        <source>IACV-FICD sol</source>
        <translation>Клапан IACV-FICD</translation>
    </message>
    <message>
        <source>EGR sol</source>
        <translation>Клапан EGR</translation>
    </message>
    <message>
        <source>M/R F/C MNT - L (Lean)</source>
        <translation>Смесь лев. (бедная)</translation>
    </message>
    <message>
        <source>Монитор смеси (бедная/богатая) левый</source>
        <translation>Монитор смеси (бедная/богатая) левый</translation>
    </message>
    <message>
        <source>M/R F/C MNT - R (Lean)</source>
        <translation>Смесь прав. (бедная)</translation>
    </message>
    <message>
        <source>Монитор смеси (бедная/богатая) правый</source>
        <translation>Монитор смеси (бедная/богатая) правый</translation>
    </message>
    <message>
        <source>Inj pulse - R</source>
        <translation>Впрыск - правый</translation>
    </message>
    <message>
        <source>INJ PULSE - R %f MSec</source>
        <translation>Впрыск прав. %f мс</translation>
    </message>
    <message>
        <source>Время открытия топливных форсунок (правый банк)</source>
        <translation>Время открытия топливных форсунок (правый банк)</translation>
    </message>
    <message>
        <source>VHCL/S SE-A/T</source>
        <translation>Скорость (АКПП)</translation>
    </message>
    <message>
        <source>SPEED A/T %f KM/H</source>
        <translation>Скорость АКПП %f км/ч</translation>
    </message>
    <message>
        <source>VHCL/S SE-MTR</source>
        <translation>Скорость (спидометр)</translation>
    </message>
    <message>
        <source>SPEED MTR %f KM/H</source>
        <translation>Спидометр %f км/ч</translation>
    </message>
    <message>
        <source>THRTL POS SEN</source>
        <translation>Датчик положения ДЗ</translation>
    </message>
    <message>
        <source>FLUID TEMP SEN</source>
        <translation>Датчик темп. масла</translation>
    </message>
    <message>
        <source>FLUID TEMP SEN %f V</source>
        <translation>Датчик темп. масла %f В</translation>
    </message>
    <message>
        <source>Температура масла в АКПП</source>
        <translation>Температура масла в АКПП</translation>
    </message>
    <message>
        <source>BATTERY VOLT</source>
        <translation>Напряжение АКБ</translation>
    </message>
    <message>
        <source>Напряжение аккумуляторной батареи</source>
        <translation>Напряжение аккумуляторной батареи</translation>
    </message>
    <message>
        <source>ENGINE SPEED</source>
        <translation>Обороты двигателя</translation>
    </message>
    <message>
        <source>RPMx1000 %f</source>
        <translation>об/мин x1000 %f</translation>
    </message>
    <message>
        <source>Обороты двигателя х1000</source>
        <translation>Обороты двигателя x1000</translation>
    </message>
    <message>
        <source>OD- SW</source>
        <translation>Кнопка OD</translation>
    </message>
    <message>
        <source>OD (вкл/выкл)</source>
        <translation>OD (вкл/выкл)</translation>
    </message>
    <message>
        <source>R-POS SW</source>
        <translation>Положение R</translation>
    </message>
    <message>
        <source>ASCD-CRUISE</source>
        <translation>Круиз-контроль</translation>
    </message>
    <message>
        <source>ASCD-OD CUT</source>
        <translation>Круиз: откл. OD</translation>
    </message>
    <message>
        <source>W/O THRTL/P-SW</source>
        <translation>Полный газ</translation>
    </message>
    <message>
        <source>POWERSHIFT SW</source>
        <translation>Кнопка POWER</translation>
    </message>
    <message>
        <source>CLOSED THL/SW</source>
        <translation>ДЗ закрыта</translation>
    </message>
    <message>
        <source>Положение дроссельной заслонки - закрыто</source>
        <translation>Положение дроссельной заслонки - закрыто</translation>
    </message>
    <message>
        <source>KICKDOWN SW</source>
        <translation>Кикдаун</translation>
    </message>
    <message>
        <source>SHIFT S/V A</source>
        <translation>Клапан перекл. A</translation>
    </message>
    <message>
        <source>SHIFT S/V B</source>
        <translation>Клапан перекл. B</translation>
    </message>
    <message>
        <source>OVRRUN/C S/V</source>
        <translation>Обгонная муфта</translation>
    </message>
    <message>
        <source>HOLD SW</source>
        <translation>Кнопка HOLD</translation>
    </message>
    <message>
        <source>1-POS SW</source>
        <translation>Положение 1</translation>
    </message>
    <message>
        <source>2-POS SW</source>
        <translation>Положение 2</translation>
    </message>
    <message>
        <source>D-POS SW</source>
        <translation>Положение D</translation>
    </message>
    <message>
        <source>P/N POSI SW</source>
        <translation>Положение P/N</translation>
    </message>
    <message>
        <source>GEAR</source>
        <translation>Передача</translation>
    </message>
    <message>
        <source>GEAR %f</source>
        <translation>Передача %f</translation>
    </message>
    <message>
        <source>Текущая передача АКПП</source>
        <translation>Текущая передача АКПП</translation>
    </message>
    <message>
        <source>SELECT LVR POS</source>
        <translation>Положение селектора</translation>
    </message>
    <message>
        <source>SELECT LVR POS %f</source>
        <translation>Селектор %f</translation>
    </message>
    <message>
        <source>Положение селектора АКПП</source>
        <translation>Положение селектора АКПП</translation>
    </message>
    <message>
        <source>VEHICLE SPEED</source>
        <translation>Скорость автомобиля</translation>
    </message>
    <message>
        <source>VEHICLE SPEED %f KM/H</source>
        <translation>Скорость а/м %f км/ч</translation>
    </message>
    <message>
        <source>Скорость автомобиля</source>
        <translation>Скорость автомобиля</translation>
    </message>
    <message>
        <source>THROTTLE POSI</source>
        <translation>Положение ДЗ</translation>
    </message>
    <message>
        <source>THROTTLE POSI %f%%</source>
        <translation>Положение ДЗ %f%%</translation>
    </message>
    <message>
        <source>LINE PRESS DUTY</source>
        <translation>Давление в магистрали</translation>
    </message>
    <message>
        <source>LINE PRESS DUTY %f%%</source>
        <translation>Давл. магистрали %f%%</translation>
    </message>
    <message>
        <source>Давление в маслянной магистрали</source>
        <translation>Давление в масляной магистрали</translation>
    </message>
    <message>
        <source>TCC S/V DUTY</source>
        <translation>Блокировка ГТ</translation>
    </message>
    <message>
        <source>TCC S/V DUTY %f%%</source>
        <translation>Блокировка ГТ %f%%</translation>
    </message>
    <message>
        <source>Unknown_1</source>
        <translation>Неизвестный 1</translation>
    </message>
    <message>
        <source>Unknown_1 %f%%</source>
        <translation>Неизвестный 1 %f%%</translation>
    </message>
    <message>
        <source>Unknown_2</source>
        <translation>Неизвестный 2</translation>
    </message>
    <message>
        <source>Unknown_2 %f%%</source>
        <translation>Неизвестный 2 %f%%</translation>
    </message>
    <message>
        <source>Unknown_3</source>
        <translation>Неизвестный 3</translation>
    </message>
    <message>
        <source>Unknown_3 %f%%</source>
        <translation>Неизвестный 3 %f%%</translation>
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
    <message>
        <source>Transmit queue full</source>
        <translation>Очередь передачи заполнена</translation>
    </message>
    <message>
        <source>Value can not be negatieve</source>
        <translation>Значение не может быть отрицательным</translation>
    </message>
    <message>
        <source>Port not open</source>
        <translation>Порт не открыт</translation>
    </message>
</context>
<context>
    <name>SeriesEditor</name>
    <message>
        <source>Series</source>
        <translation>Серия</translation>
    </message>
    <message>
        <source>Visible</source>
        <translation>Видна</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Толщина линии</translation>
    </message>
</context>
<context>
    <name>SeriesList</name>
    <message>
        <source>Tick to show a line; double click to change its colour</source>
        <translation>Отметьте, чтобы показать линию; двойной щелчок меняет её цвет</translation>
    </message>
</context>
<context>
    <name>SessionCore</name>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Port not open.
Choose Settings → Set com-port, then Reconnect.</source>
        <translation>Порт не открыт.
Выберите «Настройки → Выбор COM-порта», затем «Переподключить».</translation>
    </message>
    <message>
        <source>ECU closed communication unexpectedly.</source>
        <translation>ЭБУ неожиданно прервал связь.</translation>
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
    <name>StatusLine</name>
    <message>
        <source>not connected</source>
        <translation>не подключено</translation>
    </message>
    <message>
        <source>idle</source>
        <translation>ожидание</translation>
    </message>
    <message>
        <source>detecting</source>
        <translation>поиск блоков</translation>
    </message>
    <message>
        <source>busy</source>
        <translation>занято</translation>
    </message>
    <message>
        <source>streaming</source>
        <translation>приём данных</translation>
    </message>
    <message>
        <source>scanning</source>
        <translation>сканирование</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>связь потеряна</translation>
    </message>
    <message>
        <source>lost, waiting</source>
        <translation>связь потеряна, ожидание</translation>
    </message>
    <message>
        <source>%1 s</source>
        <comment>seconds</comment>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>%1 fr/s  %2/%3 B/s  %4 rej  %5</source>
        <translation>%1 кадр/с  %2/%3 Б/с  %4 откл.  %5</translation>
    </message>
    <message>
        <source>From the last stream; not live</source>
        <translation>С последнего приёма; не текущие</translation>
    </message>
    <message>
        <source>Frames per second, bytes per second of the line&apos;s 960, rejected frames, time since the last good frame</source>
        <translation>Кадров в секунду, байт в секунду из 960 возможных для линии, отклонённых кадров, время с последнего исправного кадра</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <source>About ZedoVudera</source>
        <translation>О программе ZedoVudera</translation>
    </message>
    <message>
        <source>User guide</source>
        <translation>Руководство пользователя</translation>
    </message>
    <message>
        <source>Version %1

Live data, oscillograms and fault codes from engine and transmission control units.

Made with Qt 6 and QCustomPlot.
Thanks to the mechanics who tried it on real cars.</source>
        <translation>Версия %1

Текущие данные, осциллограммы и коды неисправностей блоков управления двигателем и коробкой передач.

Сделано на Qt 6 и QCustomPlot.
Спасибо механикам, которые испытали программу на настоящих автомобилях.</translation>
    </message>
    <message>
        <source>No program could open the user guide. It is here:
%1</source>
        <translation>Ни одна программа не смогла открыть руководство пользователя. Оно находится здесь:
%1</translation>
    </message>
</context>
<context>
    <name>TActiveTest_ECU</name>
    <message>
        <source>Active tests: ECU</source>
        <translation>Активные тесты: ЭБУ</translation>
    </message>
    <message>
        <source> Active tests :  ECU </source>
        <translation> Активные тесты:  ЭБУ </translation>
    </message>
    <message>
        <source> Manual Tests </source>
        <translation> Ручные тесты </translation>
    </message>
    <message>
        <source> Registers </source>
        <translation> Регистры </translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Пуск</translation>
    </message>
    <message>
        <source>Выполнить</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>&amp;Reset</source>
        <translation>С&amp;брос</translation>
    </message>
    <message>
        <source>Вернуть значения по умолчанию</source>
        <translation>Вернуть значения по умолчанию</translation>
    </message>
    <message>
        <source> Power balance </source>
        <translation> Баланс мощности </translation>
    </message>
    <message>
        <source> Engine Type </source>
        <translation> Тип двигателя </translation>
    </message>
    <message>
        <source>4-cylinders</source>
        <translation>4 цилиндра</translation>
    </message>
    <message>
        <source>6-cylinders</source>
        <translation>6 цилиндров</translation>
    </message>
    <message>
        <source>Отключить все цилиндры</source>
        <translation>Отключить все цилиндры</translation>
    </message>
    <message>
        <source>Start &amp;Automatic</source>
        <translation>Пуск &amp;авто</translation>
    </message>
    <message>
        <source>Запустить тест в автоматическом режиме</source>
        <translation>Запустить тест в автоматическом режиме</translation>
    </message>
    <message>
        <source>Self Learning</source>
        <translation>Самообучение</translation>
    </message>
    <message>
        <source>Start Self &amp;Learning</source>
        <translation>&amp;Самообучение</translation>
    </message>
    <message>
        <source>Выполнить цикл самообучения ECU</source>
        <translation>Выполнить цикл самообучения ЭБУ</translation>
    </message>
    <message>
        <source>Time left</source>
        <translation>Остаток</translation>
    </message>
    <message>
        <source>Cylinder-%1</source>
        <translation>Цилиндр-%1</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Стоп</translation>
    </message>
    <message>
        <source>&amp;Stop Automatic</source>
        <translation>Стоп &amp;авто</translation>
    </message>
    <message>
        <source>&amp;Stop Manual</source>
        <translation>Стоп &amp;ручной</translation>
    </message>
    <message>
        <source>&amp;All cylinders OFF</source>
        <translation>&amp;Все цил. выкл.</translation>
    </message>
    <message>
        <source>&amp;Stop cylinders OFF</source>
        <translation>&amp;Включить цилиндры</translation>
    </message>
    <message>
        <source>Stop Self &amp;Learning</source>
        <translation>Стоп само&amp;обучения</translation>
    </message>
</context>
<context>
    <name>TCU_Error</name>
    <message>
        <source>Report</source>
        <translation>Отчёт</translation>
    </message>
    <message>
        <source>Список ошибок для текущего модуля</source>
        <translation>Список ошибок для текущего модуля</translation>
    </message>
    <message>
        <source>Save &amp;as…</source>
        <translation>Сохранить &amp;как…</translation>
    </message>
    <message>
        <source>&amp;Print…</source>
        <translation>&amp;Печать…</translation>
    </message>
    <message>
        <source>Save report as</source>
        <translation>Сохранить отчёт как</translation>
    </message>
    <message>
        <source>Rich text (*.rtf);;Plain text (*.txt);;PDF (*.pdf)</source>
        <extracomment>File types of the save dialog: keep &quot;;;&quot; between them and the patterns.</extracomment>
        <translation>Текст RTF (*.rtf);;Простой текст (*.txt);;PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Print report</source>
        <translation>Печать отчёта</translation>
    </message>
</context>
<context>
    <name>TComSelectForm</name>
    <message>
        <source>Select Com port</source>
        <translation>Выбор COM-порта</translation>
    </message>
    <message>
        <source>Select com port</source>
        <translation>Выберите COM-порт</translation>
    </message>
    <message>
        <source>%1 (no permission: join the dialout group)</source>
        <translation>%1 (нет доступа: вступите в группу dialout)</translation>
    </message>
    <message>
        <source>%1 (in use)</source>
        <translation>%1 (занят)</translation>
    </message>
</context>
<context>
    <name>TDebug</name>
    <message>
        <source>RTF files (*.rtf)</source>
        <translation>Файлы RTF (*.rtf)</translation>
    </message>
    <message>
        <source>Save LOG file</source>
        <translation>Сохранить файл журнала</translation>
    </message>
    <message>
        <source>Debug Information</source>
        <translation>Отладочная информация</translation>
    </message>
    <message>
        <source>Input buffer status %8.0f</source>
        <translation>Входной буфер %8.0f</translation>
    </message>
    <message>
        <source>[%1 earlier lines not shown]</source>
        <translation>[более ранних строк не показано: %1]</translation>
    </message>
</context>
<context>
    <name>TDetectForm</name>
    <message>
        <source>Detecting...</source>
        <translation>Поиск...</translation>
    </message>
    <message>
        <source>Анализ электронных компонентов автомобиля...</source>
        <translation>Анализ электронных компонентов автомобиля...</translation>
    </message>
    <message>
        <source>Module :</source>
        <translation>Модуль:</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>%1 elapsed, about %2 left</source>
        <translation>прошло %1, ещё ~%2</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Scanning</source>
        <translation>Сканирование</translation>
    </message>
    <message>
        <source>Detecting...</source>
        <translation>Поиск...</translation>
    </message>
    <message>
        <source>This module is not active. Check connection.</source>
        <translation>Модуль не активен. Проверьте соединение.</translation>
    </message>
    <message>
        <source>Активные модули не обнаружены. Проверьте соединение.</source>
        <translation>Активные модули не обнаружены. Проверьте соединение.</translation>
    </message>
    <message>
        <source>Exit now?</source>
        <translation>Выйти сейчас?</translation>
    </message>
    <message>
        <source>Port not open.
Choose Settings → Set com-port, then Reconnect.</source>
        <translation>Порт не открыт.
Выберите «Настройки → Выбор COM-порта», затем «Переподключить».</translation>
    </message>
    <message>
        <source>Clear the stored fault codes of the %1? This cannot be undone.</source>
        <translation>Стереть сохранённые коды неисправностей блока %1? Отменить это будет нельзя.</translation>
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
    <message>
        <source>(coming in a later version)</source>
        <translation>(появится в следующей версии)</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Загрузить</translation>
    </message>
    <message>
        <source>Load an oscillogram file</source>
        <translation>Загрузить файл осциллограммы</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Save the oscillogram</source>
        <translation>Сохранить осциллограмму</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Прозрачность</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>&amp;Очистить</translation>
    </message>
    <message>
        <source>S&amp;how/Change legends</source>
        <translation>&amp;Легенды</translation>
    </message>
    <message>
        <source>Показать/изменить обозначения осцилограмм</source>
        <translation>Показать/изменить обозначения осциллограмм</translation>
    </message>
    <message>
        <source>Scale for Y</source>
        <translation>Масштаб Y</translation>
    </message>
    <message>
        <source>Максимальное значение оси Y</source>
        <translation>Максимальное значение оси Y</translation>
    </message>
    <message>
        <source>Series: colour, visibility, line width</source>
        <translation>Серии: цвет, видимость, толщина линии</translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation>Статистика</translation>
    </message>
    <message>
        <source>Statistics of the shown series over the Shift + drag range or the measurement</source>
        <translation>Статистика показанных линий на диапазоне Shift + протяжка или на измерении</translation>
    </message>
    <message>
        <source>Point at a line: its value
Left drag to the right: zoom into that time; to the left: show everything
Right drag: move along the time
Wheel: upper half steps the green scale by 10, lower half the blue scale by 1
Double click: measure (drag the line or its ends); double click again: remove
Click an axis: a note with the position; double click the time axis: show everything
Keys on the chart: Left/Right move, +/- zoom, Home everything, End back to the live edge, Esc closes</source>
        <translation>Наведите на линию: её значение
Протяните левой кнопкой вправо: увеличить этот отрезок времени; влево: показать всё
Протяните правой кнопкой: сдвиг по времени
Колесо: в верхней половине меняет зелёную шкалу на 10, в нижней синюю на 1
Двойной щелчок: измерение (тяните линию или её концы); ещё один двойной щелчок: убрать
Щелчок по оси: заметка с положением; двойной щелчок по оси времени: показать всё
Клавиши на графике: Влево/Вправо сдвиг, +/- масштаб, Home всё, End назад к текущему краю, Esc закрывает</translation>
    </message>
</context>
<context>
    <name>TMopaModule</name>
    <message>
        <source> ECU </source>
        <translation> ЭБУ </translation>
    </message>
    <message>
        <source>Engine Control Unit</source>
        <translation>ЭБУ двигателя</translation>
    </message>
    <message>
        <source> AT </source>
        <translation> АКПП </translation>
    </message>
    <message>
        <source>AT Control Unit</source>
        <translation>ЭБУ АКПП</translation>
    </message>
    <message>
        <source> AIRCON </source>
        <translation> Климат </translation>
    </message>
    <message>
        <source>AirCon Control Unit</source>
        <translation>Блок управления климат-контролем</translation>
    </message>
</context>
<context>
    <name>TRegistry</name>
    <message>
        <source>%1 is not a file</source>
        <translation>%1 не является файлом</translation>
    </message>
    <message>
        <source>cannot read %1</source>
        <translation>не удаётся прочитать %1</translation>
    </message>
    <message>
        <source>no key open</source>
        <translation>нет открытого ключа</translation>
    </message>
    <message>
        <source>invalid value %1</source>
        <translation>недопустимое значение %1</translation>
    </message>
    <message>
        <source>the new value could not be written</source>
        <translation>новое значение не удалось записать</translation>
    </message>
    <message>
        <source>the new value could not be written (is the disk full?)</source>
        <translation>новое значение не удалось записать (диск заполнен?)</translation>
    </message>
</context>
<context>
    <name>TSelectSensorDlg</name>
    <message>
        <source>Sensors - %1</source>
        <translation>Датчики - %1</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
<context>
    <name>XyPlotWindow</name>
    <message>
        <source>X–Y plot</source>
        <translation>График X–Y</translation>
    </message>
    <message>
        <source>X–Y plot: %1</source>
        <translation>График X–Y: %1</translation>
    </message>
    <message>
        <source>The series along the horizontal axis</source>
        <translation>Линия по горизонтальной оси</translation>
    </message>
    <message>
        <source>The series along the vertical axis</source>
        <translation>Линия по вертикальной оси</translation>
    </message>
    <message>
        <source>Show &amp;all</source>
        <translation>Показать &amp;всё</translation>
    </message>
    <message>
        <source>Both axes back to every dot (or double click the plot)</source>
        <translation>Обе оси снова по всем точкам (или двойной щелчок по графику)</translation>
    </message>
    <message>
        <source>Save &amp;picture…</source>
        <translation>Сохранить &amp;рисунок…</translation>
    </message>
    <message>
        <source>Save the plot as a PNG picture</source>
        <translation>Сохранить график рисунком PNG</translation>
    </message>
    <message>
        <source>Save &amp;pairs…</source>
        <translation>Сохранить &amp;пары…</translation>
    </message>
    <message>
        <source>Save the pairs of values as a CSV table</source>
        <translation>Сохранить пары значений таблицей CSV</translation>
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
        <translation>Время (мс): от раннего к позднему</translation>
    </message>
    <message>
        <source>X–Y</source>
        <translation>X–Y</translation>
    </message>
    <message>
        <source>Plot one visible series against another over the measured range (or the time shown), each dot coloured by time</source>
        <translation>Построить одну видимую линию против другой на измеренном диапазоне (или показанном времени), цвет точки — по времени</translation>
    </message>
    <message>
        <source>No series is shown. Tick at least one in the list of series to plot it against another.</source>
        <translation>Ни одна линия не показана. Отметьте хотя бы одну в списке линий, чтобы построить её против другой.</translation>
    </message>
    <message>
        <source>No pairs in %1 ms to %2 ms</source>
        <translation>Нет пар с %1 мс до %2 мс</translation>
    </message>
    <message numerus="yes">
        <source>%n pair(s), %1 ms to %2 ms</source>
        <translation>
            <numerusform>%n пара, с %1 мс до %2 мс</numerusform>
            <numerusform>%n пары, с %1 мс до %2 мс</numerusform>
            <numerusform>%n пар, с %1 мс до %2 мс</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>at %1 ms</source>
        <translation>в %1 мс</translation>
    </message>
    <message>
        <source>%1 against %2</source>
        <translation>%1 против %2</translation>
    </message>
    <message>
        <source>No pairs</source>
        <translation>Нет пар</translation>
    </message>
    <message>
        <source>%1 ms to %2 ms, colour by time: blue early, red late</source>
        <translation>С %1 мс до %2 мс, цвет по времени: синий — раньше, красный — позже</translation>
    </message>
    <message>
        <source>PNG pictures (*.png)</source>
        <translation>Изображения PNG (*.png)</translation>
    </message>
    <message>
        <source>CSV tables (*.csv)</source>
        <translation>Таблицы CSV (*.csv)</translation>
    </message>
    <message>
        <source>CSV tables with semicolons, numbers as this system writes them (*.csv)</source>
        <translation>Таблицы CSV с точкой с запятой, числа как в системе (*.csv)</translation>
    </message>
    <message>
        <source>the picture could not be drawn</source>
        <translation>не удалось построить изображение</translation>
    </message>
</context>
</TS>
