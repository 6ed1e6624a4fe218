#pragma once
// Installs the layer effects behind the shell's effect hooks and the "FEDS" chunk reader. The
// composition root names it, so the file is linked wherever the whole runner is.
bool Effects_Wiring();
