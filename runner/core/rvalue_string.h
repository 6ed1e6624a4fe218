#pragma once
// Reference-counted string records and the text helpers of the value layer.
#include <atomic>
#include <cstdint>

constexpr uint32_t STRING_CONST_BIT = 0x80000000u;

// Counts are atomic: strings are released from worker and collector threads too.
struct RValueString {
    char* text;  // null behaves as ""
    std::atomic<int32_t> refCount;
    uint32_t length;  // bit 31: constant text, never freed; low 31 bits: byte length
};
static_assert(sizeof(RValueString) == 16);

// Byte length of a record's text.
inline uint32_t RValueString_Length(const RValueString* s) { return s ? (s->length & ~STRING_CONST_BIT) : 0; }
// The record's text, "" for a null record or text.
inline const char* RValueString_Text(const RValueString* s) { return s && s->text ? s->text : ""; }
// A new record (count 1) over text; constant records do not own it.
RValueString* RValueString_New(char* text, uint32_t length);

// Copy into a manager block of strlen + 1 bytes; null stays null.
char* String_Duplicate(const char* text);
// The shared empty text, never freed.
const char* String_Empty();
// Uninitialised manager block.
void* Code_Alloc(uint64_t size);
// Resized manager block; the new tail is zeroed.
void* Code_Realloc(void* block, uint64_t size);
// Frees a manager block.
void Code_Free(void* block);
void VM_Free(void* block);
