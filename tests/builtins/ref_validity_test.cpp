// Ref_IsValid by reference-type group.
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_table.h"
#include "runner/builtins/ref_validity.h"
#include "tests/builtins/type_test_util.h"

namespace VH_UNITY_ID {

using namespace typetest;

namespace {
// Checks that the reference type decides how an index is judged. A list or instance reference
// holds while its object exists, and a list's index means nothing under another type. Layer
// references pass even for an index nobody created, but a negative index fails for them as for the
// other types tried.
TEST_F(TypeBuiltins, RefValidityByGroup) {
    const int32_t list = Ds_AddContainer(DS_KIND_LIST, new CDS_List());
    EXPECT_TRUE(Ref_IsValid(0x2000001, list));
    EXPECT_FALSE(Ref_IsValid(0x2000002, list)) << "no map with that index";
    Ds_DestroyAt(DS_KIND_LIST, list);
    EXPECT_FALSE(Ref_IsValid(0x2000001, list));

    EXPECT_TRUE(Ref_IsValid(0x8000006, 12345)) << "layers are always valid";
    // Asset references ask the asset tables, above this area (tests/assets/resource_lookup_test.cpp).
    Instance(100003);
    EXPECT_TRUE(Ref_IsValid(0x4000001, 100003));
    EXPECT_FALSE(Ref_IsValid(0x4000001, 100004));
    for (int32_t type : {0x4000001, 0x8000006, 0x1000005, 0x2000001})
        EXPECT_FALSE(Ref_IsValid(type, -5)) << std::hex << type << ": a negative index names nothing";
}
}  // namespace
}  // namespace VH_UNITY_ID
