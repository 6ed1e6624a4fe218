#pragma once
// The instance that layer scripts given as script indexes run with: one instance of the internal
// object at (0, 0) with id 0, in no room list, a collector root while it exists.
class CInstance;

// Null until made.
CInstance* LayerScriptInstance_Get();
void LayerScriptInstance_Ensure();
// Lets the collector have it.
void LayerScriptInstance_Free();
