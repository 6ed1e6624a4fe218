// Feeds arbitrary bytes to the game data reader: opening the block, both walks' readers and every
// record reader. Bad input must end in GameDataError, never in a read outside the block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/gfx/shader.h"
#include "runner/shell/gamedata/gamedata_code.h"
#include "runner/shell/gamedata/gamedata_general.h"
#include "runner/shell/gamedata/gamedata_lists.h"
#include "runner/core/gamedata/gamedata_objects.h"
#include "runner/core/gamedata/gamedata_options.h"
#include "runner/shell/gamedata/gamedata_rooms.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/gamedata_textures.h"
#include "runner/shell/gamedata/gamedata_walk.h"

namespace {
// Picks the reader by tag and drops its result, since only the reading itself is under test. The
// version goes only to readers that take one. Tags without a case, the header's GEN8 among them,
// are passed over here.
void readChunk(const GameDataFile& file, const GameDataChunk& c, uint32_t version) {
    switch (c.tag) {
        case GameData_Tag("OPTN"): {
            OptionsRecord o;
            GameData_ReadOptions(file, c, version, o);
            break;
        }
        case GameData_Tag("OBJT"): GameData_ReadObjects(file, c, version); break;
        case GameData_Tag("ROOM"): GameData_ReadRooms(file, c, version); break;
        case GameData_Tag("CODE"): GameData_ReadCode(file, c, version); break;
        case GameData_Tag("FUNC"): GameData_ReadFunctions(file, c, version); break;
        case GameData_Tag("VARI"): GameData_ReadVariables(file, c, version); break;
        case GameData_Tag("GLOB"):
        case GameData_Tag("VHEN"): GameData_ReadIdList(file, c); break;
        case GameData_Tag("TXTR"): GameData_ReadTextures(file, c); break;
        case GameData_Tag("TPAG"): GameData_ReadTpes(file, c); break;
        case GameData_Tag("EMBI"):
            // The image list may be absent. A non-zero entry offset comes straight from the input,
            // so following it tests a jump to an arbitrary place in the file.
            if (const auto images = GameData_ReadEmbeddedImages(file, c))
                for (const EmbeddedImageRecord& e : *images)
                    if (e.tpeOffset) GameData_ReadTpeAt(file, e.tpeOffset);
            break;
        case GameData_Tag("TGIN"): GameData_ReadTextureGroups(file, c); break;
        case GameData_Tag("SHDR"):
            // Without a device no program is made, but every record and stage description is read.
            Shader_LoadChunk(file, c);
            // Loaded shaders outlive the call, so a completed load is released before the next
            // chunk or input.
            Shader_FreeAll();
            break;
        case GameData_Tag("SCPT"): GameData_ReadScripts(file, c); break;
        case GameData_Tag("STRG"):
        case GameData_Tag("FEAT"): GameData_ReadStringList(file, c); break;
        default: break;
    }
}
}  // namespace

// libFuzzer calls this once per input. Only GameDataError is caught, so another exception type
// escapes and is reported as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const GameDataFile file = GameDataFile::FromBytes(std::vector<uint8_t>(data, data + size));
        // Used when the input has no header or the pre-scan throws, so the chunks still get read.
        uint32_t version = kGameDataFormatVersion;
        try {
            const GameDataPreScan scan = GameData_PreScan(file);
            // The version is input too, so the readers meet numbers that no real format has.
            if (scan.header) version = scan.header->version;
        } catch (const GameDataError&) {
        }
        for (const GameDataChunk& c : file.Chunks()) {
            if (c.size == 0) continue;
            // Caught per chunk, so that one bad chunk does not keep the later ones from being
            // read.
            try {
                readChunk(file, c, version);
            } catch (const GameDataError&) {
            }
        }
    } catch (const GameDataError&) {
    }
    return 0;
}
