#pragma once
// The script-visible face of an audio bus: a collected struct of the native class "AudioBus" with
// the members bypass, gain and effects. Member writes reach the library at once; the struct also
// keeps the values last written (the sequences' bus tracks read them) and the effect structs it
// holds, which stay alive while the bus does. A map turns library bus handles back into structs.
#include <vector>

#include "runner/audio/qbal/effect.h"
#include "runner/core/object.h"

class AudioEffectStruct;

constexpr int OBJECT_KIND_AUDIO_BUS = 26;
constexpr int kAudioBusEffectSlots = 8;

class AudioBusStruct : public QBObjectBase {
public:
    explicit AudioBusStruct(int handle);
    ~AudioBusStruct() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;
    // The sweep calls this on the main thread before the struct is freed (maybe on the collector
    // thread): the library bus goes here, so the library and the map are only touched from the
    // main thread.
    void DetachFromEngine() override;

    int GetHandle() const { return m_handle; }
    // Slot 0..7 (taken as unsigned); null for any other slot or an empty one.
    AudioEffectStruct* GetEffect(int slot) const;
    // Empties the library slot, lets the old effect release its instance and, for a new effect,
    // puts a new instance of it into the slot. Null empties the slot. Slots outside 0..7: nothing.
    void SetEffect(int slot, AudioEffectStruct* effect);
    // Clamped (and truncated for bypass), kept, and sent to the library.
    void SetParam(int index, double value);
    const std::vector<double>& GetParamValues() const { return m_params; }
    // The library has shut down: the handle names nothing any more (a restarted library reuses it).
    void ForgetLibraryBus();

private:
    void ReleaseLibraryBus();

    int m_handle;
    bool m_libraryBusLive = true;
    std::vector<double> m_params;
    AudioEffectStruct* m_effects[kAudioBusEffectSlots] = {};
};

// {bypass, gain}, in the form of the effects' parameter rows.
const AudioEffectParamDesc* AudioBus_GetParamDescriptors(int* rows);

// A new library bus and its struct (entered in the map); null when the library refuses.
AudioBusStruct* AudioBus_Create();
// The main bus's struct, a permanent root (from Audio_Init).
void AudioBus_CreateMain();
// At library shut-down: the main struct stops being a root and every struct forgets its bus.
void AudioBus_ForgetAll();
// The main struct for its handle, else the map's entry, else null.
AudioBusStruct* AudioBus_FindStruct(int handle);
AudioBusStruct* AudioBus_GetMain();
// The read-only built-in variable audio_bus_main: the main bus's struct (no object without audio).
void AudioBus_RegisterMainVariable();
