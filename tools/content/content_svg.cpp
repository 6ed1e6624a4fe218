/*
 * Finds the SVG files that belong to sprites and rasterises them at exactly the sprite's size.
 * ContentSvgFolder lists the folder once and ticks off each file as Frames or Template asks for
 * it, so CheckAllTaken can name leftovers once all sprites have been looked up. Rendering is
 * separate from the folder: both entry points end in ContentSvg_RenderText, which checks content,
 * size and viewBox before librsvg draws onto a cairo surface.
 */
#include "tools/content/content_svg.h"

#include <librsvg/rsvg.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
[[noreturn]] void failAt(const std::string& where, const std::string& what) {
    throw ManifestError("content: " + where + ": " + what);
}
[[noreturn]] void fail(const fs::path& file, const std::string& what) { failAt("art/" + file.filename().string(), what); }

// "door" with one frame is door.svg; frame 2 of three is door.2.svg. The frame count decides the
// form, so adding a second frame means renaming the first file.
std::string frameFile(const std::string& name, int frame, int frames) {
    return frames == 1 ? name + ".svg" : name + "." + std::to_string(frame) + ".svg";
}

// A handle is a GObject and is released by dropping its reference; through unique_ptr this also
// happens when a later check throws.
struct HandleFree {
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// Cuts off fractions, which is good enough for messages; the size check itself compares the exact
// lengths.
std::string size(double w, double h) { return std::to_string(int(w)) + " x " + std::to_string(int(h)); }
}  // namespace

ContentSvgFolder::ContentSvgFolder(const fs::path& dir) : dir_(dir) {
    if (!fs::is_directory(dir)) return;
    // Does not descend into subfolders, so templates are listed apart and never count as frame
    // art.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg") files_[entry.path().filename().string()] = false;
    if (fs::is_directory(dir / "templates"))
        for (const auto& entry : fs::directory_iterator(dir / "templates"))
            if (entry.is_regular_file() && entry.path().extension() == ".svg")
                templates_[entry.path().filename().string()] = false;
}

// Several sprites may name the same template; marking it again changes nothing.
fs::path ContentSvgFolder::Template(const std::string& name) {
    auto it = templates_.find(name + ".svg");
    if (it == templates_.end()) failAt("art/templates/" + name + ".svg", "no such template");
    it->second = true;
    return dir_ / "templates" / it->first;
}

std::vector<fs::path> ContentSvgFolder::Frames(const std::string& name, int frames) {
    std::vector<fs::path> found;
    std::string missing;
    for (int f = 0; f < frames; ++f) {
        auto it = files_.find(frameFile(name, f, frames));
        if (it == files_.end()) {
            // Keeps only the first gap for the message, while the search goes on to learn whether
            // the sprite has art at all.
            if (missing.empty()) missing = frameFile(name, f, frames);
            continue;
        }
        it->second = true;
        found.push_back(dir_ / it->first);
    }
    // No file at all is fine and means no art. With three frames and only door.0.svg and
    // door.2.svg present, this fails and names door.1.svg.
    if (!found.empty() && !missing.empty())
        fail(missing, "is missing: " + name + " has " + std::to_string(frames) + " frames and " +
                          found.front().filename().string() + " draws one of them");
    return found;
}

void ContentSvgFolder::CheckAllTaken() const {
    for (const auto& [file, taken] : files_)
        if (!taken)
            fail(file, "draws no sprite frame (a sprite of one frame is <name>.svg, of N frames <name>.0.svg .. "
                       "<name>.<N-1>.svg)");
    for (const auto& [file, named] : templates_)
        if (!named) failAt("art/templates/" + file, "no sprite names this template");
}

ContentImage ContentSvg_Render(const fs::path& file, int width, int height) {
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // A file that cannot be opened sets the fail bit without the end-of-file bit and is caught
    // here.
    if (!in.good() && !in.eof()) fail(file, "cannot be read");
    return ContentSvg_RenderText("art/" + file.filename().string(), text, width, height, false);
}

ContentImage ContentSvg_RenderText(const std::string& file, const std::string& text, int width, int height,
                                   bool textAllowed) {
    // Text takes the machine's fonts and an image another file: either would make the pixels depend
    // on more than this file. A template's text names the faces it was checked against.
    for (const char* element : {"<text", "<image"})
        if ((!textAllowed || element[1] == 'i') && text.find(element) != std::string::npos)
            failAt(file, std::string("uses ") + element + ">, which art may not" +
                           (element[1] == 't' ? " (words go in a template: templates/<name>.svg)" : ""));
    // librsvg allocates the error on failure, and it has to be freed here. Its message is copied
    // first, as it goes away with the error.
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, HandleFree> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error));
    if (!handle) {
        const std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        failAt(file, "librsvg refuses it: " + why);
    }
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &w, &hasHeight, &h, &hasViewBox, &box);
    const std::string want = size(width, height);
    // Lengths in other units are refused even if they would come to the same size, so no
    // conversion or scaling takes part in the drawing.
    if (!hasWidth || !hasHeight || w.unit != RSVG_UNIT_PX || h.unit != RSVG_UNIT_PX || w.length != width ||
        h.length != height)
        failAt(file, "width and height must be the sprite's size " + want + " in pixels" +
                       (hasWidth && hasHeight ? " (they are " + size(w.length, h.length) + ")" : ""));
    // A viewBox equal to the size makes one SVG unit one pixel; another one would shift or stretch
    // the art.
    if (!hasViewBox || box.x != 0 || box.y != 0 || box.width != width || box.height != height)
        failAt(file, "viewBox must be \"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\"");

    // Held by a plain pointer, unlike the handle, so the failing path below has to destroy it by
    // hand before it throws.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, double(width), double(height)};
    const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    cairo_destroy(cr);
    if (!drawn) {
        const std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        cairo_surface_destroy(surface);
        failAt(file, "librsvg cannot draw it: " + why);
    }
    return ContentArt_TakeSurface(surface);
}
