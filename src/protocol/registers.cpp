/*
 * Builds the table of 82 register rows: the engine unit in rows 1..48 and the automatic
 * transmission in rows 49..82, with an empty row 0 so that the index is the row number. Four
 * builders fill the fixed fields. high makes the upper byte of a 16-bit value, val a gauge, group
 * a byte whose bits follow as rows, and bit a lamp on one of those bits. RegisterTable is a
 * mutable global built once during static initialization. ResetRegisterRuntime clears only its
 * run-time fields, and HasHighByteRow relies on each high row sitting directly before its value
 * row.
 */
#include "protocol/registers.h"

#include "protocol/file_text.h"
#include "protocol/table_text.h"

namespace {

using enum ConverterKind;

// High byte of a 16-bit value; the value row follows it.
TMopaProtocol high(std::uint8_t addr, int valueNo, const char* name) {
    // Kind None and ConvertNone give this row no gauge or lamp of its own; it only holds the upper
    // byte. Its ValueNo must equal that of the next row, which is what HasHighByteRow compares:
    // row 1 and row 2 both carry 1.
    TMopaProtocol r;
    r.Addr = addr;
    r.ValueNo = valueNo;
    r.Name = QString::fromUtf8(name);
    r.Converter = ConvertNone;
    r.Kind = RegisterKind::None;
    return r;
}

// A gauge row. Factor goes to the chosen converter, and Min and Max bound the gauge. Color1 and
// Color2 are 0xRRGGBB values, Display is the caption format with a %f for the reading, and Hint
// may be nullptr for rows with no hint.
TMopaProtocol val(std::uint8_t addr, int valueNo, const char* name, ConverterKind converter,
                  float factor, int min, int max, std::uint32_t color1, std::uint32_t color2,
                  const char* display, const char* hint) {
    TMopaProtocol r;
    r.Addr = addr;
    r.ValueNo = valueNo;
    r.Name = QString::fromUtf8(name);
    r.Factor = factor;
    r.Converter = converter;
    // Only val rows get Kind Gauge; high and group rows are None and bit rows are Lamp.
    r.Kind = RegisterKind::Gauge;
    r.Color1 = color1;
    r.Color2 = color2;
    r.Min = min;
    r.Max = max;
    r.Display = QString::fromUtf8(display);
    // fromUtf8 keeps the non-ASCII hint texts of the table intact.
    r.Hint = QString::fromUtf8(hint);
    return r;
}

// A group byte: Min is the number of its bit rows, Max the OR of their masks.
TMopaProtocol group(std::uint8_t addr, int bitRows, int masks, const char* name) {
    TMopaProtocol r;
    r.Addr = addr;
    // 255 marks a group row's ValueNo, which no high row in the table uses, so HasHighByteRow
    // never pairs a group's first bit row with it.
    r.ValueNo = 255;
    r.Name = QString::fromUtf8(name);
    // Of a group and its bit rows, only the group carries a converter, ConvertBits; the bit rows
    // carry ConvertNone.
    r.Converter = ConvertBits;
    r.Kind = RegisterKind::None;
    // Example: group 0x13 has bit rows with masks 0x01, 0x02, 0x04, 0x08 and 0x10, so Min is 5 and
    // Max is 0x1F. Group 0x21 has 0x80 and 0x40, so Min is 2 and Max is 0xC0.
    r.Min = bitRows;
    r.Max = masks;
    return r;
}

TMopaProtocol bit(std::uint8_t addr, int mask, const char* name, const char* display,
                  const char* hint) {
    TMopaProtocol r;
    r.Addr = addr;
    // ValueNo 0 gives the lamp no value number. A bit row is tied to its byte through Addr and
    // sits directly after its group row in the table.
    r.ValueNo = 0;
    r.Name = QString::fromUtf8(name);
    // The mask selects one bit of the byte at Addr; the row shows as a lamp whose caption is
    // Display, with no format in it.
    r.BitMask = mask;
    r.Converter = ConvertNone;
    r.Kind = RegisterKind::Lamp;
    r.Display = QString::fromUtf8(display);
    r.Hint = QString::fromUtf8(hint);
    return r;
}

// The names, caption formats and hints of the gauges and lamps are shown translated
// (RegisterText); recordings, files and the debug log keep them as written here. The
// names of high-byte and group rows appear only in the debug log.
// clang-format off
std::array<TMopaProtocol, RegisterCount + 1> makeTable() {
    return {{
    {},
    /*  1 */ high(0x00, 1, ZV_FILE_TEXT("CAS position - RPM Hi")),
    /*  2 */ val(0x01, 1, QT_TRANSLATE_NOOP("RegisterTable", "CAS position - RPMx1000"), ConvertWord, 0.0125f, 0, 8, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "CMPS - RPMx1000 (POS) %f"), QT_TRANSLATE_NOOP("RegisterTable", "Обороты двигателя (по показаниям датчика положения коленвала)")),
    /*  3 */ high(0x02, 2, ZV_FILE_TEXT("CAS reference - RPM Hi")),
    /*  4 */ val(0x03, 2, QT_TRANSLATE_NOOP("RegisterTable", "CAS reference - RPMx1000"), ConvertWord, 0.008f, 0, 8, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "CMPS - RPMx1000 (REF) %f"), QT_TRANSLATE_NOOP("RegisterTable", "Обороты двигателя (по показаниям датчика положения коленвала)")),
    /*  5 */ high(0x04, 3, ZV_FILE_TEXT("MAF voltage Hi")),
    /*  6 */ val(0x05, 3, QT_TRANSLATE_NOOP("RegisterTable", "MAF voltage"), ConvertWord, 0.005f, 0, 4, 0x00FFFF, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "MAF AIR/FL -Left %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Датчик расхода воздуха")),
    /*  7 */ high(0x06, 24, ZV_FILE_TEXT("MAF voltage R Hi")),
    /*  8 */ val(0x07, 24, QT_TRANSLATE_NOOP("RegisterTable", "MAF voltage Right"), ConvertWord, 0.005f, 0, 4, 0x00FFFF, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "MAF AIR/FL -Right %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Датчик расхода воздуха")),
    /*  9 */ val(0x08, 4, QT_TRANSLATE_NOOP("RegisterTable", "Coolant Temp"), ConvertOffset, -50, -40, 120, 0xA6CAF0, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "COOLAN TEMP %f C"), QT_TRANSLATE_NOOP("RegisterTable", "Температура охлаждающей жидкости")),
    /* 10 */ val(0x09, 5, QT_TRANSLATE_NOOP("RegisterTable", "O2 Sen - LEFT"), ConvertByte, 0.01f, 0, 1, 0x00FF00, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "O2 SEN - LEFT %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Кислородный датчик")),
    /* 11 */ val(0x0A, 6, QT_TRANSLATE_NOOP("RegisterTable", "O2 Sen - RIGHT"), ConvertByte, 0.01f, 0, 1, 0x00FF00, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "O2 SEN - RIGHT %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Кислородный датчик")),
    /* 12 */ val(0x0B, 9, QT_TRANSLATE_NOOP("RegisterTable", "Vehicle Speed"), ConvertByte, 2, 0, 200, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "VHCL SPEED SE %f KM/H"), QT_TRANSLATE_NOOP("RegisterTable", "Скорость")),
    /* 13 */ val(0x0C, 10, QT_TRANSLATE_NOOP("RegisterTable", "Battery Voltage"), ConvertByte, 0.08f, 0, 15, 0x008080, 0x00FF00, QT_TRANSLATE_NOOP("RegisterTable", "BATTERY VOLT %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Напряжения аккумулятора")),
    /* 14 */ val(0x0D, 11, QT_TRANSLATE_NOOP("RegisterTable", "Throttle Position Sen"), ConvertByte, 0.02f, 0, 6, 0x0000FF, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "THRTL POS SEN %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Положение дроссельной заслонки")),
    /* 15 */ val(0x0F, 12, QT_TRANSLATE_NOOP("RegisterTable", "Fuel temp sen"), ConvertOffset, -50, -40, 100, 0xA6CAF0, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "FUEL TEMP SEN %f C"), QT_TRANSLATE_NOOP("RegisterTable", "Температура топлива")),
    /* 16 */ val(0x10, 7, QT_TRANSLATE_NOOP("RegisterTable", "EGR temp sen"), ConvertOffset, -50, 0, 100, 0xA6CAF0, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "EGR TEMP SEN %f C"), QT_TRANSLATE_NOOP("RegisterTable", "Температура в системе рециркуляции  газов")),
    /* 17 */ val(0x11, 25, QT_TRANSLATE_NOOP("RegisterTable", "Intake Air temp sen"), ConvertOffset, -50, 0, 100, 0xA6CAF0, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "Intake AIR TEMP %f C"), QT_TRANSLATE_NOOP("RegisterTable", "Температура входного потока")),
    /* 18 */ val(0x12, 26, QT_TRANSLATE_NOOP("RegisterTable", "Exhaust Gas temp sen"), ConvertByte, 1, 0, 300, 0xA6CAF0, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "Exhaust Gas TEMP %f C"), QT_TRANSLATE_NOOP("RegisterTable", "Температура выхлопных газов")),
    /* 19 */ group(0x13, 5, 0x1F, ZV_FILE_TEXT("Group 13")),
    /* 20 */ bit(0x13, 0x01, QT_TRANSLATE_NOOP("RegisterTable", "Closed/Open THL pos"), QT_TRANSLATE_NOOP("RegisterTable", "CLSD THL/POS"), QT_TRANSLATE_NOOP("RegisterTable", "Положение дроссельной заслонки (закрыто/открыто)")),
    /* 21 */ bit(0x13, 0x02, QT_TRANSLATE_NOOP("RegisterTable", "Start Signal (Cranking)"), QT_TRANSLATE_NOOP("RegisterTable", "START SIGNAL"), nullptr),
    /* 22 */ bit(0x13, 0x04, QT_TRANSLATE_NOOP("RegisterTable", "Park/Neutral Switch"), QT_TRANSLATE_NOOP("RegisterTable", "Park/Neutral Switch"), QT_TRANSLATE_NOOP("RegisterTable", "Положение нейтраль/парковка")),
    /* 23 */ bit(0x13, 0x08, QT_TRANSLATE_NOOP("RegisterTable", "Power Steering Switch"), QT_TRANSLATE_NOOP("RegisterTable", "Power Steering Switch"), QT_TRANSLATE_NOOP("RegisterTable", "Сигнал гидроусилителя руля")),
    /* 24 */ bit(0x13, 0x10, QT_TRANSLATE_NOOP("RegisterTable", "A/C On Switch"), QT_TRANSLATE_NOOP("RegisterTable", "A/C On Switch"), QT_TRANSLATE_NOOP("RegisterTable", "Реле кондиционера")),
    /* 25 */ high(0x14, 14, ZV_FILE_TEXT("Inj pulse - L Hi")),
    /* 26 */ val(0x15, 14, QT_TRANSLATE_NOOP("RegisterTable", "Inj pulse - L"), ConvertWord, 0.01f, 0, 8, 0x008080, 0x008080, QT_TRANSLATE_NOOP("RegisterTable", "INJ PULSE - L %f MSec"), QT_TRANSLATE_NOOP("RegisterTable", "Время открытия топливных форсунок (левый банк)")),
    /* 27 */ val(0x16, 16, QT_TRANSLATE_NOOP("RegisterTable", "Ignition Timing"), ConvertInverse, 110, 0, 50, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "IGN TIMING %f BTDC"), QT_TRANSLATE_NOOP("RegisterTable", "Угол опережения зажигания")),
    /* 28 */ val(0x18, 17, QT_TRANSLATE_NOOP("RegisterTable", "AAC Valve (Idle Air)"), ConvertByte, 0.5f, 0, 100, 0x00FFFF, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "IACV - AAC/V %f%%"), QT_TRANSLATE_NOOP("RegisterTable", "Положение клапана холостого хода")),
    /* 29 */ val(0x1A, 18, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - L"), ConvertByte, 1, 0, 150, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - L %f%%"), QT_TRANSLATE_NOOP("RegisterTable", "Соотношение ВОЗДУХ/ТОПЛИВО (левый банк)")),
    /* 30 */ val(0x1B, 19, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - R"), ConvertByte, 1, 0, 150, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - R %f%%"), QT_TRANSLATE_NOOP("RegisterTable", "Соотношение ВОЗДУХ/ТОПЛИВО (правый банк)")),
    /* 31 */ val(0x1C, 20, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - L(SelfL)"), ConvertByte, 1, 0, 150, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - L(SL) %f%%"), QT_TRANSLATE_NOOP("RegisterTable", "Соотношение ВОЗДУХ/ТОПЛИВО (левый банк)")),
    /* 32 */ val(0x1D, 21, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - R(SelfL)"), ConvertByte, 1, 0, 150, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "A/F ALPHA - R(SL) %f%%"), QT_TRANSLATE_NOOP("RegisterTable", "Соотношение ВОЗДУХ/ТОПЛИВО (правый банк)")),
    /* 33 */ group(0x1E, 5, 0xE3, ZV_FILE_TEXT("Group 1E")),
    /* 34 */ bit(0x1E, 0x80, QT_TRANSLATE_NOOP("RegisterTable", "Aircon Relay"), QT_TRANSLATE_NOOP("RegisterTable", "Aircon Relay"), QT_TRANSLATE_NOOP("RegisterTable", "Реле кондиционера")),
    /* 35 */ bit(0x1E, 0x40, QT_TRANSLATE_NOOP("RegisterTable", "Fuelpump Relay"), QT_TRANSLATE_NOOP("RegisterTable", "Fuelpump Relay"), QT_TRANSLATE_NOOP("RegisterTable", "Реле топливного насоса")),
    /* 36 */ bit(0x1E, 0x20, QT_TRANSLATE_NOOP("RegisterTable", "VTC Sol"), QT_TRANSLATE_NOOP("RegisterTable", "VTC Sol"), nullptr),
    /* 37 */ bit(0x1E, 0x02, QT_TRANSLATE_NOOP("RegisterTable", "Coolant Fan (Hi)"), QT_TRANSLATE_NOOP("RegisterTable", "Coolant Fan (Hi)"), nullptr),
    /* 38 */ bit(0x1E, 0x01, QT_TRANSLATE_NOOP("RegisterTable", "Coolant Fan (Lo)"), QT_TRANSLATE_NOOP("RegisterTable", "Coolant Fan (Lo)"), nullptr),
    /* 39 */ group(0x1F, 4, 0x69, ZV_FILE_TEXT("Group 1F")),
    /* 40 */ bit(0x1F, 0x40, QT_TRANSLATE_NOOP("RegisterTable", "P/Reg control valve"), QT_TRANSLATE_NOOP("RegisterTable", "P/Reg control valve"), nullptr),
    /* 41 */ bit(0x1F, 0x20, QT_TRANSLATE_NOOP("RegisterTable", "Wastegate sol"), QT_TRANSLATE_NOOP("RegisterTable", "Wastegate sol"), nullptr),
    /* 42 */ bit(0x1F, 0x08, QT_TRANSLATE_NOOP("RegisterTable", "IACV-FICD sol"), QT_TRANSLATE_NOOP("RegisterTable", "IACV-FICD sol"), nullptr),
    /* 43 */ bit(0x1F, 0x01, QT_TRANSLATE_NOOP("RegisterTable", "EGR sol"), QT_TRANSLATE_NOOP("RegisterTable", "EGR sol"), nullptr),
    /* 44 */ group(0x21, 2, 0xC0, ZV_FILE_TEXT("Group 21")),
    /* 45 */ bit(0x21, 0x80, QT_TRANSLATE_NOOP("RegisterTable", "M/R F/C MNT - L (Lean)"), QT_TRANSLATE_NOOP("RegisterTable", "M/R F/C MNT - L (Lean)"), QT_TRANSLATE_NOOP("RegisterTable", "Монитор смеси (бедная/богатая) левый")),
    /* 46 */ bit(0x21, 0x40, QT_TRANSLATE_NOOP("RegisterTable", "M/R F/C MNT - R (Lean)"), QT_TRANSLATE_NOOP("RegisterTable", "M/R F/C MNT - R (Lean)"), QT_TRANSLATE_NOOP("RegisterTable", "Монитор смеси (бедная/богатая) правый")),
    /* 47 */ high(0x22, 15, ZV_FILE_TEXT("Inj pulse - R Hi")),
    /* 48 */ val(0x23, 15, QT_TRANSLATE_NOOP("RegisterTable", "Inj pulse - R"), ConvertWord, 0.01f, 0, 8, 0x008080, 0x008080, QT_TRANSLATE_NOOP("RegisterTable", "INJ PULSE - R %f MSec"), QT_TRANSLATE_NOOP("RegisterTable", "Время открытия топливных форсунок (правый банк)")),
    /* 49 */ val(0x00, 1, QT_TRANSLATE_NOOP("RegisterTable", "VHCL/S SE-A/T"), ConvertByte, 1, 0, 200, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "SPEED A/T %f KM/H"), QT_TRANSLATE_NOOP("RegisterTable", "Скорость")),
    /* 50 */ val(0x01, 2, QT_TRANSLATE_NOOP("RegisterTable", "VHCL/S SE-MTR"), ConvertByte, 1, 0, 200, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "SPEED MTR %f KM/H"), QT_TRANSLATE_NOOP("RegisterTable", "Скорость")),
    /* 51 */ val(0x02, 3, QT_TRANSLATE_NOOP("RegisterTable", "THRTL POS SEN"), ConvertByte, 0.02f, 0, 14, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "THRTL POS SEN %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Положение дроссельной заслонки")),
    /* 52 */ val(0x03, 4, QT_TRANSLATE_NOOP("RegisterTable", "FLUID TEMP SEN"), ConvertByte, 0.02f, 0, 4, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "FLUID TEMP SEN %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Температура масла в АКПП")),
    /* 53 */ val(0x04, 5, QT_TRANSLATE_NOOP("RegisterTable", "BATTERY VOLT"), ConvertByte, 0.08f, 0, 14, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "BATTERY VOLT %f V"), QT_TRANSLATE_NOOP("RegisterTable", "Напряжение аккумуляторной батареи")),
    /* 54 */ val(0x06, 6, QT_TRANSLATE_NOOP("RegisterTable", "ENGINE SPEED"), ConvertByte, 0.032f, 0, 8, 0x00FFFF, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "RPMx1000 %f"), QT_TRANSLATE_NOOP("RegisterTable", "Обороты двигателя х1000")),
    /* 55 */ group(0x08, 8, 0xFF, ZV_FILE_TEXT("Group 08")),
    /* 56 */ bit(0x08, 0x01, QT_TRANSLATE_NOOP("RegisterTable", "OD- SW"), QT_TRANSLATE_NOOP("RegisterTable", "OD- SW"), QT_TRANSLATE_NOOP("RegisterTable", "OD (вкл/выкл)")),
    /* 57 */ bit(0x08, 0x02, QT_TRANSLATE_NOOP("RegisterTable", "R-POS SW"), QT_TRANSLATE_NOOP("RegisterTable", "R-POS SW"), nullptr),
    /* 58 */ bit(0x08, 0x04, QT_TRANSLATE_NOOP("RegisterTable", "ASCD-CRUISE"), QT_TRANSLATE_NOOP("RegisterTable", "ASCD-CRUISE"), nullptr),
    /* 59 */ bit(0x08, 0x08, QT_TRANSLATE_NOOP("RegisterTable", "ASCD-OD CUT"), QT_TRANSLATE_NOOP("RegisterTable", "ASCD-OD CUT"), nullptr),
    /* 60 */ bit(0x08, 0x10, QT_TRANSLATE_NOOP("RegisterTable", "W/O THRTL/P-SW"), QT_TRANSLATE_NOOP("RegisterTable", "W/O THRTL/P-SW"), nullptr),
    /* 61 */ bit(0x08, 0x20, QT_TRANSLATE_NOOP("RegisterTable", "POWERSHIFT SW"), QT_TRANSLATE_NOOP("RegisterTable", "POWERSHIFT SW"), nullptr),
    /* 62 */ bit(0x08, 0x40, QT_TRANSLATE_NOOP("RegisterTable", "CLOSED THL/SW"), QT_TRANSLATE_NOOP("RegisterTable", "CLOSED THL/SW"), QT_TRANSLATE_NOOP("RegisterTable", "Положение дроссельной заслонки - закрыто")),
    /* 63 */ bit(0x08, 0x80, QT_TRANSLATE_NOOP("RegisterTable", "KICKDOWN SW"), QT_TRANSLATE_NOOP("RegisterTable", "KICKDOWN SW"), nullptr),
    /* 64 */ group(0x09, 4, 0x0F, ZV_FILE_TEXT("Group 09")),
    /* 65 */ bit(0x09, 0x01, QT_TRANSLATE_NOOP("RegisterTable", "SHIFT S/V A"), QT_TRANSLATE_NOOP("RegisterTable", "SHIFT S/V A"), nullptr),
    /* 66 */ bit(0x09, 0x02, QT_TRANSLATE_NOOP("RegisterTable", "SHIFT S/V B"), QT_TRANSLATE_NOOP("RegisterTable", "SHIFT S/V B"), nullptr),
    /* 67 */ bit(0x09, 0x04, QT_TRANSLATE_NOOP("RegisterTable", "OVRRUN/C S/V"), QT_TRANSLATE_NOOP("RegisterTable", "OVRRUN/C S/V"), nullptr),
    /* 68 */ bit(0x09, 0x08, QT_TRANSLATE_NOOP("RegisterTable", "HOLD SW"), QT_TRANSLATE_NOOP("RegisterTable", "HOLD SW"), nullptr),
    /* 69 */ group(0x0A, 4, 0xF0, ZV_FILE_TEXT("Group 0A")),
    /* 70 */ bit(0x0A, 0x10, QT_TRANSLATE_NOOP("RegisterTable", "1-POS SW"), QT_TRANSLATE_NOOP("RegisterTable", "1-POS SW"), nullptr),
    /* 71 */ bit(0x0A, 0x20, QT_TRANSLATE_NOOP("RegisterTable", "2-POS SW"), QT_TRANSLATE_NOOP("RegisterTable", "2-POS SW"), nullptr),
    /* 72 */ bit(0x0A, 0x40, QT_TRANSLATE_NOOP("RegisterTable", "D-POS SW"), QT_TRANSLATE_NOOP("RegisterTable", "D-POS SW"), nullptr),
    /* 73 */ bit(0x0A, 0x80, QT_TRANSLATE_NOOP("RegisterTable", "P/N POSI SW"), QT_TRANSLATE_NOOP("RegisterTable", "P/N POSI SW"), nullptr),
    /* 74 */ val(0x0C, 7, QT_TRANSLATE_NOOP("RegisterTable", "GEAR"), ConvertOffset, 1, 0, 4, 0x008080, 0x008080, QT_TRANSLATE_NOOP("RegisterTable", "GEAR %f"), QT_TRANSLATE_NOOP("RegisterTable", "Текущая передача АКПП")),
    /* 75 */ val(0x0D, 8, QT_TRANSLATE_NOOP("RegisterTable", "SELECT LVR POS"), ConvertOffset, -128, 0, 7, 0x008080, 0x008080, QT_TRANSLATE_NOOP("RegisterTable", "SELECT LVR POS %f"), QT_TRANSLATE_NOOP("RegisterTable", "Положение селектора АКПП")),
    /* 76 */ val(0x0E, 9, QT_TRANSLATE_NOOP("RegisterTable", "VEHICLE SPEED"), ConvertByte, 1, 0, 50, 0xFFFF00, 0xFF0000, QT_TRANSLATE_NOOP("RegisterTable", "VEHICLE SPEED %f KM/H"), QT_TRANSLATE_NOOP("RegisterTable", "Скорость автомобиля")),
    /* 77 */ val(0x0F, 10, QT_TRANSLATE_NOOP("RegisterTable", "THROTTLE POSI"), ConvertByte, 100.0f / 255.0f, 0, 120, 0x00FFFF, 0x0000FF, QT_TRANSLATE_NOOP("RegisterTable", "THROTTLE POSI %f%%"), QT_TRANSLATE_NOOP("RegisterTable", "Положение дроссельной заслонки")),
    /* 78 */ val(0x10, 11, QT_TRANSLATE_NOOP("RegisterTable", "LINE PRESS DUTY"), ConvertByte, 0.64f, 0, 120, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "LINE PRESS DUTY %f%%"), QT_TRANSLATE_NOOP("RegisterTable", "Давление в маслянной магистрали")),
    /* 79 */ val(0x11, 12, QT_TRANSLATE_NOOP("RegisterTable", "TCC S/V DUTY"), ConvertByte, 1, 0, 120, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "TCC S/V DUTY %f%%"), nullptr),
    /* 80 */ val(0x12, 13, QT_TRANSLATE_NOOP("RegisterTable", "Unknown_1"), ConvertByte, 1, 0, 6, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "Unknown_1 %f%%"), nullptr),
    /* 81 */ val(0x14, 14, QT_TRANSLATE_NOOP("RegisterTable", "Unknown_2"), ConvertByte, 1, 0, 6, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "Unknown_2 %f%%"), nullptr),
    /* 82 */ val(0x15, 15, QT_TRANSLATE_NOOP("RegisterTable", "Unknown_3"), ConvertByte, 1, 0, 50, 0x808080, 0x800080, QT_TRANSLATE_NOOP("RegisterTable", "Unknown_3 %f%%"), nullptr),
    }};
}
// clang-format on

} // namespace

