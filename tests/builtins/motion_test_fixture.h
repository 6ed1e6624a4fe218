#pragma once
// The world fixture with the "Game.." rows registered and a live room of a given size (640 x 480
// unless a test changes it) for the motion built-ins.
#include <cstdint>
#include <cstring>
#include <vector>

#include "runner/builtins/game_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/shell/room.h"
#include "tests/builtins/game_test_util.h"
#include "tests/shell/world_fixture.h"

namespace motiontest {

using gametest::Num;

class MotionFixture : public worldtest::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Builtin_FreeTable();
        GameFunctions_Init();
        Run_SetCurrentRoom(&liveRoom);
    }
    void TearDown() override {
        Run_SetCurrentRoom(nullptr);
        Builtin_FreeTable();
        WorldFixture::TearDown();
    }
    static RValue Call(const char* name, std::vector<RValue> args, QBObjectBase* self = nullptr) {
        return gametest::Call(name, std::move(args), self);
    }
    // Through the call gate, so messages carry the built-in's name.
    static RValue CallGate(const char* name, std::vector<RValue> args, QBObjectBase* self = nullptr) {
        RValue result{};
        result.kind = KIND_UNDEFINED;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        for (int k = 0; k < Builtin_Count(); ++k)
            if (std::strcmp(Builtin_EntryAt(k)->name, name) == 0)
                Builtin_CallByIndex(self, self, &result, int(args.size()), k, pointers.data());
        return result;
    }
    // A wall (solid object 2) scaled from the 32 x 32 sprite centred on (x, y).
    CInstance* Wall(float x, float y, float xscale = 1, float yscale = 1) {
        CInstance* w = Make(x, y, 2);
        w->SetImageXScale(xscale);
        w->SetImageYScale(yscale);
        return w;
    }
    static int64_t Ref(const CInstance* i) { return int64_t((uint64_t(0x4000001) << 32) | uint32_t(i->id)); }
    // The references a result array holds (empty for anything else).
    static std::vector<int64_t> Refs(const RValue& r) {
        std::vector<int64_t> out;
        if (RValue_Kind(&r) != KIND_ARRAY || !r.arr) return out;
        for (int32_t k = 0; k < r.arr->length; ++k) {
            EXPECT_EQ(RValue_Kind(&r.arr->elements[k]), uint32_t(KIND_REF));
            out.push_back(r.arr->elements[k].i64);
        }
        return out;
    }

    CRoom liveRoom;
};

}  // namespace motiontest
