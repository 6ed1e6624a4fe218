#pragma once
// Sequence elements of the layer pass are drawn by the sequence area, which sits above and installs
// its drawing here; the instances that instance tracks place are drawn through the layer pass's
// own instance drawing.
class CInstance;
struct CRoomLayer;
struct SequenceElement;

using SequenceElementDraw = void (*)(const CRoomLayer* layer, SequenceElement* element);
bool Draw_InstallSequenceElementDrawing(SequenceElementDraw draw);
// An instance drawn as an instance element is (its Draw event, else its default drawing), also when
// a sequence drives it.
void Draw_LayerInstance(CInstance* instance);
