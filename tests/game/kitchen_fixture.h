#pragma once
// A test on the real game: a harness per test (its own save area), and no runtime error unless the
// test expects one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "game/base/builtin_link.h"
#include "game/base/struct_literal.h"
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

// Skips the test while the runner lacks a built-in it needs (it runs once that built-in is merged).
#define SKIP_WITHOUT(name)                                                                   \
    do {                                                                                     \
        K().Boot();                                                                          \
        if (!game::BuiltinAvailable(name)) GTEST_SKIP() << name << "() is not in this runner yet"; \
    } while (0)
