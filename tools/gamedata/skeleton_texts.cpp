/*
 * Parses both texts to learn whether they load, and frees the results again. The atlas comes first
 * because the JSON reader is created on it.
 */
#include "tools/gamedata/skeleton_texts.h"

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/atlas_reader.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/skeleton/skeleton_json.h"

#include <climits>

bool GameData_CheckSkeletonTexts(const std::string& json, const std::string& atlasText, std::string* error) {
    // The JSON reader takes its length as an int, so a longer text could not be passed on
    // correctly.
    if (json.size() > size_t(INT_MAX) || atlasText.size() > size_t(INT_MAX)) {
        *error = "skeleton texts are too long";
        return false;
    }
    // Read without the page callbacks: the pages' images are the record's entries, not files.
    spAtlas* atlas = spAtlas_createEmpty(nullptr);
    if (!AtlasReader_Read(atlas, atlasText, "", nullptr, error)) {
        spAtlas_dispose(atlas);
        return false;
    }
    spSkeletonJson* reader = spSkeletonJson_create(atlas);
    spSkeletonData* data = spSkeletonJson_readSkeletonDataLength(reader, json.data(), int(json.size()));
    // The message is copied now because it belongs to the reader, which is disposed below.
    if (!data) *error = reader->error;
    spSkeletonData_dispose(data);
    spSkeletonJson_dispose(reader);
    spAtlas_dispose(atlas);
    return data != nullptr;
}
