// The sync-test diff as the listener prints it for two states saved from a running room.
#include <gtest/gtest.h>

#include "runner/builtins/array_storage.h"
#include "runner/core/object_pool.h"
#include "tests/rollback/rollback_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using namespace rollbacktest;

// Saves a live room twice with a change in between and compares the printed text, so the tests fix
// the wording of the report as well as what it finds.
struct StateDiffs : RollbackRoom {
    // The lines the comparison printed between its header and footer.
    std::string Between(const Saved& a, const Saved& b) {
        vhtest::ConsoleCapture console;
        // The comparison returns true whether or not the states differ; the differences appear
        // only in the printed lines.
        EXPECT_TRUE(listener.CompareStates(a.bytes, a.size, b.bytes, b.size));
        std::string text = console.Text();
        const std::string head = "============= Diff =============\n", foot = "=========== End Diff ===========\n";
        EXPECT_EQ(text.rfind(head, 0), 0u) << text;
        // Without the size test a short output would make the subtraction wrap and substr throw;
        // this way it is an ordinary failed comparison.
        EXPECT_EQ(text.size() >= foot.size() ? text.substr(text.size() - foot.size()) : "", foot) << text;
        return text.substr(head.size(), text.size() - head.size() - foot.size());
    }
    // Takes over v: the object keeps its own hold on the value, and this one is released, so a
    // caller must not use the value afterwards.
    void Set(QBObjectBase* o, const char* name, RValue v) {
        o->SetMemberValue(name, &v, 0);
        RValue_Destroy(&v);
    }
    // The caller owns the returned array; here it is handed straight to Set, which releases it.
    RValue Array(int32_t n) {
        RValue v{};
        v.kind = KIND_ARRAY;
        v.arr = RValueArray::Create();
        Array_Resize(v.arr, n);
        return v;
    }
};

TEST_F(StateDiffs, IdenticalStatesGiveOnlyTheBytePosition) {
    Create(0);
    Saved a, b;
    Save(&a);
    Save(&b);
    // With no difference the position is the full size of the state, the point where the
    // comparison ran out of bytes.
    EXPECT_EQ(Between(a, b), "Diff at byte position " + std::to_string(a.size) + "\n");
}

TEST_F(StateDiffs, FieldsAndVariablesAreNamedWithBothValues) {
    CInstance* player = Create(0);
    player->x = 10;
    Set(player, "arr", Array(3));
    Set(player, "label", N(1));
    Saved a;
    Save(&a);
    // Both 10 and 10.5 are exact as floats, so the printed digits carry no rounding.
    player->x = 10.5f;
    Set(player, "arr", Array(4));
    Set(player, "label", layertest::LayerBuiltins::S("one"));
    Saved b;
    Save(&b);
    const std::string lines = Between(a, b);
    EXPECT_NE(lines.find("Instance 0 (obj_player) diff in i_x: 10.000000 10.500000\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Instance 0 (obj_player) diff in varMap.arr array lengths: 3 4\n"), std::string::npos) << lines;
    // A number against a string: the kind line is the whole report.
    EXPECT_NE(lines.find("Instance 0 (obj_player) diff in kind of rvalues of varMap.label: 0 1\n"), std::string::npos)
        << lines;
    // The kind line reads "of varMap.label", so this search for "diff in varMap.label" can match
    // only a line comparing the values, which must be absent.
    EXPECT_EQ(lines.find("diff in varMap.label: "), std::string::npos) << lines;
}

TEST_F(StateDiffs, OnlyTheCountWhenTheInstanceListsDiffer) {
    Create(0);
    Create(1);
    Saved a;
    Save(&a);
    Create(1);
    Saved b;
    Save(&b);
    const std::string lines = Between(a, b);
    EXPECT_NE(lines.find("Diff in number of instances: 2 != 3\n"), std::string::npos) << lines;
    // With 2 instances against 3 no pairs are compared. The capital letter keeps this search from
    // matching "instances" in the count line.
    EXPECT_EQ(lines.find("Instance "), std::string::npos) << lines;
}

// Both structs are empty, so only the sharing differs. On reaching b, the first state has already
// met its struct through a and reports 1, while the second meets a new one and reports 0.
TEST_F(StateDiffs, AStructSharedInOneStateAndCopiedInTheOtherIsAGraphDifference) {
    CInstance* player = Create(0);
    QBObjectBase* shared = ObjectPool_NewStruct();
    RValue v{};
    RValue_InitObject(&v, shared);
    player->SetMemberValue("a", &v, 0);
    player->SetMemberValue("b", &v, 0);
    Saved a;
    Save(&a);
    RValue copy{};
    RValue_InitObject(&copy, ObjectPool_NewStruct());
    player->SetMemberValue("b", &copy, 0);
    Saved b;
    Save(&b);
    const std::string lines = Between(a, b);
    EXPECT_EQ(lines.find("Diff at byte position "), 0u);
    EXPECT_NE(lines.find("Instance 0 (obj_player) diff in graph structure: orig instance seen: 1 rollback instance "
                         "seens: 0\n"),
              std::string::npos)
        << lines;
}

}  // namespace
}  // namespace VH_UNITY_ID
