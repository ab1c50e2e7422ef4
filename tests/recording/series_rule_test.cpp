#include "protocol/registers.h"
#include "recording/recording.h"
#include "recording/series_palette.h"
#include "recording/series_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SeriesRuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRegisterRuntime();
        rule.setRecording(ModuleEcu, &ecu);
        rule.setRecording(ModuleAt, &at);
    }
    void TearDown() override { ResetRegisterRuntime(); }

    // What the indicator panel's rebuild does for the module's rows.
    void rebuild(int module) {
        const auto range = RegisterRange(module);
        rule.beginRebuild(module);
        for (int r = range.first; r <= range.last; ++r)
            rule.apply(module, r);
    }
    static void selectAll(int module, bool on) {
        const auto range = RegisterRange(module);
        for (int r = range.first; r <= range.last; ++r)
            RegisterTable[r].Selected = on;
    }
    static OscSeries* seriesOf(int row) {
        return static_cast<OscSeries*>(RegisterTable[row].Series);
    }

    OscRecording ecu;
    OscRecording at;
    OscilloSeriesRule rule;
};

TEST_F(SeriesRuleTest, AllEcuRegistersTakeColoursPerScaleInRowOrder) {
    selectAll(ModuleEcu, true);
    rebuild(ModuleEcu);

    const std::vector<int> custom{2, 4, 6, 8, 10, 11, 14, 26, 48};
    const std::vector<int> left{9,  12, 13, 15, 16, 17, 18, 20, 21, 22, 23, 24, 27, 28, 29,
                                30, 31, 32, 34, 35, 36, 37, 38, 40, 41, 42, 43, 45, 46};
    for (std::size_t i = 0; i < custom.size(); ++i) {
        OscSeries* s = seriesOf(custom[i]);
        ASSERT_NE(s, nullptr) << "row " << custom[i];
        EXPECT_EQ(s->axis(), OscAxis::Custom) << "row " << custom[i];
        EXPECT_EQ(s->colour(), SeriesPalette[i + 1]) << "row " << custom[i];
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        OscSeries* s = seriesOf(left[i]);
        ASSERT_NE(s, nullptr) << "row " << left[i];
        EXPECT_EQ(s->axis(), OscAxis::Left) << "row " << left[i];
        EXPECT_EQ(s->colour(), SeriesPalette[i % 18 + 1]) << "row " << left[i];
        EXPECT_EQ(s->title(), RegisterTable[left[i]].Name);
    }
    // High-byte and group rows get no line; every line belongs to the ECU window.
    for (int row : {1, 3, 5, 7, 19, 25, 33, 39, 44, 47})
        EXPECT_EQ(RegisterTable[row].Series, nullptr) << "row " << row;
    EXPECT_EQ(ecu.series().size(), custom.size() + left.size());
    EXPECT_TRUE(at.series().empty());
}

TEST_F(SeriesRuleTest, DeselectedLineHidesWithItsPointsAndComesBackTheSame) {
    selectAll(ModuleEcu, true);
    rebuild(ModuleEcu);
    OscSeries* coolant = seriesOf(9);
    coolant->addPoint(0, 80.0);
    coolant->addPoint(40, 81.0);
    ecu.publishFrame();

    RegisterTable[9].Selected = false;
    rebuild(ModuleEcu);
    EXPECT_FALSE(coolant->isActive());
    EXPECT_EQ(coolant->points().size(), 2u);

    RegisterTable[9].Selected = true;
    rebuild(ModuleEcu);
    EXPECT_EQ(seriesOf(9), coolant); // never replaced
    EXPECT_TRUE(coolant->isActive());
    coolant->addPoint(80, 82.0);
    ecu.publishFrame();
    EXPECT_EQ(coolant->points().size(), 3u);
    EXPECT_EQ(ecu.series().size(), 38u); // no rebuild created a second line
}

