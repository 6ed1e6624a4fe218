/*
 * Gives null for any record, reading neither file nor offset.
 */
#include "runner/assets/standins/sprite_sequence.h"

CSequence* CSequence::LoadFromRecord(const GameDataFile&, uint32_t) { return nullptr; }
