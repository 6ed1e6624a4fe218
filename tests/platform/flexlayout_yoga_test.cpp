// The engine against Yoga itself: trees laid out by yoga-layout 3.2.1 (the hand cases of every
// style and a seeded set of random trees, written by tools/flexlayout/yoga_fixture.mjs) must come
// out with the same numbers here. VH_FLEX_FIXTURE names another file of the script's, for trees of
// a seed the committed file does not hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/platform/flexlayout_yoga_trees.h"

namespace VH_UNITY_ID {
namespace {

std::string FixturePath() {
    const char* other = std::getenv("VH_FLEX_FIXTURE");
    return other && *other ? other : VH_SOURCE_DIR "/tests/platform/fixtures/flexlayout_yoga.txt";
}

TEST(FlexYoga, EveryTreeLaysOutAsYogaDoes) {
    std::ifstream file(FixturePath());
    ASSERT_TRUE(file) << FixturePath();
    int trees = 0, identical = 0, stable = 0;
    std::string line, report;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        ASSERT_NE(tab2, std::string::npos) << line;
        const std::string name = line.substr(0, tab1), text = line.substr(tab1 + 1, tab2 - tab1 - 1);
        const std::string expected = line.substr(tab2 + 1);
        flextrees::Tree tree(text);
        tree.LayOut();
        const std::string got = tree.Results();
        ++trees;
        if (flextrees::SameLayout(got, expected)) ++identical;
        else if (trees - identical <= 10)
            report += name + "  " + text + "\n  yoga   " + expected + "\n  engine " + got + "\n";
        // Laid out again at its size, it keeps its layout (the kept results answer every node).
        YGNodeCalculateLayout(tree.Root(), tree.LastWidth(), tree.LastHeight(), tree.LastDirection());
        if (tree.Results() == got) ++stable;
    }
    EXPECT_EQ(identical, trees) << identical << " of " << trees << " trees identical; the first that differ:\n" << report;
    EXPECT_EQ(stable, trees);
}

}  // namespace
}  // namespace VH_UNITY_ID
