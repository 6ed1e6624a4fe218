/*
 * Turns loaded game data into running state in two stages that share one LoadedGame. The pre-scan
 * fills game.scan, applies the header, registers the built-ins, links variable names and, for a
 * game without compiled functions, converts and installs its bytecode. The main walk then resets
 * the object table and options, builds a map from chunk tag to handler, lets the dispatcher run it
 * over the file and links the compiled code last. The pre-scan has to come first, because the CODE
 * handler counts on its conversion having been done.
 */
#include "runner/shell/chunk_dispatch.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "runner/audio/audio_interface.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/variable_names.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/texture_gamedata.h"
#include "runner/core/builtin_categories.h"
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/camera_hooks.h"
#include "runner/shell/code_linking.h"
#include "runner/shell/room.h"
#include "runner/shell/room_commands.h"
#include "runner/shell/command_line.h"
#include "runner/core/base/console.h"
#include "runner/shell/game_options.h"
#include "runner/shell/gamedata/gamedata_lists.h"
#include "runner/audio/gamedata_sound.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/object_table.h"
#include "runner/core/extensions.h"
#include "runner/core/core_state.h"

namespace {

// Runs in the pre-scan and again from the GEN8 handler; it sets values outright, so the second run
// gives the same result.
void ApplyHeader(const GeneralRecord& header) {
    uint32_t flags = header.windowFlags;
    // Bit 0 is dropped when the command line asks for a window, so that request wins over the data
    // file.
    if (Runner_CommandLine().inAWindow) flags &= ~1u;
    Runner_SetWindowFlags(flags);
    Runner_SetGameName(header.projectName ? header.projectName : "");
}

void InitVariableNamesFromDescriptor(const CompiledCodeDescriptor& d) {
    // Leaves the name tables alone when a global object exists already, or when the descriptor
    // counts neither globals nor members.
    if (Variable_GlobalObject() || (d.globalCount < 1 && d.memberCount < 1)) return;
    Variable_InitNameTables(d.globalCount, d.memberCount);
    // The globals are the first globalCount rows of the variable links, and the loop stops at the
    // shorter count: with globalCount 3 and variableCount 2 it visits rows 0 and 1.
    for (int32_t i = 0; d.variables && i < d.globalCount && i < d.variableCount; ++i) {
        const VhlVariableLink& link = d.variables[i];
        const int32_t id = Variable_ResolveName(link.name, 1, 1);
        if (link.id) *link.id = id;
        Variable_AddPreloadedName(link.name);
    }
}

// The handlers capture the game and its file by reference, so the map must not outlive the
// LoadedGame it was built from. The version is captured by value.
std::unordered_map<uint32_t, GameDataChunkHandler> Handlers(LoadedGame& game) {
    GameDataFile& file = *game.data;
    const uint32_t version = game.Version();
    std::unordered_map<uint32_t, GameDataChunkHandler> h;
    h[GameData_Tag("GEN8")] = [&game](const GameDataFile& f, const GameDataChunk& c) {
        game.scan.header = GameData_ReadGeneral(f, c);
        ApplyHeader(*game.scan.header);
    };
    h[GameData_Tag("EXTN")] = Extension_ReadPackages;
    h[GameData_Tag("OPTN")] = [version](const GameDataFile& f, const GameDataChunk& c) {
        GameOptions_LoadChunk(f, c, version);
    };
    // The audio chunks register sounds and groups with the library before Audio_Init starts it.
    h[GameData_Tag("SOND")] = [](const GameDataFile& f, const GameDataChunk& c) { Audio_LoadSoundChunk(f, c); };
    h[GameData_Tag("AGRP")] = [](const GameDataFile& f, const GameDataChunk& c) { Audio_LoadGroupChunk(f, c); };
    h[GameData_Tag("AUDO")] = [](const GameDataFile& f, const GameDataChunk& c) { Audio_LoadAudioChunk(f, c); };
    h[GameData_Tag("OBJT")] = [version](const GameDataFile& f, const GameDataChunk& c) {
        GameData_LoadObjects(f, c, version);
    };
    h[GameData_Tag("ROOM")] = [version](const GameDataFile& f, const GameDataChunk& c) {
        Room_LoadTemplates(GameData_ReadRooms(f, c, version), &f);
    };
    h[GameData_Tag("EMBI")] = [](const GameDataFile& f, const GameDataChunk& c) { GameData_LoadEmbeddedImages(f, c); };
    h[GameData_Tag("TGIN")] = [](const GameDataFile& f, const GameDataChunk& c) { GameData_LoadTextureGroups(f, c); };
    h[GameData_Tag("TPAG")] = [&game](const GameDataFile& f, const GameDataChunk& c) {
        game.texturePageEntries = c;
        GameData_LoadTpes(f, c);
    };
    h[GameData_Tag("TXTR")] = [](const GameDataFile& f, const GameDataChunk& c) { GameData_LoadTextures(f, c); };
    h[GameData_Tag("SHDR")] = [](const GameDataFile& f, const GameDataChunk& c) { Shader_LoadChunk(f, c); };
    h[GameData_Tag("SCPT")] = [](const GameDataFile& f, const GameDataChunk& c) { Script_Load(GameData_ReadScripts(f, c)); };
    h[GameData_Tag("GLOB")] = [&game](const GameDataFile& f, const GameDataChunk& c) {
        game.globalScripts = GameData_ReadIdList(f, c);
    };
    h[GameData_Tag("VHEN")] = [&game](const GameDataFile& f, const GameDataChunk& c) {
        game.gameEndScripts = GameData_ReadIdList(f, c);
        Run_SetGameEndList(game.gameEndScripts);  // run once by game_end
    };
    h[GameData_Tag("FEAT")] = [&game](const GameDataFile& f, const GameDataChunk& c) {
        game.features = GameData_ReadStringList(f, c);
    };
    // The file is captured because conversion writes into it, while the handler's own file
    // parameter is const. The rows are checked against the compiled functions before conversion,
    // so a mismatched file ends the run first.
    h[GameData_Tag("CODE")] = [&file, &game, version](const GameDataFile&, const GameDataChunk& c) {
        GameData_CheckCodeRows(file, c, version, game.descriptor);
        // A game without compiled code had its rows converted and installed with the header.
        if (game.descriptor.functionCount != 0) GameData_ConvertCode(file, c, version);
    };
    // Linking patches the CODE payload, not the FUNC chunk that triggers it, hence the lookup of
    // CODE and the captured writable file.
    h[GameData_Tag("FUNC")] = [&file, version](const GameDataFile&, const GameDataChunk& c) {
        GameData_LinkFunctions(file, c, version, file.Find(GameData_Tag("CODE")));
    };
    // The asset tables (sprites, fonts, time lines, tilesets, language tables, tags) register their
    // readers from above; one for a chunk the shell reads itself runs after the shell's (the fonts'
    // SDF shader lookup after SHDR).
    for (const AssetChunkReader& r : AssetChunkReaders_All()) {
        if (!r.read) continue;
        auto own = h.find(r.tag);
        if (own == h.end()) {
            h[r.tag] = r.read;
        } else {
            // The capture copies the earlier handler before the assignment replaces it. A further
            // reader with the same tag wraps this one in turn, so readers run in table order.
            own->second = [first = own->second, then = r.read](const GameDataFile& f, const GameDataChunk& c) {
                first(f, c);
                then(f, c);
            };
        }
    }
    return h;
}

// Resets the generation numbering at the end of loading even when a loader throws.
struct LoadingGeneration {
    LoadingGeneration() { GC_SetLoadingGameData(true); }
    ~LoadingGeneration() { GC_SetLoadingGameData(false); }
};

}  // namespace

