/*
 * Keeps a list of chunk readers in the shell state, one entry for each tag, and runs one chosen
 * hook across it in registration order, skipping null hooks.
 */
#include "runner/shell/asset_chunk_readers.h"
#include "runner/shell/shell_state.h"

namespace {
// In the record: installers run from other files' static initialisers.
std::vector<AssetChunkReader>& Readers() { return Shell_State().hooks.chunkReaders; }

template <auto Member>
void RunEach() {
    for (const AssetChunkReader& r : Readers())
        if (r.*Member) (r.*Member)();
}
}  // namespace

bool AssetChunkReaders_Register(const AssetChunkReader& reader) {
    for (AssetChunkReader& r : Readers()) {
        if (r.tag == reader.tag) {
            // A repeated tag replaces its entry in place, so it keeps its position and its hooks
            // run once.
            r = reader;
            return true;
        }
    }
    Readers().push_back(reader);
    return true;
}

const std::vector<AssetChunkReader>& AssetChunkReaders_All() { return Readers(); }

void AssetChunkReaders_InitAll() { RunEach<&AssetChunkReader::init>(); }
void AssetChunkReaders_FinaliseAll() { RunEach<&AssetChunkReader::finalise>(); }
void AssetChunkReaders_InitTextures() { RunEach<&AssetChunkReader::initTextures>(); }
