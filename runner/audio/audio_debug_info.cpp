/*
 * Debug state of the audio library is copied out here for display. Mixer blocks go straight into
 * the caller's vector; voices take two queries, first a count, then a flat word array that is
 * unpacked record by record. If audio is off or either query fails, the voice list is empty.
 */
#include "runner/audio/audio_debug_info.h"

#include <cstring>

#include "runner/audio/audio_interface.h"

namespace {
// The name pointer fills words 2 and 3 of a record, so voice 1 starts at word 10 and its pointer
// at word 12.
constexpr int kWordsPerSource = 10;
}

void Audio_GetMixSnapshots(std::vector<MixerOutputBlock>* out) {
    if (Audio_IsOff()) out->clear();
    else Mixer_CopyOutputBlocks(out);
}

std::vector<AudioSourceInfo> Audio_GetSourceInfo() {
    std::vector<AudioSourceInfo> list;
    if (Audio_IsOff()) return list;
    int count = 0;
    if (Audio_ReportError(QBAL_DebugGetSourceCount(&count)) != QBAL_OK || count <= 0) return list;
    // Sources are made and deleted on the main thread only, so the count still holds for the fill.
    std::vector<int32_t> words(static_cast<size_t>(count) * kWordsPerSource, 0);
    if (Audio_ReportError(QBAL_DebugGetSources(words.data())) != QBAL_OK) return list;
    list.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int32_t* w = &words[static_cast<size_t>(i) * kWordsPerSource];
        AudioSourceInfo& s = list[static_cast<size_t>(i)];
        s.source = w[0];
        s.buffer = w[1];
        uint64_t pointer = 0;
        std::memcpy(&pointer, w + 2, sizeof pointer);
        const char* name = reinterpret_cast<const char*>(static_cast<uintptr_t>(pointer));
        s.name = name ? name : "none";
        s.processed = w[4];
        s.queued = w[5];
        s.gain = w[6];
        s.position = w[7];
        // Word 8 holds the bits of a float, so they are copied and not converted from an integer.
        std::memcpy(&s.progress, w + 8, sizeof s.progress);
        s.state = w[9];
    }
    return list;
}
