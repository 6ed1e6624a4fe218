#pragma once
// The menu's words that come with the content: the lyric lines of the five song sets and the
// maker line of the credits. Kept behind these two calls so the menu reads them from one place.
#include <string>
#include <vector>

// Lyric sets, in the order of the songs: Arabic, English, Chinese, German, Turkish.
enum LyricSet { kLyricsArabic, kLyricsEnglish, kLyricsChinese, kLyricsGerman, kLyricsTurkish };

const std::vector<std::string>& MenuContent_Lyrics(LyricSet set);
const char* MenuContent_Maker();

// The credits' lines stand this far apart, the lowest 38 above the view's bottom, centred about this far
// left of its right edge; the block reaches kMenuCreditsReach left of the edge, and the lyric line,
// centred in the view on the same rows, keeps clear of it.
inline constexpr double kMenuCreditsStep = 30, kMenuCreditsReach = 300;
