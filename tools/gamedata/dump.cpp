/*
 * Turns a loaded data file into readable text, chunk by chunk in the order the file lists them.
 * GameData_DumpText first settles the format version, since most record readers need it, then
 * hands each non-empty chunk to dumpChunk. That picks a reader by tag, and the result is formatted
 * into one shared Out, which collects the whole report. A reader reports bad data by throwing
 * GameDataError, which ends that chunk's listing but not the dump.
 */
#include "tools/gamedata/dump.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "runner/shell/gamedata/gamedata_lists.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/core/gamedata/gamedata_options.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/dump_assets.h"

namespace {
// Collects the report through printf-style calls. One call adds at most 1023 characters, the
// buffer less its terminator, so lists of open length are printed item by item.
struct Out {
    std::string text;
    // The attribute lets the compiler check arguments against the format. The indices are 2 and 3
    // because the implicit `this` counts as argument 1.
    void operator()(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        char line[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        text += line;
    }
};

// Passing null to %s is undefined, so text that may be absent goes through here first.
const char* q(const char* text) { return text ? text : "(none)"; }

void dumpGeneral(Out& out, const GeneralRecord& g) {
    out("  version %u, debug disabled %d, config \"%s\", name \"%s\", display name \"%s\"\n", g.version,
        g.debugDisabled, g.ConfigNameOrDefault(), q(g.projectName), g.DisplayNameOrDefault());
    out("  game id %u, last instance id %u, last tile id %u, window %ux%u flags 0x%x\n", g.gameId,
        g.lastInstanceId, g.lastTileId, g.windowWidth, g.windowHeight, g.windowFlags);
    out("  debugger port %u, fps %g, room order [", g.debuggerPort, double(g.fps));
    // The separator goes before each item but the first, so rooms 3 and 1 print as "[3, 1]" and an
    // empty order as "[]".
    for (size_t i = 0; i < g.roomOrder.size(); ++i) out("%s%u", i ? ", " : "", g.roomOrder[i]);
    out("]\n");
}

void dumpOptions(Out& out, const GameDataFile& file, const GameDataChunk& c, uint32_t version) {
    OptionsRecord o;
    // A layout the reader refuses is noted in the text only; nothing is thrown, so it does not add
    // to the error count.
    if (!GameData_ReadOptions(file, c, version, o)) {
        out("  rejected: unknown layout version\n");
        return;
    }
    out("  %s layout, flags 0x%08x, value A %d, window colour 0x%06x, value B %d, value C %d\n",
        o.newLayout ? "new" : "old", o.flags, o.valueA, o.windowColour, o.valueB, o.valueC);
    out("  loading image %s, loading alpha %d\n", q(o.loadingImage), o.loadingAlpha);
    for (const auto& p : o.pairs) out("  \"%s\" = \"%s\"\n", q(p.name), q(p.value));
}

void dumpObjects(Out& out, const GameDataFile& file, const GameDataChunk& c, uint32_t version) {
    const auto objects = GameData_ReadObjects(file, c, version);
    // The number in brackets is the list position, counting empty slots too, so it can be matched
    // with indices printed elsewhere, such as an object's parent.
    for (size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) {
            out("  [%zu] (none)\n", i);
            continue;
        }
        const ObjectRecord& o = *objects[i];
        // Each flag contributes its word with a leading space or an empty string, so a visible,
        // solid object ends in " visible solid".
        out("  [%zu] \"%s\" sprite %d depth %d parent %d mask %d%s%s%s%s%s\n", i, q(o.name), o.spriteIndex,
            o.depth, o.parentIndex, o.maskIndex, o.visible ? " visible" : "", o.solid ? " solid" : "",
            o.persistent ? " persistent" : "", o.managed ? " managed" : "", o.usesPhysics ? " physics" : "");
        for (const auto& e : o.events) out("    event %d:%d code %d\n", e.type, e.number, e.codeIndex);
    }
}

void dumpRooms(Out& out, const GameDataFile& file, const GameDataChunk& c, uint32_t version) {
    const auto rooms = GameData_ReadRooms(file, c, version);
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (!rooms[i]) {
            out("  [%zu] (none)\n", i);
            continue;
        }
        const RoomRecord& r = *rooms[i];
        out("  [%zu] \"%s\" %dx%d speed %d colour 0x%06x creation code %d, %zu views, %zu instances\n", i,
            q(r.name), r.width, r.height, r.speed, r.colour, r.creationCode, r.views.size(), r.instances.size());
        // Views appear only as a count in the line above, while instances are listed one by one.
        for (const auto& n : r.instances)
            out("    instance %d object %d at %d,%d\n", n.id, n.objectIndex, n.x, n.y);
    }
}

