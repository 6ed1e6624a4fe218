#include "runner/gfx/image/png_writer.h"

#include <png.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "runner/core/memory_manager.h"
#include "runner/core/neighbours/save_area.h"
#include "runner/shell/console.h"

namespace {

constexpr size_t kPathCapacity = 2048;

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (SaveArea_fwrite(data, 1, length, file) != length) png_error(png, "short write");
}

void FlushNothing(png_structp) {}
void Warn(png_structp, png_const_charp) {}
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Each libpng step gets its own error return and message. Holds no objects with destructors.
bool WriteSteps(png_structp png, png_infop info, FILE* file, const uint8_t* pixels, int width, int height,
                png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during init_io\n");
        return false;
    }
    png_set_write_fn(png, file, WriteToFile, FlushNothing);

    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during writing header\n");
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);

    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during writing bytes");
        return false;
    }
    for (int y = 0; y < height; ++y)
        rows[y] = const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 4);
    png_write_image(png, rows);

    if (setjmp(png_jmpbuf(png))) {
        Console_PrintfDebug("[write_png_file] Error during end of write");
        return false;
    }
    png_write_end(png, nullptr);
    return true;
}

std::string TemporaryName(const char* path) {
    static std::atomic<unsigned> counter{0};
    return std::string(path) + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

}  // namespace

bool write_png_file(const char* fileName, const uint8_t* pixels, int width, int height) {
    char path[kPathCapacity];
    if (!fileName || !SaveArea_ResolveSavePath(path, sizeof path, fileName)) return false;
    if (!pixels || width <= 0 || height <= 0) return false;
    SaveArea_CreateParentDirectory(path);
    const std::string temporary = TemporaryName(path);
    FILE* file = SaveArea_fopen(temporary.c_str(), "wb");
    if (!file) return false;

    bool ok = false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, Warn);
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    if (!png) {
        Console_PrintfDebug("[write_png_file] png_create_write_struct failed\n");
    } else if (!(info = png_create_info_struct(png))) {
        Console_PrintfDebug("[write_png_file] png_create_info_struct failed\n");
    } else {
        rows = static_cast<png_bytep*>(VH_ALLOC(sizeof(png_bytep) * static_cast<size_t>(height)));
        ok = WriteSteps(png, info, file, pixels, width, height, rows);
    }
    MemoryManager::Free(rows);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    ok = SaveArea_fclose(file) && ok;
    if (ok) ok = SaveArea_Rename(temporary.c_str(), path);
    if (!ok) SaveArea_Remove(temporary.c_str());
    return ok;
}
