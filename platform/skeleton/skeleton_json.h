#pragma once
// The skeleton text reader (FORMAT.md). Bad text gives no data and an error text naming the fault.
#include <string>

struct spAtlas;
struct spAttachmentLoader;
struct spSkeletonData;

struct spSkeletonJson {
    spAttachmentLoader* attachmentLoader = nullptr;
    bool ownsLoader = false;  // made by spSkeletonJson_create, so freed with the reader
    std::string error;        // why the last read gave no data
};

// A reader whose region and mesh attachments resolve regions of the atlas (null: no regions).
spSkeletonJson* spSkeletonJson_create(spAtlas* atlas);
spSkeletonJson* spSkeletonJson_createWithLoader(spAttachmentLoader* loader);
void spSkeletonJson_dispose(spSkeletonJson* json);
// Reads a NUL-terminated text.
spSkeletonData* spSkeletonJson_readSkeletonData(spSkeletonJson* json, const char* text);
// Reads length bytes; nothing past them is touched.
spSkeletonData* spSkeletonJson_readSkeletonDataLength(spSkeletonJson* json, const char* text, int length);
