#pragma once
// What the physics area registers from above: its hooks into rooms and instances, the phy_* rows
// and the "Physics.." built-ins. The composition root names these.
bool Physics_InstallHooks();
bool Physics_AddVariableRows();
void Physics_RegisterBuiltins();
// Run end: the fixture templates go.
void Physics_FreeBuiltins();
