#pragma once
// Release mode (vhl_release_mode): with checks off, the hot built-ins ("ds_grid_set", "ds_grid_get",
// the vertex_* writers, "vertex_submit", "vertex_submit_ext", "vertex_freeze") run handlers without
// their index tests. Their owners declare both handlers here; switching replaces them by name.
#include "runner/core/builtin_table.h"

// Declares the handler pair of a built-in (the owner calls it when it registers the built-in).
void ReleaseMode_DeclareHandlers(const char* name, BuiltinHandler checked, BuiltinHandler unchecked);

// Stores the flag (also as runner.debugChecks) and re-registers every declared built-in with the matching handler.
void Runner_SetReleaseMode(bool checks);
// The index-checks flag (true until release mode turns it off).
bool Runner_IndexChecks();
