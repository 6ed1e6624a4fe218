// The project's content through the runner: the data file built from content/ is loaded as a game;
// a probe instance lists what the tables hold (checked against the game's needs below) and asks
// position_meeting over a precise sprite drawn by the art generator.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "runner/audio/audio_interface.h"
#include "runner/core/object_table.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/sprite_facts.h"
#include "runner/assets/sprite_table.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/content_game.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;

// The probe stands at (100, 100) with the anger face: a drawn circle, 64 x 64, origin at its centre.
void vhl_Object_obj_content_probe_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    // These lines are the interface to the parent process: SetUpTestSuite reads the words back in
    // this order, split at blanks. A changed field order here must be repeated there, and a name
    // with a space in it would shift the numbers after it.
    for (int32_t i = 0; i < Sprite_Count(); ++i) {
        const SpriteFacts* s = SpriteFacts_Get(i);
        std::printf("TRACE sprite %d %s %d %d %d %d %d\n", i, Sprite_GetName(i), s->numFrames, s->width, s->height,
                    s->xOrigin, s->yOrigin);
    }
    // No count is asked for here, so the listing stops at the first index that does not exist. A
    // gap in the table therefore hides what follows it, and the parent sees it as missing indices.
    for (int32_t i = 0; Audio_Exists(i); ++i) std::printf("TRACE sound %d %s\n", i, Audio_GetName(i).c_str());
    for (int32_t i = 0; Object_FindByIndex(i); ++i) std::printf("TRACE object %d %s\n", i, Object_FindByIndex(i)->name);
    // Each name is looked up in all three tables, to show that a lookup neither finds a name of
    // another kind nor invents one. A miss prints -1.
    for (const char* name : {"snd_man_0_23", "music_1", "spr_balloon_5"})
        std::printf("TRACE find %s %d %d %d\n", name, Sprite_Find(name), Audio_FindByName(name), Object_FindByName(name));
    // The same value serves as x and y. The sprite's frame runs from 100 - 32 = 68 to 132 on both
    // axes, so 68.5 and 131.5 lie half a pixel inside opposite corners. Both are about 44.5 from
    // the centre, outside a circle of radius 32, so a test of the box alone would answer true
    // where the pixel mask answers false.
    for (double at : {68.5, 100.0, 131.5}) {
        const RValue hit =
            Call(self, "position_meeting", {Real(at), Real(at), Real(Object_FindByName("obj_content_probe"))});
        std::printf("TRACE position_meeting %g %s\n", at, RValue_ToBool(&hit) ? "true" : "false");
    }
    std::fflush(stdout);
    // The code 4 becomes the child's exit status, by which the parent knows that the probe reached
    // its end.
    Call(self, "game_end", {Real(4)});
}

// The row number is the code index: row 0 answers the "code": 0 of the probe's Step event.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_content_probe_Step_0)};

TEST(ContentE2EChild, Runs) {
    const char* game = std::getenv("VH_CONTENT_E2E_GAME");
    // In an ordinary run of all tests the variable is unset and this test skips. Only the command
    // built by RunSelf sets it.
    if (!game) GTEST_SKIP() << "runs as the child of ContentE2E";
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::fflush(stdout);
    // Leaving here keeps the runner's code as the process status, where a return would give
    // gtest's own result. _Exit does not flush stdio, hence the fflush before it.
    std::_Exit(code);
}

// One parsed sprite line. The defaults matter: an index that was never listed reads as an empty
// name with 0 frames, which fails the comparisons in the tests.
struct SpriteLine {
    std::string name;
    int frames = 0, width = 0, height = 0, xOrigin = 0, yOrigin = 0;
};

