#pragma once
// The shader table read from the game data's "SHDR" chunk, name lookups, the uniform setters over
// the current shader's program, and the pending / current shader selection.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameDataFile;
struct GameDataChunk;
class ShaderProgram;

enum ShaderBuiltinSlot {
    SHADER_SLOT_BASE_TEXTURE, SHADER_SLOT_MATRICES, SHADER_SLOT_LIGHTS_DIRECTION, SHADER_SLOT_LIGHTS_POSRANGE,
    SHADER_SLOT_LIGHTS_COLOUR, SHADER_SLOT_AMBIENT, SHADER_SLOT_LIGHTING_ENABLED, SHADER_SLOT_VS_FOG_ENABLED,
    SHADER_SLOT_PS_FOG_ENABLED, SHADER_SLOT_FOG_START, SHADER_SLOT_RCP_FOG_RANGE, SHADER_SLOT_FOG_COLOUR,
    SHADER_SLOT_ALPHA_TEST_ENABLED, SHADER_SLOT_ALPHA_REF, SHADER_SLOT_COUNT
};

// One shader of the game data.
struct Shader {
    int32_t index = 0;  // its place in the chunk, the id game code holds
    std::string name;   // as the game names it
    int32_t kind = 0;   // the language it was written in (1: its square matrices are transposed on upload)
    uint32_t vertexDesc = 0, pixelDesc = 0;  // absolute offsets in the game data (0: absent)
    // Four further blocks (offset, bytes) of shaders whose kind word has its top bit; kept as read.
    uint32_t tailOffsets[4] = {}, tailSizes[4] = {};
    bool hasError = false;   // its program could not be made; drawing with it raises the error
    std::string errorText;   // that error's text: the compiler's message, or why it failed
    uint8_t errorStage = 0;  // 0 vertex, 1 pixel
    std::vector<std::string> attributes;  // the vertex attribute names, in order
    int32_t program = -1;  // its program's index in the shader table's programs; -1: none yet
    // The built-in samplers and uniforms (ShaderBuiltinSlot order) the runner fills; -1: absent.
    int32_t slots[SHADER_SLOT_COUNT] = {};
};

// Reads the chunk, replacing every shader (programs of an earlier reading are released).
bool Shader_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
// Builds the shader's program from the game data and fills its built-in slots.
bool Shader_Prepare(const GameDataFile& file, Shader& shader);
bool Shader_CreateProgram(const GameDataFile& file, Shader& shader);
// Frees every shader and program (runner shutdown, tests).
void Shader_FreeAll();

int Shader_Count();
Shader* Shader_Get(int index);
bool Shader_Exists(int index);
int Shader_Find(const char* name);
const char* Shader_GetName(int index);
void Shader_ListValid(std::vector<int>& out);
ShaderProgram* Shader_Program(const Shader* shader);  // null when it has none

int Shader_FindUniform(const Shader* shader, const char* name);
int Shader_FindSampler(const Shader* shader, const char* name);

// Setters on the current shader's program; false (nothing done) for index -1, no current shader
// or an index past its uniforms.
bool Shader_SetUniformF(int index, int count, const double values[4]);
bool Shader_SetUniformI(int index, int count, const double values[4]);
bool Shader_SetUniformFArray(int index, int count, const float* data);
bool Shader_SetUniformIArray(int index, int count, const int32_t* data);
bool Shader_SetUniformMatrix(int index, int matrixCount, const float* data);

// Selection: pending (what the next commit makes current) and current (what draws use).
void Shader_SetPending(Shader* shader);
Shader* Shader_Pending();
Shader* Shader_Current();
bool Shader_Changed();
void Shader_Commit();
// The five-matrix set into the current shader's "vh_Matrices" (commits and matrix changes).
void Shader_UploadMatrices();
// The first steps of a commit: current = pending, changed flag cleared.
void Shader_MakePendingCurrent();
void Shader_SetBaseTextureStage(int stage);
void Shader_RaiseCompileError(Shader* shader);
// The texture stage on which the batcher binds a draw's texture.
int Shader_BaseTextureStage();

// Index forms for code that saves and restores the current shader around its own drawing.
int Shader_GetCurrent();
void Shader_SetCurrent(int shader);
// Device loss: programs drop and remake their device objects; uniform values are kept.
void Shader_ReleaseDeviceObjects();
void Shader_RecreateDeviceObjects();
