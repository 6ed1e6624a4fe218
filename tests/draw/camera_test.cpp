// Cameras: the table's slots, following, the is-2D test, saving, and the camera and view built-ins
// through the call gate.
#include <cmath>
#include <limits>

#include "runner/core/buffers/ibuffer.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/method.h"
#include "runner/gfx/view.h"
#include "runner/shell/room.h"
#include "tests/draw/camera_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace camtest;

// SetUp empties the table, which is why the ids can be predicted from 0. The first loop fills the
// existing slots, so the next camera has to make the table grow.
TEST_F(CameraTest, IdsAreSlotsReusedFirstAndTheTableDoublesWhenFull) {
    const int capacity = CameraManager::Capacity();
    for (int id = 0; id < capacity; ++id) EXPECT_EQ(CameraManager::CreateCamera()->id, id);
    EXPECT_EQ(CameraManager::CreateCamera()->id, capacity) << "the first new slot";
    EXPECT_EQ(CameraManager::Capacity(), capacity * 2);
    CameraManager::DestroyCamera(1);
    EXPECT_EQ(CameraManager::GetCamera(1), nullptr);
    EXPECT_EQ(CameraManager::CreateCamera()->id, 1) << "a destroyed camera's slot comes back first";
    // Placing past the end doubles, or goes to slot + 16 when doubling is not enough (slot 40 of 8
    // gives 56).
    const int now = CameraManager::Capacity();
    // Slot now * 5 lies past now * 2, so doubling would not reach it and the slot + 16 rule
    // decides. The new camera was given no id here; placing it sets the id to its slot.
    CameraManager::PlaceCamera(new CCamera(), now * 5);
    EXPECT_EQ(CameraManager::Capacity(), now * 5 + 16);
    EXPECT_EQ(CameraManager::GetCamera(now * 5)->id, now * 5);
    // Placing over a camera destroys it.
    auto* other = new CCamera();
    // Slot 1 is occupied by the camera that reused it above. That camera's pointer must not be
    // used after this line, and the test deletes neither camera because the table owns what is
    // placed in it.
    CameraManager::PlaceCamera(other, 1);
    EXPECT_EQ(CameraManager::GetCamera(1), other);
}

TEST_F(CameraTest, DestroyingTheActiveOrDefaultCameraLeavesNone) {
    // The table was just reset, so this first call has to create the default camera; the second
    // call must return the same pointer.
    CCamera* camera = CameraManager::GetDefaultCamera();
    EXPECT_EQ(CameraManager::GetDefaultCamera(), camera) << "made once";
    CameraManager::SetActiveCamera(camera->id);
    EXPECT_EQ(Real(Call("camera_get_active")), camera->id);
    // One camera holds both roles here, so destroying it has to clear the active and the default
    // reference together. A stale one would point at a deleted camera.
    Call("camera_destroy", {Num(camera->id)});
    EXPECT_EQ(CameraManager::GetActiveCamera(), nullptr);
    EXPECT_EQ(Real(Call("camera_get_active")), -1);
    // The new pointer is not compared with the old one: the allocator may hand out the same
    // address again, so the comparison would prove nothing.
    EXPECT_NE(CameraManager::GetDefaultCamera(), nullptr) << "a new default camera on next use";
}

