// shot: the last frame read back from the device and written as a PNG, opaque, at the window's size,
// into the harness's shot folder.
#include <fstream>
#include <stdexcept>

#include "runner/core/files/loadsave.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/image/png_writer.h"
#include "runner/gfx/texture_readback.h"
#include "tests/game/harness/frame_drop_device.h"
#include "tests/game/harness/kitchen.h"

namespace kitchen {

// Reports each failure by throwing, so a returned path names a file that was written.
std::filesystem::path Harness::Shot(const std::string& name) {
    Boot();
    if (m_nullDevice) throw std::logic_error("shot: the null device draws no picture (device gl before the game starts)");
    // The name goes into both the save path and the path under m_shots, so a separator or ".."
    // could lead out of either folder.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        throw std::invalid_argument("shot: a plain file name is needed, not " + name);
    if (const FrameDropDevice* frames = FrameDropDevice_Install(); frames && frames->BackBufferStale())
        throw std::logic_error("shot: the last step's frame was not drawn (DrawFrames(false))");
    int width = m_width, height = m_height;
    uint32_t format = 0;
    uint8_t* pixels = GR_D3D_ReadFrameRect(0, 0, width, height, &format);
    if (!pixels) throw std::runtime_error("shot: the frame could not be read back");
    constexpr uint32_t kRgba8 = 6;
    if (format != kRgba8) {
        VH_FREE(pixels);
        throw std::runtime_error("shot: the frame is not 8-bit RGBA");
    }
    // Alpha is byte 3 of every 4. At 320 by 156 the buffer has 199680 bytes and the last one set
    // is 199679.
    for (size_t i = 3, n = size_t(width) * size_t(height) * 4; i < n; i += 4) pixels[i] = 0xFF;
    // The writer keeps to the game's save area: the file is made there, then copied out.
    const std::string saved = "shots/" + name + ".png";
    const bool written = write_png_file(saved.c_str(), pixels, width, height);
    // Freed before the result is looked at, so a failed write does not leak the pixels.
    VH_FREE(pixels);
    int32_t size = 0;
    // Null stands for a failed write as well as a failed read back; one check below covers both.
    char* bytes = written ? File_LoadFromSave(saved.c_str(), &size) : nullptr;
    if (!bytes) throw std::runtime_error("shot: cannot write " + saved);
    std::filesystem::create_directories(m_shots);
    const std::filesystem::path file = m_shots / (name + ".png");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes, size);
    VH_FREE(bytes);
    // The copy in the save area goes before the stream is checked, so it does not stay behind when
    // the copy out fails.
    File_Delete(saved.c_str());
    // A file that could not be opened shows here too, as the stream is then already in a failed
    // state.
    if (!out.flush()) throw std::runtime_error("shot: cannot write " + file.string());
    Add("shot " + file.string() + " " + std::to_string(width) + "x" + std::to_string(height));
    return file;
}

}  // namespace kitchen
