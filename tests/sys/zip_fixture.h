/*
 * Builds zip archives from lists of entries and runs the zip built-ins on them by name, as a
 * game's call would. A test calls Archive to place a file in the save folder, then Unzip, then
 * Events to collect what the background form posted. The async event queue and the built-in table
 * are shared by the whole process, so set-up and tear-down both clear them and no test sees
 * another's events. Events empties the queue, so its result has to be kept.
 */
#pragma once
// Archives made at test time with libzip's writer, and the zip built-ins called through the call
// gate inside a clean file world.
#include <zip.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/async/async_events.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_destroy_all.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/gc_globals.h"
#include "runner/sys/file_builtins.h"
#include "tests/shell/file_fixture.h"
#include "tests/sys/sys_test_util.h"

namespace ziptest {

struct Entry {
    std::string name;
    std::string bytes;
    bool folder = false;
    zip_uint16_t encryption = ZIP_EM_NONE;  // with the password "secret"
    zip_int32_t method = -1;                // -1: libzip's default
};

// The five entries every extraction check starts from.
inline std::vector<Entry> FiveEntries() {
    return {{"a.txt", "alpha"}, {"sub/b.txt", "bravo in a folder"}, {"dir/", "", true}, {"empty.txt", ""},
            {"../evil.txt", "escape"}};
}

// The ASSERT macros return from this function only; after a failure the calling test carries on
// with a missing or unfinished archive.
inline void MakeArchive(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr) << path;
    for (const Entry& e : entries) {
        if (e.folder) {
            ASSERT_GE(zip_dir_add(archive, e.name.c_str(), ZIP_FL_ENC_RAW), 0) << e.name;
            continue;
        }
        // The final 0 leaves the buffer owned by the entry: libzip will not free it, and reads it
        // only when the archive is closed.
        zip_source_t* source = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
        ASSERT_NE(source, nullptr);
        const zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << e.name;
        if (e.method >= 0) {
            ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), e.method, 0), 0);
        }
        if (e.encryption != ZIP_EM_NONE) {
            ASSERT_EQ(zip_file_set_encryption(archive, zip_uint64_t(index), e.encryption, "secret"), 0)
                << zip_strerror(archive);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);  // copies the sources' bytes while they still live
}

struct Finished {
    double id, status;
};

class ZipWorld : public vhtest::FileWorld {
protected:
    void SetUp() override {
        FileWorld::SetUp();
        GC_InitGlobals();
        Builtin_FreeTable();
        FileFunctions_Register();
        // Discards events left from before this test, so counts of exactly one hold.
        AsyncEvent_Drain();
    }
    void TearDown() override {
        // Events that the test did not collect still own a map each; these go before the tables
        // holding them are freed.
        for (const AsyncEventRecord& e : AsyncEvent_Drain()) DsMap_Destroy(e.map);
        Builtin_FreeTable();
        Ds_FreeTables();
        FileWorld::TearDown();
    }
    void Archive(const char* name, const std::vector<Entry>& entries) {
        std::filesystem::create_directories(SaveFolder());
        MakeArchive((SaveFolder() / name).string(), entries);
    }
    static double Unzip(const char* builtin, const char* zip, const char* folder) {
        int id = -1;
        EXPECT_TRUE(Function_ResolveName(builtin, &id)) << builtin;
        LocalValue a = systest::Str(zip), b = systest::Str(folder), r;
        RValue* args[] = {a.get(), b.get()};
        Builtin_CallByIndex(nullptr, nullptr, r.get(), 2, id, args);
        // -1000 marks a result that is not a number, which no count, id or -1 status can be
        // mistaken for.
        return r->kind == KIND_NUMBER ? r->real : -1000;
    }
    // The unzip events posted so far, their maps destroyed.
    static std::vector<Finished> Events() {
        std::vector<Finished> out;
        for (const AsyncEventRecord& e : AsyncEvent_Drain()) {
            EXPECT_EQ(e.eventType, 72);
            // Both values are copied out before the map is destroyed on the next line.
            out.push_back({MapNumber(e.map, "id"), MapNumber(e.map, "status")});
            DsMap_Destroy(e.map);
        }
        return out;
    }
    static double MapNumber(int32_t map, const char* key) {
        CDS_Map* m = DsMap_Lookup(map);
        LocalValue k;
        RValue_InitString(k.get(), key);
        const DsMapEntry* e = m ? m->Find(k.get()) : nullptr;
        // A missing map, a missing key and a value of another kind all give -1000, so a malformed
        // event fails the comparison instead of crashing the test.
        return e && RValue_Kind(&e->value) == KIND_NUMBER ? e->value.real : -1000;
    }
};

}  // namespace ziptest
