// Setting and adding motion, stepping towards a point, snapping, contact, bounce and the registrar
// of the motion family.
#include "runner/builtins/motion_builtins.h"

#include "runner/builtins/motion_internal.h"
#include "runner/builtins/named_rows.h"
#include "runner/core/builtin_args.h"
#include "runner/core/instance.h"
#include "runner/shell/motion_commands.h"

namespace {

MOTION_HANDLER(F_MotionSet) {
    Instance_MotionSet(self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1));
}

// Both arguments are read before the instance check, so any argument error is raised even when
// self is not an instance.
MOTION_HANDLER(F_MotionAdd) {
    const float direction = Arg_GetFloat(args, argc, 0), speed = Arg_GetFloat(args, argc, 1);
    if (CInstance* i = Instance_From(self)) i->AddMotion(direction, speed);
}

// No instance check happens here; self goes to the command as it came, as in the snap, contact,
// outside and bounce handlers.
MOTION_HANDLER(F_MoveTowardsPoint) {
    Command_MoveTowardsPoint(self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1),
                             Arg_GetFloat(args, argc, 2));
}

MOTION_HANDLER(F_MoveSnap) {
    Command_MoveSnap(self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1));
}

// Shared body of the two contact handlers; they differ only in the fixed flag, which the script
// cannot pass.
void Contact(QBObjectBase* self, int argc, RValue* args, bool all) {
    Command_MoveContact(self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1), all);
}
void Outside(QBObjectBase* self, int argc, RValue* args, bool all) {
    Command_MoveOutside(self, Arg_GetFloat(args, argc, 0), Arg_GetFloat(args, argc, 1), all);
}
MOTION_HANDLER(F_MoveContactSolid) { Contact(self, argc, args, false); }
MOTION_HANDLER(F_MoveContactAll) { Contact(self, argc, args, true); }
MOTION_HANDLER(F_MoveOutsideSolid) { Outside(self, argc, args, false); }
MOTION_HANDLER(F_MoveOutsideAll) { Outside(self, argc, args, true); }
// The script supplies the first flag, while the second is fixed by which of the two names was
// called.
MOTION_HANDLER(F_MoveBounceSolid) { Command_Bounce(self, Arg_GetBool(args, argc, 0), false); }
MOTION_HANDLER(F_MoveBounceAll) { Command_Bounce(self, Arg_GetBool(args, argc, 0), true); }

// Handlers for wrapping, random placement and colliding are defined elsewhere and only listed
// here. A handler without a row cannot be found by its script name.
constexpr NamedHandler kRows[] = {
    {"motion_set", F_MotionSet},
    {"motion_add", F_MotionAdd},
    {"move_towards_point", F_MoveTowardsPoint},
    {"move_snap", F_MoveSnap},
    {"move_wrap", F_MoveWrap},
    {"move_random", F_MoveRandom},
    {"move_contact_solid", F_MoveContactSolid},
    {"move_contact_all", F_MoveContactAll},
    {"move_outside_solid", F_MoveOutsideSolid},
    {"move_outside_all", F_MoveOutsideAll},
    {"move_bounce_solid", F_MoveBounceSolid},
    {"move_bounce_all", F_MoveBounceAll},
    {"move_and_collide", F_MoveAndCollide},
};

}  // namespace

// The motion_set handler also ends here, so a change affects both scripts and direct callers.
void Instance_MotionSet(QBObjectBase* instance, float direction, float speed) {
    CInstance* i = Instance_From(instance);
    if (!i) return;
    i->SetDirection(direction);
    i->SetSpeed(speed);
}

// Asks this table first, then the path family, then motion planning. A name present in two of them
// resolves to the earlier one, and null comes back only after all three have failed.
BuiltinHandler MotionFunctions_Handler(const char* name) {
    if (BuiltinHandler handler = NamedHandler_Find(kRows, name)) return handler;
    if (BuiltinHandler handler = PathFunctions_Handler(name)) return handler;
    return MpFunctions_Handler(name);
}
