/*
 * Writes curves as an offset list followed by the records, with labels joining the two.
 */
#include "tools/gamedata/curve_writers.h"

#include "tools/gamedata/record_writers.h"

void GameData_WriteCurveChannels(ChunkBuilder& out, const CurveWrite& c) {
    out.I32(int32_t(c.channels.size()));
    for (const CurveChannelWrite& ch : c.channels) {
        out.String(ch.name);
        out.I32(ch.type);
        out.I32(ch.iterations);
        out.I32(int32_t(ch.points.size()));
        // A point takes 24 bytes, so a channel with two points takes 16 + 48 = 64.
        for (const CurvePointWrite& p : ch.points)
            for (float f : {p.posx, p.value, p.inDx, p.inDy, p.outDx, p.outDy}) out.F32(f);
    }
}

void GameData_WriteCurves(ChunkBuilder& out, const std::vector<std::optional<CurveWrite>>& curves) {
    out.U32(1);
    const std::vector<ChunkBuilder::Label> labels = GameData_WriteOffsetList(out, curves);
    for (size_t i = 0; i < curves.size(); ++i) {
        // An empty position has no record to bind; skipping by index keeps labels[i] paired with
        // curves[i].
        if (!curves[i]) continue;
        const CurveWrite& c = *curves[i];
        out.Bind(labels[i]);
        out.String(c.name);
        out.U32(0);
        GameData_WriteCurveChannels(out, c);
    }
}
