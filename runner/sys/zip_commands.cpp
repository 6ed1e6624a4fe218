#include "runner/sys/zip_commands.h"

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/async/async_events.h"
#include "runner/core/base/console.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/sys/buffer_async.h"

namespace {
constexpr int32_t kAsyncUnzip = 72;
constexpr size_t kTargetCapacity = 1024;  // 1,023 characters and the terminator

// folder "/" name, or false when it does not fit: a cut name could name another file.
bool MakeTarget(const char* folder, const char* name, std::string& target) {
    char text[kTargetCapacity];
    const int n = std::snprintf(text, sizeof text, "%s/%s", folder, name);
    if (n < 0 || size_t(n) >= sizeof text) return false;
    target.assign(text, size_t(n));
    return true;
}

// The target of entry i when it is safe; prints the suspicious-entry line otherwise.
bool SafeTarget(zip_t* archive, zip_uint64_t i, const char* folder, std::string& target) {
    const char* name = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
    if (!name) return false;
    if (MakeTarget(folder, name, target) && Zip_IsSafeEntryPath(folder, target.c_str())) return true;
    Console_Printf("UNZIP: Suspicious zip entry file will be ignored: %s\n", name);
    return false;
}

// The whole entry in a new memory-manager block, or null for an empty or unreadable entry.
uint8_t* ReadEntry(zip_t* archive, zip_uint64_t i, int32_t* size) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    *size = 0;
    if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size == 0) return nullptr;
    if (stat.size > 0x7FFFFFF0u) return nullptr;  // buffers and saves are 32-bit
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    if (!file) return nullptr;
    auto* bytes = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(stat.size));
    const zip_int64_t read = zip_fread(file, bytes, stat.size);
    zip_fclose(file);
    if (read < 0 || zip_uint64_t(read) != stat.size) {
        Console_Printf("read underflow detected\n");
        VH_FREE(bytes);
        return nullptr;
    }
    *size = int32_t(stat.size);
    return bytes;
}

struct UnzipFile {
    std::string target;
    int32_t buffer = -1;
    int32_t written = 0;
};

struct UnzipRequest {
    int32_t id = -1;
    std::string zipPath, folder;
    int32_t zipBuffer = -1;
    std::atomic<int32_t> pending{0};
    int32_t fileCount = 0;
    int32_t status = 0;
    std::vector<UnzipFile> files;
};

void DropBuffer(int32_t& index) {
    if (index < 0) return;
    if (IBuffer* b = Buffer_Lookup(index)) {
        Buffer_Release(b);
        Buffer_Destroy(index);
    }
    index = -1;
}

void FreeRequest(UnzipRequest* request) {
    for (UnzipFile& f : request->files) DropBuffer(f.buffer);
    if (request->zipBuffer >= 0) Buffer_Destroy(request->zipBuffer);
    delete request;
}

void Complete(UnzipRequest* request) {
    AsyncEvent_Post(DsMap_CreateFromList({{"id", double(request->id), nullptr}, {"status", double(request->status), nullptr}}),
                    kAsyncUnzip);
    FreeRequest(request);
}

void Fail(UnzipRequest* request) {
    request->status = -1;
    Complete(request);
}

void OnFileSaved(BufferAsyncRequest* save, void* user) {
    auto* request = static_cast<UnzipRequest*>(user);
    for (UnzipFile& f : request->files) {
        if (f.buffer != save->bufferIndex || f.written) continue;
        f.written = 1;
        if (save->status <= 0) {
            Console_Printf("Couldn't write file: %s\n", f.target.c_str());
            request->status = -1;
        }
        DropBuffer(f.buffer);
        break;
    }
    if (request->pending.fetch_sub(1) == 1) Complete(request);
}

// Main thread: one asynchronous save per extracted file. The loop holds one count of its own, so a
// save that completes at once cannot end the request while the loop still walks it.
void WriteFilesJob(void* user) {
    auto* request = static_cast<UnzipRequest*>(user);
    const int32_t count = request->fileCount;
    request->pending.store(count + 1);
    for (int32_t i = 0; i < count; ++i) {
        UnzipFile& f = request->files[size_t(i)];
        if (Buffer_SaveAsync(f.buffer, f.target.c_str(), 0, -1, &OnFileSaved, request, nullptr) >= 0) continue;
        Console_Printf("Couldn't write file: %s\n", f.target.c_str());
        request->status = -1;
        request->pending.fetch_sub(1);
    }
    // Nothing to write (only empty or refused entries) ends here too: the game still hears the end.
    if (request->pending.fetch_sub(1) == 1) Complete(request);
}

void RunOnMainThread(void (*job)(void*), void* user) {
    if (g_pJobManager) g_pJobManager->Submit(job, 0, user, -1, nullptr, 0, true);
    else job(user);
}

