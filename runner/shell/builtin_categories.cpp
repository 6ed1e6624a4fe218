#include "runner/shell/builtin_categories.h"

#include "runner/builtins/ds/ds_functions.h"
#include "runner/builtins/math_registration.h"
#include "runner/gfx/gfx3d_builtins.h"
#include "runner/gfx/vertex_format_builtins.h"
#include "runner/shell/console.h"

namespace {

// The registrars of categories whose subsystems are not in this runner yet. Each registers nothing
// and says so on the debug console; the issue that builds a category puts its registrar in the row.
// Compiled code that names one of their built-ins fails to link with "Unable to find function".
void NoBuiltinsYet(const char* category) {
    Console_PrintfDebug("%s built-ins are not in this runner yet: none registered\n", category);
}
void HighScoreNotYet() { Console_PrintfDebug("HighScore.. the high-score table is not in this runner yet\n"); }
void GameNotYet() { NoBuiltinsYet("Game.."); }
void GraphicNotYet() { NoBuiltinsYet("Graphic.."); }
void FileNotYet() { NoBuiltinsYet("File.."); }
void ResourceNotYet() { NoBuiltinsYet("Resource.."); }
void InteractionNotYet() { NoBuiltinsYet("Interaction.."); }
void ParticleNotYet() { NoBuiltinsYet("Particle.."); }
void MiscNotYet() { NoBuiltinsYet("Misc.."); }
void TimeNotYet() { NoBuiltinsYet("Time.."); }
void SoundNotYet() { NoBuiltinsYet("Sound.."); }
void PhysicsNotYet() { NoBuiltinsYet("Physics.."); }
void GamepadNotYet() { NoBuiltinsYet("Gamepad.."); }
void NetworkingNotYet() { NoBuiltinsYet("Networking.."); }
void ShadersNotYet() { NoBuiltinsYet("Shaders.."); }
void QuobbleNotYet() { NoBuiltinsYet("Quobble.."); }
void MultiplayerNotYet() { NoBuiltinsYet("Multiplayer.."); }

// "Buffers..": the buffer built-ins (not yet here), then the vertex-format and vertex built-ins.
void BuffersCategory() {
    NoBuiltinsYet("Buffers.. (buffer)");
    VertexFormatFunctions_Init();
}

constexpr BuiltinCategory kCategories[] = {
    {"HighScore..", HighScoreNotYet},
    {"Game..", GameNotYet},
    {"Math..", MathFunctions_Init},
    {"Graphic..", GraphicNotYet},
    {"File..", FileNotYet},
    {"Resource..", ResourceNotYet},
    {"Interaction..", InteractionNotYet},
    {"3D..", Graphics3DFunctions_Init},
    {"Particle..", ParticleNotYet},
    {"Misc..", MiscNotYet},
    {"Time..", TimeNotYet},
    {"DS..", DsFunctions_Init},
    {"Sound..", SoundNotYet},
    {"Physics..", PhysicsNotYet},
    {"Gamepad..", GamepadNotYet},
    {"Buffers..", BuffersCategory},
    {"Networking..", NetworkingNotYet},
    {"Shaders..", ShadersNotYet},
    {"Quobble..", QuobbleNotYet},
    {"Multiplayer..", MultiplayerNotYet},
};

}  // namespace

std::span<const BuiltinCategory> Builtin_Categories() { return kCategories; }

void InitVHLFunctions() {
    for (const BuiltinCategory& category : kCategories) {
        Console_Dummy().Output("%s\n", category.text);
        category.registrar();
    }
    Console_Dummy().Output("Fini\n");
}
