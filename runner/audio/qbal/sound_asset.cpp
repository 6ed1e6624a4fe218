/*
 * Keeps the game's sounds in a slot table with a parallel list of names and a name-to-slot map,
 * all held in the library state, and makes their samples playable. A sound is added from a
 * descriptor, later prepared from its data image into an AL-style buffer or into a pointer for the
 * Ogg layer, and found again by index or name. The sample-rate query prepares a waiting asset
 * first and keeps the answer. The C calls at the end report failure through Fail and write their
 * result only on success.
 */
#include "runner/audio/qbal/sound_asset.h"

#include <cstring>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/buffer_sound.h"
#include "runner/audio/qbal/ogg_decode.h"
#include "runner/audio/qbal/ogg_pcm.h"
#include "runner/audio/qbal/qbal_state.h"

using namespace qbal;

namespace {
std::unordered_map<std::string, int>& NameIndex() { return Qbal_State().sounds.byName; }
int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NoAsset() { return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio asset\n"); }

// The game data's kind: 1..100 streamed files, 102 compressed in memory, 103 decoded on load.
void SetFlags(CSoundAsset* a, int kind) {
    // A kind outside these ranges leaves the flags false, so Prepare takes the data for a WAV
    // image: 50 sets streamed and compressed, 101 sets nothing.
    if ((kind >= 1 && kind <= 100)) a->streamed = a->compressed = true;
    else if (kind == 102) a->compressed = true;
    else if (kind == 103) a->decompressOnLoad = true;
}

uint32_t DataSize(const void* data) {
    uint32_t n;
    // Copied bytewise because the data need not be aligned for a 32-bit read; the count is taken
    // in the machine's own byte order.
    std::memcpy(&n, data, 4);
    return n;
}
}  // namespace

std::vector<CSoundAsset*>& Asset_Table() { return Qbal_State().sounds.assets; }
std::vector<std::string>& Asset_Names() { return Qbal_State().sounds.names; }

bool Audio_IsQueueIndex(int index) { return index >= 200000 && index < 300000; }

// The hundred-thousands tier picks the table: 0 assets, 1 buffer sounds, 2 queues, 3 streams.
// A stream being destroyed is no longer found.
CSoundAsset* Audio_GetSound(int index) {
    if (index < 0) return nullptr;
    // Index 300012 gives tier 3 and slot 12, the thirteenth stream.
    int tier = index / 100000, slot = index % 100000;
    auto& table = tier == 1   ? BufferSound_Table()
                  : tier == 2 ? Queue_Table()
                  : tier == 3 ? Stream_Table()
                              : Asset_Table();
    // Only a slot past the table's end is logged; a negative index or an empty slot gives null
    // silently.
    if (static_cast<size_t>(slot) >= table.size()) {
        QBAL_LOG(3, "%s\n", "invalid vector subscript");
        return nullptr;
    }
    CSoundAsset* a = table[static_cast<size_t>(slot)];
    return a && a->destroyed ? nullptr : a;
}

void Asset_DeleteAll() {
    // Empty slots are null, which delete accepts. The destructors may call into the AL layer, so
    // this has to run while that layer still works.
    for (CSoundAsset*& a : Asset_Table()) delete a;
    Asset_Table().clear();
    Asset_Names().clear();
    NameIndex().clear();
}

CSoundAsset::~CSoundAsset() {
    FreeALBuffer();
    if (decoded) OggPcm_Drop(this);  // out of the kept order
}

void CSoundAsset::FreeALBuffer() {
    int b = alBuffer.load();
    // Both 0 and -1 mean there is no buffer to delete. Storing -1 afterwards makes a second call
    // do nothing.
    if (b != 0 && b != -1 && qbalIsBuffer(static_cast<ALuint>(b))) {
        ALuint name = static_cast<ALuint>(b);
        qbalDeleteBuffers(1, &name);
        QBAL_CHECK("Deleting buffer");
        alBuffer.store(-1);
    }
}

void CSoundAsset::Prepare() {
    // Streamed sounds have no image to prepare, and without data there is nothing to read the byte
    // count from.
    if (!data || streamed) return;
    uint32_t n = DataSize(data);
    const unsigned char* bytes = static_cast<const unsigned char*>(data) + 4;
    if (decompressOnLoad) {
        // DecompressOgg receives only the asset, so the image's place and size are set before the
        // call. A zero result is stored as it is and counts as no buffer in FreeALBuffer and the
        // format queries.
        compressedData = bytes;
        compressedSize = n;
        ALuint b = DecompressOgg(this);
        alBuffer.store(static_cast<int>(b));
        if (b) {
            qbalBufferSetOwnsData(b);
            QBAL_CHECK("Flagging buffer");
        }
    } else if (compressed) {
        // Nothing is copied here: the pointer leads into data, which must outlive the playing of
        // this asset.
        compressedData = bytes;
        compressedSize = n;
    } else {
        ALuint b = qbalBufferFromWav(bytes, static_cast<int>(n));
        // An error code or a zero name counts as failure, and alBuffer then keeps its earlier
        // value.
        if (QBAL_CHECK("Creating buffer from image") != AL_NO_ERROR || b == 0) {
            QBAL_LOG(2, "Error: Failed to create AL buffer from file image\n");
            return;
        }
        alBuffer.store(static_cast<int>(b));
    }
}

int CSoundAsset::GetSampleRate() {
    // Zero means not known yet. If no rate can be found the field stays at 0, so the next call
    // tries again.
    if (sampleRate > 0) return sampleRate;
    Ready();
    if (PlaysThroughOgg()) {
        Ogg_ReadStreamInfo(this);
    } else if (int b = alBuffer.load(); b > 0) {
        ALint v = 0;
        qbalGetBufferi(static_cast<ALuint>(b), AL_FREQUENCY, &v);
        QBAL_CHECK("Getting buffer frequency");
        sampleRate = v;
    }
    return sampleRate;
}

int CSoundAsset::GetNumChannels() {
    if (channels > 0) return channels;
    Ready();
    if (PlaysThroughOgg()) {
        Ogg_ReadStreamInfo(this);
    } else if (int b = alBuffer.load(); b > 0) {
        ALint v = 0;
        qbalGetBufferi(static_cast<ALuint>(b), AL_CHANNELS, &v);
        QBAL_CHECK("Getting buffer channels");
        channels = v;
    }
    return channels;
}

// Defined with the groups: attaches a new asset to its group.
void Group_AttachAsset(CSoundAsset* asset);

extern "C" {

// Takes the first free slot of the table (refused when its name slot is still taken), else appends;
// the asset joins its group.
int QBAL_AssetAdd(const SoundAssetDesc* d, int* out) {
    if (!d || !out) return NullArg();
    CSoundAsset* a = new CSoundAsset;  // registered before the service tables are installed
    a->name = d->name ? d->name : "";
    if (d->path) a->path = d->path;
    a->gain.Set(d->gain, 0);
    a->groupIndex = d->groupIndex;
    a->alBuffer.store(0);
    a->duration = d->duration;
    a->groupId = d->groupId;
    SetFlags(a, d->kind);
    auto& table = Asset_Table();
    auto& names = Asset_Names();
    // Starting at the table's size means append; a gap replaces it, so a table of four with slot 2
    // empty gives 2.
    size_t slot = table.size();
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) {
            slot = i;
            break;
        }
    if (slot < table.size()) {
        if (slot < names.size() && !names[slot].empty()) {
            delete a;
            return Fail(QBAL_FAILED, "Audio index already contains asset data\n");
        }
        table[slot] = a;
        if (names.size() <= slot) names.resize(slot + 1);
        names[slot] = a->name;
    } else {
        table.push_back(a);
        // Sizing the names to the table keeps both lists on the same index, whether the names were
        // shorter or longer.
        names.resize(table.size());
        names[slot] = a->name;
    }
    // An existing entry is not replaced, so of two assets with the same name the first one added
    // stays the one found by name.
    NameIndex().emplace(a->name, static_cast<int>(slot));
    Group_AttachAsset(a);
    *out = static_cast<int>(slot);
    return QBAL_OK;
}

int QBAL_AssetFindByName(const char* name, int* out) {
    if (!name || !out) return NullArg();
    auto it = NameIndex().find(name);
    if (it == NameIndex().end()) return Fail(QBAL_OUT_OF_RANGE, "Name did not map to an existing audio asset\n");
    *out = it->second;
    return QBAL_OK;
}

int QBAL_AssetGetCount(int* out) {
    if (!out) return NullArg();
    int n = 0;
    for (CSoundAsset* a : Asset_Table()) n += a != nullptr;
    *out = n;
    return QBAL_OK;
}

// Ids come out in ascending slot order with gaps skipped: slots 0 and 2 filled and 1 empty writes
// 0, 2. The caller must provide room for as many ids as QBAL_AssetGetCount reports.
int QBAL_AssetGetIds(int32_t* out) {
    if (!out) return NullArg();
    auto& table = Asset_Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]) *out++ = static_cast<int32_t>(i);
    return QBAL_OK;
}

// An asset without a path succeeds with null. Otherwise the text belongs to the asset and lasts no
// longer than it does.
int QBAL_AssetGetPath(int sound, const char** out) {
    if (!out) return NullArg();
    CSoundAsset* a = Audio_GetSound(sound);
    if (!a) return NoAsset();
    *out = a->path.empty() ? nullptr : a->path.c_str();
    return QBAL_OK;
}

// Sounds compressed in memory report 0 although the Ogg layer feeds them too; only the streamed
// flag gives 1.
int QBAL_AudioGetType(int sound, int* out) {
    if (!out) return NullArg();
    CSoundAsset* a = Audio_GetSound(sound);
    if (!a) return NoAsset();
    *out = a->streamed ? 1 : 0;
    return QBAL_OK;
}

}  // extern "C"
