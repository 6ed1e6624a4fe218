/*
 * Binds the global reference to the shell record during static initialisation, creating the record
 * if needed.
 */
#include "runner/shell/shell_state.h"

ShellState& g_Shell = Shell_State();
