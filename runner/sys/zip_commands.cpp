#include "runner/sys/zip_commands.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/async/async_events.h"
#include "runner/core/base/console.h"
#include "runner/core/base/job_manager.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/event_codes.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/files/save_area.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/sys/buffer_async.h"
#include "runner/core/core_state.h"

namespace {
constexpr size_t kTargetCapacity = 1024;  // 1,023 characters and the terminator
// Entries are streamed to their files, so these bound the disk an archive can fill, not memory.
// Deflate cannot pass about 1,032 to 1; a larger ratio is another method's bomb.
constexpr uint64_t kMaxEntrySize = uint64_t(2) << 30;
constexpr uint64_t kMaxRatio = 1100;
constexpr uint64_t kRatioFloor = uint64_t(1) << 20;  // smaller entries may have any ratio

// folder "/" name, or false when it does not fit: a cut name could name another file.
bool MakeTarget(const char* folder, const char* name, std::string& target) {
    char text[kTargetCapacity];
    const int n = std::snprintf(text, sizeof text, "%s/%s", folder, name);
    if (n < 0 || size_t(n) >= sizeof text) return false;
    target.assign(text, size_t(n));
    return true;
}

bool TooLarge(const char* name, const zip_stat_t& stat) {
    const uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) && stat.comp_size ? stat.comp_size : 1;
    if (stat.size <= kMaxEntrySize && (stat.size <= kRatioFloor || stat.size / packed <= kMaxRatio)) return false;
    Console_Printf("UNZIP: Zip entry %s is too large to extract: %llu bytes from %llu (at most %llu bytes, %llu to 1)\n", name,
                   (unsigned long long)stat.size, (unsigned long long)packed, (unsigned long long)kMaxEntrySize,
                   (unsigned long long)kMaxRatio);
    return true;
}

struct EntryStream {
    zip_file_t* file;
    uint64_t left;
    bool shortRead = false;
};

long long ReadEntryChunk(void* user, void* chunk, size_t capacity) {
    auto* s = static_cast<EntryStream*>(user);
    if (s->left == 0) return 0;
    const zip_int64_t n = zip_fread(s->file, chunk, std::min<uint64_t>(capacity, s->left));
    if (n <= 0) {
        s->shortRead = true;
        return -1;
    }
    s->left -= uint64_t(n);
    return n;
}

enum class Extracted { Written, Empty, Skipped, WriteFailed };

// Streams entry i to its target below folder, a piece at a time. Refused, oversized, unreadable and
// damaged entries are skipped with a console line; entries of size 0 (folders, empty files) make no file.
Extracted ExtractEntry(zip_t* archive, zip_uint64_t i, const char* folder, std::string& target) {
    const char* name = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
    if (!name) return Extracted::Skipped;
    if (!MakeTarget(folder, name, target) || !Zip_IsSafeEntryPath(folder, target.c_str())) {
        Console_Printf("UNZIP: Suspicious zip entry file will be ignored: %s\n", name);
        return Extracted::Skipped;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || stat.size == 0) return Extracted::Empty;
    if (TooLarge(name, stat)) return Extracted::Skipped;
    zip_file_t* file = zip_fopen_index(archive, i, 0);
    if (!file) {  // encrypted, or a compression method this libzip cannot decode
        Console_Printf("UNZIP: Zip entry %s skipped: %s\n", name, zip_error_strerror(zip_get_error(archive)));
        return Extracted::Skipped;
    }
    EntryStream stream{file, stat.size};
    const bool written = LoadSave_WriteSaveFileFrom(target.c_str(), &ReadEntryChunk, &stream);
    zip_fclose(file);
    if (stream.shortRead) {
        Console_Printf("read underflow detected\n");
        return Extracted::Skipped;
    }
    return written ? Extracted::Written : Extracted::WriteFailed;
}

struct UnzipRequest {
    int32_t id = -1;
    std::string zipPath, folder;
    int32_t zipBuffer = -1;
    int32_t status = 0;
};

void FreeRequest(UnzipRequest* request) {
    if (request->zipBuffer >= 0) Buffer_Destroy(request->zipBuffer);
    delete request;
}

void Complete(UnzipRequest* request) {
    AsyncEvent_Post(DsMap_CreateFromList({{"id", double(request->id), nullptr}, {"status", double(request->status), nullptr}}),
                    kAsyncSaveLoad);
    FreeRequest(request);
}

void Fail(UnzipRequest* request) {
    request->status = -1;
    Complete(request);
}

void RunOnMainThread(void (*job)(void*), void* user) {
    if (Core_State().jobManager) Core_State().jobManager->Submit(job, 0, user, -1, nullptr, 0, true);
    else job(user);
}

// Worker: only this job touches the archive; each safe entry is streamed to its file here, so no
// entry is ever held whole. The event follows on the main thread once every file is written.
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
        if (ExtractEntry(archive, zip_uint64_t(i), request->folder.c_str(), target) != Extracted::WriteFailed) continue;
        Console_Printf("Couldn't write file: %s\n", target.c_str());
        request->status = -1;
    }
    zip_close(archive);
    RunOnMainThread([](void* r) { Complete(static_cast<UnzipRequest*>(r)); }, request);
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
    if (!LoadSave_SaveFileExists(name) && File_ExistsForRead(name)) return SaveArea_ReadPath(name);
    return SaveArea_SavePath(name);
}
}  // namespace

bool Zip_IsSafeEntryPath(const char* folder, const char* target) {
    if (!folder || !target) return false;
    const size_t n = std::strlen(folder);
    if (std::strlen(target) <= n || (target[n] != '/' && target[n] != '\\')) return false;
    if (strncasecmp(folder, target, n) != 0) return false;
    // The entry name as the save rules see it: either separator is a slash.
    std::string name(target + n + 1);
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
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
    int32_t written = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const Extracted result = ExtractEntry(archive, zip_uint64_t(i), folder, target);
        if (result == Extracted::Written) ++written;
        if (result == Extracted::WriteFailed) Console_Printf("UNZIP: Failed to write compressed file entry :o\n");
    }
    zip_close(archive);
    return written;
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
    const std::string folder = SaveArea_SavePath(Arg_GetString(args, argc, 1));
    RValue_AssignReal(result, Command_Unzip(zip.c_str(), folder.c_str()));
}

void F_ZipUnzipAsync(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const std::string zip = ArchivePath(Arg_GetString(args, argc, 0));
    const std::string folder = SaveArea_SavePath(Arg_GetString(args, argc, 1));
    RValue_AssignReal(result, Command_UnzipAsync(zip.c_str(), folder.c_str()));
}
