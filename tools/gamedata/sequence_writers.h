#pragma once
// The writer of the "SEQN" chunk from the manifest's `sequences` section (layouts in
// tools/gamedata/README.md): u32 1, i32 count and the sequence record offsets (0 for a null entry);
// each record holds its settings, message keyframes, tracks (nested, with tags, own curves, child
// tracks and a keyframe block of the track's key type), event functions and moment keyframes.
class ChunkBuilder;
class ManifestNode;

void GameData_WriteSequences(ChunkBuilder& out, const ManifestNode& list);
// One sequence record (the layout of a `sequences` entry), where the builder stands.
void GameData_WriteSequenceRecord(ChunkBuilder& out, const ManifestNode& sequence);
