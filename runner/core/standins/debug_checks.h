#pragma once
// The runner's debug-checks flag: off at start; vhl_release_mode sets it (on below 0.5) through
// Runner_SetReleaseMode. The grid minimum and maximum queries warn about mixed values only while
// it is on.
inline bool DebugChecksEnabled = false;
