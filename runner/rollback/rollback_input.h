#pragma once
// Rollback input: which keys, buttons and pointer values a game's frames depend on (the input
// definitions), the local devices packed into a few bytes per player each step, every player's
// current and previous frame input, and their reading back as a struct of named values with
// pressed and released edges. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

class QBObjectBase;

struct InputDefinition {
    std::string name;  // the member the game reads ("left"; "left_pressed" and "left_released" follow)
    int32_t code = 0;  // a key code, or a pad (0x8001..0x8014) or mouse (0xA000..0xA005) source
};

struct InputBlock {
    std::vector<uint8_t> bytes;  // one player's packed input, Rollback_InputSize() bytes
    uint8_t* Data() { return bytes.data(); }
    int32_t Size() const { return int32_t(bytes.size()); }
};

// Bits a key code takes in a packed input.
int32_t Rollback_InputWidth(int32_t code);

// Replaces the definitions from a struct's members: a number or an array of numbers each.
void Rollback_DefineInput(QBObjectBase* definition);
// Replaces the mock definitions of one player (read from the local devices in the local sync test).
void Rollback_DefineMockInput(int32_t playerId, QBObjectBase* definition);
// The default set (w, a, s, d, z, x, c, space and the arrows) when nothing is defined.
void Rollback_DefineDefaultInput();
const std::vector<InputDefinition>& Rollback_InputDefinitions();

// Sizes the per-player blocks for n players; a block that keeps its size keeps its bytes.
void Rollback_SetupPlayerInputs(int32_t playerCount);
int32_t Rollback_InputPlayerCount();
// Packs the local devices by the definitions.
InputBlock& Rollback_CaptureLocalInput();
// After the back end filled the frame inputs: each player's current and previous input, and the
// frame inputs become the previous inputs.
void Rollback_StoreFrameInputs();
// The player's input as a struct; mock definitions apply when mockAllowed.
QBObjectBase* Rollback_GetInputStruct(int32_t playerId, bool mockAllowed);
// Empties the mock definitions and the per-player inputs; the definitions stay.
void Rollback_ResetInput();

int32_t Rollback_InputSize();
InputBlock& Rollback_FrameInputs();
InputBlock& Rollback_PreviousInputs();

// Reads the field of code at *position (most significant bit first) and advances the position.
uint32_t InputBits_Read(const uint8_t* input, int32_t code, int32_t* position);
