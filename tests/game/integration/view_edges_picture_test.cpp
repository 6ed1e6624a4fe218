// The kitchen's things at rest stand whole inside a view of the layout's own height (780): the edge
// row of the window over them shows the same pixels with them as without them. The flat bread a tap
// on the feeder lands on the counter once ran 8 rows past the bottom edge; the day clock's rim hung
// 4 rows above the top one.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ViewEdgesPicture : public KitchenTest {
protected:
    ShotFile Picture(const std::string& name) {
        K().StepToPicture(1);
        ShotFile shot;
        EXPECT_TRUE(shot.Read(K().Shot(name))) << name;
        return shot;
    }
    // Pixels of window row `row` between room x `left` and `right` that differ between two pictures.
    int Differing(const ShotFile& a, const ShotFile& b, int row, double left, double right) {
        int l = 0, r = 0, unused = 0;
        K().RoomToWindow(left, 0, &l, &unused);
        K().RoomToWindow(right, 0, &r, &unused);
        int n = 0;
        for (int x = std::max(l, 0); x <= std::min(r, a.width - 1); ++x) {
            const size_t at = (size_t(row) * size_t(a.width) + size_t(x)) * 4;
            n += std::memcmp(&a.rgba[at], &b.rgba[at], 3) != 0;
        }
        return n;
    }
};

TEST_F(ViewEdgesPicture, TheLandedBreadEndsAboveTheBottomEdge) {
    QuietKitchenPictured();
    K().Step(60);  // past the kitchen's fade-in
    const ShotFile before = Picture("bread_before");
    K().Press(0, 410, 690);  // the feeder
    K().Step();
    K().Release(0);
    auto lying = [&] {
        const std::vector<CInstance*> breads = K().Instances(asset::obj_bread);
        return K().Instances(asset::obj_bread_add).empty() && breads.size() == 1 &&
               K().Var(breads[0], "visible") == 1 && K().Var(breads[0], "scale") < 0.01;
    };
    Until(lying, 200);
    CInstance* bread = One(asset::obj_bread);
    ASSERT_NE(bread, nullptr);
    const ShotFile after = Picture("bread_landed");
    ASSERT_EQ(after.height, 780);
    const double x = K().Var(bread, "x");
    EXPECT_EQ(Differing(before, after, after.height - 1, x - 90, x + 90), 0)
        << "the bread at y " << K().Var(bread, "y") << " reaches the bottom edge";
}

TEST_F(ViewEdgesPicture, TheClockAtRestHangsBelowTheTopEdge) {
    QuietKitchenPictured();
    K().Step(60);
    CInstance* clock = One(asset::obj_oclock);
    ASSERT_NE(clock, nullptr);
    Until([&] { return K().Var(clock, "image_xscale") == 1; }, 200);
    const ShotFile with = Picture("clock_shown");
    K().SetVar(clock, "visible", 0);
    const ShotFile without = Picture("clock_hidden");
    const double x = K().Var(clock, "x");
    EXPECT_EQ(Differing(with, without, 0, x - 70, x + 100), 0)
        << "the clock at y " << K().Var(clock, "y") << " reaches the top edge";
}

}  // namespace
}  // namespace VH_UNITY_ID