// Worker: only this job touches the archive; each safe entry goes into a buffer of its own.
void ExtractJob(void* user) {
    auto* request = static_cast<UnzipRequest*>(user);
    IBuffer* zipBuffer = Buffer_Lookup(request->zipBuffer);
    zip_t* archive = zipBuffer ? zipBuffer->OpenZip() : nullptr;
    if (!archive) {
        Console_Printf("Unable to open %s for decompression\n", request->zipPath.c_str());
        RunOnMainThread([](void* r) { Fail(static_cast<UnzipRequest*>(r)); }, request);
        return;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::string target;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!SafeTarget(archive, zip_uint64_t(i), request->folder.c_str(), target)) continue;
        int32_t size = 0;
        uint8_t* bytes = ReadEntry(archive, zip_uint64_t(i), &size);
        if (!bytes) continue;
        const int32_t index = Buffer_CreateFromData(bytes, size, true, eBuffer_Fixed, 1);
        IBuffer* b = index >= 0 ? Buffer_Lookup(index) : nullptr;
        if (!b) {
            VH_FREE(bytes);
            Console_Printf("Couldn't allocate buffer for file %s in zip %s\n", target.c_str(), request->zipPath.c_str());
            continue;
        }
        Buffer_AddRef(b);
        request->files.push_back({target, index, 0});
    }
    zip_close(archive);
    Buffer_Destroy(request->zipBuffer);
    request->zipBuffer = -1;
    request->fileCount = int32_t(request->files.size());
    RunOnMainThread(&WriteFilesJob, request);
}

void OnZipLoaded(BufferAsyncRequest* load, void* user) {
    auto* request = static_cast<UnzipRequest*>(user);
    request->id = load->id;  // known here even when the load finished inside Buffer_LoadAsync
    if (load->status <= 0) {
        Console_Printf("Couldn't load zip file: %s\n", request->zipPath.c_str());
        Fail(request);
        return;
    }
    if (Jobs_SubmitOrRun(&ExtractJob, request) < 0) Fail(request);
}

// The archive through the save rule when it is in the save area, else the read rule when it is
// beside the game, else the save rule.
std::string ArchivePath(const char* name) {
    if (!LoadSave_SaveFileExists(name) && File_ExistsForRead(name)) return LoadSave_ReadPath(name);
    return LoadSave_SavePath(name);
}
}  // namespace

bool Zip_IsSafeEntryPath(const char* folder, const char* target) {
    if (!folder || !target) return false;
    const size_t n = std::strlen(folder);
    if (std::strlen(target) <= n || (target[n] != '/' && target[n] != '\\')) return false;
    if (strncasecmp(folder, target, n) != 0) return false;
    const char* rest = target + n;
    return !std::strstr(rest, "/../") && !std::strstr(rest, "\\..\\");
}

int32_t Command_Unzip(const char* zipPath, const char* folder) {
    int error = 0;
    zip_t* archive = zip_open(zipPath, ZIP_RDONLY, &error);
    if (!archive) {
        Console_Printf("Unable to open %s for decompression\n", zipPath);
        return 0;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::string target;
    for (zip_int64_t i = 0; i < count; ++i) {
        if (!SafeTarget(archive, zip_uint64_t(i), folder, target)) continue;
        int32_t size = 0;
        uint8_t* bytes = ReadEntry(archive, zip_uint64_t(i), &size);
        if (!bytes) continue;
        if (!LoadSave_WriteSaveFile(target.c_str(), bytes, size)) Console_Printf("UNZIP: Failed to write compressed file entry :o\n");
        VH_FREE(bytes);
    }
    zip_close(archive);
    return int32_t(count);
}

int32_t Command_UnzipAsync(const char* zipPath, const char* folder) {
    if (Buffer_InAsyncGroup()) {
        Error_Raise("zip_unzip_async() not supported within buffer_async_group_begin()/buffer_async_group_end() block");
        return -1;
    }
    auto* request = new UnzipRequest;
    request->zipPath = zipPath;
    request->folder = folder;
    request->zipBuffer = Buffer_Create(0, eBuffer_Grow, 1);
    // The request may be finished and freed before the load returns (no workers): only the id is kept.
    const int32_t id = Buffer_LoadAsync(request->zipBuffer, zipPath, 0, -1, &OnZipLoaded, request, nullptr);
    if (id < 0) FreeRequest(request);  // refused before it started: no callback runs
    return id;
}

void F_ZipUnzip(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const std::string zip = ArchivePath(Arg_GetString(args, argc, 0));
    const std::string folder = LoadSave_SavePath(Arg_GetString(args, argc, 1));
    RValue_AssignReal(result, Command_Unzip(zip.c_str(), folder.c_str()));
}

void F_ZipUnzipAsync(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const std::string zip = ArchivePath(Arg_GetString(args, argc, 0));
    const std::string folder = LoadSave_SavePath(Arg_GetString(args, argc, 1));
    RValue_AssignReal(result, Command_UnzipAsync(zip.c_str(), folder.c_str()));
}
