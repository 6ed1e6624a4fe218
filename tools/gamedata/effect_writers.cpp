#include "tools/gamedata/effect_writers.h"

void GameData_WriteEffects(ChunkBuilder& out, const std::vector<EffectWrite>& effects) {
    out.U32(0);
    out.I32(int32_t(effects.size()));
    std::vector<ChunkBuilder::Label> labels;
    for (size_t i = 0; i < effects.size(); ++i) {
        labels.push_back(out.NewLabel());
        out.Ref(labels.back());
    }
    for (size_t i = 0; i < effects.size(); ++i) {
        out.Bind(labels[i]);
        out.String(effects[i].name);
        out.String(effects[i].description);
    }
}
