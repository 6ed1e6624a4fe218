#pragma once
// A test on the real game: a harness per test (its own save area), and no runtime error unless the
// test expects one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>
#include <string>

#include "game/base/builtin_link.h"
#include "content/asset_indices.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "game/customers/customer_look.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/vhl.h"
#include "tests/game/harness/kitchen.h"
#include "tests/support/test_env.h"

// {to, mo_i}: an item of a station place, carried by a pointer (-1: none), as its station makes it.
inline RValue* HeldStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 1));
    return result;
}

// A record line split into its step, its kind and its numbers.
struct RecordLine {
    int step = 0;
    std::string kind;
    std::vector<double> args;
};
inline RecordLine ParseRecordLine(const std::string& text) {
    std::istringstream in(text);
    RecordLine l;
    in >> l.step >> l.kind;
    for (std::string word; in >> word;) l.args.push_back(std::atof(word.c_str()));
    return l;
}

class KitchenTest : public ::testing::Test {
protected:
    kitchen::Harness& K() {
        if (!m_harness) m_harness = std::make_unique<kitchen::Harness>(Scratch());
        return *m_harness;
    }
    // The save area outlives a harness: a second harness on the same folder is a restart.
    std::filesystem::path Scratch() {
        if (m_scratch.empty())
            m_scratch = vhtest::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        return m_scratch;
    }
    void Restart() {
        CheckNoErrors();
        m_harness.reset();
    }
    void TearDown() override {
        CheckNoErrors();
        m_harness.reset();
    }
    void CheckNoErrors() {
        if (!m_harness || m_expectErrors) return;
        std::string lines;
        for (const std::string& l : m_harness->Errors()) lines += l + "\n";
        EXPECT_TRUE(lines.empty()) << lines;
    }
    std::filesystem::path SaveFile() { return Scratch() / "home" / "Kavrasto" / "save.dat"; }
    // The one live instance of an object (a failure when there is not exactly one).
    CInstance* One(int object) {
        const std::vector<CInstance*> all = K().Instances(object);
        EXPECT_EQ(all.size(), 1u) << "instances of object " << object;
        return all.empty() ? nullptr : all[0];
    }
    // The newest live instance of an object, null when none.
    CInstance* Newest(int object) {
        CInstance* best = nullptr;
        for (CInstance* i : K().Instances(object))
            if (!best || i->id > best->id) best = i;
        return best;
    }
    // The paused day resumed as a player resumes it: the resume button, once it rests, pressed and
    // let go, then steps until the day runs again and the resume's veil is gone.
    void Resume(CInstance* pause) {
        CInstance* resume = nullptr;
        for (int n = 0; n < 120 && !resume; ++n) {
            const std::vector<CInstance*> shown = K().Instances(asset::obj_pause_resume);
            if (shown.empty()) K().Step();
            else resume = shown[0];
        }
        ASSERT_NE(resume, nullptr);
        for (int n = 0; n < 120 && K().Var(resume, "mode") == 0; ++n) K().Step();
        K().Press(0, K().Var(resume, "x"), K().Var(resume, "y"));
        K().Step();
        K().Release(0);
        for (int n = 0; n < 120 && K().Var(pause, "paused") == 1; ++n) K().Step();
        ASSERT_EQ(K().Var(pause, "paused"), 0);
        K().Step(60);
    }
    bool Alive(CInstance* i) {
        for (CInstance* live : K().Instances(i->objectIndex))
            if (live == i) return true;
        return false;
    }
    // The day-2 kitchen at 1600 x 780 through the GL device, frames drawn only for pictures (into the
    // kitchen-shots folder), and nobody walking in.
    void QuietKitchenPictured() {
        K().Window(1600, 780);
        K().NullDevice(false);
        K().DrawFrames(false);
        K().ShotFolder(VH_KITCHEN_SHOTS);
        K().Boot();
        K().SetGlobal("day", 2);
        K().Start();
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
    }
    // A customer waiting at (x, y), counter place `to`, with the look the walk-in hands over; his own
    // timers stopped. His Create has put up his balloon.
    CInstance* WaitingCustomer(double x, double y, double to);
    // The order balloon at counter place `to`, null when none.
    CInstance* OrderAt(double to) {
        for (CInstance* o : K().Instances(asset::obj_order))
            if (K().Var(o, "to") == to) return o;
        return nullptr;
    }
    // Item line `kind` (3 cola, 4 juice, 5 kibbeh) of an order: `n` wanted, none given, its icons'
    // frames, with `balloon` - `ticks` lines left; the balloon's own timers stopped.
    void OrderLine(CInstance* order, int kind, double n, double index1, double index2, double ticks, double balloon) {
        const std::string k = std::to_string(kind);
        K().SetVar(order, ("o" + k + "n").c_str(), n);
        K().SetVar(order, ("o" + k + "got").c_str(), 0);
        K().SetVar(order, ("o" + k + "index_1").c_str(), index1);
        K().SetVar(order, ("o" + k + "index_2").c_str(), index2);
        K().SetVar(order, "ticks", ticks);
        K().SetVar(order, "balloon", balloon);
        // What its Create gives the line, had chance left it out.
        K().SetVar(order, ("o" + k + "y").c_str(), K().Var(order, "y"));
        for (const std::string& v : {"tick" + k, "tick" + k + "_scale", "tick" + k + "_scaled", "o" + k + "_1_scale",
                                    "o" + k + "_2_scale"})
            K().SetVar(order, v.c_str(), 0);
        for (int a = 0; a < 12; ++a) game::SetAlarm(order, a, -1);
    }
    // A flying coin as a payout throws it: place 1, still, its flight counter at 10, not slowing.
    CInstance* ThrownCoin(double x, double y, double depth) {
        CInstance* c = K().Create(asset::obj_coin_fly, x, y, depth);
        if (!c) return nullptr;
        for (const auto& [name, value] : {std::pair<const char*, double>{"to", 1}, {"its_time", 10},
                                          {"hspd_minus", 0}, {"vspd_start", 0}})
            K().SetVar(c, name, value);
        return c;
    }
    // The worth of a coin's piece by its sprite (gold 10, bronze 5, silver 1), 0 for another sprite; and
    // of every flying coin in the kitchen.
    static double PieceWorth(double sprite) {
        if (sprite == asset::spr_coin_gold) return 10;
        if (sprite == asset::spr_coin_bronze) return 5;
        return sprite == asset::spr_coin_silver ? 1 : 0;
    }
    double CoinsWorth() {
        double worth = 0;
        for (CInstance* c : K().Instances(asset::obj_coin_fly)) worth += PieceWorth(K().Var(c, "sprite_index"));
        return worth;
    }
    // Steps until done() holds; a failure when it does not within `limit` steps.
    void Until(const std::function<bool()>& done, int limit = 600) {
        for (int n = 0; n < limit && !done(); ++n) K().Step();
        ASSERT_TRUE(done()) << "not reached in " << limit << " steps";
    }
    // Record lines of a kind ("sound", "gain") whose first number is `what`, from step `from` on.
    std::vector<RecordLine> Lines(const std::string& kind, double what, int from = 0);
    // Pointer `device` moved from (x0, y0) to (x1, y1) in `steps` even strides, a step each.
    void Drag(int device, double x0, double y0, double x1, double y1, int steps = 6) {
        for (int n = 1; n <= steps; ++n) {
            K().Move(device, x0 + (x1 - x0) * n / steps, y0 + (y1 - y0) * n / steps);
            K().Step();
        }
    }
    // The look the walk-in hands over to a waiting customer (the first customer's), so he draws.
    void WalkInLook(CInstance* customer, double id = 1) {
        K().SetVar(customer, "zbon_id", id);
        K().SetVar(customer, "mood", 0);
        for (const char* part : {"body", "head", "eyes"})
            K().SetVar(customer, part,
                       K().CallReal("asset_get_index", {(std::string("spr_zbon_") + part + "_1").c_str()}));
        K().SetVar(customer, "blink", 0);
        K().SetVar(customer, "glow_y", customers::GlowY(1));
        for (const char* offset : {"glow_body_x", "glow_body_y", "glow_head_x", "glow_head_y"})
            K().SetVar(customer, offset, 0);
    }

