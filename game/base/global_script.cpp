#include "game/base/global_script.h"

#include "runner/core/method_invoke.h"

namespace game {

void BindScriptName(QBObjectBase* self, int32_t variable, CompiledRoutine routine) {
    // Unbound: called by name, the script runs on its caller, as a direct call does.
    LocalValue method;
    Method_CreateFromRoutine(method.get(), routine, nullptr);
    vhl::Set(self, variable, *method.get());
}

}  // namespace game
