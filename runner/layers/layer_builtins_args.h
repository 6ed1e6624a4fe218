#pragma once
// What every layer built-in shares: the count check, the layer argument, finding an element of one
// kind in the target room, and the result kinds.
#include <cstdint>
#include <span>

#include "runner/core/builtin_table.h"
#include "runner/layers/layer_manager.h"

// A handler by name; the registration takes names, counts and order from its own table.
struct LayerBuiltinRow {
    const char* name;         // the script-visible name, as in the registration order
    BuiltinHandler handler;   // reads its own arguments and checks their count
};

// False after raising text (or "<running built-in>() - wrong number of arguments" without one)
// when argc is not expected.
bool LayerArgs_Count(int argc, int expected, const char* text = nullptr);

// A text names the first layer of the room with that name ignoring case; anything else is read as
// a layer reference or number. Null when nothing is found (or there is no room).
CRoomLayer* Layer_FromArgument(RoomLayers* room, const RValue* args, int argc, int i);
// The layer args[0] names in the room, or null after raising `missing` (the *_create built-ins).
CRoomLayer* LayerArgs_LayerOrRaise(RoomLayers* room, const RValue* args, int argc, const char* missing);

// The element of that id in the room when it is of that kind; null otherwise (or without a room).
CRoomLayerElement* LayerArgs_Element(RoomLayers* room, int32_t id, int32_t kind);
template <class T>
T* LayerArgs_ElementAs(RoomLayers* room, int32_t id, int32_t kind) {
    return static_cast<T*>(LayerArgs_Element(room, id, kind));
}
// The first element of the layer's list with that id (null for none).
CRoomLayerElement* LayerArgs_ElementOnLayer(const CRoomLayer* layer, int32_t id);
// Whether the element of id args[1] on the layer args[0] (of the target room) is of that kind: the
// *_exists built-ins of each element kind.
bool LayerArgs_ElementOfKindOnLayer(RoomLayers* room, const RValue* args, int argc, int32_t kind);
// The first element of the layer's list named name ignoring case (nameless ones passed over).
CRoomLayerElement* LayerArgs_NamedOnLayer(const CRoomLayer* layer, const char* name);

void LayerResult_Real(RValue* result, double value);
void LayerResult_Int32(RValue* result, int32_t value);
void LayerResult_Bool(RValue* result, bool value);
void LayerResult_Ref(RValue* result, uint32_t refType, int32_t index);
// A new string holding a copy of text.
void LayerResult_String(RValue* result, const char* text);

// Makes an element of a kind the target room's: next id, added to the layer, instantiated when the
// room is the current one. Gives the id.
int32_t LayerArgs_AddElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element);

// The rows of each family, in the files that hold their handlers.
std::span<const LayerBuiltinRow> LayerBuiltins_Rows();
std::span<const LayerBuiltinRow> BackgroundBuiltins_Rows();
std::span<const LayerBuiltinRow> SpriteElementBuiltins_Rows();
std::span<const LayerBuiltinRow> TilemapBuiltins_Rows();
std::span<const LayerBuiltinRow> TileWordBuiltins_Rows();
std::span<const LayerBuiltinRow> TilemapDrawBuiltins_Rows();
std::span<const LayerBuiltinRow> TileBuiltins_Rows();
std::span<const LayerBuiltinRow> TextElementBuiltins_Rows();
std::span<const LayerBuiltinRow> SequenceElementBuiltins_Rows();
