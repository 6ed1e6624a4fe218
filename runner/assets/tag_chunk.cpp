// The "TAGS" chunk: tag texts and asset tag records, used in place inside the game data.
#include <vector>

#include "runner/assets/load_report.h"
#include "runner/assets/tag_manager.h"
#include "runner/core/base/console.h"
#include "runner/core/gamedata/gamedata_file.h"

namespace {
constexpr uint32_t kTagsVersion = 1;
}  // namespace

// The chunk replaces every tag; a chunk that does not fit the file leaves no tags at all rather
// than some.
bool TagManager::LoadChunk(const GameDataFile& file, const GameDataChunk& chunk) {
    Init();
    try {
        const GameDataChunkReader reader(file, chunk);
        reader.Require(0, 4, "tags version");
        if (const uint32_t version = reader.U32(0); version != kTagsVersion) {
            Console_Printf("unknown TAGS_VERSION:%d expected:%d\n", int(version), int(kTagsVersion));
            return false;
        }
        const std::vector<uint32_t> tagOffsets = reader.CountedList(4, "tag list");
        for (uint32_t at : tagOffsets)
            if (const char* text = file.String(at)) EnterTag(text);
        const std::vector<uint32_t> records = reader.CountedList(8 + 4 * uint64_t(tagOffsets.size()), "asset tag list");
        GameDataBudget budget(file);
        for (uint32_t at : records) {
            if (at == 0) continue;
            file.Require(at, 8, "asset tag record");
            const int32_t key = file.I32(at), n = file.I32(uint64_t(at) + 4);
            if (n < 0) GameData_Fail("Game data: asset tag count %d is negative\n", n);
            file.RequireArray(uint64_t(at) + 8, uint64_t(n), 4, "asset tags");
            budget.Spend(uint64_t(n), "asset tags");
            std::vector<const char*> tags;
            for (int32_t i = 0; i < n; ++i)
                if (const char* text = file.String(file.U32(uint64_t(at) + 8 + 4 * uint64_t(i)))) tags.push_back(text);
            SetLoadedTags(key, tags);
        }
        return true;
    } catch (const GameDataError& e) {
        Init();
        Assets_ReportBadData("TAGS", "asset tags", e, "no tags loaded");
        return false;
    }
}