// Following: view 300 wide in a 1000 x 1000 room unless a case says otherwise.
TEST_F(CameraTest, FollowingKeepsTheBorderClampsToTheRoomAndLimitsTheSpeed) {
    CRoom room;
    room.width = room.height = 1000;
    // The room is a local of this test, so the current-room pointer has to be cleared again before
    // the function returns.
    Run_SetCurrentRoom(&room);
    CInstance* target = room.CreateInstance(0, 0, 0);
    struct Case {
        const char* what;
        float viewX, width, border, speed;
        int roomWidth;
        float targetX, expectedX;
    };
    // A speed of -1 means no limit. Past the left border the view goes to target - border, 120 -
    // 50 = 70; past the right one to target + border - width, 390 + 50 - 300 = 140. Centring gives
    // 500 - 150 = 350. In the narrow room the target is inside the borders, yet the view ends at
    // 200 - 320 = -120: the room's right edge wins over its left edge. With speed 8 the wanted 350
    // is cut to 100 + 8.
    const Case cases[] = {
        {"a border of half the view centres on floor(x)", 100, 300, 200, -1, 1000, 500.7f, 350},
        {"inside the border it stays", 100, 300, 50, -1, 1000, 250, 100},
        {"past the left border", 100, 300, 50, -1, 1000, 120, 70},
        {"past the right border", 100, 300, 50, -1, 1000, 390, 140},
        {"a room narrower than the view", 0, 320, 32, -1, 200, 100, -120},
        {"never left of the room", 100, 300, 50, -1, 1000, 10, 0},
        {"speed 0 never moves", 100, 300, 50, 0, 1000, 600, 100},
        {"speed limits the step", 100, 300, 50, 8, 1000, 600, 108},
    };
    for (const Case& c : cases) {
        room.width = c.roomWidth;
        const int id = View(c.viewX, 0, c.width, 100);
        CCamera* camera = CameraManager::GetCamera(id);
        camera->borderX = c.border;
        camera->speedX = c.speed;
        // Vertical speed is unlimited and the target's y is the same in each case; the checks look
        // at viewX alone.
        camera->speedY = -1;
        camera->target = target->id;
        target->x = c.targetX;
        target->y = 50;
        camera->Update();
        EXPECT_EQ(camera->viewX, c.expectedX) << c.what;
        // Update has to leave the view matrix in step with the position, also in the cases where
        // the view stays where it was.
        EXPECT_FALSE(camera->IsViewDirty()) << c.what;
    }
    const int id = View(0, 0, 300, 100);
    CCamera* camera = CameraManager::GetCamera(id);
    // Twice the border, 400, exceeds the width of 300, so the view centres: 600 - 150 = 450. The
    // speed is still the -1 that camera_create_view gives.
    camera->borderX = 200;
    camera->target = target->id;
    target->x = 600;
    camera->Update();
    EXPECT_EQ(camera->viewX, 450);
    // A set update script runs instead of following (script id 7 names no script: nothing runs).
    Call("camera_set_update_script", {Num(id), Num(7)});
    // Following would move the view to 800 - 150 = 650, which still fits the 1000 wide room, so an
    // unchanged 450 shows that following was skipped.
    target->x = 800;
    camera->Update();
    EXPECT_EQ(camera->viewX, 450);
    Run_SetCurrentRoom(nullptr);
}

