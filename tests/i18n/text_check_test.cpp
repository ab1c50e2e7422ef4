// The check over the sources reports the texts a window would show untranslated, and only
// those: a fixture with bare captions, messages and hints beside translated, marked and
// non-text literals.
#include "text_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string readFixture() {
    std::ifstream in(ZV_TEXT_CHECK_FIXTURE, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(TextCheck, ReportsExactlyTheLinesOfTheFixtureMarkedFlagged) {
    const std::string source = readFixture();
    ASSERT_FALSE(source.empty());
    std::set<int> expected;
    std::istringstream lines(source);
    int n = 0;
    for (std::string line; std::getline(lines, line);) {
        ++n;
        if (line.ends_with("// flagged"))
            expected.insert(n);
    }
    ASSERT_GE(expected.size(), 10u);

    TextCheckCounts counts;
    std::set<int> reported;
    for (const TextFinding& f : FindUntranslatedTexts(source, &counts)) {
        EXPECT_TRUE(expected.count(f.line)) << "line " << f.line << ": \"" << f.literal << "\"";
        reported.insert(f.line);
    }
    for (const int line : expected)
        EXPECT_TRUE(reported.count(line)) << "line " << line << " not reported";
    // tr(), translate() and QT_TRANSLATE_NOOP count as translated, the two marks as kept.
    EXPECT_EQ(counts.translated, 6);
    EXPECT_EQ(counts.marked, 3);
}

// What a finding says: the literal as written, joined when split, and why.
TEST(TextCheck, FindingNamesTheWholeLiteralAndTheCallThatShowsIt) {
    const auto found = FindUntranslatedTexts("void f() {\n"
                                             "    label->setText(\"Split over \"\n"
                                             "                   \"two literals\");\n"
                                             "}\n");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 2);
    EXPECT_EQ(found[0].literal, "Split over two literals");
    EXPECT_NE(found[0].reason.find("setText"), std::string::npos);
}
