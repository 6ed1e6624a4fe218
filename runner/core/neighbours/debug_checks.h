#pragma once
// The runner's debug-checks switch. The release-mode built-in that sets it does not exist yet:
// this is only the plain value (off at start), so checks that depend on it stay off unless a
// caller sets it.
inline bool DebugChecksEnabled = false;
