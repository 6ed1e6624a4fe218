#pragma once
// Drawn art: the SVG files of content/art, one per sprite frame, rasterised with librsvg at the
// sprite's exact size. A file is found by the sprite's name: `<name>.svg` for one frame,
// `<name>.0.svg` .. `<name>.<N-1>.svg` for N frames.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/content/content_art.h"

class ContentSvgFolder {
public:
    // Lists the folder's SVG files (a missing folder has none).
    explicit ContentSvgFolder(const std::filesystem::path& dir);

    // The frame files of a sprite in frame order, or none when it has no art; a sprite with some
    // but not all of its frames throws ManifestError naming the missing file.
    std::vector<std::filesystem::path> Frames(const std::string& name, int frames);

    // The template `templates/<name>.svg` (throws ManifestError naming the sprite's template when there
    // is none).
    std::filesystem::path Template(const std::string& name);

    // Throws ManifestError naming a file no sprite frame took (a misspelt name or a frame too many) or
    // a template no sprite names.
    void CheckAllTaken() const;

private:
    std::filesystem::path dir_;
    std::map<std::string, bool> files_;      // file name -> taken by a sprite
    std::map<std::string, bool> templates_;  // template file name -> named by a sprite
};

// One frame at width x height; the file's own size (width, height and viewBox) must be exactly that.
// Throws ManifestError naming the file when librsvg refuses it or the size differs.
ContentImage ContentSvg_Render(const std::filesystem::path& file, int width, int height);
// The same for SVG text already read; `where` names it in errors ("art/x.svg"). Only an expanded
// template (`textAllowed`) may hold <text>: its families are checked against the faces before.
ContentImage ContentSvg_RenderText(const std::string& where, const std::string& text, int width, int height,
                                   bool textAllowed);
