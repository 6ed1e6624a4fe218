#pragma once
// Handlers of the array built-ins (the math category registers them). Each changes its array
// arguments in place and reads only the arguments it needs.
#include "runner/builtins/math_builtins.h"

// Length, creation, first and last, owner token.
VH_BUILTIN(F_ArrayLength);
VH_BUILTIN(F_ArrayLength2D);
VH_BUILTIN(F_ArrayHeight2D);
VH_BUILTIN(F_ArrayCreate);
VH_BUILTIN(F_ArrayCreateExt);
VH_BUILTIN(F_ArrayFirst);
VH_BUILTIN(F_ArrayLast);
VH_BUILTIN(F_ArraySetOwner);

// Element access, including the legacy two-dimensional forms.
VH_BUILTIN(F_ArrayGet);
VH_BUILTIN(F_ArraySet);
VH_BUILTIN(F_ArraySetPre);
VH_BUILTIN(F_ArraySetPost);
VH_BUILTIN(F_ArrayGet2D);
VH_BUILTIN(F_ArraySet2D);
VH_BUILTIN(F_ArraySet2DPre);
VH_BUILTIN(F_ArraySet2DPost);

// Copying, resizing, stack and queue operations, insertion and deletion.
VH_BUILTIN(F_ArrayCopy);
VH_BUILTIN(F_ArrayResize);
VH_BUILTIN(F_ArrayPush);
VH_BUILTIN(F_ArrayPop);
VH_BUILTIN(F_ArrayShift);
VH_BUILTIN(F_ArrayInsert);
VH_BUILTIN(F_ArrayDelete);

// Callbacks over the elements.
VH_BUILTIN(F_ArrayAll);
VH_BUILTIN(F_ArrayAny);
VH_BUILTIN(F_ArrayFindIndex);
VH_BUILTIN(F_ArrayForeach);
VH_BUILTIN(F_ArrayFilter);
VH_BUILTIN(F_ArrayFilterExt);
VH_BUILTIN(F_ArrayMap);
VH_BUILTIN(F_ArrayMapExt);
VH_BUILTIN(F_ArrayCopyWhile);
VH_BUILTIN(F_ArrayReduce);

// Comparison and search.
VH_BUILTIN(F_ArrayEquals);
VH_BUILTIN(F_ArrayGetIndex);
VH_BUILTIN(F_ArrayContains);
VH_BUILTIN(F_ArrayContainsExt);

// Sorting, shuffling, reversal.
VH_BUILTIN(F_ArraySort);
VH_BUILTIN(F_ArrayShuffle);
VH_BUILTIN(F_ArrayShuffleExt);
VH_BUILTIN(F_ArrayReverse);
VH_BUILTIN(F_ArrayReverseExt);

// Uniqueness and set operations.
VH_BUILTIN(F_ArrayUnique);
VH_BUILTIN(F_ArrayUniqueExt);
VH_BUILTIN(F_ArrayConcat);
VH_BUILTIN(F_ArrayUnion);
VH_BUILTIN(F_ArrayIntersection);
