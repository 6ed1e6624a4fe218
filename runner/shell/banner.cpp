/*
 * Formats the version constants into the framed start-up text, here v2024.8(1)[r218], using a
 * stack buffer whose size bounds snprintf, and returns a std::string copy.
 */
#include "runner/shell/banner.h"

#include <cstdio>

namespace {
constexpr int kVersionMajor = 2024;
constexpr int kVersionMinor = 8;
constexpr int kVersionBuild = 1;
constexpr int kVersionRevision = 218;
}  // namespace

std::string Runner_BannerText() {
    char text[256];
    std::snprintf(text, sizeof text,
                  "\n***************************************\n*     Quobble Games Runner v%d.%d(%d)[r%d]    *\n"
                  "***************************************\t \n",
                  kVersionMajor, kVersionMinor, kVersionBuild, kVersionRevision);
    return text;
}
