#include "game/base/global_script.h"

#include "runner/core/method_invoke.h"

namespace game {

void BindScriptName(QBObjectBase* self, int32_t variable, CompiledRoutine routine) {
    LocalValue method;
    Method_CreateFromRoutine(method.get(), routine, self);
    vhl::Set(self, variable, *method.get());
}

}  // namespace game
