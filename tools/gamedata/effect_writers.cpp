/*
 * Writes a zero word and the offset list, then binds each present entry's label at its pair of
 * string references; empty entries write no record.
 */
#include "tools/gamedata/effect_writers.h"

#include "tools/gamedata/record_writers.h"

void GameData_WriteEffects(ChunkBuilder& out, const std::vector<std::optional<EffectWrite>>& effects) {
    out.U32(0);
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, effects);
    for (size_t i = 0; i < effects.size(); ++i) {
        if (!effects[i]) continue;
        out.Bind(labels[i]);
        out.String(effects[i]->name);
        out.String(effects[i]->description);
    }
}
