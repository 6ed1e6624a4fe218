// A drag and the pause: Escape while the mouse holds a kitchen item must not freeze the kitchen, or
// the freeze swallows the button's release and the item follows the pointer after the resume with no
// button held. Played through the frame loop: presses, drags, the Escape key and the resume button.
#include "content/asset_indices.h"
#include "game/base/values.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kCupA[2] = {1222 - 35, 516 + 60};  // cup a under the cola machine at (1222, 516)
constexpr double kKnifeHolder[2] = {208, 600};

class HeldOverPause : public KitchenTest {
protected:
    void SetUp() override { K().Window(1600, 780); }
    // A day-2 kitchen with a cola machine that fills its cups by itself; nobody comes to the counter.
    void Open() {
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("time", 150);
        K().SetGlobal("up_cola", 2);
        K().SetGlobal("up_cup", 2);
        K().Start();
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
        K().Step(30);  // past the opening fade
    }
    // The item of `object` taken by a press at `at` and dragged to (400, 380), still held.
    CInstance* Take(int object, const double (&at)[2]) {
        K().Press(0, at[0], at[1]);
        K().Step();
        Drag(0, at[0], at[1], 400, 380);
        K().Step(20);
        CInstance* item = Newest(object);
        EXPECT_NE(item, nullptr);
        if (item) {
            EXPECT_EQ(K().Var(item, "mo_i"), 0);
        }
        return item;
    }
};

TEST_F(HeldOverPause, EscapeWaitsForTheDraggedItemsReleaseAndThenPauses) {
    Open();
    Until([&] { return K().Var(One(asset::obj_cola_machine), "mirinda") == 20 && K().Instances(asset::obj_cola_sab).empty(); },
          900);
    CInstance* pause = One(asset::obj_pause);
    struct Item {
        int object;
        const double (&at)[2];
    };
    for (const Item& item : {Item{asset::obj_cola_cup_take, kCupA}, Item{asset::obj_knife, kKnifeHolder}}) {
        SCOPED_TRACE(item.object);
        CInstance* held = Take(item.object, item.at);
        ASSERT_NE(held, nullptr);
        K().Key(27);
        K().Step(4);
        EXPECT_EQ(K().Var(pause, "paused"), 0);
        EXPECT_EQ(K().Var(pause, "visible"), 1);
        // Let go: the item leaves the pointer and goes home, as any release sends it.
        K().Release(0);
        K().Step();
        ASSERT_TRUE(Alive(held));
        EXPECT_EQ(K().Var(held, "mo_i"), -1);
        // Nothing held now: Escape pauses, and the resume finds nothing following the pointer.
        K().Key(27);
        K().Step(3);
        ASSERT_EQ(K().Var(pause, "paused"), 1);
        Resume(pause);
        for (CInstance* i : K().Instances(item.object)) EXPECT_EQ(K().Var(i, "mo_i"), -1);
        K().Step(120);
    }
}

}  // namespace

}  // namespace VH_UNITY_ID
