#include "runner/shell/asset_chunk_readers.h"

namespace {
// Made on first use: installers run from other files' static initialisers.
std::vector<AssetChunkReader>& Readers() {
    static std::vector<AssetChunkReader> readers;
    return readers;
}

template <auto Member>
void RunEach() {
    for (const AssetChunkReader& r : Readers())
        if (r.*Member) (r.*Member)();
}
}  // namespace

bool AssetChunkReaders_Register(const AssetChunkReader& reader) {
    for (AssetChunkReader& r : Readers()) {
        if (r.tag == reader.tag) {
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
