#pragma once
// A test on the real game: a harness per test (its own save area), and no runtime error unless the
// test expects one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>
#include <string>

#include "content/asset_indices.h"
#include "game/base/builtin_link.h"
#include "game/base/struct_literal.h"
#include "game/customers/customer_look.h"
#include "runner/core/instance.h"
#include "runner/core/vhl.h"
#include "tests/game/harness/kitchen.h"
#include "tests/support/test_env.h"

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
    bool Alive(CInstance* i) {
        for (CInstance* live : K().Instances(i->objectIndex))
            if (live == i) return true;
        return false;
    }
    // The order balloon of counter place `to`, null when none.
    CInstance* Order(double to) {
        for (CInstance* o : K().Instances(asset::obj_order))
            if (K().Var(o, "to") == to) return o;
        return nullptr;
    }
    // The look the walk-in hands a counter customer (the first customer's), so he draws.
    void GiveLook(CInstance* customer) {
        K().SetVar(customer, "zbon_id", 1);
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
// {to, mo_i}: an item of a station place, carried by a pointer (-1: none), as its station makes it.
inline RValue* HeldStruct(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    game::SetMember(self, "to", vhl::Arg(argc, args, 0));
    game::SetMember(self, "mo_i", vhl::Arg(argc, args, 1));
    return result;
}

// A record line split into its step, its kind and its numbers ("12 sound 424 1 0 0.7 0 1.3").
struct RecordLine {
    int step;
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

// Skips the test while the runner lacks a built-in it needs (it runs once that built-in is merged).
#define SKIP_WITHOUT(name)                                                                   \
    do {                                                                                     \
        K().Boot();                                                                          \
        if (!game::BuiltinAvailable(name)) GTEST_SKIP() << name << "() is not in this runner yet"; \
    } while (0)
