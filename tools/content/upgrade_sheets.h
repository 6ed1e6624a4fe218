#pragma once
// Review sheets of the upgrade descriptions: each card of a language drawn as the card draws it (the
// language's font, each line centred at its offset and narrowed by its factor; the card's text width
// framed), with its price shown and without (lines 12 lower), for people who read the language. Lines
// are drawn as the game stores them (Hindi as its shaped glyphs).
#include <filesystem>

// Writes <out>/<language>/<key>.png for every table of the folder.
void Upgrade_WriteCardSheets(const std::filesystem::path& folder, const std::filesystem::path& out);
