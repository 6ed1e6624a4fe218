/*
 * Keeps the known chunk tags in file order and answers lookups from that one table, so a chunk's
 * rank is simply its position: GEN8 is 0, OPTN is 1.
 */
#include "runner/core/gamedata/gamedata_tags.h"

#include <array>

namespace {
// The size is spelled out, so adding a tag means raising it too; a size larger than the list would
// leave zero entries that match tag 0.
constexpr std::array<uint32_t, 39> kOrder = {
    GameData_Tag("GEN8"), GameData_Tag("OPTN"), GameData_Tag("LANG"), GameData_Tag("EXTN"),
    GameData_Tag("SOND"), GameData_Tag("AGRP"), GameData_Tag("SPRT"), GameData_Tag("BGND"),
    GameData_Tag("PATH"), GameData_Tag("SCPT"), GameData_Tag("GLOB"), GameData_Tag("SHDR"),
    GameData_Tag("FONT"), GameData_Tag("TMLN"), GameData_Tag("OBJT"), GameData_Tag("FEDS"),
    GameData_Tag("ACRV"), GameData_Tag("SEQN"), GameData_Tag("TAGS"), GameData_Tag("ROOM"),
    GameData_Tag("DAFL"), GameData_Tag("EMBI"), GameData_Tag("TPAG"), GameData_Tag("TGIN"),
    GameData_Tag("CODE"), GameData_Tag("VARI"), GameData_Tag("FUNC"), GameData_Tag("STRG"),
    GameData_Tag("TXTR"), GameData_Tag("AUDO"), GameData_Tag("FEAT"), GameData_Tag("PSEM"),
    GameData_Tag("PSYS"), GameData_Tag("PSPS"), GameData_Tag("NINE"), GameData_Tag("HELP"),
    GameData_Tag("RASP"), GameData_Tag("STAT"), GameData_Tag("VHEN"),
};
}  // namespace

std::string GameData_TagName(uint32_t tag) {
    std::string name(4, '?');
    for (int i = 0; i < 4; ++i) {
        // Low byte first, so 0x384E4547 yields 47, 45, 4E, 38: "GEN8". Bytes from 0x80 up fail the
        // test below whether char is signed or not.
        const char c = char((tag >> (8 * i)) & 0xFF);
        if (c >= 0x20 && c < 0x7F) name[i] = c;
    }
    return name;
}

std::span<const uint32_t> GameData_ChunkOrder() { return kOrder; }

int GameData_ChunkRank(uint32_t tag) {
    for (size_t i = 0; i < kOrder.size(); ++i)
        if (kOrder[i] == tag) return int(i);
    return -1;
}
