#include "runner/core/files/file_atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace {
size_t PlainWrite(const void* data, size_t size, FILE* file) { return std::fwrite(data, 1, size, file); }

std::atomic<FileWriteHook> g_writeHook{PlainWrite};
std::atomic<unsigned> g_tempCounter{0};

// A new file beside path, opened exclusively (so two writers never share one); mode 0666 so the
// umask decides the permissions as for any new file.
FILE* CreateTemporary(const std::string& path, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(g_tempCounter++);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            FILE* file = ::fdopen(fd, "wb");
            if (!file) ::close(fd);
            return file;
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}
}  // namespace

void File_SetWriteHook(FileWriteHook hook) { g_writeHook = hook ? hook : PlainWrite; }

bool File_WriteAtomic(const char* path, const void* bytes, size_t length) {
    if (!path || !*path || (!bytes && length)) return false;
    std::string tempPath;
    FILE* file = CreateTemporary(path, tempPath);
    if (!file) return false;
    bool ok = length == 0 || g_writeHook.load()(bytes, length, file) == length;
    ok = std::fflush(file) == 0 && ok;
    ok = ok && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(tempPath.c_str(), path) == 0) return true;
    ::unlink(tempPath.c_str());
    return false;
}
