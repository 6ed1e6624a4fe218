#pragma once
// Colour helpers of the colour built-ins. Colours are BGR words: red in bits 0-7, green 8-15,
// blue 16-23.
#include <cstdint>

struct ColourHSV {
    double h = 0, s = 0, v = 0;  // each 0..255
};

ColourHSV Colour_ToHSV(uint32_t colour);
// Clamps each to 0..255.
ColourHSV Colour_MakeHSV(double h, double s, double v);
uint32_t Colour_FromHSV(const ColourHSV& hsv);
// Per channel rint(a * (1 - t) + b * t); bits 24-31 are 0.
uint32_t Colour_Merge(uint32_t a, uint32_t b, double amount);
// The mix the primitives use (health bars): the same as Colour_Merge.
inline uint32_t Colour_Lerp(uint32_t a, uint32_t b, double amount) { return Colour_Merge(a, b, amount); }
// The low bytes of r, g and b as a colour.
uint32_t Colour_Pack(uint32_t r, uint32_t g, uint32_t b);
// Alpha 0..1 (clamped) as a byte, truncated.
uint32_t Colour_AlphaToByte(float alpha);
// The colour's low 24 bits under an alpha byte.
inline uint32_t Colour_SetAlpha(uint32_t colour, uint32_t alphaByte) { return (colour & 0xFFFFFFu) | alphaByte << 24; }
// Per channel a * b / 255.
uint32_t Colour_Multiply(uint32_t a, uint32_t b);
// The colour of three bytes r, g, b; and its three bytes written back.
uint32_t Colour_FromBytes(const uint8_t* rgb);
void Colour_StoreBytes(uint8_t* out, uint32_t colour);
