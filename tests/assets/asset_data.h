#pragma once
// Game data for the asset table tests: written from a manifest by the gamedata tool and read through
// the chunk readers the assets area registers with the shell, as the chunk walk runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/shell/asset_chunk_readers.h"
#include "tools/gamedata/manifest.h"

namespace assettest {

inline const AssetChunkReader* Reader(uint32_t tag) {
    for (const AssetChunkReader& r : AssetChunkReaders_All())
        if (r.tag == tag) return &r;
    return nullptr;
}

// Owns the file while its tables point into it; the tables are emptied first when it goes.
class LoadedData {
public:
    ~LoadedData() { Finalise(); }
    // Builds the manifest ("general" is added) and runs each registered reader's start and, for the
    // chunks the file holds, its reader.
    void Load(const std::string& sections, const std::filesystem::path& base = {}) { Bytes(Build(sections, base)); }
    static std::vector<uint8_t> Build(const std::string& sections, const std::filesystem::path& base = {}) {
        return GameData_BuildFromManifestText("{\"general\": {\"name\": \"AssetTest\"}" + sections + "}", base);
    }
    void Bytes(std::vector<uint8_t> bytes) {
        Finalise();
        file_ = std::make_unique<GameDataFile>(GameDataFile::FromBytes(std::move(bytes)));
        AssetChunkReaders_InitAll();
        for (const AssetChunkReader& r : AssetChunkReaders_All())
            if (const GameDataChunk* c = file_->Find(r.tag); c && r.read) r.read(*file_, *c);
    }
    void Finalise() {
        if (file_) AssetChunkReaders_FinaliseAll();
        file_.reset();
    }
    const GameDataFile& File() const { return *file_; }
    // The payload offset of the first chunk with the tag.
    uint32_t Payload(const char (&tag)[5]) const { return file_->Find(GameData_Tag(tag))->offset; }

private:
    std::unique_ptr<GameDataFile> file_;
};

}  // namespace assettest
