/*
 * Builds two replies for a debugger: a symbol list gathered from the live tables, and the raw
 * debug file. The symbol list is a run of sections, each opened by a tag word and carrying no
 * length, so a reader has to follow it field by field and the order of calls in Debug_WriteHello
 * is part of the format. Where rows can be skipped, the count is reserved first and patched after
 * the loop. CodeAddress, CodeName and CodeIndex let rows with a live code unit and rows known only
 * by their index be written alike.
 */
#include "runner/debug/link/debug_hello.h"

#include <cstring>

#include "runner/builtins/timeline.h"
#include "runner/assets/timeline_table.h"
#include "runner/core/base/console.h"
#include "runner/core/variable_names.h"
#include "runner/core/debug/debug_serialise.h"
#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/gamedata/gamedata_error.h"
#include "runner/core/object_table.h"
#include "runner/core/script.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/shell/loaded_game.h"
#include "runner/shell/room.h"

namespace {

constexpr uint32_t kHelloCommand = 2;
constexpr uint32_t kBlobCommand = 21;
constexpr uint32_t kVersion = 0x5645525F;   // VER_
constexpr uint32_t kCode = 0x434F4445;      // CODE
constexpr uint32_t kObjects = 0x4F424A5F;   // OBJ_
constexpr uint32_t kScripts = 0x53435254;   // SCRT
constexpr uint32_t kFunctions = 0x46554E43; // FUNC
constexpr uint32_t kCreation = 0x43434F44;  // CCOD
constexpr uint32_t kTimeLines = 0x544D4C4E; // TMLN
// Stands where a code index would be; an index of -1 cast to u32 gives the same word.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr int kLastEventType = 14;

// A code row's bytecode address (where breakpoints go) and name: the live unit's buffer when the
// row has one, else the row's bytes in the game data.
uint64_t CodeAddress(const CCode* unit, int32_t codeIndex) {
    if (unit && unit->buffer && unit->buffer->code) return uint64_t(uintptr_t(unit->buffer->code));
    // The mask drops the top bit, so 0x80000005 looks up row 5. It also turns -1 into 0x7FFFFFFF,
    // which is why callers test for a negative index themselves.
    const BytecodeEntry* entry = VMCode_Entry(codeIndex & 0x7FFFFFFF);
    return entry ? uint64_t(uintptr_t(entry->bytecode)) : 0;
}

const char* CodeName(const CCode* unit, int32_t codeIndex) {
    if (unit && unit->name) return unit->name;
    const BytecodeEntry* entry = VMCode_Entry(codeIndex & 0x7FFFFFFF);
    return entry ? entry->name : nullptr;
}

// The live unit's own index wins over the one kept in the row that refers to it.
int32_t CodeIndex(const CCode* unit, int32_t codeIndex) { return unit ? unit->index : codeIndex; }

int WriteCode(DebugReply& r) {
    r.U32(kCode);
    r.U32(uint32_t(Code_CodeListCount()));
    int written = 0;
    // The count above comes from the list's own counter, not from this walk. The two must agree,
    // as nothing else marks the end of the rows.
    for (CCode* c = Code_CodeList(); c; c = c->next, ++written) {
        r.U32(uint32_t(c->index));
        r.String(c->name);
    }
    return written;
}

void WriteObjects(DebugReply& r) {
    r.U32(kObjects);
    const size_t count = r.ReserveU32();
    uint32_t objects = 0;
    Object_ForEach([&](CObject* o) {
        ++objects;
        r.U32(uint32_t(o->index));
        r.U32(o->flags);
        r.U32(uint32_t(o->spriteIndex));
        r.U32(uint32_t(o->maskIndex));
        r.U32(uint32_t(o->depth));
        r.U32(uint32_t(o->parentIndex));
        r.String(o->name);
        // Writes 15 lists, for types 0 to 14, each with its count even when that is 0. The type
        // itself is not sent: the reader knows it from the list's position.
        for (int type = 0; type <= kLastEventType; ++type) {
            const size_t events = r.ReserveU32();
            uint32_t n = 0;
            o->events.ForEach([&](const ObjectEventMap::Element& e) {
                const CEvent* event = e.value;
                // The key holds the type in its high 32 bits and the number within the type in its
                // low 32. Key 0x0000000300000001 goes into list 3 as number 1. The whole map is
                // walked again for each type.
                if (!event || int32_t(uint64_t(e.key) >> 32) != type) return;
                // An event with neither a unit nor a row has no code to point at. It is passed
                // over before n is raised, so the patched count matches the rows written.
                if (!event->code && event->codeIndex < 0) return;
                ++n;
                r.U32(uint32_t(uint64_t(e.key) & 0xFFFFFFFFu));
                r.U32(uint32_t(CodeIndex(event->code, event->codeIndex)));
                r.U64(CodeAddress(event->code, event->codeIndex));
                r.String(CodeName(event->code, event->codeIndex));
            });
            r.PatchU32(events, n);
        }
    });
    r.PatchU32(count, objects);
}

void WriteScripts(DebugReply& r) {
    r.U32(kScripts);
    const size_t count = r.ReserveU32();
    uint32_t n = 0;
    for (int i = 0; i < Script_GetCount(); ++i) {
        const CScript* s = Script_GetByIndex(i);
        if (!s) continue;
        ++n;
        const CCode* code = s->code;
        // A script without code sends this one word and then its name; the two addresses are left
        // out, so the reader must test the word before reading on.
        if (!code && s->codeIndex < 0) {
            r.U32(kNone);
        } else {
            const uint64_t address = CodeAddress(code, s->codeIndex);
            const BytecodeEntry* entry = VMCode_Entry(s->codeIndex & 0x7FFFFFFF);
            // A script may begin inside its unit's bytecode. Both the buffer's address and the
            // entry point are sent: a buffer at 0x1000 with start 0x40 gives 0x1000 and 0x1040.
            const uint64_t start = code ? uint64_t(code->start) : entry ? entry->start : 0;
            // With the top bit cleared the index can't equal kNone, which marks the shorter row.
            r.U32(uint32_t(CodeIndex(code, s->codeIndex)) & 0x7FFFFFFFu);
            r.U64(address);
            r.U64(address + start);
        }
        r.String(s->name);
    }
    r.PatchU32(count, n);
}

void WriteFunctions(DebugReply& r) {
    r.U32(kFunctions);
    r.U32(uint32_t(Builtin_Count()));
    for (int i = 0; i < Builtin_Count(); ++i) {
        const BuiltinFunctionEntry* entry = Builtin_EntryAt(i);
        // A null entry still takes a row, so a name's position stays equal to its table index.
        r.String(entry ? Builtin_NameOf(entry) : nullptr);
    }
    const size_t count = r.ReserveU32();
    uint32_t n = 0;
    for (int i = 0; i < Script_GetCount(); ++i) {
        const CScript* s = Script_GetByIndex(i);
        if (!s || !s->name) continue;
        ++n;
        // Script ids start at 100000, so script 7 is sent as 100007. The id is written out because
        // skipped slots leave gaps in the numbering.
        r.S32(100000 + i);
        r.String(s->name);
    }
    r.PatchU32(count, n);
}

// The n-th name of the debug file's "INST" chunk: {u32 count, count x u32 offset}, each offset
// naming a u32 offset of the text (0: none). Null when the file, the entry or the text is missing
// or does not fit the file.
const char* InstanceCodeName(uint32_t n) {
    const DebugInfoFile& debug = Runner_LoadedGame().debug;
    if (!debug.file || !debug.instances) return nullptr;
    const GameDataFile& f = *debug.file;
    // A GameDataError from one of the reads becomes a null name, so a damaged debug file does not
    // stop the hello.
    try {
        const uint32_t base = debug.instances->offset;
        if (n >= f.U32(base)) return nullptr;
        // Entries follow the count word: with base 1000, entry 3 is read at 1000 + 4 + 12 = 1016.
        const uint32_t entry = f.U32(base + 4 + 4 * uint64_t(n));
        if (entry == 0) return nullptr;
        const uint32_t text = f.U32(entry);
        if (text == 0 || text >= f.Size()) return nullptr;
        const char* start = reinterpret_cast<const char*>(f.Data() + text);
        // The text must end inside the file, or writing it as a string would read past the data.
        // The check of text against the size comes first because the length searched here is their
        // difference.
        return std::memchr(start, 0, f.Size() - text) ? start : nullptr;
    } catch (const GameDataError&) {
        return nullptr;
    }
}

void WriteCreationCode(DebugReply& r) {
    r.U32(kCreation);
    r.U32(uint32_t(Room_Count()));
    // It is not reset per room: if the first room has two such instances they take names 0 and 1,
    // and the next room starts at 2.
    uint32_t numbered = 0;  // instances with creation code, over all rooms
    for (int32_t i = 0; i < Room_Count(); ++i) {
        const CRoom* room = Room_Get(i);
        // A missing room still gets a full row (null name, kNone, no instances), so that the rows
        // match the room count sent above.
        r.String(room && !room->name.empty() ? room->name.c_str() : nullptr);
        if (room && room->creationCode) {
            r.U32(uint32_t(room->creationCode->index));
            r.U64(CodeAddress(room->creationCode, room->creationCode->index));
        } else {
            r.U32(kNone);
        }
        const size_t count = r.ReserveU32();
        uint32_t n = 0;
        if (room) {
            for (const RoomInstanceEntry& e : room->records) {
                // Skipped records do not advance the numbering either; a change to this test would
                // shift the names of the instances after it.
                if (e.id < 0 || !e.creationCode) continue;
                ++n;
                r.U32(uint32_t(e.creationCode->index));
                r.U64(CodeAddress(e.creationCode, e.creationCode->index));
                r.String(InstanceCodeName(numbered++));
                r.U32(uint32_t(e.id));
            }
        }
        r.PatchU32(count, n);
    }
}

void WriteTimeLines(DebugReply& r) {
    r.U32(kTimeLines);
    r.U32(uint32_t(TimeLine_Count()));
    for (int32_t i = 0; i < TimeLine_Count(); ++i) {
        const CTimeLine* t = TimeLine_Get(i);
        r.String(t ? TimeLine_GetName(i) : nullptr);
        const int moments = t ? t->GetMomentCount() : 0;
        r.U32(uint32_t(moments));
        for (int m = 0; m < moments; ++m) {
            const CTimeLine::Entry entry = t->GetMomentEvent(m);
            // These defaults stay when the moment's script or event is missing; the row then goes
            // out with index 0xFFFFFFFF and address 0.
            const CCode* unit = nullptr;
            int32_t codeIndex = -1;
            if (CTimeLine::IsScriptEntry(entry)) {
                // The remainder takes the script offset off again: 100007 gives index 7.
                if (const CScript* s = Script_GetByIndex(CTimeLine::EntryScript(entry) % 100000)) {
                    unit = s->code;
                    codeIndex = s->codeIndex;
                }
            } else if (const CEvent* e = CTimeLine::EntryEvent(entry)) {
                unit = e->code;
                codeIndex = e->codeIndex;
            }
            r.U32(uint32_t(t->GetMomentTime(m)));
            r.U32(uint32_t(CodeIndex(unit, codeIndex)));
            // Without this test an index of -1 would be masked to 0x7FFFFFFF and looked up as a
            // row.
            r.U64(codeIndex >= 0 || unit ? CodeAddress(unit, codeIndex) : 0);
        }
    }
}

}  // namespace

void Debug_WriteHello(DebugReply& r) {
    r.Begin(kHelloCommand);
    r.U32(kVersion);
    r.U32(18);
    r.U32(0);
    // The number of units is kept just for the log line at the end.
    const int units = WriteCode(r);
    WriteObjects(r);
    WriteScripts(r);
    WriteFunctions(r);
    WriteCreationCode(r);
    WriteTimeLines(r);
    // Member names entered after this are not in the debugger's list: their keys go with the name.
    Debug_SetKnownMemberNames(Variable_MemberNameCount());
    Console_PrintfDebug("%d code buffers added (%d)\n", units, int(r.Size()));
}

void Debug_WriteDebugBlob(DebugReply& r) {
    r.Begin(kBlobCommand);
    const DebugInfoFile& debug = Runner_LoadedGame().debug;
    // A missing or empty file is answered with one zero word, so the request gets a reply either
    // way.
    if (debug.file && debug.file->Size() > 0)
        r.Bytes(debug.file->Data(), debug.file->Size());
    else
        r.U32(0);
    Console_PrintfDebug("Debug_SendQBDebug: packet size %d\n", int(r.Size()));
}
