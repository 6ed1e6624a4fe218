#pragma once
// The ring of stored frames: each frame's state saved through the listener with its checksum, so
// that one of the last 22 frames can be loaded back and simulated again.
#include <cstdint>
#include <memory>
#include <vector>

#include "runner/rollback/game_input.h"

class SessionListener;

struct StoredFrame {
    uint8_t* state = nullptr;  // from the listener's SaveState, freed through it
    int32_t stateSize = 0;     // bytes of state
    int32_t* ids = nullptr;    // the instance ids the state holds, from SaveState, freed through the listener
    int32_t idsSize = 0;       // entries of ids
    int32_t frame = -1;        // the frame stored here; -1 when empty
    uint32_t checksum = 0;     // Fletcher-32 of the state bytes
};

struct SyncSettings {
    SessionListener* listener = nullptr;  // not owned; saves, loads and frees the states
    int32_t predictionFrames = 0;         // frames the game may run ahead of confirmed input
    int32_t playerCount = 0;              // players with an input ring; 0 in the local back ends
    int32_t inputSize = 0;                // bytes of one player's input
};

class Sync {
public:
    static constexpr int kSlots = 22;

    Sync() = default;
    ~Sync();
    Sync(const Sync&) = delete;
    Sync& operator=(const Sync&) = delete;

    void Configure(const SyncSettings& settings);
    // Saves the state of the current frame into its slot (frame mod 22).
    void StoreFrame();
    // The next frame, then StoreFrame.
    void StepFrame();
    // Loads a stored frame back; asserts that its slot still holds it.
    void RestoreFrame(int32_t frame);
    const StoredFrame& LatestStoredFrame() const;
    int32_t FrameCount() const { return m_frame; }
    int32_t LatestFrame() const { return m_latest; }
    int32_t MaxPredictionFrames() const { return m_maxPrediction; }

private:
    void FreeSlot(StoredFrame& slot);

    SessionListener* m_listener = nullptr;            // from the settings; not owned
    SyncSettings m_settings;                          // as Configure received them
    int32_t m_frame = 0;                              // the frame being simulated; 0 after Configure
    int32_t m_latest = -1;                            // the latest frame stored; -1 before the first
    int32_t m_maxPrediction = 0;                      // the settings' prediction frames
    StoredFrame m_slots[kSlots];                      // frame f in slot f mod kSlots
    std::vector<std::unique_ptr<InputRing>> m_rings;  // one per player of the settings (none when 0)
};
