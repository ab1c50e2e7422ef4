/*
 * Checks how the manual settings become the bytes of a request, and checks the fixed requests of
 * the power balance and self-learning. Each request is a run of 0x0A triples (0x0A, a row's code,
 * a value byte). Its expected response is the same run with each 0x0A changed to 0xF5. The Manual
 * fixture clears the active runtime and marks every table row available around each test, so a row
 * refused in one case cannot reach another. The changed markers decide which rows are sent, not
 * the values.
 */
#include "active/active_requests.h"
#include "active/manual_settings.h"
#include "protocol/active_tests.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Upper-case hex, so results compare directly against the literal strings of the cases.
QString hexOf(const ByteString& b) {
    return QString::fromLatin1(b.toHex()).toUpper();
}

class Manual : public ::testing::Test {
protected:
    void SetUp() override {
        ResetActiveRuntime();
        for (int r = 1; r <= ActiveCount; ++r)
            ActiveTable[r].Available = 1;
    }
    void TearDown() override { ResetActiveRuntime(); }
    ManualSettings settings;
};

struct ValueCase {
    int row;
    int value;
    const char* request;
};

// Each spin row's setting as the value byte of its request.
TEST_F(Manual, SpinValuesBecomeTheirValueBytes) {
    // Row 1 sends its value plus 50 (-50 gives 0x00, 150 gives 0xC8) and row 2 its value plus 100,
    // while row 3 sends a signed byte (-15 gives 0xF1). Row 1's 400 is clamped to 150 and row 3's
    // -99 to -15 before encoding.
    const ValueCase cases[] = {
        {1, -50, "0A8000"}, {1, 150, "0A80C8"}, {1, 20, "0A8046"},  {2, -50, "0A8132"},
        {2, 50, "0A8196"},  {3, -15, "0A82F1"}, {3, 15, "0A820F"},  {4, 100, "0A848C"},
        {4, 50, "0A8446"},  {4, 1, "0A8401"},   {5, 100, "0A858C"}, {1, 400, "0A80C8"},
        {3, -99, "0A82F1"}, // out of range: clamped like the spin edit
    };
    for (const ValueCase& c : cases) {
        // A fresh object per case, so each request holds only the one row just set.
        ManualSettings s;
        s.setValue(c.row, c.value);
        const TMopa_Packet p = s.packet();
        EXPECT_EQ(hexOf(p.Request), c.request) << "row " << c.row << " value " << c.value;
        ByteString echo = p.Request;
        // For a single triple the response differs from the request only in its first byte.
        echo[0] = char(0xF5);
        EXPECT_EQ(p.Response, echo);
    }
}

struct MarkerCase {
    const char* name;
    std::function<void(ManualSettings&)> act;
    const char* request;
    // Rows whose changed marker is set after the act, in ascending order.
    std::vector<int> marked;
};

