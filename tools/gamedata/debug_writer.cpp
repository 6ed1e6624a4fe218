/*
 * Lays out one chunk in two passes: the first writes the index and offset tables with label
 * references, the second appends the records and binds those labels.
 */
#include "tools/gamedata/debug_writer.h"

#include "runner/core/gamedata/gamedata_tags.h"
#include "tools/gamedata/gamedata_writer.h"

std::vector<uint8_t> GameData_BuildDebugFile(const std::vector<CodeDebugRecord>& records) {
    bool any = false;
    for (const CodeDebugRecord& r : records) any = any || !r.Empty();
    if (!any) return {};
    GameDataWriter w;
    // First, so its payload and the records in it are 4-byte aligned: the runner reads them in place.
    w.KeepInsertionOrder(true);
    ChunkBuilder& c = w.Add(GameData_Tag("DBGI"));
    const uint32_t n = uint32_t(records.size());
    c.U32(n);
    for (uint32_t i = 0; i < n; ++i) c.U32(i);
    c.U32(n);
    std::vector<ChunkBuilder::Label> labels;
    for (const CodeDebugRecord& r : records) {
        if (r.Empty()) {
            c.U32(0);
            // Keeps labels[i] in step with records[i]; this 0 is never bound, as the second pass
            // skips empty records.
            labels.push_back(0);
        } else {
            labels.push_back(c.NewLabel());
            c.Ref(labels.back());
        }
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const CodeDebugRecord& r = records[i];
        if (r.Empty()) continue;
        c.Align(4);
        c.Bind(labels[i]);
        // A record with lines but no source also gets here, and its first word must then say there
        // is no text.
        if (r.source) c.String(*r.source);
        else c.U32(0);
        c.U32(uint32_t(r.lines.size()));
        for (const auto& [offset, position] : r.lines) {
            c.I32(offset);
            c.I32(position);
        }
    }
    return w.Finish();
}
