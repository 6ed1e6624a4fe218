#include "runner/core/files/file_atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/core_state.h"

namespace {
size_t PlainWrite(const void* data, size_t size, FILE* file) { return std::fwrite(data, 1, size, file); }

// The installed write function, else fwrite.
FileWriteHook WriteHook() {
    const FileWriteHook hook = Core_State().hooks.fileWrite.load();
    return hook ? hook : PlainWrite;
}

// A new file beside path, opened exclusively (so two writers never share one); mode 0666 so the
// umask decides the permissions as for any new file.
FILE* CreateTemporary(const std::string& path, std::string& tempPath) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(Core_State().tempCounter++);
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

// The writer id of a temporary of base ("<base>.tmp.<pid>.<n>"), or 0 when name is not one.
pid_t TemporaryWriter(const char* name, const std::string& base) {
    const std::string prefix = base + ".tmp.";
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) return 0;
    const char* at = name + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(at, &end, 10);
    if (end == at || *end != '.' || pid <= 0) return 0;
    const char* counter = end + 1;
    std::strtoul(counter, &end, 10);
    return end != counter && *end == '\0' ? pid_t(pid) : 0;
}

// A writer killed mid-save leaves its temporary behind. Once a save of the same file succeeds,
// temporaries of writers that no longer run are removed; this process's own (another thread may be
// writing one now) and those of live processes stay.
void RemoveStaleTemporaries(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = TemporaryWriter(entry->d_name, base);
        if (writer == 0 || writer == ::getpid()) continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}
}  // namespace

void File_SetWriteHook(FileWriteHook hook) { Core_State().hooks.fileWrite = hook; }

namespace {
// Creates the temporary, lets fill write into it, then flushes, syncs and renames it over path.
template <typename Fill>
bool WriteThroughTemporary(const char* path, Fill fill) {
    std::string tempPath;
    FILE* file = CreateTemporary(path, tempPath);
    if (!file) return false;
    bool ok = fill(file);
    ok = std::fflush(file) == 0 && ok;
    ok = ok && ::fsync(::fileno(file)) == 0;
    ok = std::fclose(file) == 0 && ok;
    if (ok && std::rename(tempPath.c_str(), path) == 0) {
        RemoveStaleTemporaries(path);
        return true;
    }
    ::unlink(tempPath.c_str());
    return false;
}
}  // namespace

bool File_WriteAtomic(const char* path, const void* bytes, size_t length) {
    if (!path || !*path || (!bytes && length)) return false;
    return WriteThroughTemporary(path, [&](FILE* file) { return length == 0 || WriteHook()(bytes, length, file) == length; });
}

bool File_WriteAtomicFrom(const char* path, FileChunkReader read, void* user) {
    if (!path || !*path || !read) return false;
    return WriteThroughTemporary(path, [&](FILE* file) {
        char chunk[64 * 1024];
        for (;;) {
            const long long n = read(user, chunk, sizeof chunk);
            if (n <= 0) return n == 0;
            if (WriteHook()(chunk, size_t(n), file) != size_t(n)) return false;
        }
    });
}