TEST_F(CameraTest, AnyTiltOrPerspectiveEntryMakesTheCamera3D) {
    const int id = View(0, 0, 320, 240);
    CCamera* camera = CameraManager::GetCamera(id);
    EXPECT_TRUE(camera->Is2D());
    // Entry mRC sits at index R * 4 + C, so m23 is 2 * 4 + 3 = 11.
    const int projectionEntries[] = {11, 4, 8, 1, 9, 2, 6};  // m23 m10 m20 m01 m21 m02 m12
    // NaN is tried as well because ordered comparisons with it are false: a test of the form
    // "larger than a tolerance" would take a NaN entry for flat.
    for (float value : {0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        for (int entry : projectionEntries) {
            Matrix p = Matrix_Identity();
            p.m[entry] = value;
            camera->SetProjMat(p);
            EXPECT_FALSE(camera->Is2D()) << "projection entry " << entry;
            // Going back to the identity isolates the next entry and shows that the answer follows
            // the current matrix rather than staying 3D once set.
            camera->SetProjMat(Matrix_Identity());
            EXPECT_TRUE(camera->Is2D());
        }
        for (int entry : {2, 6}) {  // view m02 m12
            Matrix v = Matrix_Identity();
            v.m[entry] = value;
            camera->SetViewMat(v);
            EXPECT_FALSE(camera->Is2D()) << "view entry " << entry;
            camera->SetViewMat(Matrix_Identity());
        }
    }
    // A singular matrix keeps the old inverse.
    const Matrix before = camera->inverseProjection;
    // An all-zero matrix has determinant 0 and no inverse. Dividing by that determinant would put
    // infinities or NaN into the stored inverse, and NaN would fail the comparison below.
    Matrix zero{};
    camera->SetProjMat(zero);
    EXPECT_EQ(camera->inverseProjection.m[0], before.m[0]);
}

TEST_F(CameraTest, MatricesThroughTheBuiltins) {
    const int id = View(0, 0, 320, 240);
    Call("camera_set_proj_mat", {Num(id), vhgfx::Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})});
    CallResult p = Call("camera_get_proj_mat", {Num(id)});
    ASSERT_EQ(p.Length(), 16);
    // An identity goes in, and the diagonal (indices 0, 5, 10, 15) comes back as ones except for
    // entry 5, the y scale, whose sign is flipped on the way through the two built-ins.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p.At(i), i == 5 ? -1 : (i % 5 == 0 ? 1 : 0)) << i;

    const int ortho = View(0, 0, 320, 240);
    Call("camera_set_view_speed", {Num(ortho), Num(3), Num(4)});
    // This also shows that camera_create_view returns a camera whose view matrix is already built.
    EXPECT_FALSE(CameraManager::GetCamera(ortho)->IsViewDirty()) << "speed does not move the view";
    Call("camera_set_view_pos", {Num(ortho), Num(100), Num(50)});
    EXPECT_TRUE(CameraManager::GetCamera(ortho)->IsViewDirty());
    // The getter rebuilds a dirty matrix before it answers, which is why the flag is clear
    // afterwards. The centre comes from 100 + 320 / 2 and 50 + 240 / 2.
    CallResult v = Call("camera_get_view_mat", {Num(ortho)});
    // Looking at the centre (260, 170): the view matrix moves it to the origin.
    EXPECT_FLOAT_EQ(v.At(12), -260);
    EXPECT_FLOAT_EQ(v.At(13), -170);
    EXPECT_FALSE(CameraManager::GetCamera(ortho)->IsViewDirty());

    // Comparing the find result with 0 checks the start of the message and lets more text follow;
    // the length error below is compared whole.
    EXPECT_EQ(Call("camera_set_view_mat", {Num(ortho), Num(3)}).error.find(
                  "camera_set_view_mat() - array invalid (has it been created properly?)"),
              0u);
    EXPECT_EQ(Call("camera_set_view_mat", {Num(ortho), vhgfx::Array({1, 2})}).error,
              "camera_set_view_mat() - must be 16 entries in array");
    EXPECT_FLOAT_EQ(Call("camera_get_view_mat", {Num(ortho)}).At(12), -260) << "a refused matrix sets nothing";
}

TEST_F(CameraTest, FieldsTargetAndScriptsThroughTheBuiltins) {
    const int id = int(Real(Call("camera_create")));
    EXPECT_EQ(Real(Call("camera_get_view_speed_x", {Num(id)})), 0) << "camera_create: speed 0";
    const int view = View(1, 2, 3, 4);
    EXPECT_EQ(Real(Call("camera_get_view_speed_x", {Num(view)})), -1) << "camera_create_view: unlimited";
    Call("camera_set_view_border", {Num(view), Num(20), Num(30)});
    Call("camera_set_view_angle", {Num(view), Num(45)});
    EXPECT_EQ(Real(Call("camera_get_view_border_y", {Num(view)})), 30);
    EXPECT_EQ(Real(Call("camera_get_view_angle", {Num(view)})), 45);
    EXPECT_EQ(Real(Call("camera_get_view_height", {Num(view)})), 4);

    // Without a target the answer is a plain number, -1. Once a target is set it is a reference,
    // whose bits must be read through i64: a type tag in the upper 32 bits and the id, 3, in the
    // lower.
    EXPECT_EQ(Real(Call("camera_get_view_target", {Num(view)})), -1);
    Call("camera_set_view_target", {Num(view), Num(3)});
    CallResult target = Call("camera_get_view_target", {Num(view)});
    EXPECT_EQ(RValue_Kind(target.value.get()), uint32_t(KIND_REF));
    EXPECT_EQ(uint64_t(target.value->i64), (uint64_t(0x4000001) << 32) | 3u);

    Call("camera_set_begin_script", {Num(view), Num(12)});
    EXPECT_EQ(Real(Call("camera_get_begin_script", {Num(view)})), 12);
    EXPECT_EQ(Call("camera_set_end_script", {Num(view), vhgfx::Array({1})}).error,
              "camera_set_end_script :: invalid script reference");
    EXPECT_EQ(Real(Call("camera_get_end_script", {Num(view)})), -1) << "refused before anything is stored";

    EXPECT_EQ(Real(Call("camera_get_view_x", {Num(99)})), -1) << "a missing camera answers -1";
    Call("camera_set_default", {Num(view)});
    EXPECT_EQ(Real(Call("camera_get_default")), view);
    Call("camera_set_default", {Num(99)});
    EXPECT_EQ(Real(Call("camera_get_default")), view) << "only an existing camera";
}