void Runner_GetHeaderInformation(LoadedGame& game) {
    GameDataFile& file = *game.data;
    game.scan = GameData_PreScan(file);
    // Without a header no built-in is registered here. With one, registration comes before the
    // variable linking below, which looks names up.
    if (game.scan.header) {
        ApplyHeader(*game.scan.header);
        Console_Dummy().Output("InitVHLFunctions\n");
        InitVHLFunctions();
    }
    Variable_SetNewFormat(game.scan.newCodeFormat);
    if (game.scan.variables)
        GameData_LinkVariables(file, *game.scan.variables, game.Version(), file.Find(GameData_Tag("CODE")));
    // A game without compiled code runs the code chunk's bytecode: its rows are there before the
    // chunks that make code units (rooms, objects, scripts) are read.
    const GameDataChunk* code = file.Find(GameData_Tag("CODE"));
    if (code && code->size > 0 && game.descriptor.functionCount == 0) {
        // Opcodes are renumbered before the entries are handed over, so the interpreter receives
        // them in current numbering.
        GameData_ConvertCode(file, *code, game.Version());
        GameData_InstallBytecode(file, *code, game.Version(), game.scan.stringOffsets);
    }
}

bool GameData_ProcessChunks(LoadedGame& game) {
    GameDataFile& file = *game.data;
    Console_Dummy().Output("initialise everything! %p, %u\n", static_cast<const void*>(file.Data()), file.Size());
    ObjectTable_Create();
    GameOptions_Reset();
    Core_State().errors.showDialogs = true;  // "-noerrors" holds only until the game data loads

    InitVariableNamesFromDescriptor(game.descriptor);
    // The guard lives to the end of the function, so the linking of compiled code after the walk
    // still counts as loading.
    LoadingGeneration loading;
    GC_InitGlobals();
    Error_SetVariableTablesExist(true);
    AssetChunkReaders_InitAll();
    // Has to precede the walk: the hook destroys every camera, and one made for a room's view
    // during the walk would be lost with them.
    CameraHooks_Get().gameDataLoad();

    // The result is held back rather than returned at once, so that compiled code is still linked
    // when a tag was unknown.
    const bool result = GameData_DispatchChunks(file, Handlers(game));
    GameData_LinkCompiledCode(game.descriptor);
    return result;
}

bool LoadGameData() {
    Console_Dummy().Output("LoadGameData()\n");
    return GameData_ProcessChunks(Runner_LoadedGame());
}
