#pragma once
// The collector's permanent roots: the global object ("@@Global@@") and, as its member
// "@@ObjectContainer@@", the container whose set GC_AddRoot fills.
class QBObjectBase;

// While the game data loads: the "Object" prototype, the global object (generation 4, in
// generation 4's remembered set) with its root container, and the collector thread.
void GC_InitGlobals();
// The global variable object (null before GC_InitGlobals and after GC_ReleaseGlobals).
QBObjectBase* Variable_GlobalObject();
