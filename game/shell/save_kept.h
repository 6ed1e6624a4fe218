#pragma once
// True when start-up found a "save.dat" it could neither read nor move aside: this run keeps it as it
// is and never saves over it.
bool Shell_SaveKept();
