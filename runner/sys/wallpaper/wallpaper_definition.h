#pragma once
// The values struct a live wallpaper's configuration definition describes: every plain item with a
// name and a value becomes a member of that name, every section a nested struct of its children.
struct RValue;
class QBObjectBase;

// A new empty plain struct.
QBObjectBase* Wallpaper_NewStruct();
// Fills target from the definition array; raises (and gives false) on an item that is no struct,
// children that are no array, or a value of a kind a configuration cannot hold.
bool Wallpaper_ParseDefinition(QBObjectBase* target, const RValue* definition);
