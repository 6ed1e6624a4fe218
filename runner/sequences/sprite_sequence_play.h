#pragma once
// Sprites whose frames come from a sequence of their own: the head of an instance or of a sprite
// element moves through that sequence by its playback mode, the image index follows the sequence's
// sprite-frames track and the message keys the head crosses go to the sprite broadcast.
class CInstance;
struct SpriteElement;

// The animation step of an instance whose sprite has its own sequence: an image index set by code
// moves the head first, then the head advances. False (nothing done) for any other sprite.
bool Instance_UpdateSequenceAnimation(CInstance* instance);
// Moves the instance's head to `head`, folded by the sequence's playback mode; Animation End (Other 7)
// when playback finishes. fromImageIndex: the move follows an image index set by code, so no
// messages are collected.
void Instance_SetSequenceHead(CInstance* instance, float head, bool fromImageIndex);
// A sprite element's step when its sprite has its own sequence; false for any other sprite.
bool SpriteElement_AdvanceSequence(SpriteElement* element, double fps);
// layer_sprite_index on such a sprite: the index wrapped into the keyframe count, the position
// that far into the keyframes. False for any other sprite.
bool SpriteElement_SetSequenceIndex(SpriteElement* element, float index);