void dumpChunk(Out& out, const GameDataFile& file, const GameDataChunk& c, uint32_t version) {
    // The tags work as case labels because GameData_Tag can be evaluated at compile time. A tag
    // without a case of its own falls to the default, which leaves the chunk to
    // GameData_DumpAssetChunk.
    switch (c.tag) {
        case GameData_Tag("GEN8"): dumpGeneral(out, GameData_ReadGeneral(file, c)); break;
        case GameData_Tag("OPTN"): dumpOptions(out, file, c, version); break;
        case GameData_Tag("OBJT"): dumpObjects(out, file, c, version); break;
        case GameData_Tag("ROOM"): dumpRooms(out, file, c, version); break;
        case GameData_Tag("CODE"): {
            const auto code = GameData_ReadCode(file, c, version);
            for (size_t i = 0; i < code.size(); ++i)
                out("  [%zu] \"%s\" %u bytes, %u locals, %u arguments\n", i, q(code[i].name), code[i].length,
                    code[i].localsCount, code[i].ArgumentCount());
            break;
        }
        case GameData_Tag("FUNC"):
            for (const auto& l : GameData_ReadFunctions(file, c, version))
                out("  \"%s\" %u occurrences\n", q(l.name), l.occurrences);
            break;
        case GameData_Tag("VARI"): {
            const VariablesRecord v = GameData_ReadVariables(file, c, version);
            // With no table to show, this break leaves the switch before the counts and entries
            // are printed.
            if (v.tooSmall) {
                out("  under 32 bytes: no variable table\n");
                break;
            }
            out("  globals %u, members %u, flags 0x%x, %zu entries\n", v.globalCount, v.memberCount, v.flags,
                v.entries.size());
            for (const auto& e : v.entries) out("  \"%s\" kind %d id %d\n", q(e.name), e.instanceKind, e.variableId);
            break;
        }
        case GameData_Tag("SCPT"): {
            const std::vector<ScriptChunkEntry> scripts = GameData_ReadScripts(file, c);
            // Absent scripts are left out rather than shown as "(none)", but i still counts them,
            // so the printed index remains the script's position in the list.
            for (size_t i = 0; i < scripts.size(); ++i)
                if (scripts[i].present) out("  [%zu] \"%s\" code %d\n", i, q(scripts[i].name), scripts[i].codeIndex);
            break;
        }
        // Both chunks are read as plain id lists, and each id is printed as a code index.
        case GameData_Tag("GLOB"):
        case GameData_Tag("VHEN"):
            for (int32_t id : GameData_ReadIdList(file, c)) out("  code %d\n", id);
            break;
        // Appended directly instead of through out(), so the finished text is neither cut to the
        // line buffer nor read as a format string.
        case GameData_Tag("FONT"): out.text += GameData_DumpFonts(GameData_ReadFontSummaries(file, c, version)); break;
        case GameData_Tag("STRG"):
        case GameData_Tag("FEAT"):
            for (const char* t : GameData_ReadStringList(file, c)) out("  \"%s\"\n", q(t));
            break;
        default: GameData_DumpAssetChunk(file, c, out.text); break;
    }
}
}  // namespace

uint32_t GameData_FileVersion(const GameDataFile& file) {
    // The version is the second byte of the GEN8 payload, hence the minimum size of 2. Without
    // such a chunk the current format version is assumed, so the other chunks can still be dumped.
    if (const GameDataChunk* gen = file.Find(GameData_Tag("GEN8")); gen && gen->size >= 2) return file.U8(gen->offset + 1);
    return kGameDataFormatVersion;
}

std::string GameData_DumpText(const GameDataFile& file, int* errorCount) {
    Out out;
    int errors = 0;
    // The outer size leaves out the file's first 8 bytes: a file of 1000 bytes prints 992.
    out("game data: %u bytes, outer size %u, %zu chunks\n", file.Size(), file.Size() - 8, file.Chunks().size());
    const uint32_t version = GameData_FileVersion(file);
    for (const GameDataChunk& c : file.Chunks()) {
        // c.offset points at the payload, so subtracting 8 gives the place where the chunk's
        // header begins.
        out("%s  size %u  at %u\n", GameData_TagName(c.tag).c_str(), c.size, c.offset - 8);
        if (c.size == 0) continue;
        try {
            dumpChunk(out, file, c, version);
        } catch (const GameDataError& e) {
            const std::string text = e.what();
            // Some messages already end in a newline; adding one only when it is missing avoids a
            // blank line.
            out("  error: %s%s", text.c_str(), !text.empty() && text.back() == '\n' ? "" : "\n");
            ++errors;
        }
    }
    // The caller may pass null when it needs only the text.
    if (errorCount) *errorCount = errors;
    return out.text;
}