    bool m_expectErrors = false;

private:
    std::filesystem::path m_scratch;
    std::unique_ptr<kitchen::Harness> m_harness;
};

// The customers' struct literals as their creators build them: {to} and {to, zbonx}.
inline RValue* PlaceStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    return result;
}
inline RValue* BalloonStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    game::SetMember(self, "zbonx", vhl::Arg(argc, args, 1));
    return result;
}

inline std::vector<RecordLine> KitchenTest::Lines(const std::string& kind, double what, int from) {
    std::vector<RecordLine> out;
    for (const std::string& text : K().Record()) {
        RecordLine l = ParseRecordLine(text);
        if (l.kind == kind && l.step >= from && !l.args.empty() && l.args[0] == what) out.push_back(l);
    }
    return out;
}

inline CInstance* KitchenTest::WaitingCustomer(double x, double y, double to) {
    LocalValue literal = game::NewStruct("test {to}", PlaceStruct, Variable_GlobalObject(), {to});
    LocalValue id = K().Call("instance_create_depth", {x, y, 280, double(asset::obj_zbon), literal});
    CInstance* c = Instance_FindById(RValue_ToInt32(id.get()));
    EXPECT_NE(c, nullptr);
    if (!c) return nullptr;
    for (int a = 0; a < 12; ++a) game::SetAlarm(c, a, -1);
    WalkInLook(c);
    return c;
}

// Skips the test while the runner lacks a built-in it needs (it runs once that built-in is merged).
#define SKIP_WITHOUT(name)                                                                   \
    do {                                                                                     \
        K().Boot();                                                                          \
        if (!game::BuiltinAvailable(name)) GTEST_SKIP() << name << "() is not in this runner yet"; \
    } while (0)
