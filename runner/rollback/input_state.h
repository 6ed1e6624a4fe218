#pragma once
// The input module's one record, shared by its files.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runner/rollback/rollback_input.h"

// Key codes with wider fields or other sources than a key.
constexpr int32_t kPadButtonFirst = 0x8001, kPadButtonLast = 0x8010;
constexpr int32_t kPadTriggerLeft = 0x8007, kPadTriggerRight = 0x8008;
constexpr int32_t kPadAxisFirst = 0x8011, kPadAxisLast = 0x8014;
constexpr int32_t kMouseRoomX = 0xA000, kMouseRoomY = 0xA001;
constexpr int32_t kMouseWindowX = 0xA002, kMouseWindowY = 0xA003;
constexpr int32_t kWheelUp = 0xA004, kWheelDown = 0xA005;
// Trigger values 0..1 are packed as 0..250, axis values -1..1 as 0..500.
constexpr uint32_t kTriggerScale = 250, kAxisScale = 500;

struct RollbackInputState {
    std::vector<InputDefinition> definitions;  // sorted by key code
    int32_t inputSize = 0;                     // bytes per player
    // By player id: read from the local devices in the sync test.
    std::unordered_map<int32_t, std::vector<InputDefinition>> mocks;
    int32_t playerCount = 0;  // players with a current and previous block
    InputBlock local;  // the local devices packed this step
    InputBlock frame;  // every player's input for the frame, as the back end handed it, player after player
    InputBlock previousFrame;  // the frame before's, for pressed and released edges
    std::vector<InputBlock> current;  // per player: this frame's input
    std::vector<InputBlock> previous;  // per player: the frame before's
};

RollbackInputState& Rollback_Input();
