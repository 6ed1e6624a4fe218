#pragma once
// What variable access needs from the interpreter, until the code units and the built-in function
// table land. The null context runs no code: no current instance (-1), no static-variables
// object, and no built-in function is known by name.
#include <cstdint>

class QBObjectBase;
struct RValue;

class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    // Id of the instance whose code is running (-1 when none).
    virtual int32_t CurrentInstanceId() { return -1; }
    // Static-variables object of the running code, or null.
    virtual QBObjectBase* CurrentStatics() { return nullptr; }
    // When name is a built-in function, makes out a method bound to its handler and returns true.
    virtual bool BindBuiltinFunction(const char*, RValue*) { return false; }
};

ScriptContext& ScriptContext_Get();
// Installs context (null puts the null context back).
void ScriptContext_Set(ScriptContext* context);
