#pragma once
// The threads a build's expensive steps (drawing art, rendering sounds and fonts, encoding pages) run
// on. A step hands out its items by index and each item keeps its result in a slot of its own, so
// the output is the same for any number of workers.
#include <cstddef>
#include <functional>

// 0 (the default) takes one worker per core this process may run on.
void BuildWorkers_SetCount(unsigned count);
unsigned BuildWorkers_Count();

// Runs each(0) .. each(count - 1) on the workers and returns when all are done. When items throw,
// the exception of the lowest index is rethrown, as a loop in index order would have thrown it;
// items past a failed one may be skipped.
void BuildWorkers_ForEach(size_t count, const std::function<void(size_t)>& each);
