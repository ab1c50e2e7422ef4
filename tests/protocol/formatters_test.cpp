/*
 * Checks the text helpers the protocol code prints with: hex dumps of bytes, right-aligned numbers
 * of fixed width, the numbered messages that EMopa exceptions carry, and whether the C library's
 * decimal separator follows the run's locale. Most tests are tables of input and the exact text
 * expected, so a failing case shows both.
 */
#include "protocol/formatters.h"
#include "protocol/packet_error.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

TEST(Formatters, BytesToHex) {
    EXPECT_EQ(BytesToHex(QByteArray::fromHex("00ff")), QStringLiteral("00FF"));
    EXPECT_EQ(BytesToHex(QByteArray::fromHex("5a0b")), QStringLiteral("5A0B"));
    // The second argument caps how many bytes are printed: three bytes with a count of 1 give only
    // "5A".
    EXPECT_EQ(BytesToHex(QByteArray::fromHex("5a0bc3"), 1), QStringLiteral("5A"));
    EXPECT_EQ(BytesToHex(QByteArray::fromHex("5a0b"), 0), QString());
    EXPECT_EQ(BytesToHex(QByteArray()), QString());
    // A count beyond the bytes never reads past them.
    EXPECT_EQ(BytesToHex(QByteArray::fromHex("a5"), 4), QStringLiteral("A5"));
    // Every byte value once, compared with Qt's own hex encoding in upper case, so no digit,
    // nibble order or letter case can differ.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(BytesToHex(all), QString::fromLatin1(all.toHex().toUpper()));
}

TEST(Formatters, NumbersRightAlignedWithAPoint) {
    struct Case {
        QString got;
        const char* expected;
    };
    // Counts round to whole numbers in eight columns: 2.5 gives "3", and -0.4 gives "0" with no
    // minus. Reals keep two decimals in eight columns. A number wider than its columns is printed
    // whole, as 123456789 and "123456.50" show. FormatWidth pads to the width it is given, and
    // width 0 adds no padding.
    const Case cases[] = {
        {FormatCount(12), "      12"},
        {FormatCount(0), "       0"},
        {FormatCount(123456789), "123456789"},
        {FormatCount(-7), "      -7"},
        {FormatCount(2.5), "       3"},
        {FormatCount(-0.4), "       0"},
        {FormatCount(255), "     255"},
        {FormatReal(-3.5), "   -3.50"},
        {FormatReal(1.5), "    1.50"},
        {FormatReal(-0.25), "   -0.25"},
        {FormatReal(1234.567), " 1234.57"},
        {FormatReal(123456.5), "123456.50"},
        {FormatWidth(5, 2), " 5"},
        {FormatWidth(3, 2), " 3"},
        {FormatWidth(12, 2), "12"},
        {FormatWidth(254, 4), " 254"},
        {FormatWidth(7, 0), "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, QString::fromLatin1(c.expected));
    }
}

TEST(Formatters, EMopaCarriesItsNumberedMessage) {
    try {
        // Caught through the base std::exception, as a generic handler would catch it, and then
        // cast back to reach ErrorNumber.
        throw EMopa(16);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Failed to store settings");
        ASSERT_NE(dynamic_cast<const EMopa*>(&e), nullptr);
        EXPECT_EQ(dynamic_cast<const EMopa&>(e).ErrorNumber, 16);
    }
    EXPECT_EQ(ErrorMessage(1), QStringLiteral("Unable to open com port"));
    EXPECT_EQ(ErrorMessage(17), QStringLiteral("Failed to load settings"));
    EXPECT_EQ(ErrorMessage(23), QStringLiteral("Registry error"));
    // Numbers outside the message table, 0 and 24 here, give no text.
    EXPECT_TRUE(ErrorMessage(0).isEmpty());
    EXPECT_TRUE(ErrorMessage(24).isEmpty());
    EXPECT_STRNE(EMopa(99).what(), ""); // never an empty report
}

// Under the Russian locale the C library writes a decimal comma; the formatters
// above must not care. This proves the run had the locale it claims: the comma in
// the ru_RU run, the point elsewhere.
TEST(LocaleCheck, CLibraryFollowsTheRunsLocale) {
    const char* lcAll = std::getenv("LC_ALL");
    // Only LC_ALL is read, so a run that sets its locale through another variable is expected to
    // print a point.
    const bool russian = lcAll != nullptr && std::strncmp(lcAll, "ru_RU", 5) == 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", 1.5);
    if (russian)
        EXPECT_STREQ(buf, "1,50") << "the ru_RU.UTF-8 locale is missing: run scripts/setup";
    else
        EXPECT_STREQ(buf, "1.50");
}

} // namespace