TEST_F(Manual, MarkersDecideWhatIsSent) {
    const MarkerCase cases[] = {
        {"coolant and pump: spin rows first",
         [](ManualSettings& s) {
             s.setChecked(7, false);
             s.setValue(1, -50);
         },
         "0A8000"
         "0A8900",
         {1, 7}},
        {"pump switched back on is not sent",
         [](ManualSettings& s) {
             s.setChecked(7, false);
             s.setChecked(7, true);
         },
         "",
         {}},
        {"box unchecked again is not sent",
         [](ManualSettings& s) {
             s.setChecked(10, true);
             s.setChecked(10, false);
         },
         "",
         {}},
        {"fan high takes over from fan low",
         [](ManualSettings& s) {
             s.setChecked(12, true);
             s.setChecked(13, true);
         },
         "0A9401",
         {13}},
        {"fan low takes over from fan high",
         [](ManualSettings& s) {
             s.setChecked(13, true);
             s.setChecked(12, true);
         },
         "0A9301",
         {12}},
        {"fan unchecked by the user",
         [](ManualSettings& s) {
             s.setChecked(12, true);
             s.setChecked(12, false);
         },
         "",
         {}},
        {"spin back at its default stays marked",
         [](ManualSettings& s) {
             s.setValue(1, 50);
             s.setValue(1, 90);
         },
         "0A808C" /* 90 + 50 */,
         {1}},
        {"reset clears every marker",
         [](ManualSettings& s) {
             s.setValue(3, 5);
             s.setChecked(6, true);
             s.setChecked(7, false);
             s.Reset();
         },
         "",
         {}},
        {"every box, in row order",
         [](ManualSettings& s) {
             // The rows are set from 13 down, yet the request comes out in row order. Row 12,
             // checked after 13, takes the fan over, so 13 is neither sent nor marked. Row 7 goes
             // out as 0x00 because it is switched off.
             for (int r = 13; r >= 6; --r)
                 s.setChecked(r, r != 7);
         },
         "0A8701"
         "0A8900"
         "0A8A01"
         "0A8C01"
         "0A8F01"
         "0A9001"
         "0A9301",
         {6, 7, 8, 9, 10, 11, 12}},
        {"a row the unit refused is never sent",
         [](ManualSettings& s) {
             // Refused rows still get their markers but are left out of the request, so only row 8
             // is sent.
             ActiveTable[2].Available = 0;
             ActiveTable[11].Available = 0;
             s.setValue(2, 10);
             s.setChecked(11, true);
             s.setChecked(8, true);
         },
         "0A8A01",
         {2, 8, 11}},
    };
    for (const MarkerCase& c : cases) {
        // Restores every row's availability before each case, because one case refuses rows 2 and
        // 11.
        SetUp();
        ManualSettings s;
        c.act(s);
        EXPECT_EQ(hexOf(s.packet().Request), QString::fromLatin1(c.request)) << c.name;
        std::vector<int> marked;
        for (int r = 1; r <= 13; ++r)
            if (s.changed(r))
                marked.push_back(r);
        EXPECT_EQ(marked, c.marked) << c.name;
    }
}

TEST_F(Manual, FanPairShowsOneCheckedAndReportsBothRows) {
    std::vector<int> reported;
    QObject::connect(&settings, &ManualSettings::rowChanged,
                     [&](int row) { reported.push_back(row); });
    // Checking 13 unchecks 12, so row 12 is reported twice: once when it was checked and once when
    // fan high cleared it.
    settings.setChecked(12, true);
    settings.setChecked(13, true);
    EXPECT_FALSE(settings.checked(12));
    EXPECT_TRUE(settings.checked(13));
    EXPECT_EQ(reported, (std::vector<int>{12, 13, 12}));
    // The defaults: the pump on, everything else off.
    settings.Reset();
    EXPECT_TRUE(settings.checked(7));
    EXPECT_EQ(settings.value(1), 90);
}

TEST(ActiveRequests, FixedRequestsOfTheBalanceAndSelfLearning) {
    using namespace active;
    // The valve request is row 5 at 100, the same bytes as the spin case {5, 100}.
    EXPECT_EQ(hexOf(ValveOpenPacket().Request), "0A858C");
    EXPECT_EQ(hexOf(ValveOpenPacket().Response), "F5858C");
    const char* cuts[] = {"01", "02", "04", "08", "10", "20"};
    for (int c = 1; c <= 6; ++c) {
        // A cut is the valve triple followed by 0x0A 0x88 with one bit per cylinder. Cylinder c
        // sets bit c-1, so cylinder 1 gives 0x01 and cylinder 6 gives 0x20.
        EXPECT_EQ(hexOf(CutCylinderPacket(c).Request),
                  QStringLiteral("0A858C0A88") + QString::fromLatin1(cuts[c - 1]));
        EXPECT_EQ(hexOf(CutCylinderPacket(c).Response),
                  QStringLiteral("F5858CF588") + QString::fromLatin1(cuts[c - 1]));
    }
    // With every bit set, all cylinders are cut at once, and no valve triple goes in front.
    EXPECT_EQ(hexOf(CutAllPacket().Request), "0A88FF");
    EXPECT_EQ(hexOf(SelfLearningPacket().Request), "0A8B00");
    EXPECT_EQ(hexOf(SelfLearningPacket().Response), "F58B00");
}

} // namespace
