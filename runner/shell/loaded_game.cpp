#include "runner/shell/loaded_game.h"

#include <cstring>
#include <filesystem>

#include "runner/core/compiled_functions.h"
#include "runner/core/standins/game_header.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/command_line.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/files/loadsave.h"
#include "runner/shell/options_ini.h"
#include "runner/shell/runner_process.h"
#include "runner/core/files/save_area.h"
#include "runner/core/files/special_folders.h"
#include "runner/core/files/error_box.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

namespace {

// A game file that is there but cannot be read says why; only a missing one is "not found".
[[noreturn]] void NoGame(const std::string& path) {
    int error = 0;
    std::string text;
    switch (path.empty() ? FileState::Absent : LoadSave_FileState(path.c_str(), &error)) {
        case FileState::Folder: text = "Unable to read game!!: " + path + " is a folder"; break;
        case FileState::Other: text = "Unable to read game!!: " + path + " is not a regular file"; break;
        case FileState::Unreadable:
            text = "Unable to read game!!: " + path + " (" + std::strerror(error) + ")";
            break;
        default: text = "Unable to find game!!: " + path; break;
    }
    Win32_ErrorBox(text.c_str());
    Runner_Exit(1);
}

// The folder of a path up to and with its last "/" (or "\" when there is none); "" without either.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the game file is read from: where reads look first, else (a path named on the command line
// need not be inside the sandbox) the plain path, else the save area; "" when it is in none of them.
std::string ChooseGamePath(const std::string& given) {
    if (File_ExistsForRead(given.c_str())) return SaveArea_ReadPath(given.c_str());
    if (LoadSave_FileExists(given.c_str())) return given;
    Console_Dummy().Output("not in bundle\n");
    // Only a lookup: a name the save area would refuse is simply not there.
    const std::string saved = SaveArea_SavePathQuiet(given.c_str());
    return LoadSave_FileExists(saved.c_str()) ? saved : std::string();
}

}  // namespace

LoadedGame& Runner_LoadedGame() { return Shell_State().game; }

bool RunnerLoadGame() {
    LoadedGame& game = Runner_LoadedGame();
    std::string& path = Runner_GameFilePath();
    const std::string given = path;
    Console_Dummy().Output("RunnerLoadGame: %s\n", path.c_str());
    CompiledCode_GetDescriptor(&game.descriptor);
    CompiledFunctions_Clear();
    if (game.descriptor.functions) Vhl_RegisterFunctions(game.descriptor.functions, game.descriptor.functionCount);

    if (game.descriptor.embeddedData) {
        path = Runner_GetExePath();
    } else if (!path.empty()) {
        path = ChooseGamePath(path);
        if (path.empty()) NoGame(given);
    } else {
        // No open-file dialog here: without a game there is nothing to run.
        if (Core_State().errors.headless) Runner_Exit(1);
        NoGame(given);
    }
    Console_Dummy().Output("RunnerLoadGame() - %s\n", path.c_str());
    const std::string folder = FolderOf(path);
    Runner_SetWorkingDirectory(folder.c_str());
    Runner_SetGameFolder(folder.c_str());

    Console_Dummy().Output("QBG Game launching. Game file: %s\n", path.c_str());
    std::unique_ptr<IniFile> ini = Options_ReadIni(path.c_str(), &game.iniPath);
    Options_ApplyIniDefaults(ini.get());
    Options_PlatformHook(ini.get());

    GameData_ReadDebugFile(path, game.debug);

    Console_Dummy().Output("Reading File %s\n", path.c_str());
    if (game.descriptor.embeddedData) {
        game.data = GameDataFile::FromBytes(std::vector<uint8_t>(
            game.descriptor.embeddedData, game.descriptor.embeddedData + game.descriptor.embeddedSize));
    } else {
        // Regular files only, checked before any open: opening a named pipe would wait for a writer.
        if (LoadSave_FileState(path.c_str()) != FileState::Regular) NoGame(path);
        // Mapped, not read: a page is loaded when something first reads it (most of the file is
        // texture pages and sounds, read later and off this thread).
        std::optional<GameDataFile> mapped = GameDataFile::Map(path);
        if (!mapped) NoGame(path);
        Console_Dummy().Output("Loaded File %s(%d)\n", path.c_str(), int(mapped->Size()));
        game.data = std::move(mapped);
    }
    return true;
}

