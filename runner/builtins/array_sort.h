#pragma once
// Sorting of script arrays and the comparators array_sort chooses from.
#include "runner/builtins/array_callback.h"

// One user-comparator sort in progress: the callable and the self and other array_sort was
// called with. Sorts nest (a comparator may sort), each seeing its own entry on top.
using ArraySortContext = ArrayCallback;

// The compare with the math epsilon (quiet for kinds without an order), and its negation.
int ArraySort_CompareAscending(const RValue* a, const RValue* b);
int ArraySort_CompareDescending(const RValue* a, const RValue* b);
// Calls the top entry's callable with copies of a and b; its answer as int32.
int ArraySort_CompareUser(const RValue* a, const RValue* b);
// Number of user-comparator sorts in progress.
int ArraySort_Depth();