// The game is built and played once for the whole suite, and the tests only examine what that run
// printed. The results are static because gtest makes a new fixture object for each test.
class ContentE2E : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path dir = vhtest::ScratchDir("content_e2e");
        const fs::path game = e2etest::WriteContentGame(
            dir, R"({"name": "obj_content_probe", "sprite": "spr_anger_face", "events": [{"type": "Step", "code": 0}]})",
            R"({"x": 100, "y": 100, "object": "obj_content_probe"})");
        const e2etest::ChildRun r = e2etest::RunSelf("VH_CONTENT_E2E_GAME='" + game.string() + "'",
                                                     "ContentE2EChild.Runs", dir / "output.txt");
        code_ = r.code;
        output_ = new std::string(r.output);
        std::istringstream in(r.output);
        // Other output of the runner is passed over by its first word. The "find" and
        // "position_meeting" lines are not stored either; the tests search for them as whole lines
        // in output_.
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string trace, kind, name;
            int index = 0;
            words >> trace >> kind;
            if (trace != "TRACE") continue;
            if (kind == "sprite") {
                SpriteLine s;
                words >> index >> s.name >> s.frames >> s.width >> s.height >> s.xOrigin >> s.yOrigin;
                (*sprites_)[index] = s;
            } else if (kind == "sound" || kind == "object") {
                words >> index >> name;
                (*(kind == "sound" ? sounds_ : objects_))[index] = name;
            }
        }
    }
    static int code_;
    static std::string* output_;
    static inline auto* sprites_ = new std::map<int, SpriteLine>();
    static inline auto* sounds_ = new std::map<int, std::string>();
    static inline auto* objects_ = new std::map<int, std::string>();

    // Returns the lowest index with this name, since the map is walked in ascending order, or -1
    // when there is none. Callers can therefore test for >= 0.
    static int SpriteNamed(const std::string& name) {
        for (const auto& [i, s] : *sprites_)
            if (s.name == name) return i;
        return -1;
    }
    static int SoundNamed(const std::string& name) {
        for (const auto& [i, s] : *sounds_)
            if (s == name) return i;
        return -1;
    }
};
int ContentE2E::code_ = 0;
std::string* ContentE2E::output_ = nullptr;

TEST_F(ContentE2E, EveryIndexTheGameUsesExists) {
    EXPECT_EQ(code_, 4) << *output_;
    // The sizes are lower bounds, so content may be added after the last index. The loops below
    // ask for each index up to it: 0 to 430 makes 431 sprites, 0 to 1181 makes 1182 sounds.
    EXPECT_GE(sprites_->size(), 431u);
    EXPECT_GE(sounds_->size(), 1182u);
    EXPECT_GE(objects_->size(), 188u);
    for (int i = 0; i <= 430; ++i) EXPECT_TRUE(sprites_->count(i)) << "sprite " << i;
    for (int i = 0; i <= 1181; ++i) EXPECT_TRUE(sounds_->count(i)) << "sound " << i;
}

TEST_F(ContentE2E, NamesTheCodeLooksUpAreFound) {
    // These families are numbered from 1, not 0, and each member must exist. On failure the
    // printed k tells which one is missing.
    for (int k = 1; k <= 37; ++k) EXPECT_GE(SpriteNamed("spr_zbon_body_" + std::to_string(k)), 0) << k;
    for (int k = 1; k <= 5; ++k) EXPECT_GE(SpriteNamed("spr_balloon_" + std::to_string(k)), 0) << k;
    for (int k = 1; k <= 8; ++k) EXPECT_GE(SoundNamed("music_" + std::to_string(k)), 0) << k;
    // Found by the tables' own name lookups, in no other kind; a language-0 line 23 exists nowhere.
    EXPECT_NE(output_->find("TRACE find music_1 -1 " + std::to_string(SoundNamed("music_1")) + " -1\n"),
              std::string::npos) << *output_;
    EXPECT_NE(output_->find("TRACE find snd_man_0_23 -1 -1 -1\n"), std::string::npos) << *output_;
    // Either of the two neighbouring indices may carry this name. The table in the next test holds
    // both to the same number of frames.
    EXPECT_TRUE((*sprites_)[382].name == "spr_zbon_eyes_37" || (*sprites_)[383].name == "spr_zbon_eyes_37");
}