void GameData_ReadDebugFile(const std::string& gamePath, DebugInfoFile& debug) {
    debug = DebugInfoFile{};
    std::filesystem::path debugPath(gamePath);
    debugPath.replace_extension(".qbdebug");
    std::error_code error;
    if (gamePath.empty() || !std::filesystem::is_regular_file(debugPath, error)) return;
    try {
        GameData_UseDebugFile(GameDataFile::Load(debugPath), debug);
    } catch (const GameDataError& e) {
        Console_PrintfDebug("%s", e.what());
        debug = DebugInfoFile{};
    }
}

void GameData_UseDebugFile(GameDataFile file, DebugInfoFile& debug) {
    debug = DebugInfoFile{};
    try {
        debug.file = std::move(file);
        for (const GameDataChunk& chunk : debug.file->Chunks()) {
            Console_Dummy().Output("Process Chunk: %s   %d\n", GameData_TagName(chunk.tag).c_str(), int(chunk.size));
            if (chunk.size == 0) continue;
            GameDataChunkReader in(*debug.file, chunk);
            if (chunk.tag == GameData_Tag("DBGI")) {
                debug.entryIndex = in.CountedList(0, "debug entries");
                debug.recordOffsets = in.CountedList(4 + 4 * uint64_t(debug.entryIndex.size()), "debug records");
            } else if (chunk.tag == GameData_Tag("SCPT")) {
                debug.scripts = chunk;
            } else if (chunk.tag == GameData_Tag("INST")) {
                debug.instances = chunk;
            }
        }
    } catch (const GameDataError& e) {
        // The debug file only adds line information: a damaged one is dropped, the game still runs.
        Console_PrintfDebug("%s", e.what());
        debug = DebugInfoFile{};
    }
}

const uint8_t* GameData_GetDebugInfo(int index) {
    const DebugInfoFile& debug = Runner_LoadedGame().debug;
    if (!debug.file || index < 0 || size_t(index) >= debug.entryIndex.size()) return nullptr;
    const uint32_t record = debug.entryIndex[size_t(index)];
    if (record >= debug.recordOffsets.size()) return nullptr;
    const uint32_t offset = debug.recordOffsets[record];
    if (offset == 0 || offset >= debug.file->Size()) return nullptr;
    return debug.file->Data() + offset;
}

bool GameData_GetDebugLines(int index, CodeLineTable* lines, const char** source) {
    *lines = CodeLineTable{};
    *source = nullptr;
    const uint8_t* record = GameData_GetDebugInfo(index);
    if (!record) return false;
    const GameDataFile& file = *Runner_LoadedGame().debug.file;
    const uint64_t at = uint64_t(record - file.Data());
    // Entries are read in place: the record must be aligned and lie wholly inside the file.
    if (at % 4 != 0 || at + 8 > file.Size()) return false;
    const uint32_t sourceOffset = file.U32(at);
    const uint32_t count = file.U32(at + 4);
    if (count > (file.Size() - at - 8) / sizeof(CodeLineEntry)) return false;
    try {
        *source = sourceOffset ? file.String(sourceOffset) : nullptr;
    } catch (const GameDataError&) {
        return false;
    }
    lines->entries = reinterpret_cast<const CodeLineEntry*>(record + 8);
    lines->count = int32_t(count);
    return true;
}

bool GameData_Contains(const void* pointer) {
    const std::optional<GameDataFile>& data = Runner_LoadedGame().data;
    if (!data || !pointer) return false;
    const auto* p = static_cast<const uint8_t*>(pointer);
    return p >= data->Data() && p < data->Data() + data->Size();
}

void GameData_Free() {
    LoadedGame& game = Runner_LoadedGame();
    game = LoadedGame{};
    CompiledFunctions_Clear();
}
