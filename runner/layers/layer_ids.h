#pragma once
// The program-wide id counters of layers and elements: never reset, so an id names one record for
// the whole run. Run-time layers never reuse an id of the room data.
#include <cstdint>

// The next element id (the first is 0).
int32_t LayerIds_NextElementId();
// One more than the larger of the last run-time layer id and the highest id of the room data.
int32_t LayerIds_NextLayerId();
// Raises the highest layer id read from room data.
void LayerIds_NoteLoadedLayerId(int32_t id);
