/*
 * Compares the banner with one exact string, so a change in version, spacing or line breaks fails
 * here.
 */
#include "runner/shell/banner.h"

#include <gtest/gtest.h>

namespace VH_UNITY_ID {

TEST(Banner, NamesRunnerVersionBetweenStarRules) {
    const std::string text = Runner_BannerText();
    EXPECT_EQ(text,
              "\n***************************************\n"
              "*     Quobble Games Runner v2024.8(1)[r218]    *\n"
              "***************************************\t \n");
}
}  // namespace VH_UNITY_ID
