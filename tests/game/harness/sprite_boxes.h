#pragma once
// The sprites a frame draws, each with the object that drew it and the place, scales and turn it was
// drawn with: the draw_sprite* built-ins, draw_self and an instance's default drawing. The look tests
// hold them against the texts of the same frame (text_boxes.h): a letter of a text that lies on a
// pixel a sprite covers, by the sprite's own mask, is crossed by that sprite.
#include <string>

class CInstance;
struct RValue;
class QBObjectBase;

namespace kitchen {

struct TextBox;

struct DrawnSprite {
    int object = -1;  // the drawing instance's object; -1 for none
    int sprite = -1;
    double frame = 0, x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
    // A part of the sprite (draw_sprite_part*) covers its whole drawn rectangle: part > 0.
    double partWidth = 0, partHeight = 0;
    // Bounds of the drawn mask box in room units.
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Fills the bounds from the sprite, place, scales and turn; false for no sprite.
bool DrawnSprite_Bound(DrawnSprite* drawn);
// The sprite a call of the built-in `name` draws; false for another built-in, a sprite that does
// not exist or a drawing at alpha 0.
bool DrawnSprite_Measure(const char* name, QBObjectBase* self, int argc, const RValue* args, DrawnSprite* drawn);
// The sprite an instance's default drawing draws; false when it draws none.
bool DrawnSprite_OfInstance(CInstance* instance, DrawnSprite* drawn);
// The default drawing of instances passes `record` each drawn sprite's line (once per process).
void DrawnSprite_WrapDefaultDraws(void (*record)(const std::string& line));
// "sprite-box OBJECT SPRITE FRAME X Y XSCALE YSCALE ANGLE PARTW PARTH LEFT TOP RIGHT BOTTOM" and back.
std::string DrawnSprite_Line(const DrawnSprite& drawn);
bool DrawnSprite_Parse(const std::string& line, DrawnSprite* drawn);
// True when the sprite covers the room point (its mask's pixel there is set).
bool DrawnSprite_Covers(const DrawnSprite& drawn, double x, double y);
// True when the sprite covers a point of the text's letters (its box less the leading above and
// below), tested every 2 units along and down the text.
bool DrawnSprite_Crosses(const DrawnSprite& drawn, const TextBox& text);
// True when both sprites cover a common room point, tested every 2 units.
bool DrawnSprite_Meets(const DrawnSprite& a, const DrawnSprite& b);

}  // namespace kitchen
