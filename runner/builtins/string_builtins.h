#pragma once
// Handlers of the string_* built-ins (the math category registers them). Texts are zero-terminated
// UTF-8; positions are 1-based characters. Each handler reads only the arguments it needs.
#include "runner/builtins/math_builtins.h"

// Lengths, single positions and slices.
VH_BUILTIN(F_StringLength);
VH_BUILTIN(F_StringByteLength);
VH_BUILTIN(F_StringByteAt);
VH_BUILTIN(F_StringSetByteAt);
VH_BUILTIN(F_StringCharAt);
VH_BUILTIN(F_StringOrdAt);
VH_BUILTIN(F_StringCopy);
VH_BUILTIN(F_StringDelete);
VH_BUILTIN(F_StringInsert);

// Searching and replacing.
VH_BUILTIN(F_StringCount);
VH_BUILTIN(F_StringPos);
VH_BUILTIN(F_StringPosExt);
VH_BUILTIN(F_StringLastPos);
VH_BUILTIN(F_StringLastPosExt);
VH_BUILTIN(F_StringStartsWith);
VH_BUILTIN(F_StringEndsWith);
VH_BUILTIN(F_StringReplace);
VH_BUILTIN(F_StringReplaceAll);

// Mapping and filtering by character.
VH_BUILTIN(F_StringUpper);
VH_BUILTIN(F_StringLower);
VH_BUILTIN(F_StringLetters);
VH_BUILTIN(F_StringDigits);
VH_BUILTIN(F_StringLettersDigits);
VH_BUILTIN(F_StringHashToNewline);
VH_BUILTIN(F_StringRepeat);

// Trimming (one or two arguments).
VH_BUILTIN(F_StringTrim);
VH_BUILTIN(F_StringTrimStart);
VH_BUILTIN(F_StringTrimEnd);

// Splitting, joining, formatting, visiting.
VH_BUILTIN(F_StringSplit);
VH_BUILTIN(F_StringSplitExt);
VH_BUILTIN(F_StringJoin);
VH_BUILTIN(F_StringJoinExt);
VH_BUILTIN(F_StringConcat);
VH_BUILTIN(F_StringConcatExt);
VH_BUILTIN(F_StringFormat);
VH_BUILTIN(F_StringExt);
VH_BUILTIN(F_StringForeach);
