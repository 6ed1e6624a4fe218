// The node, tree and layout built-ins, and the registration of all flex panel built-ins.
#include "runner/layers/flexpanel/flexpanel_builtins.h"

#include <cmath>
#include <json-c/json.h>
#include <string>

#include "runner/core/builtin_args.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/object.h"
#include "runner/core/object_pool.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/struct_members.h"
#include "runner/layers/flexpanel/flexpanel_describe.h"
#include "runner/layers/flexpanel/flexpanel_nodes.h"

// Carries out the script calls that build, search, describe and measure trees of layout nodes.
// Most handlers first turn a reference into a node through FlexPanelArg_Node, which raises an
// error and returns null for a bad one, then work on the node and write any answer through the
// FlexPanelResult functions. A reference holds the node's index in the shared node table.
// Positions are read from what a layout calculation stored in the nodes, so F_CalculateLayout has
// to run before F_LayoutGetPosition gives useful numbers.
YGNodeRef FlexPanelArg_Node(const RValue* args, int argc, int i) {
    const int32_t index =
        Arg_GetRefIndex(args, argc, i, kRefTypeFlexPanel, FlexPanel_Count(), FlexPanel_Slots());
    YGNodeRef node = FlexPanel_NodeAt(index);
    if (node) return node;
    Error_Raise("invalid flexpanel node at argument %d", i);
    return nullptr;
}

void FlexPanelResult_Node(RValue* result, YGNodeRef node) {
    RValue_Destroy(result);
    // The data is null for a null node as well, so callers can pass a failed search or the owner
    // of a root straight in and the script gets undefined.
    const FlexPanelNodeData* d = FlexPanel_Data(node);
    if (!d) {
        result->kind = KIND_UNDEFINED;
        return;
    }
    // The reference type fills the upper 32 bits and the handle the lower 32, so handle 3 has 3 as
    // its low word. The cast to uint32_t keeps a sign from spreading into the type bits.
    result->i64 = int64_t((uint64_t(kRefTypeFlexPanel) << 32) | uint32_t(d->handle));
    result->flags = 0;
    result->kind = KIND_REF;
}

