// Digit fonts made once per run: a later game in the same process numbers its run-time fonts afresh,
// so each game's font must draw its own sprite whatever order the fonts were asked for in before.
#include "content/asset_indices.h"
#include "game/base/sprite_font.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class SpriteFonts : public KitchenTest {
protected:
    double Sprite(double font) {
        LocalValue info = K().Call("font_get_info", {font});
        if (RValue_Kind(info.get()) != KIND_OBJECT) return -1;
        LocalValue sprite = vhl::Read(info->obj, Code_Variable_Find("spriteIndex"));
        return RValue_ToReal(sprite.get());
    }
};

TEST_F(SpriteFonts, EachGameGetsTheFontOfItsSpriteWhateverTheOrderBefore) {
    const double clock = asset::spr_clock_digits, calendar = asset::spr_calendar_digits;
    K().Boot();
    QBObjectBase* self = Variable_GlobalObject();
    const double first = game::SpriteFont(self, calendar, 48, false, 0);
    game::SpriteFont(self, clock, '0', false, 2);
    EXPECT_EQ(game::SpriteFont(self, calendar, 48, false, 0), first) << "made once per game";
    Restart();
    K().Boot();
    self = Variable_GlobalObject();
    const double clockFont = game::SpriteFont(self, clock, '0', false, 2);
    const double calendarFont = game::SpriteFont(self, calendar, 48, false, 0);
    EXPECT_NE(clockFont, calendarFont);
    EXPECT_EQ(Sprite(clockFont), clock);
    EXPECT_EQ(Sprite(calendarFont), calendar);
}

}  // namespace
}  // namespace VH_UNITY_ID
