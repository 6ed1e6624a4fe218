#pragma once
// The interface font of each language (global.lang 0..13): fnt_latin serves the Latin-alphabet
// languages other than Turkish, every other language has its own.
#include "content/asset_indices.h"

constexpr double kLanguageFont[14] = {asset::fnt_arabic,   asset::fnt_latin,  asset::fnt_latin,  asset::fnt_latin,
                                      asset::fnt_latin,    asset::fnt_latin,  asset::fnt_latin,  asset::fnt_turkish,
                                      asset::fnt_hindi,    asset::fnt_russian, asset::fnt_chinese, asset::fnt_japanese,
                                      asset::fnt_korean,   asset::fnt_latin};
