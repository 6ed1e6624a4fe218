/*
 * Turns a font's shadow settings into the struct that font_enable_effects expects and switches the
 * effect on. Menus_DropShadow builds the struct through Menus_DropShadowStruct, which fills in the
 * members, and then passes it with the font.
 */
#include "game/menus_settings_language/drop_shadow.h"

#include "game/base/builtins.h"

namespace {
// The members, linked so the struct holds them under the ids the runtime reads.
const char* const kMembers[5] = {"dropShadowEnable", "dropShadowSoftness", "dropShadowOffsetX", "dropShadowOffsetY",
                                 "dropShadowAlpha"};
int32_t v_members[5] = {-1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{kMembers[0], &v_members[0]}, {kMembers[1], &v_members[1]},
                                      {kMembers[2], &v_members[2]}, {kMembers[3], &v_members[3]},
                                      {kMembers[4], &v_members[4]}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

RValue* Menus_DropShadowStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    VHL_TRACE("Menus_DropShadowStruct");
    // Values are matched to names by position only: argument 1, the softness, goes to kMembers[1].
    // The argument list in Menus_DropShadow must therefore keep the order of kMembers.
    for (int i = 0; i < 5; ++i) game::SetMember(self, kMembers[i], vhl::Arg(argc, args, i));
    return result;
}

void Menus_DropShadow(QBObjectBase* self, QBObjectBase* other, const RValue& font, const char* row, DropShadow s) {
    LocalValue shadow =
        game::NewStruct(row, Menus_DropShadowStruct, self, {true, s.softness, s.offsetX, s.offsetY, s.alpha});
    game::Call(b_font_enable_effects, self, other, {font, true, shadow});
}
