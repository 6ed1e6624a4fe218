#pragma once
// Describing a node tree as a struct (or JSON text turned into one) and back.
#include <string>

#include "platform/flexlayout/flex_layout.h"

class QBObjectBase;
struct RValue;

// A struct (or another object but a method): what descriptions and "data" take.
bool FlexPanel_IsStruct(const RValue* v);
// Builds the lookup of the style keys by name (once).
void FlexPanel_InitKeyIds();
// Applies a description to node: styles, name, data and "nodes" (new child nodes). A description
// that is not a struct applies nothing. False when an unknown key was met anywhere in it; each such
// key prints "unknown flexpanel style key <key>\n" and the last line is kept in *unknownLine. An
// enumeration text a key does not take, and a value text with no number, print "unknown flexpanel
// style value <text> for key <key>\n" (the first sets nothing, the second 0 points).
// "data" that is not a struct raises "flexpanel data must be a struct".
bool FlexPanel_ApplyStruct(YGNodeRef node, const RValue* description, std::string* unknownLine);
// A new struct in out that describes node and its subtree; fed back to FlexPanel_ApplyStruct it
// remakes every property but the edge-8 position (written as "position", read as positionType).
void FlexPanel_NodeToStruct(RValue* out, YGNodeRef node);
