/*
 * Checks decodeFaultReply, which looks in a receive buffer for a frame made of 0xFF, a length
 * byte, that many data bytes and then the next frame's 0xFF, and turns the data into report lines
 * for the given unit and mode. A table of cases runs through one parameterised test. Each case
 * compares completeness, the reported position, and the lines as rendered by describe. Two plain
 * tests cover a buffer that starts inside a frame, and the start and length reported before a
 * frame is whole.
 */
#include "diagnosis/fault_decoder.h"
#include "support/case_name.h"
#include "support/gtest_qt.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>

namespace {

// "#RRGGBB text", or "current text" for a line that keeps the colour last set.
QStringList describe(const std::vector<ReportLine>& lines) {
    QStringList out;
    for (const ReportLine& l : lines) {
        // A line with no colour becomes "current". A set colour is padded to six hex digits and
        // upper-cased, so 0xFF0000 gives "#FF0000".
        const QString colour =
            l.colour ? QStringLiteral("#%1").arg(*l.colour, 6, 16, QLatin1Char('0')).toUpper()
                     : QStringLiteral("current");
        out << colour + QLatin1Char(' ') + l.text;
    }
    return out;
}

// One table row: the unit and the FaultMode value as passed to decodeFaultReply, the reply as hex
// text, and the expected completeness, position and described lines.
struct DecodeCase {
    const char* name;
    int unit;
    int mode;
    const char* hex;
    bool complete;
    qsizetype position; // checked when complete
    QStringList lines;
};

// Lets gtest name a failing row by its name instead of printing the struct's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

const QString Starts = QStringLiteral(" engine starts passed.");

// In "ff025500ff" the frame starts at 0 with length 2. Its data 0x55 0x00 is one code and its
// count, and the 0xFF at index 4 confirms the frame, giving position 5. Codes print as high nibble
// and low nibble, so 0xA3 reads "10- 3", followed by the count in decimal. Unit 3 prints each byte
// alone, in decimal, with no colour. In "NoiseFrameStartWaitsUntilItCanBeJudged" the candidate at
// 0 needs its closing byte at index 11, past the 8 bytes given, so the valid frame after it is not
// reached yet.
const DecodeCase Cases[] = {
    {"NormalOperation",
     2,
     1,
     "ff025500ff",
     true,
     5,
     {"#FF0000  5- 5: Normal operation        0" + Starts}},
    {"TwoFaults",
     2,
     1,
     "ff0421054300ff",
     true,
     7,
     {"#FF0000  2- 1: Ignition signal        5" + Starts,
      "#FF0000  4- 3: Throttle position sensor (TPS)        0" + Starts}},
    {"UnknownCode",
     2,
     1,
     "ff021501ff",
     true,
     5,
     {"#FF0000  1- 5: Unknown error has happened        1" + Starts}},
    {"ClearingDecodesAsReading",
     2,
     2,
     "ff025503ff",
     true,
     5,
     {"#FF0000  5- 5: Normal operation        3" + Starts}},
    {"HighNibbleTwoDigits",
     2,
     1,
     "ff02a307ff",
     true,
     5,
     {"#FF0000 10- 3: Park / neutral switch malfunction        7" + Starts}},
    {"SharedTextAndFullCount",
     2,
     1,
     "ff04c1ffb800ff",
     true,
     7,
     {"#FF0000 12- 1: Shift solenoid, A/T      255" + Starts,
      "#FF0000 11- 8: Shift solenoid, A/T        0" + Starts}},
    {"TextWithTrailingBlank",
     2,
     1,
     "ff021109ff",
     true,
     5,
     {"#FF0000  1- 1: Camshaft position sensor / circuit " + QString(8, QLatin1Char(' ')) + "9" +
      Starts}},
    {"NoByteAfterTheFrameYet", 2, 1, "ff025500", false, 0, {}},
    {"NothingArrived", 2, 1, "", false, 0, {}},
    {"LengthByteMissing", 2, 1, "ff", false, 0, {}},
    {"LengthPointsPastTheData", 2, 1, "ff095500ff09", false, 0, {}},
    {"GarbageBeforeTheFrame",
     2,
     1,
     "2e0013ff025500ff",
     true,
     8,
     {"#FF0000  5- 5: Normal operation        0" + Starts}},
    // The unit repeats its frame: a frame not followed by the next one's 0xFF was
    // noise, and the search goes on.
    {"FrameNotFollowedByTheNextIsPassedOver",
     2,
     1,
     "ff0255002105ff025500ff",
     true,
     11,
     {"#FF0000  5- 5: Normal operation        0" + Starts}},
    {"NoiseFrameStartBeforeTheFrame",
     2,
     1,
     "ff0333ff025500ff",
     true,
     8,
     {"#FF0000  5- 5: Normal operation        0" + Starts}},
    {"NoiseFrameStartWaitsUntilItCanBeJudged", 2, 1, "ff0933ff025500ff", false, 0, {}},

    {"OddCountLeavesTheLoneCode",
     2,
     1,
     "ff03210543ff",
     true,
     5,
     {"#FF0000  2- 1: Ignition signal        5" + Starts}},
    {"FrameStartEndsTheEntries",
     2,
     1,
     "ff045500ff00ff",
     true,
     5,
     {"#FF0000  5- 5: Normal operation        0" + Starts}},
    {"EmptyFrame", 2, 1, "ff00ff", true, 3, {}},
    {"Identification",
     2,
     3,
     "ff16000102030405060708090a0b0c0d0e0f10111213ff15ff",
     true,
     25,
     {"#008000 ECU info: 000102030405060708090A0B0C0D0E0F10111213FF15"}},
    {"LongIdentificationInBlocks",
     2,
     3,
     "ff1a0102030405060708090a0b0c0d0e0f10111213141516a1a2a3a4ff",
     true,
     29,
     {"#008000 ECU info: 0102030405060708090A0B0C0D0E0F10111213141516",
      "#008000 ECU info: A1A2A3A4"}},
    {"IdentificationAlsoAsText",
     2,
     3,
     "ff16"
     "5a562d31323334352d41422020202000000000ffffff"
     "ff",
     true,
     25,
     {"#008000 ECU info: 5A562D31323334352D41422020202000000000FFFFFF",
      "#008000 ECU info as text: ZV-12345-AB"}},
    {"IdentificationTextThenBinary",
     2,
     3,
     "ff16"
     "5a562d53494d2d303030310001102003240506070809"
     "ff",
     true,
     25,
     {"#008000 ECU info: 5A562D53494D2D303030310001102003240506070809",
      "#008000 ECU info as text: ZV-SIM-0001"}},
    {"OtherUnitBytesRightAligned",
     3,
     1,
     "ff030a0b0cff",
     true,
     6,
     {"current   10: Unknown error.", "current   11: Unknown error.",
      "current   12: Unknown error."}},
    {"OtherUnitPastAGroupOfThree",
     3,
     1,
     "ff0401ff0304ff",
     true,
     7,
     {"current    1: Unknown error.", "current  255: Unknown error.",
      "current    3: Unknown error.", "current    4: Unknown error."}},
    {"OtherUnitStopsAtAGroupStartingWithFrameStart",
     3,
     1,
     "ff04010203ffff",
     true,
     6,
     {"current    1: Unknown error.", "current    2: Unknown error.",
      "current    3: Unknown error."}},
    {"OtherUnitShortFrame",
     3,
     1,
     "ff020a0bff",
     true,
     5,
     {"current   10: Unknown error.", "current   11: Unknown error."}},
    {"EngineUnitHasNoOtherRequest", 2, 4, "ff025500ff", true, 3, {}},
};

class Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decode, Reply) {
    const DecodeCase& c = GetParam();
    // Rows with mode 3 carry identification data; rows with mode 1 or 2 carry fault codes.
    const FaultFrame f = decodeFaultReply(c.unit, FaultMode(c.mode), QByteArray::fromHex(c.hex));
    EXPECT_EQ(f.complete, c.complete);
    // Rows for incomplete replies hold position 0, which is never compared.
    if (c.complete) {
        EXPECT_EQ(f.position, c.position);
    }
    EXPECT_EQ(describe(f.lines), c.lines);
}

