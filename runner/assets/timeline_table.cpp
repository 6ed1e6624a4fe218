/*
 * Keeps the game's time lines in a vector of slots held in the asset state, filled from the TMLN
 * chunk and then changed by index at run time. Two static initialisers hook it in: one hands a
 * table of read callbacks to the time-line source, the other registers the chunk reader with its
 * init, load and finalise steps. Lookups go through TimeLine_Get, which turns a bad index or an
 * empty slot into null, so callers need just that one test. Slots own their time lines, so
 * deleting or clearing them ends pointers handed out earlier.
 */
#include "runner/assets/timeline_table.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "runner/assets/assets_state.h"
#include "runner/builtins/timeline.h"
#include "runner/assets/load_report.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/timeline_pass.h"

namespace {

std::vector<TimeLineSlot>& Slots() { return Assets_State().timeLines; }

bool InRange(int32_t index) { return index >= 0 && size_t(index) < Slots().size(); }

int MomentCount(int32_t index) {
    const CTimeLine* t = TimeLine_Get(index);
    return t ? t->GetMomentCount() : -1;
}

// With no time line the result is 0 here, but -1 in FindPrev and MomentCount.
int FindNext(int32_t index, double time) {
    const CTimeLine* t = TimeLine_Get(index);
    return t ? t->FindNextMoment(time) : 0;
}

int FindPrev(int32_t index, double time) {
    const CTimeLine* t = TimeLine_Get(index);
    return t ? t->FindPrevMoment(time) : -1;
}

// Writes to out only after the time line and the moment number both pass, so a false return leaves
// it untouched. An entry that is not a script gets script -1.
bool Moment(int32_t index, int moment, TimeLineMoment* out) {
    const CTimeLine* t = TimeLine_Get(index);
    if (!t || moment < 0 || moment >= t->GetMomentCount()) return false;
    const CTimeLine::Entry entry = t->GetMomentEvent(moment);
    out->step = t->GetMomentTime(moment);
    out->isScript = CTimeLine::IsScriptEntry(entry);
    out->script = out->isScript ? CTimeLine::EntryScript(entry) : -1;
    out->event = CTimeLine::EntryEvent(entry);
    return true;
}

const TimeLineSource kSource = {MomentCount, FindNext, FindPrev, Moment, TimeLine_GetName, TimeLine_PrepareAll};

[[maybe_unused]] const bool g_sourceInstalled = TimeLine_SetSource(&kSource);
[[maybe_unused]] const bool g_readerInstalled = AssetChunkReaders_Register(
    {GameData_Tag("TMLN"), TimeLine_Init, TimeLine_LoadChunk, TimeLine_Finalise, nullptr});

}  // namespace

void TimeLine_Init() { Slots().clear(); }
void TimeLine_Finalise() {
    std::vector<TimeLineSlot>& slots = Slots();
    slots.clear();
    slots.shrink_to_fit();
}

void TimeLine_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    std::vector<uint32_t> offsets;
    try {
        // The list is read before the table is touched, so a bad list leaves the slots as they
        // were.
        offsets = GameDataChunkReader(file, chunk).CountedList(0, "time line list");
    } catch (const GameDataError& e) {
        Assets_ReportBadData("TMLN", "time line list", e, "no time lines loaded");
        return;
    }
    std::vector<TimeLineSlot>& slots = Slots();
    slots.clear();
    // Sized to the full list, zero offsets included, so a slot's index equals its record's place
    // in the list.
    slots.resize(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        if (offsets[i] == 0) continue;
        try {
            const char* name = file.String(file.U32(offsets[i]));
            auto timeLine = std::make_unique<CTimeLine>();
            timeLine->LoadFromData(file, offsets[i]);
            // The slot is filled only once the whole record has loaded; an exception before this
            // destroys the half-built time line, and the loop goes on to the next record.
            slots[i].timeLine = std::move(timeLine);
            slots[i].name = name;
        } catch (const GameDataError& e) {
            Assets_ReportBadData("TMLN", ("time line " + std::to_string(i)).c_str(), e, "left empty");
        }
    }
}

bool TimeLine_PrepareAll() {
    for (TimeLineSlot& s : Slots())
        if (s.timeLine && !s.timeLine->PrepareEvents()) return false;
    return true;
}

CTimeLine* TimeLine_Get(int32_t index) { return InRange(index) ? Slots()[size_t(index)].timeLine.get() : nullptr; }
bool TimeLine_Exists(int32_t index) { return TimeLine_Get(index) != nullptr; }
int32_t TimeLine_Count() { return int32_t(Slots().size()); }

int32_t TimeLine_CountValid() {
    int32_t n = 0;
    for (const TimeLineSlot& s : Slots()) n += s.timeLine ? 1 : 0;
    return n;
}

const char* TimeLine_GetName(int32_t index) {
    const char* name = TimeLine_Exists(index) ? Slots()[size_t(index)].name : nullptr;
    return name ? name : "<undefined>";
}

int32_t TimeLine_Find(const char* name) {
    if (!name) return -1;
    const std::vector<TimeLineSlot>& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].timeLine && slots[i].name && std::strcmp(slots[i].name, name) == 0) return int32_t(i);
    return -1;
}

void TimeLine_ListIds(std::vector<int32_t>& ids) {
    const std::vector<TimeLineSlot>& slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].timeLine) ids.push_back(int32_t(i));
}

// The new slot goes at the end even when earlier ones are empty: with 5 slots it gets index 5 and
// the name "__newtimeline5".
int32_t TimeLine_Add() {
    const int32_t index = int32_t(Slots().size());
    char text[32];
    std::snprintf(text, sizeof text, "__newtimeline%d", index);
    TimeLineSlot& s = Slots().emplace_back();
    s.timeLine = std::make_unique<CTimeLine>();
    s.ownedName = std::make_unique<char[]>(std::strlen(text) + 1);
    std::memcpy(s.ownedName.get(), text, std::strlen(text) + 1);
    // The characters have their own heap block, so this pointer stays good when the vector grows
    // and moves its slots.
    s.name = s.ownedName.get();
    return index;
}

bool TimeLine_Delete(int32_t index) {
    if (!TimeLine_Exists(index)) return false;
    std::vector<TimeLineSlot>& slots = Slots();
    slots.erase(slots.begin() + index);
    // With slots A, B, C, deleting index 1 gives A, C, empty: the count stays 3, and a later
    // TimeLine_Add takes index 3.
    slots.emplace_back();
    return true;
}
