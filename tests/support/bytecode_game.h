#pragma once
// A tool-written game whose one object runs assembled bytecode: object "obj_vm" placed once (id
// 100001 at 1, 2) in room "rm_vm" (GameCode below); every unit has two locals. Header only:
// its includers link the gamedata tool and the shell's code chunk reader.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "tests/support/bytecode_assembler.h"
#include "tools/gamedata/manifest.h"

namespace vmasm {

// A further script: its name, code, declared argument count, whether it is a constructor (bit 31
// of its code index) and its code entry's flags (bit 1: Locals captured, bit 2: no Locals).
struct ScriptCode {
    std::string name;
    std::string source;
    int arguments = 0;
    bool constructor = false;
    int flags = 0;
};

// What the debug file holds for a unit: its source text and {bytecode offset, source position} pairs.
struct UnitLines {
    std::string text;
    std::vector<std::pair<int, int>> lines;
};

// The game's code: unit_0 is obj_vm's Create event; a script makes script "scr_vm" (also the one
// global script) and a room creation code the room's, each the next unit; the further scripts
// follow in order. The room places `instances` instances of obj_vm (ids from 100001).
struct GameCode {
    std::string create;
    std::string script;
    std::string roomCreation;
    std::vector<ScriptCode> scripts = {};
    int instances = 1;
    std::map<size_t, UnitLines> debug = {};  // by unit index
};

inline std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else out += c;
    }
    return out + "\"";
}

// The manifest; `at` gives each unit's bytecode file offset (empty: not known yet, links at 0).
inline std::string GameManifest(const GameCode& game, const std::vector<Unit>& units, const std::vector<std::string>& strings,
                                const std::vector<uint32_t>& at) {
    std::string code, variables, functions, texts, scripts, room, placed;
    const size_t firstExtra = units.size() - game.scripts.size();
    for (size_t u = 0; u < units.size(); ++u) {
        const int arguments = u >= firstExtra ? game.scripts[u - firstExtra].arguments : 0;
        const int flags = u >= firstExtra ? game.scripts[u - firstExtra].flags : 0;
        code += (u ? ", " : "") + std::string(R"({"name": "unit_)") + std::to_string(u) + R"(", "locals": 2, "arguments": )" +
                std::to_string(arguments) + R"(, "flags": )" + std::to_string(flags) + R"(, "bytecode": ")" + units[u].Hex() + "\"";
        if (auto d = game.debug.find(u); d != game.debug.end()) {
            code += R"(, "source": )" + JsonText(d->second.text) + R"(, "lines": [)";
            for (size_t k = 0; k < d->second.lines.size(); ++k)
                code += (k ? ", [" : "[") + std::to_string(d->second.lines[k].first) + ", " +
                        std::to_string(d->second.lines[k].second) + "]";
            code += "]";
        }
        code += "}";
        for (const VariableUse& use : units[u].variables)
            variables += (variables.empty() ? "" : ", ") + std::string(R"({"name": ")") + use.name +
                         R"(", "kind": -1, "occurrences": 1, "first": )" + std::to_string(at.empty() ? 0 : at[u] + use.at) + "}";
        // A call's operand word follows its instruction word.
        for (const VariableUse& use : units[u].functions)
            functions += (functions.empty() ? "" : ", ") + std::string(R"({"name": ")") + use.name +
                         R"(", "occurrences": 1, "first": )" + std::to_string(at.empty() ? 0 : at[u] + use.at + 4) + "}";
    }
    for (int i = 0; i < game.instances; ++i)
        placed += (i ? ", " : "") + std::string(R"({"x": )") + std::to_string(1 + i) + R"(, "y": 2, "object": "obj_vm"})";
    for (const std::string& s : strings) texts += (texts.empty() ? "\"" : ", \"") + s + "\"";
    size_t next = 1;
    std::string globals;
    if (!game.script.empty()) {
        scripts = R"({"name": "scr_vm", "code": )" + std::to_string(next) + "}";
        globals = R"(, "global_scripts": [)" + std::to_string(next) + "]";
        ++next;
    }
    if (!game.roomCreation.empty()) room = R"(, "creation_code": )" + std::to_string(next);
    for (size_t i = 0; i < game.scripts.size(); ++i)
        scripts += (scripts.empty() ? "" : ", ") + std::string(R"({"name": ")") + game.scripts[i].name + R"(", "code": )" +
                   std::to_string(int32_t(uint32_t(firstExtra + i) | (game.scripts[i].constructor ? 0x80000000u : 0))) + "}";
    if (!scripts.empty()) scripts = R"(, "scripts": [)" + scripts + "]" + globals;
    return R"({"general": {"name": "VmTest"}, "strings": [)" + texts + R"(], "code": [)" + code +
           R"(], "objects": [{"name": "obj_vm", "events": [{"type": "Create", "number": 0, "code": 0}]}],)"
           R"( "rooms": [{"name": "rm_vm", "instances": [)" + placed + "]" + room + "}]" + scripts +
           (variables.empty() ? "" : R"(, "variables": {"entries": [)" + variables + "]}") +
           (functions.empty() ? "" : R"(, "functions": [)" + functions + "]") + "}";
}

// Builds the game twice: the second time the variable links name their places in the code. Also
// gives the debug file when a unit has lines.
inline GameDataBuild BuildGameAll(const GameCode& game, const std::vector<std::string>& strings) {
    std::vector<Unit> units;
    for (const std::string* source : {&game.create, &game.script, &game.roomCreation})
        if (source == &game.create || !source->empty()) units.push_back(Assemble(*source, strings));
    for (const ScriptCode& s : game.scripts) units.push_back(Assemble(s.source, strings));
    const GameDataFile probe = GameDataFile::FromBytes(GameData_BuildFromManifestText(GameManifest(game, units, strings, {})));
    std::vector<uint32_t> at;
    for (const CodeEntryRecord& e : GameData_ReadCode(probe, *probe.Find(GameData_Tag("CODE")), kGameDataFormatVersion))
        at.push_back(e.bytecodeOffset);
    return GameData_BuildAllFromManifestText(GameManifest(game, units, strings, at), {});
}
inline std::vector<uint8_t> BuildGame(const GameCode& game, const std::vector<std::string>& strings) {
    return BuildGameAll(game, strings).bytes;
}

}  // namespace vmasm
