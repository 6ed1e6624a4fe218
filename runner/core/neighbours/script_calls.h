#pragma once
// What the built-in table and the engine exception need from scripts, extensions, callables and
// the collector's roots, until those land. The null implementation knows only the script and
// extension-function names a caller adds, treats method objects (kind 6 with an object) as the
// only callables, calls nothing, and keeps no roots.
class QBObjectBase;
struct RValue;

// Script index of name (last script first), -1 when none.
int Script_IndexByName(const char* name);
// Script index names an existing script.
bool Script_Exists(int index);
// Extension function index of name, -1 when none.
int Extension_FindFunction(const char* name);
// Stand-in registration of names (appended in index order); Clear forgets them all.
void ScriptNames_Add(const char* name);
void ExtensionNames_Add(const char* name);
void ScriptCallNames_Clear();

// The value can be called (a method or function object).
bool RValue_IsCallable(const RValue* v);
// Calls method with self and other and argc arguments into result.
void Method_Invoke(RValue* result, QBObjectBase* self, QBObjectBase* other, const RValue* method, int argc, RValue* args);
// Stand-in: what the null Method_Invoke runs in place of the method (null: nothing).
using MethodInvokeStandIn = void (*)(RValue* result, const RValue* method, int argc, RValue* args);
void Method_SetInvokeStandIn(MethodInvokeStandIn standIn);
