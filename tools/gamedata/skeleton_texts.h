#pragma once
// The skeleton sprite's texts as the runner reads them: the editor's 4.0 skeleton JSON and atlas.
#include <string>

// Reads both texts with the runner's readers (no page images are loaded); false with *error telling
// why the runner would refuse them.
bool GameData_CheckSkeletonTexts(const std::string& json, const std::string& atlas, std::string* error);
