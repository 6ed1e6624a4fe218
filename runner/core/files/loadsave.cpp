/*
 * Loads, saves and deletes whole files by name, after the save area has turned the name into a
 * real path. An empty resolved path means refusal, and each named operation checks for it before
 * touching the disk. Loads end in LoadSave_ReadFile, directly or on a job worker, while saves make
 * the folders first and then go through the atomic writer. The LoadSave functions that take a path
 * skip the resolving step.
 */
#include "runner/core/files/loadsave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "runner/core/memory_manager.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/files/file_atomic_write.h"
#include "runner/core/files/file_system.h"
#include "runner/core/files/save_area.h"

namespace {
// Owns its copy of the path, because the caller's name may be gone when the job runs.
struct AsyncLoad {
    std::string path;
    FileLoadCallback callback;
    void* user;
};

void RunAsyncLoad(void* user) {
    AsyncLoad* job = static_cast<AsyncLoad*>(user);
    int32_t size = 0;
    // A refused path still reaches the callback, with null and size 0, so an accepted request is
    // always answered.
    char* bytes = job->path.empty() ? nullptr : LoadSave_ReadFile(job->path.c_str(), &size);
    job->callback(bytes, size, job->user);
    delete job;
}

char* ReadResolved(const std::string& path, int32_t* size) {
    // Cleared here as well, since a refused path never gets to LoadSave_ReadFile, which would do
    // it.
    if (size) *size = 0;
    return path.empty() ? nullptr : LoadSave_ReadFile(path.c_str(), size);
}
}  // namespace

bool File_ExistsForRead(const char* name) {
    std::string path = SaveArea_ReadPath(name);
    return !path.empty() && LoadSave_FileExists(path.c_str());
}

bool LoadSave_SaveFileExists(const char* name) {
    std::string path = SaveArea_SavePath(name);
    return !path.empty() && LoadSave_FileExists(path.c_str());
}

char* File_LoadForRead(const char* name, int32_t* size) { return ReadResolved(SaveArea_ReadPath(name), size); }

char* File_LoadFromSave(const char* name, int32_t* size) { return ReadResolved(SaveArea_SavePath(name), size); }

char* File_LoadFromSaveOrRead(const char* name, int32_t* size) {
    // The choice rests on existence alone: if the save copy is found but then fails to load, the
    // result is null and the other location is not tried.
    if (LoadSave_SaveFileExists(name)) return File_LoadFromSave(name, size);
    return File_LoadForRead(name, size);
}

bool File_LoadAsync(const char* name, FileLoadCallback callback, void* user) {
    if (!name || !callback) return false;
    // The name is resolved now, on the calling thread; the job only reads the finished path.
    auto* job = new AsyncLoad{SaveArea_ReadPath(name), callback, user};
    // From acceptance on RunAsyncLoad deletes the job, so it must not be touched here; only a
    // negative result leaves it to this function.
    if (Jobs_SubmitOrRun(RunAsyncLoad, job) >= 0) return true;
    delete job;
    return false;
}

bool File_Delete(const char* name) {
    std::string path = SaveArea_SavePath(name);
    return !path.empty() && std::remove(path.c_str()) == 0;
}

namespace {
// The save-rule path of name with its folders made, or empty when refused.
std::string PrepareSaveTarget(const char* name) {
    std::string path = SaveArea_SavePath(name);
    if (path.empty()) return path;
    char* folder = Support_GetDirectory(path.c_str());
    // An empty folder part means the current folder, which needs no creating.
    const bool haveFolder = !*folder || Directory_Create(folder);
    VH_FREE(folder);
    return haveFolder ? path : std::string();
}
}  // namespace

bool LoadSave_WriteSaveFile(const char* name, const void* bytes, int32_t length) {
    // Checked before the cast, which would turn a negative length into a huge one, and before any
    // folder is made.
    if (length < 0) return false;
    const std::string path = PrepareSaveTarget(name);
    return !path.empty() && File_WriteAtomic(path.c_str(), bytes, static_cast<size_t>(length));
}

bool LoadSave_WriteSaveFileFrom(const char* name, FileChunkReader read, void* user) {
    const std::string path = PrepareSaveTarget(name);
    return !path.empty() && File_WriteAtomicFrom(path.c_str(), read, user);
}

namespace {
// Opens a regular file for reading, never blocking: a named pipe would hold fopen until a writer
// came. Null (errno set) for anything else.
FILE* OpenRegularForRead(const char* path) {
    if (!path || !*path) {
        errno = ENOENT;
        return nullptr;
    }
    // O_NONBLOCK lets the open return at once even for a pipe, so the type can be checked on the
    // descriptor itself rather than on a path that may change meanwhile.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Zeroed so that a failed fstat does not look like a folder below and gives EINVAL.
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Set after close, which may itself change errno.
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    if (!file) ::close(fd);
    return file;
}
}  // namespace

// An empty file gives a non-null block holding just the NUL, with size 0; null means the load
// failed.
char* LoadSave_ReadFile(const char* path, int32_t* size) {
    if (size) *size = 0;
    FILE* file = OpenRegularForRead(path);
    if (!file) return nullptr;
    struct stat info;
    char* bytes = nullptr;
    // The largest accepted size is 2147483645 bytes, so the length plus its NUL still fits in 32
    // bits.
    if (::fstat(::fileno(file), &info) == 0 && info.st_size < INT32_MAX - 1) {
        // The buffer must be set before the first read of the stream.
        std::setvbuf(file, nullptr, _IOFBF, 32768);
        size_t length = static_cast<size_t>(info.st_size);
        bytes = static_cast<char*>(VH_ALLOC_NOCLEAR(length + 1));
        // A file that shrank after fstat reads short and counts as a failure, so no partial block
        // is returned.
        if (std::fread(bytes, 1, length, file) == length) {
            bytes[length] = '\0';
            if (size) *size = static_cast<int32_t>(length);
        } else {
            VH_FREE(bytes);
            bytes = nullptr;
        }
    }
    std::fclose(file);
    return bytes;
}

FILE* LoadSave_OpenFile(const char* path, const char* mode) {
    if (!path || !*path || !mode) return nullptr;
    // "rb" takes the checked open; "r+b" can also write and goes to fopen with the other modes.
    if (mode[0] == 'r' && !std::strchr(mode, '+')) return OpenRegularForRead(path);
    return std::fopen(path, mode);
}

bool LoadSave_FileExists(const char* path) { return LoadSave_FileState(path) == FileState::Regular; }

FileState LoadSave_FileState(const char* path, int* error) {
    if (error) *error = 0;
    struct stat info;
    if (!path || !*path) return FileState::Absent;
    if (::stat(path, &info) != 0) {
        // A dangling link also ends here, because stat follows it and reports ENOENT.
        if (errno == ENOENT) return FileState::Absent;
        if (error) *error = errno;
        return FileState::Unreadable;
    }
    // error stays 0 for these two results; only Unreadable sets it.
    if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? FileState::Folder : FileState::Other;
    // stat succeeds without read permission on the file, so only a trial open shows that it can be
    // read.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        return FileState::Unreadable;
    }
    ::close(fd);
    return FileState::Regular;
}