// Built by makeTable during static initialization and left non-const, because the run-time fields
// of every row are written later, as ResetRegisterRuntime does.
std::array<TMopaProtocol, RegisterCount + 1> RegisterTable = makeTable();

// Returns every row, row 0 included, to the run-time state of a default-constructed row while
// keeping the fixed fields from makeTable. Gauge, Lamp, Caption and Series are references only;
// the windows own those controls, so nothing is destroyed here. Raw, Value, the selection and
// unsupported flags, ListIndex and the averaging sum and count restart, so a later run does not
// average over readings from an earlier one.
void ResetRegisterRuntime() {
    // A default row is the single source of the reset values, so a changed default in the row type
    // reaches this reset without editing it.
    const TMopaProtocol fresh;
    // Fields not named below, such as Addr, Factor, Min, Max and the texts, keep their table
    // values.
    for (TMopaProtocol& r : RegisterTable) {
        r.Gauge = fresh.Gauge;
        r.Lamp = fresh.Lamp;
        r.Caption = fresh.Caption;
        r.Series = fresh.Series;
        r.Raw = fresh.Raw;
        r.Value = fresh.Value;
        r.Unsupported = fresh.Unsupported;
        r.Selected = fresh.Selected;
        r.ListIndex = fresh.ListIndex;
        r.Averaging = fresh.Averaging;
        r.AvgSum = fresh.AvgSum;
        r.AvgCount = fresh.AvgCount;
    }
}