// What the catalogue says of a line's values goes with it: lamps are two-level rows at the
// converters' levels, units come from the display format.
TEST_F(SeriesRuleTest, LinesCarryTheirUnitAndLampLevels) {
    struct Case {
        int row;
        bool twoLevel;
        double base;
        const char* unit;
    };
    const Case cases[] = {
        {9, false, 0.0, "C"},     // "COOLAN TEMP %f C"
        {28, false, 0.0, "%"},    // "IACV - AAC/V %f%%"
        {2, false, 0.0, ""},      // "CMPS - RPMx1000 (POS) %f": no unit
        {12, false, 0.0, "KM/H"}, // "VHCL SPEED SE %f KM/H"
        {20, true, 57.0, ""},     // the engine unit's first bit row
        {56, true, 21.0, ""},     // the transmission unit's: counted from its own first row
    };
    for (const Case& c : cases) {
        const OscSeriesMeta m = OscilloSeriesRule::metaOf(c.row);
        EXPECT_EQ(m.twoLevel, c.twoLevel) << "row " << c.row;
        EXPECT_EQ(m.baseLevel, c.base) << "row " << c.row;
        EXPECT_EQ(m.unit.toStdString(), c.unit) << "row " << c.row;
        EXPECT_EQ(OscilloSeriesRule::metaForTitle(RegisterTable[c.row].Name), m) << c.row;
    }
    EXPECT_FALSE(OscilloSeriesRule::metaForTitle(QStringLiteral("Link: frames/s")));
    EXPECT_FALSE(OscilloSeriesRule::metaForTitle(QStringLiteral("Group 13"))) << "no line";

    RegisterTable[9].Selected = true;
    RegisterTable[20].Selected = true;
    rebuild(ModuleEcu);
    EXPECT_EQ(seriesOf(9)->meta(), OscilloSeriesRule::metaOf(9));
    EXPECT_EQ(seriesOf(20)->meta(), OscilloSeriesRule::metaOf(20));
}

TEST_F(SeriesRuleTest, LaterRebuildCountsColoursFromTheStartAgain) {
    RegisterTable[9].Selected = true;  // Coolant Temp: left
    RegisterTable[12].Selected = true; // Vehicle Speed: left
    RegisterTable[10].Selected = true; // O2 left bank: custom
    rebuild(ModuleEcu);
    EXPECT_EQ(seriesOf(12)->colour(), SeriesPalette[2]);

    RegisterTable[13].Selected = true; // Battery Voltage: left, new
    RegisterTable[20].Selected = true; // a lamp: left, new
    RegisterTable[11].Selected = true; // O2 right bank: custom, new
    rebuild(ModuleEcu);
    EXPECT_EQ(seriesOf(13)->colour(), SeriesPalette[1]); // repeats the coolant's colour
    EXPECT_EQ(seriesOf(20)->colour(), SeriesPalette[2]);
    EXPECT_EQ(seriesOf(11)->colour(), SeriesPalette[1]);
    EXPECT_EQ(seriesOf(9)->colour(), SeriesPalette[1]); // old lines keep theirs
}

TEST_F(SeriesRuleTest, UnsupportedRowsAndModulesWithoutWindowGetNoLine) {
    selectAll(ModuleEcu, true);
    RegisterTable[9].Unsupported = true;
    rebuild(ModuleEcu);
    EXPECT_EQ(RegisterTable[9].Series, nullptr);
    EXPECT_EQ(seriesOf(12)->colour(), SeriesPalette[1]); // the skipped row took no colour

    OscilloSeriesRule lonely; // no recording for the AT
    selectAll(ModuleAt, true);
    const auto range = RegisterRange(ModuleAt);
    lonely.beginRebuild(ModuleAt);
    for (int r = range.first; r <= range.last; ++r)
        lonely.apply(ModuleAt, r);
    EXPECT_EQ(RegisterTable[49].Series, nullptr);
    lonely.apply(ModuleAt, 0);
    lonely.apply(ModuleAt, RegisterCount + 1); // out of range: ignored
}

} // namespace