TEST_F(ContentE2E, SpritesHaveTheFramesSizesAndOriginsTheGameNeeds) {
    // The frame count must match exactly, while width and height are minimums. A minimum of 1 asks
    // only that the sprite is not empty, and topLeft = false leaves the origin unchecked.
    struct Row {
        int index;
        const char* name;  // null where the game names it by number only
        int frames, minWidth, minHeight;
        bool topLeft;
    } rows[] = {
        {19, "spr_anger_face", 9, 1, 1, false}, {20, "spr_anger_heart", 9, 1, 1, false},
        {74, nullptr, 11, 169, 106, true},      {75, nullptr, 11, 162, 109, true},
        {76, nullptr, 11, 150, 115, true},      {77, nullptr, 21, 183, 111, true},
        {85, nullptr, 1, 169, 28, true},        {93, nullptr, 10, 1, 1, false},
        {106, nullptr, 1, 210, 58, false},      {122, nullptr, 2, 10, 95, false},
        {127, "spr_dont1", 4, 1, 1, false},     {128, "spr_dont2", 6, 1, 1, false},
        {135, nullptr, 10, 1, 1, false},        {137, nullptr, 15, 1, 1, false},
        {138, nullptr, 10, 1, 1, false},        {198, nullptr, 20, 1, 1, false},
        {226, nullptr, 3, 84, 14, true},        {236, nullptr, 1, 186, 61, true},
        {237, nullptr, 1, 186, 59, true},       {240, "spr_sandwich_wrapped", 6, 1, 1, false},
        {259, nullptr, 70, 1, 1, false},        {382, nullptr, 6, 1, 1, false},
        {383, nullptr, 6, 1, 1, false},
    };
    for (const Row& r : rows) {
        // operator[] adds an empty entry for an absent index, so a missing sprite shows up as
        // failed expectations instead of a crash.
        const SpriteLine& s = (*sprites_)[r.index];
        if (r.name) {
            EXPECT_EQ(s.name, r.name) << r.index;
        }
        EXPECT_EQ(s.frames, r.frames) << r.index << " " << s.name;
        EXPECT_GE(s.width, r.minWidth) << r.index;
        EXPECT_GE(s.height, r.minHeight) << r.index;
        if (r.topLeft) {
            EXPECT_TRUE(s.xOrigin == 0 && s.yOrigin == 0) << r.index;
        }
    }
    // rfind with start position 0 can match only at the beginning, so this tests the prefix and
    // leaves the rest of the name free.
    EXPECT_EQ((*sprites_)[47].name.rfind("spr_", 0), 0u);
}

TEST_F(ContentE2E, ObjectsSitAtTheirIndices) {
    // These indices are fixed points: an object inserted before one of them shifts it and fails
    // here with the index printed.
    const std::map<int, std::string> fixed = {{98, "obj_man_head"},  {108, "obj_order"},     {120, "obj_pause"},
                                              {142, "obj_kavrerma"}, {177, "obj_timeout"},   {185, "obj_zbon"},
                                              {186, "obj_zeit_drop"}, {187, "obj_zeit_splash"}, {141, "obj_kavrerma_cuts"}};
    for (const auto& [index, name] : fixed) EXPECT_EQ((*objects_)[index], name) << index;
}

TEST_F(ContentE2E, APreciseGeneratedSpriteCollidesByItsDrawnPixels) {
    // The circle's box reaches the frame's corners; the corner pixels themselves are transparent.
    for (const char* line : {"TRACE position_meeting 68.5 false\n", "TRACE position_meeting 100 true\n",
                             "TRACE position_meeting 131.5 false\n"})
        EXPECT_NE(output_->find(line), std::string::npos) << line << *output_;
}
}  // namespace
}  // namespace VH_UNITY_ID