// Passes the same context, RegisterTable, that the table's QT_TRANSLATE_NOOP marks use, so a text
// written there and its translation share one key.
QString RegisterText(const QString& text) {
    return ShownTableText("RegisterTable", text);
}

// Tells whether row r is the low byte of a 16-bit value whose high byte is row r - 1. The row
// before must have Kind None, r must not be a group row, and both must share the low byte of
// ValueNo. Example: r = 2 gives true, since rows 1 and 2 both carry 1. r = 20 gives false, since
// row 19 is a group with 255 and row 20 a bit row with 0. r = 9 gives false because row 8 is a
// gauge.
bool HasHighByteRow(int r) {
    // Row 0 is only the empty placeholder, so row 1 has no real row before it and r below 2 is
    // never paired; r past 82 is outside the table.
    if (r < 2 || r > RegisterCount) {
        return false;
    }
    const TMopaProtocol& prev = RegisterTable[static_cast<std::size_t>(r - 1)];
    const TMopaProtocol& row = RegisterTable[static_cast<std::size_t>(r)];
    // Kind None alone is not enough because group rows also have it; the ValueNo match tells a
    // high row from a group row placed before a bit row.
    return prev.Kind == RegisterKind::None && !row.isGroup() &&
           (prev.ValueNo & 0xFF) == (row.ValueNo & 0xFF);
}
