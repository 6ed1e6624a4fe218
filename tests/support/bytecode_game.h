#pragma once
// A tool-written game whose one object runs assembled bytecode: object "obj_vm" placed once (id
// 100001 at 1, 2) in room "rm_vm" (GameCode below); every unit has two locals. Header only:
// its includers link the gamedata tool.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/gamedata/bytecode_assembler.h"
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

// The manifest: each code entry names what its instructions use, and the tool links them.
inline std::string GameManifest(const GameCode& game, const std::vector<Unit>& units, const std::vector<std::string>& strings) {
    std::string code = "[", texts, scripts, room, placed;
    const size_t firstExtra = units.size() - game.scripts.size();
    for (size_t u = 0; u < units.size(); ++u) {
        const int arguments = u >= firstExtra ? game.scripts[u - firstExtra].arguments : 0;
        const int flags = u >= firstExtra ? game.scripts[u - firstExtra].flags : 0;
        std::string entry = CodeEntriesJson({{"unit_" + std::to_string(u), arguments, 2, flags, units[u]}});
        entry = entry.substr(entry.find('{'), entry.rfind('}') - entry.find('{'));  // the one entry, still open
        if (auto d = game.debug.find(u); d != game.debug.end()) {
            entry += R"(, "source": )" + JsonText(d->second.text) + R"(, "lines": [)";
            for (size_t k = 0; k < d->second.lines.size(); ++k)
                entry += (k ? ", [" : "[") + std::to_string(d->second.lines[k].first) + ", " +
                         std::to_string(d->second.lines[k].second) + "]";
            entry += "]";
        }
        code += (u ? ", " : "") + entry + "}";
    }
    code += "]";
    for (int i = 0; i < game.instances; ++i)
        placed += (i ? ", " : "") + std::string(R"({"x": )") + std::to_string(1 + i) + R"(, "y": 2, "object": "obj_vm"})";
    for (const std::string& s : strings) texts += (texts.empty() ? "" : ", ") + JsonText(s);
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
    return R"({"general": {"name": "VmTest"}, "strings": [)" + texts + R"(], "code": )" + code +
           R"(, "objects": [{"name": "obj_vm", "events": [{"type": "Create", "number": 0, "code": 0}]}],)"
           R"( "rooms": [{"name": "rm_vm", "instances": [)" + placed + "]" + room + "}]" + scripts + "}";
}

// The game's data file and, when a unit has lines, its debug file.
inline GameDataBuild BuildGameAll(const GameCode& game, const std::vector<std::string>& strings) {
    std::vector<Unit> units;
    for (const std::string* source : {&game.create, &game.script, &game.roomCreation})
        if (source == &game.create || !source->empty()) units.push_back(Assemble(*source, strings));
    for (const ScriptCode& s : game.scripts) units.push_back(Assemble(s.source, strings));
    return GameData_BuildAllFromManifestText(GameManifest(game, units, strings), {});
}
inline std::vector<uint8_t> BuildGame(const GameCode& game, const std::vector<std::string>& strings) {
    return BuildGameAll(game, strings).bytes;
}

}  // namespace vmasm
