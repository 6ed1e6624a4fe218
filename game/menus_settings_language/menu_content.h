#pragma once
// The menu's words that come with the content: the lyric lines of the five song sets and the
// maker line of the credits. Kept behind these two calls so the menu reads them from one place.
#include <string>
#include <vector>

// Lyric sets, in the order of the songs: Arabic, English, Chinese, German, Turkish.
enum LyricSet { kLyricsArabic, kLyricsEnglish, kLyricsChinese, kLyricsGerman, kLyricsTurkish };

const std::vector<std::string>& MenuContent_Lyrics(LyricSet set);
const char* MenuContent_Maker();