INSTANTIATE_TEST_SUITE_P(FaultReplies, Decode, ::testing::ValuesIn(Cases), CaseName());

// A buffer that begins inside a frame whose last data byte is 0xFF: that byte and
// the next frame's start look like a frame of 255 bytes until enough has arrived.
TEST(DecodeFrame, BufferBeginningInsideAFrameEndingInFrameStart) {
    const ByteString frame =
        QByteArray::fromHex("ff16000102030405060708090a0b0c0d0e0f10111213ffff");
    ByteString rx = QByteArray::fromHex("55ff");
    // Frames of 24 bytes are appended after the two leading bytes until there are at least 258
    // bytes, which takes 11 frames (266 bytes). The false frame at index 1 needs its closing byte
    // at 1 + 2 + 255 = 258.
    while (rx.size() < 2 + 255 + 1)
        rx += frame;
    // The first 257 bytes stop short of index 258, so the false frame cannot be judged yet.
    EXPECT_FALSE(decodeFaultReply(2, FaultMode::Identify, rx.left(2 + 255)).complete);

    // With the whole buffer, index 258 falls on byte 16 of a later frame, which is not 0xFF. The
    // false frame is dropped and the real one at index 2 decodes: its 22 data bytes end at 26,
    // where the next 0xFF sits.
    const FaultFrame f = decodeFaultReply(2, FaultMode::Identify, rx);
    ASSERT_TRUE(f.complete);
    EXPECT_EQ(f.start, 2);
    EXPECT_EQ(f.position, 27);
    EXPECT_EQ(describe(f.lines),
              QStringList{"#008000 ECU info: 000102030405060708090A0B0C0D0E0F10111213FFFF"});
}

TEST(DecodeFrame, FindsStartAndLengthBeforeTheFrameIsComplete) {
    // Start and length are reported once 0xFF and the length byte are present, here at index 1
    // with length 4, though only one data byte has arrived.
    const FaultFrame f = decodeFaultReply(2, FaultMode::Read, QByteArray::fromHex("00ff0455"));
    EXPECT_EQ(f.start, 1);
    EXPECT_EQ(f.length, 4);
    EXPECT_FALSE(f.complete);

    // With no 0xFF in the buffer, both start and length stay at -1.
    const FaultFrame none = decodeFaultReply(2, FaultMode::Read, QByteArray::fromHex("0001"));
    EXPECT_EQ(none.start, -1);
    EXPECT_EQ(none.length, -1);
}

} // namespace
