// Every core test program runs with the pools switched on, as the runner does at start-up.
#include "runner/core/memory_manager.h"

namespace {
const bool g_poolsOn = (MemoryManager::Init(), true);
}
