#pragma once
// Flex panel nodes as script handles: the node table (handles are never reused), each node's data
// (name, user struct) kept as the layout node's context, and lookups by name.
#include <cstdint>
#include <string>

#include "platform/flexlayout/flex_layout.h"

class QBObjectBase;

struct FlexPanelNodeData {
    std::string name;      // as given; "" until named
    bool hasName = false;  // a name was given (an empty one included)
    QBObjectBase* data = nullptr;  // a collector root while attached
    int32_t nameId = 0;    // the name's variable slot, for lookups by slot
    int32_t handle = 0;    // slot in the node table, the index scripts hold

    void SetName(const char* text);
    // Replaces the attached struct; the old one leaves the root set unless another node holds it.
    void SetData(QBObjectBase* object);
};

// A new node with its handle; null when none can be made.
YGNodeRef FlexPanel_NewNode();
// The node behind a handle, null for one outside the table or deleted.
YGNodeRef FlexPanel_NodeAt(int32_t handle);
int32_t FlexPanel_Count();
// The slots by handle (null for deleted), for the reference checks of the argument readers.
void* const* FlexPanel_Slots();
FlexPanelNodeData* FlexPanel_Data(YGNodeRef node);
// Deletes the node (recursive: its whole subtree); each deleted node's data is released and its
// slot emptied. A node that stays keeps its handle.
void FlexPanel_Delete(YGNodeRef node, bool recursive);
// Depth first, the node itself first: by exact name, or by name id when name is null.
YGNodeRef FlexPanel_FindInTree(YGNodeRef node, const char* name, int32_t nameId);
// Deletes every node; handles already given out stay invalid.
void FlexPanel_Reset();
