#pragma once
// The texts of the style enumerations in the struct and JSON form, first text first.
#include <cstdint>
#include <cstring>

struct FlexPanelEnumText {
    const char* text;  // as the description writes it
    int32_t value;     // the layout engine's enumeration value
};
struct FlexPanelEnumTable {
    const FlexPanelEnumText* rows;  // static rows; a value may have several texts, the first is written
    int count;                      // rows

    // The value of an exact text, or -1.
    int32_t Find(const char* text) const {
        for (int i = 0; i < count; ++i)
            if (std::strcmp(rows[i].text, text) == 0) return rows[i].value;
        return -1;
    }
    // The first text of value, "" when it has none.
    const char* TextOf(int32_t value) const {
        for (int i = 0; i < count; ++i)
            if (rows[i].value == value) return rows[i].text;
        return "";
    }
};

inline constexpr FlexPanelEnumText kFlexAlignTexts[] = {
    {"auto", 0}, {"flex-start", 1}, {"center", 2}, {"flex-end", 3}, {"stretch", 4},
    {"space-between", 6}, {"space-around", 7}, {"space-evenly", 8}, {"initial", 4}};
inline constexpr FlexPanelEnumText kFlexJustifyTexts[] = {{"flex-start", 0},    {"center", 1},       {"flex-end", 2},
                                                          {"space-between", 3}, {"space-around", 4}, {"space-evenly", 5}};
inline constexpr FlexPanelEnumText kFlexDirectionTexts[] = {
    {"column", 0}, {"column-reverse", 1}, {"row", 2}, {"row-reverse", 3}};
inline constexpr FlexPanelEnumText kFlexWrapTexts[] = {{"no-wrap", 0}, {"wrap", 1}, {"wrap-reverse", 2}, {"initial", 0}};
inline constexpr FlexPanelEnumText kFlexDisplayTexts[] = {{"flex", 0}, {"none", 1}};
inline constexpr FlexPanelEnumText kFlexPositionTypeTexts[] = {{"static", 0}, {"relative", 1}, {"absolute", 2}};
inline constexpr FlexPanelEnumText kFlexLayoutDirectionTexts[] = {{"inherit", 0}, {"ltr", 1}, {"rtl", 2}};

#define VH_FLEX_TABLE(rows) FlexPanelEnumTable{rows, int(sizeof rows / sizeof rows[0])}
inline constexpr FlexPanelEnumTable kFlexAlign = VH_FLEX_TABLE(kFlexAlignTexts);
inline constexpr FlexPanelEnumTable kFlexJustify = VH_FLEX_TABLE(kFlexJustifyTexts);
inline constexpr FlexPanelEnumTable kFlexDirection = VH_FLEX_TABLE(kFlexDirectionTexts);
inline constexpr FlexPanelEnumTable kFlexWrap = VH_FLEX_TABLE(kFlexWrapTexts);
inline constexpr FlexPanelEnumTable kFlexDisplay = VH_FLEX_TABLE(kFlexDisplayTexts);
inline constexpr FlexPanelEnumTable kFlexPositionType = VH_FLEX_TABLE(kFlexPositionTypeTexts);
inline constexpr FlexPanelEnumTable kFlexLayoutDirection = VH_FLEX_TABLE(kFlexLayoutDirectionTexts);
#undef VH_FLEX_TABLE
