/*
 * Builds attachment objects of the requested type, resolving the atlas region first for the two
 * textured types, region and mesh. A failed lookup or an unhandled type gives null and leaves a
 * message in the loader, which is reset at the start of the next call. The loader only borrows its
 * atlas, so disposing of it leaves the atlas alone.
 */
#include "platform/skeleton/attachment_loader.h"

#include "platform/skeleton/atlas.h"

spAttachmentLoader* spAtlasAttachmentLoader_create(spAtlas* atlas) {
    spAttachmentLoader* loader = new spAttachmentLoader();
    loader->atlas = atlas;
    return loader;
}

void spAttachmentLoader_dispose(spAttachmentLoader* loader) { delete loader; }

spAttachment* spAttachmentLoader_createAttachment(spAttachmentLoader* loader, spSkin*, spAttachmentType type,
                                                  const char* name, const char* path) {
    // Cleared up front, or a failure from an earlier call would still show after this one
    // succeeds.
    loader->error.clear();
    // Building a std::string from a null pointer is undefined, so a null name becomes empty.
    const std::string attachmentName = name ? name : "";
    // An attachment without a path of its own finds its region under its name.
    const std::string regionPath = path && *path ? path : attachmentName;
    spAtlasRegion* region = nullptr;
    // The lookup runs before anything is allocated, so the early return has nothing to free. With
    // name "head" and an empty path it searches for "head".
    if ((type == SP_ATTACHMENT_REGION || type == SP_ATTACHMENT_MESH) && loader->atlas) {
        region = spAtlas_findRegion(loader->atlas, regionPath.c_str());
        if (!region) {
            loader->error = "region '" + regionPath + "' of attachment '" + attachmentName + "' is not in the atlas";
            return nullptr;
        }
    }
    switch (type) {
        case SP_ATTACHMENT_REGION: {
            auto* a = new spRegionAttachment();
            a->name = attachmentName;
            a->path = regionPath;
            if (region) {
                a->rendererObject = region;
                a->regionOffsetX = static_cast<float>(region->offsetX);
                a->regionOffsetY = static_cast<float>(region->offsetY);
                a->regionWidth = static_cast<float>(region->width);
                a->regionHeight = static_cast<float>(region->height);
                a->regionOriginalWidth = static_cast<float>(region->originalWidth);
                a->regionOriginalHeight = static_cast<float>(region->originalHeight);
                spRegionAttachment_setUVs(a, region->u, region->v, region->u2, region->v2, region->rotate);
            } else {
                // Loaded without an atlas: the attachment maps the whole texture.
                spRegionAttachment_setUVs(a, 0, 0, 1, 1, 0);
            }
            return a;
        }
        case SP_ATTACHMENT_MESH: {
            auto* a = new spMeshAttachment();
            a->name = attachmentName;
            a->path = regionPath;
            // Null when the loader has no atlas; unlike the region case, no UVs are set here.
            a->rendererObject = region;
            return a;
        }
        // This type and the two below have no region, so the path argument is not stored.
        case SP_ATTACHMENT_BOUNDING_BOX: {
            auto* a = new spBoundingBoxAttachment();
            a->name = attachmentName;
            return a;
        }
        case SP_ATTACHMENT_CLIPPING: {
            auto* a = new spClippingAttachment();
            a->name = attachmentName;
            return a;
        }
        case SP_ATTACHMENT_PATH: {
            auto* a = new spPathAttachment();
            a->name = attachmentName;
            return a;
        }
    }
    // Every case above returns, so only a type value without a case gets here.
    loader->error = "unknown attachment type";
    return nullptr;
}
