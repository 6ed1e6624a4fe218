#pragma once
// What variable access needs from the running code: the running instance, the running code
// unit's statics, and built-in functions read as values. The default context answers from the
// code runner (the owner token is the running self; CCode::Run keeps the running unit); tests may
// install their own.
#include <cstdint>

class QBObjectBase;
struct RValue;

class ScriptContext {
public:
    virtual ~ScriptContext() = default;
    // Id of the instance whose code is running (-1 when none or when self is no instance).
    virtual int32_t CurrentInstanceId();
    // Statics struct of the running code unit (made on first use), or null outside code.
    virtual QBObjectBase* CurrentStatics();
    // When name is a built-in function, makes out an unbound method over it and returns true.
    virtual bool BindBuiltinFunction(const char* name, RValue* out);
};

ScriptContext& ScriptContext_Get();
// Installs context (null puts the default context back).
void ScriptContext_Set(ScriptContext* context);
