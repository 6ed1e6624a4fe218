/*
 * Walks the chunk list for two purposes. The pre-scan decodes the header and the string and code
 * offset lists, and only notes where the variable and extension chunks lie. The dispatch logs each
 * chunk and passes the non-empty ones to the handlers the caller registered by tag.
 */
#include "runner/shell/gamedata/gamedata_walk.h"

#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_tags.h"

GameDataPreScan GameData_PreScan(const GameDataFile& file) {
    GameDataPreScan scan;
    for (const GameDataChunk& chunk : file.Chunks()) {
        // An empty chunk has no count or header field to read, so its part of the result keeps its
        // default.
        if (chunk.size == 0) continue;
        GameDataChunkReader in(file, chunk);
        switch (chunk.tag) {
            case GameData_Tag("STRG"):
                Console_Dummy().Output("ID_STRG\n");
                scan.stringOffsets = in.CountedList(0, "string list");
                break;
            case GameData_Tag("CODE"):
                Console_Dummy().Output("Code_Load()\n");
                scan.codeLoaded = true;
                scan.codeOffsets = in.CountedList(0, "code list");
                break;
            case GameData_Tag("VARI"):
                Console_Dummy().Output("VARI_Load()\n");
                scan.variables = chunk;
                break;
            case GameData_Tag("EXTN"):
                scan.extensions = chunk;
                break;
            case GameData_Tag("GEN7"):
            case GameData_Tag("GEN8"):
            case GameData_Tag("GENL"):
                Console_Dummy().Output("Get Header Information\n");
                // If several header chunks are present, the last in file order wins, for
                // newCodeFormat as well.
                scan.header = GameData_ReadGeneral(file, chunk);
                scan.newCodeFormat = scan.header->version >= 15;
                break;
            default:
                break;
        }
    }
    return scan;
}

bool GameData_DispatchChunks(const GameDataFile& file,
                             const std::unordered_map<uint32_t, GameDataChunkHandler>& handlers) {
    bool result = true;
    for (const GameDataChunk& chunk : file.Chunks()) {
        const std::string name = GameData_TagName(chunk.tag);
        Console_Dummy().Output("Process Chunk: %s   %u  (%4.2fMB)\n", name.c_str(), chunk.size,
                               double(chunk.size) / (1024.0 * 1024.0));
        // Tested after the log line, so empty chunks are still listed; one with an unknown tag
        // does not make the result false.
        if (chunk.size == 0) continue;
        // Handlers are looked up before the tag's rank, so a registered handler runs even for a
        // tag without one.
        if (auto it = handlers.find(chunk.tag); it != handlers.end()) {
            it->second(file, chunk);
        } else if (GameData_ChunkRank(chunk.tag) < 0) {
            Console_PrintfDebug("unknown Chunk %s:%d\n", name.c_str(), int(chunk.size));
            result = false;
        } else if (chunk.tag == GameData_Tag("NINE")) {
            Console_PrintfDebug("Nine-slice resource type not handled yet\n");
        }
    }
    return result;
}