TEST_F(CameraTest, CountsAndCopyErrors) {
    CallResult create = Call("camera_create", {Num(1)});
    EXPECT_EQ(create.error, "camera_create() - doesn't take any arguments");
    EXPECT_EQ(Real(create), -1);
    EXPECT_EQ(Call("camera_create_view", {Num(1), Num(2), Num(3)}).error,
              "camera_create_view() - must have at least 4 arguments");
    EXPECT_EQ(Call("camera_apply", {}).error, "camera_apply() - wrong number of arguments");

    // The destination comes first and the source second. With camera 5 missing, identical ids
    // report the missing destination, so that check runs before the one for equal cameras.
    EXPECT_EQ(Call("camera_copy_transforms", {Num(5), Num(5)}).error,
              "camera_copy_transforms() - camera to copy to doesn't exist");
    while (CameraManager::GetCamera(5) == nullptr) CameraManager::CreateCamera();
    EXPECT_EQ(Call("camera_copy_transforms", {Num(5), Num(5)}).error,
              "camera_copy_transforms() - source and destination cameras are the same");
    EXPECT_EQ(Call("camera_copy_transforms", {Num(5), Num(77)}).error,
              "camera_copy_transforms() - camera to copy from doesn't exist");
    // Slot 5 is taken by now, so the source gets another id. Its centre x is 10 + 30 / 2 = 25, and
    // both cameras must end up with the same translation in entry 12.
    const int source = View(10, 20, 30, 40);
    Call("camera_copy_transforms", {Num(5), Num(source)});
    const CCamera* copy = CameraManager::GetCamera(5);
    EXPECT_EQ(copy->viewY, 20);
    EXPECT_EQ(copy->GetViewMat().m[12], CameraManager::GetCamera(source)->GetViewMat().m[12]);
}

TEST_F(CameraTest, ViewBuiltinsReadTheCurrentRoomsViews) {
    // Without a current room the camera getter answers 0 while the other two answer -1; the setter
    // must return without touching a view.
    EXPECT_EQ(Real(Call("view_get_camera", {Num(0)})), 0) << "no room";
    EXPECT_EQ(Real(Call("view_get_visible", {Num(0)})), -1);
    EXPECT_EQ(Real(Call("view_get_wport", {Num(0)})), -1);
    Call("view_set_xport", {Num(0), Num(5)});  // changes nothing

    CRoom room;
    Run_SetCurrentRoom(&room);
    room.views[0].camera = 4;
    EXPECT_EQ(Real(Call("view_get_camera", {Num(9)})), 4) << "an index outside 0..7 is view 0";
    // The flag is cleared first so that finding it set below can be credited to view_set_xport.
    View_State().changed = false;
    Call("view_set_xport", {Num(2), Num(10.5)});
    EXPECT_EQ(room.views[2].portX, 10) << "rounded, ties to even";
    EXPECT_TRUE(View_State().changed);
    Call("view_set_visible", {Num(3), Num(0.6)});
    EXPECT_TRUE(room.views[3].visible);
    Call("view_set_visible", {Num(3), Num(0.4)});
    EXPECT_FALSE(room.views[3].visible);
    Call("view_set_surface_id", {Num(1), Num(6)});
    CallResult surface = Call("view_get_surface_id", {Num(1)});
    EXPECT_EQ(uint64_t(surface.value->i64), (uint64_t(0x8000004) << 32) | 6u);
    Run_SetCurrentRoom(nullptr);
}

