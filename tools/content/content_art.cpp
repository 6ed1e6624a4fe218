/*
 * Turns a look, a size and a frame number into pixels with cairo. ContentArt_Draw makes a surface,
 * picks one branch by shape name and lets the small helpers lay a path and paint it, then hands
 * the surface to ContentArt_TakeSurface, which copies the pixels out and destroys it. The helpers
 * share the cairo context, so the current path, colour and line width carry over from one call to
 * the next.
 */
#include "tools/content/content_art.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kShapes[] = {"box", "ellipse", "roll", "gauge", "face", "mask", "glyph"};

void setColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha);
}

// Text centred on (x, y), shrunk to fit `room` pixels wide. The toy text API with one fixed family
// keeps the output the same between runs.
void centredText(cairo_t* cr, const std::string& text, double x, double y, double size, double room) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Shrinks in one step by the ratio: a text 50 pixels wide in 25 pixels of room goes from size
    // 40 to 20. It is measured again because the centring below needs the extents at the new size.
    if (ext.width > room && ext.width > 0) {
        size *= room / ext.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // cairo_move_to sets the baseline origin, not the corner of the ink, so the bearings are taken
    // off to centre the ink itself.
    cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y - ext.height / 2 - ext.y_bearing);
    cairo_show_text(cr, text.c_str());
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius over half a side would make the corner arcs overlap. The roll asks for h / 2 on an
    // inset box: at 48 by 24 with an edge of 1 it is cut from 12 to 11, which still gives fully
    // round ends.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would join a leftover current point to the first arc with a
    // line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void fillAndStroke(cairo_t* cr, const ContentLook& look, double lineWidth) {
    setColour(cr, look.fill);
    cairo_fill_preserve(cr);
    setColour(cr, look.line);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

// The anger bar's faces: stage 0 smiles, the last frowns, the colour runs from the fill to red.
void face(cairo_t* cr, const ContentLook& look, double w, double h, double t) {
    const double r = std::min(w, h) / 2 - 1.5;
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    ContentLook tinted = look;
    // Blends one channel and puts it back in its place: fill 0xC08040 at t 0.5 gives 0xD05030.
    // With t from 0 to 1 a channel stays within 0 to 255, so the three parts can be or-ed
    // together.
    const auto mix = [t](uint32_t a, uint32_t b, int shift) {
        return uint32_t(std::lround(((a >> shift) & 255) * (1 - t) + ((b >> shift) & 255) * t)) << shift;
    };
    tinted.fill = mix(look.fill, 0xE02020, 16) | mix(look.fill, 0xE02020, 8) | mix(look.fill, 0xE02020, 0);
    fillAndStroke(cr, tinted, std::max(1.0, r / 12));
    setColour(cr, look.line);
    cairo_arc(cr, w / 2 - r * 0.35, h / 2 - r * 0.25, r * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, w / 2 + r * 0.35, h / 2 - r * 0.25, r * 0.1, 0, 2 * M_PI);
    cairo_fill(cr);
    // y grows downwards, so a positive bend pulls the middle of the mouth below its ends. The
    // mouth is a straight line at t 0.5.
    const double bend = r * 0.35 * (1 - 2 * t);  // smile down to frown
    cairo_move_to(cr, w / 2 - r * 0.45, h / 2 + r * 0.35);
    cairo_curve_to(cr, w / 2 - r * 0.2, h / 2 + r * 0.35 + bend, w / 2 + r * 0.2, h / 2 + r * 0.35 + bend,
                   w / 2 + r * 0.45, h / 2 + r * 0.35);
    cairo_set_line_width(cr, std::max(1.0, r / 10));
    cairo_stroke(cr);
}
}  // namespace

bool ContentArt_KnownShape(const std::string& shape) {
    return std::find(std::begin(kShapes), std::end(kShapes), shape) != std::end(kShapes);
}

ContentImage ContentArt_Draw(const ContentLook& look, int width, int height, int frame, int frames) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    const double w = width, h = height, edge = std::max(1.0, std::min(w, h) / 24);
    // The first frame gives 0 and the last 1. A lone frame counts as the last, which also avoids a
    // division by zero.
    const double t = frames > 1 ? double(frame) / (frames - 1) : 1.0;
    if (look.shape == "mask") {
        // A hit area nobody sees: its collision is its box, whatever its pixels.
    } else if (look.shape == "ellipse") {
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, w / 2 - edge, h / 2 - edge);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // Restoring drops the scale but keeps the path, so the outline is stroked with an even
        // width instead of a stretched one.
        cairo_restore(cr);
        fillAndStroke(cr, look, edge);
    } else if (look.shape == "roll") {
        // Lying along +x: the end at the right is the top once drawn at angle 90.
        roundedRect(cr, edge, edge, w - 2 * edge, h - 2 * edge, h / 2);
        fillAndStroke(cr, look, edge);
        setColour(cr, look.line);
        cairo_move_to(cr, w - h / 2, h / 2);
        cairo_line_to(cr, w - edge * 2, h / 2);
        cairo_stroke(cr);
    } else if (look.shape == "gauge") {
        roundedRect(cr, edge, edge, w - 2 * edge, h - 2 * edge, edge * 2);
        setColour(cr, 0xF0F0F0);
        cairo_fill(cr);
        const double level = frames > 1 ? double(frame) / (frames - 1) : 1.0;
        const double fillHeight = (h - 4 * edge) * level;
        // Grows from the bottom up: at 48 by 48 the edge is 2 and the inner height 40, so a level
        // of 0.25 fills 10 pixels, from y 34 to 44.
        cairo_rectangle(cr, 2 * edge, h - 2 * edge - fillHeight, w - 4 * edge, fillHeight);
        setColour(cr, look.fill);
        cairo_fill(cr);
        roundedRect(cr, edge, edge, w - 2 * edge, h - 2 * edge, edge * 2);
        setColour(cr, look.line);
        cairo_set_line_width(cr, edge);
        cairo_stroke(cr);
    } else if (look.shape == "face") {
        face(cr, look, w, h, t);
    } else if (look.shape == "glyph") {
        setColour(cr, look.fill);
        centredText(cr, std::string(1, char(look.firstChar + frame)), w / 2, h / 2, h * 0.9, w);
    } else {
        // The inset of half an edge keeps the whole stroke, which is centred on the path, inside
        // the image. An unknown shape name also ends up here.
        roundedRect(cr, edge / 2, edge / 2, w - edge, h - edge, edge * 3);
        fillAndStroke(cr, look, edge);
    }
    cairo_destroy(cr);
    return ContentArt_TakeSurface(surface);
}

ContentImage ContentArt_TakeSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);

    ContentImage image{width, height, std::vector<uint32_t>(size_t(width) * size_t(height))};
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may be longer than a row of pixels, so the rows are copied one by
    // one.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(data + y * stride), width, &image.argb[size_t(y) * width]);
    // The pixel data belongs to the surface, so it can go only after the copy.
    cairo_surface_destroy(surface);
    return image;
}