void FlexPanelResult_Number(RValue* result, double value) {
    RValue_Destroy(result);
    result->real = value;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

namespace {

BUILTIN_HANDLER(F_CreateNode) {
    FlexPanel_InitKeyIds();
    YGNodeRef node = FlexPanel_NewNode();
    // The reference is written before the description is read, so the error paths below still
    // leave the new node in result.
    FlexPanelResult_Node(result, node);
    if (!node || argc < 1 || RValue_Kind(&args[0]) == KIND_UNDEFINED) return;
    // Declared outside the JSON branch because description may point into it until
    // FlexPanel_ApplyStruct has finished.
    LocalValue parsed;
    const RValue* description = &args[0];
    if (!FlexPanel_IsStruct(description)) {
        json_tokener_error error = json_tokener_success;
        json_object* json = json_tokener_parse_verbose(Arg_GetString(args, argc, 0), &error);
        if (error != json_tokener_success) {
            // A failed parse normally gives a null json, which json_object_put accepts.
            json_object_put(json);
            Error_Raise("json parsing error - %s", json_tokener_error_desc(error));
            return;
        }
        Json_ToRValue(parsed.get(), json);
        json_object_put(json);
        description = parsed.get();
    }
    std::string unknown;
    // Raised only after the whole description has been applied, so the known keys are already set.
    // The "%s" keeps a percent sign in a key from being read as a format.
    if (!FlexPanel_ApplyStruct(node, description, &unknown)) Error_Raise("%s", unknown.c_str());
}

BUILTIN_HANDLER(F_DeleteNode) {
    // FlexPanelArg_Node is not used here, so that a deleted node gets its own message from the
    // null check below.
    const int32_t index = Arg_GetRefIndex(args, argc, 0, kRefTypeFlexPanel, FlexPanel_Count(), nullptr,
                                          {.allowInvalid = true});
    YGNodeRef node = FlexPanel_NodeAt(index);
    if (!node) {
        Error_RaiseText("Flexpanel node has already been deleted");
        return;
    }
    // The subtree goes too only when a second argument is given and true; otherwise just this node
    // is freed.
    FlexPanel_Delete(node, argc == 2 && Arg_GetBool(args, argc, 1));
}

BUILTIN_HANDLER(F_InsertChild) {
    YGNodeRef parent = FlexPanelArg_Node(args, argc, 0);
    if (!parent) return;
    YGNodeRef child = FlexPanelArg_Node(args, argc, 1);
    if (!child) return;
    const int32_t index = Arg_GetInt32(args, argc, 2);
    // A node has at most one owner, so moving it means removing it from the old parent first.
    if (YGNodeGetOwner(child)) {
        Error_RaiseText("cannot insert child that is already added to another flexpanel node");
        return;
    }
    const int32_t count = int32_t(YGNodeGetChildCount(parent));
    // An index equal to count is allowed and appends: with 2 children, 0, 1 and 2 are accepted and
    // 3 is an error.
    if (index < 0 || index > count) {
        Error_Raise("cannot insert child at index %d, only %d children in this node", index, count);
        return;
    }
    // A node under itself would make every walk of the tree endless.
    if (YGNodeIsInSubtree(parent, child)) {
        Error_RaiseText("cannot insert a flexpanel node into its own subtree");
        return;
    }
    YGNodeInsertChild(parent, child, uint32_t(index));
}

BUILTIN_HANDLER(F_RemoveChild) {
    YGNodeRef parent = FlexPanelArg_Node(args, argc, 0);
    if (!parent) return;
    if (YGNodeRef child = FlexPanelArg_Node(args, argc, 1)) YGNodeRemoveChild(parent, child);
}

BUILTIN_HANDLER(F_RemoveAllChildren) {
    if (YGNodeRef node = FlexPanelArg_Node(args, argc, 0)) YGNodeRemoveAllChildren(node);
}

BUILTIN_HANDLER(F_GetNumChildren) {
    if (YGNodeRef node = FlexPanelArg_Node(args, argc, 0)) FlexPanelResult_Number(result, YGNodeGetChildCount(node));
}

// A text second argument finds a node of that name in the tree; otherwise the number goes to other.
void FindChild(RValue* result, RValue* args, int argc, YGNodeRef (*other)(YGNodeRef node, int32_t number)) {
    YGNodeRef node = FlexPanelArg_Node(args, argc, 0);
    if (!node) return;
    // The kind of the argument decides, not its content: the text "0" is looked up as a name, the
    // number 0 goes to other. The name search starts at node itself, so it can return the node it
    // was given.
    if (argc > 1 && RValue_Kind(&args[1]) == KIND_STRING)
        FlexPanelResult_Node(result, FlexPanel_FindInTree(node, Arg_GetString(args, argc, 1), 0));
    else
        FlexPanelResult_Node(result, other(node, Arg_GetInt32(args, argc, 1)));
}

BUILTIN_HANDLER(F_GetChild) {
    FindChild(result, args, argc, [](YGNodeRef node, int32_t index) { return YGNodeGetChild(node, uint32_t(index)); });
}

BUILTIN_HANDLER(F_GetChildHash) {
    // The null name makes FlexPanel_FindInTree compare ids instead, namely the variable id that
    // SetName stored for the name.
    FindChild(result, args, argc, [](YGNodeRef node, int32_t id) { return FlexPanel_FindInTree(node, nullptr, id); });
}

BUILTIN_HANDLER(F_GetParent) {
    if (YGNodeRef node = FlexPanelArg_Node(args, argc, 0)) FlexPanelResult_Node(result, YGNodeGetOwner(node));
}

BUILTIN_HANDLER(F_GetName) {
    YGNodeRef node = FlexPanelArg_Node(args, argc, 0);
    const FlexPanelNodeData* d = FlexPanel_Data(node);
    // An invalid node arrives here as null data, so one test covers both cases, and result is left
    // untouched for a node that was never named.
    if (!d || !d->hasName) return;
    RValue_Destroy(result);
    RValue_InitString(result, d->name.c_str());
}

BUILTIN_HANDLER(F_SetName) {
    if (YGNodeRef node = FlexPanelArg_Node(args, argc, 0)) FlexPanel_Data(node)->SetName(Arg_GetString(args, argc, 1));
}

BUILTIN_HANDLER(F_GetData) {
    YGNodeRef node = FlexPanelArg_Node(args, argc, 0);
    if (!node) return;
    FlexPanelNodeData* d = FlexPanel_Data(node);
    // The struct is made on first request and kept on the node, so later calls return the same one
    // and the script's changes to it last.
    if (!d->data) d->SetData(ObjectPool_NewStruct());
    RValue_Destroy(result);
    RValue_InitObject(result, d->data);
}

BUILTIN_HANDLER(F_SetData) {
    YGNodeRef node = FlexPanelArg_Node(args, argc, 0);
    // Anything but a struct is ignored without an error, unlike "data" in a description, which
    // raises one.
    if (node && argc > 1 && FlexPanel_IsStruct(&args[1])) FlexPanel_Data(node)->SetData(args[1].obj);
}

BUILTIN_HANDLER(F_GetStruct) {
    if (YGNodeRef node = FlexPanelArg_Node(args, argc, 0)) FlexPanel_NodeToStruct(result, node);
}

float SizeArg(const RValue* args, int argc, int i) {
    // NAN is Yoga's undefined size, leaving that axis without a given size; 0 would be a real size
    // of zero.
    return i >= argc || RValue_Kind(&args[i]) == KIND_UNDEFINED ? NAN : Arg_GetFloat(args, argc, i);
}

BUILTIN_HANDLER(F_CalculateLayout) {
    YGNodeRef node = FlexPanelArg_Node(args, argc, 0);
    if (!node) return;
    // The direction number is cast as it stands, with the values listed in
    // kFlexLayoutDirectionTexts: 1 is ltr and 2 is rtl.
    YGNodeCalculateLayout(node, SizeArg(args, argc, 1), SizeArg(args, argc, 2), YGDirection(Arg_GetInt32(args, argc, 3)));
}

BUILTIN_HANDLER(F_LayoutGetPosition) {
    YGNodeRef node = FlexPanelArg_Node(args, argc, 0);
    if (!node) return;
    // Relative to the owner is the default; only a second argument that is defined and false asks
    // for the position in the whole tree.
    const bool relative = !(argc > 1 && RValue_Kind(&args[1]) != KIND_UNDEFINED && !Arg_GetBool(args, argc, 1));
    double sx = 0, sy = 0;
    if (!relative)
        for (YGNodeRef n = YGNodeGetOwner(node); n; n = YGNodeGetOwner(n)) {
            // Each offset is relative to the node's owner, so the sum over all ancestors gives the
            // shift. With a parent at left 20 under a root at left 5, sx is 25 and a node at left
            // 10 reports 35.
            sx += YGNodeLayoutGetLeft(n);
            sy += YGNodeLayoutGetTop(n);
        }
    QBObjectBase* s = Struct_NewInto(result);
    s->SetMemberReal("left", YGNodeLayoutGetLeft(node) + sx, 0);
    s->SetMemberReal("top", YGNodeLayoutGetTop(node) + sy, 0);
    s->SetMemberReal("width", YGNodeLayoutGetWidth(node), 0);
    s->SetMemberReal("height", YGNodeLayoutGetHeight(node), 0);
    s->SetMemberReal("bottom", YGNodeLayoutGetBottom(node) + sy, 0);
    s->SetMemberReal("right", YGNodeLayoutGetRight(node) + sx, 0);
    s->SetMemberBool("hadOverflow", YGNodeLayoutGetHadOverflow(node), 0);
    s->SetMemberReal("direction", YGNodeLayoutGetDirection(node), 0);
    s->SetMemberReal("paddingLeft", YGNodeLayoutGetPadding(node, YGEdgeLeft), 0);
    s->SetMemberReal("paddingRight", YGNodeLayoutGetPadding(node, YGEdgeRight), 0);
    s->SetMemberReal("paddingTop", YGNodeLayoutGetPadding(node, YGEdgeTop), 0);
    s->SetMemberReal("paddingBottom", YGNodeLayoutGetPadding(node, YGEdgeBottom), 0);
    s->SetMemberReal("marginLeft", YGNodeLayoutGetMargin(node, YGEdgeLeft), 0);
    s->SetMemberReal("marginRight", YGNodeLayoutGetMargin(node, YGEdgeRight), 0);
    s->SetMemberReal("marginTop", YGNodeLayoutGetMargin(node, YGEdgeTop), 0);
    s->SetMemberReal("marginBottom", YGNodeLayoutGetMargin(node, YGEdgeBottom), 0);
}

// The rows with -1 are handlers with arguments that may be left out, and these check argc before
// reading them.
constexpr BuiltinFunctionEntry kTreeRows[] = {
    {"flexpanel_create_node", F_CreateNode, -1},
    {"flexpanel_delete_node", F_DeleteNode, -1},
    {"flexpanel_node_insert_child", F_InsertChild, 3},
    {"flexpanel_node_remove_child", F_RemoveChild, 2},
    {"flexpanel_node_remove_all_children", F_RemoveAllChildren, 1},
    {"flexpanel_node_get_num_children", F_GetNumChildren, 1},
    {"flexpanel_node_get_child", F_GetChild, 2},
    {"flexpanel_node_get_child_hash", F_GetChildHash, 2},
    {"flexpanel_node_get_parent", F_GetParent, 1},
    {"flexpanel_node_get_name", F_GetName, 1},
    {"flexpanel_node_set_name", F_SetName, 2},
    {"flexpanel_node_get_data", F_GetData, 1},
    {"flexpanel_node_set_data", F_SetData, 2},
    {"flexpanel_node_get_struct", F_GetStruct, 1},
    {"flexpanel_calculate_layout", F_CalculateLayout, 4},
    {"flexpanel_node_layout_get_position", F_LayoutGetPosition, -1},
};

}  // namespace

void FlexPanel_RegisterBuiltins() {
    Builtin_RegisterRows(kTreeRows);
    int count = 0;
    // The style rows come back as a bare pointer, so their number has to travel through count.
    const BuiltinFunctionEntry* rows = FlexPanelStyleBuiltins_Rows(&count);
    Builtin_RegisterRows(rows, count);
}