TEST_F(CameraTest, ASaveReadBackRestoresEachCameraUnderItsId) {
    const int kept = View(10, 20, 300, 200);
    const int gone = View(0, 0, 1, 1);
    CCamera* camera = CameraManager::GetCamera(kept);
    // No instance with this id is made: the target is saved and restored as a bare number.
    camera->target = 100004;
    camera->speedX = 7;
    Call("camera_set_begin_script", {Num(kept), Num(3)});
    LocalValue method;
    Method_Create(method.get(), Num(1).get(), nullptr);
    camera->SetEndScript(method.get());
    IBuffer buffer;
    ASSERT_TRUE(CameraManager::WriteToBuffer(&buffer));

    // From here the table is made to differ from the save in three ways: a saved camera is gone
    // and its slot is reused, a field has changed, and one camera sits in a slot the save does not
    // list.
    CameraManager::DestroyCamera(gone);
    camera->viewWidth = 1;
    const int extra = View(5, 5, 5, 5);
    const int extra2 = View(6, 6, 6, 6);
    // Writing left the buffer's position at the end, so reading has to start over from the
    // beginning.
    buffer.Rewind();
    ASSERT_TRUE(CameraManager::ReadFromBuffer(&buffer));
    // The camera is looked up again by id, since reading may replace the object that the earlier
    // pointer refers to.
    const CCamera* back = CameraManager::GetCamera(kept);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->viewWidth, 300);
    EXPECT_EQ(back->target, 100004);
    EXPECT_EQ(back->speedX, 7);
    // -(10 + 300 / 2) = -160, so the matrix agrees with the saved width of 300 and not with the 1
    // set after saving.
    EXPECT_EQ(back->GetViewMat().m[12], -160);
    EXPECT_EQ(back->BeginScript().real, 3);
    EXPECT_EQ(RValue_Kind(&back->EndScript()), uint32_t(KIND_NUMBER)) << "a method comes back as -1";
    EXPECT_EQ(back->EndScript().real, -1);
    ASSERT_NE(CameraManager::GetCamera(gone), nullptr);
    EXPECT_EQ(CameraManager::GetCamera(gone)->viewWidth, 1) << "back under its old id";
    EXPECT_EQ(extra, gone) << "the destroyed slot was reused";
    EXPECT_EQ(CameraManager::GetCamera(extra2), nullptr) << "cameras missing from the save go";
}

TEST_F(CameraTest, ADamagedSaveFailsAndKeepsTheCameras) {
    const int id = View(1, 2, 3, 4);
    // Builds a save from raw 32-bit words: the capacity, then for each slot a present flag,
    // followed by a record that begins with the id if the flag is set.
    auto read = [](std::initializer_list<int32_t> words) {
        IBuffer buffer;
        for (int32_t w : words) {
            RValue v{};
            v.real = w;
            v.kind = KIND_NUMBER;
            buffer.Write(eBufferType_S32, &v);
        }
        buffer.Rewind();
        return CameraManager::ReadFromBuffer(&buffer);
    };
    EXPECT_FALSE(read({1 << 30})) << "a capacity past what the buffer holds";
    EXPECT_FALSE(read({-1}));
    EXPECT_FALSE(read({70000}));
    // Capacity 2, slot 0 present with id 1, and then the data ends before the rest of the record.
    EXPECT_FALSE(read({2, 1, 1})) << "a record cut short";
    // A whole record whose id lies outside the saved slots.
    IBuffer save;
    CameraManager::WriteToBuffer(&save);
    RValue bad{};
    bad.real = 1 << 20;
    bad.kind = KIND_NUMBER;
    // Offset 8 skips two 4-byte words. Slot 0 is present because the camera made above took the
    // first slot of an empty table.
    save.Poke(8, eBufferType_S32, &bad);  // capacity, present flag, then slot 0's id
    save.Rewind();
    EXPECT_FALSE(CameraManager::ReadFromBuffer(&save));
    // Reading has to check the section before it replaces the table; destroying cameras first
    // would lose them on a failure.
    EXPECT_EQ(CameraManager::GetCamera(id)->viewY, 2) << "nothing was destroyed";
    // Two slots, both marked absent, form a valid save. The read succeeds and replaces the table,
    // so the camera made at the start is gone.
    EXPECT_TRUE(read({2, 0, 0})) << "an empty section";
    EXPECT_EQ(CameraManager::GetCamera(id), nullptr);
}

}  // namespace
}  // namespace VH_UNITY_ID
