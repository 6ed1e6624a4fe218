// scr_head2_text: the beggar item's (item 19) days-left label on the calling shop controller.
#include "game/base/global_script.h"
#include "game/shop/days_left.h"

GAME_SCRIPT(vhl_Script_scr_head2_text) {
    VHL_TRACE("vhl_Script_scr_head2_text");
    (void)argc, (void)args;
    Shop_DaysLeft(self, other, DaysLeftLabel::Beggar);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_head2_text)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_head2_text);
