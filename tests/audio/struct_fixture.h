#pragma once
// Bus and effect structs as game code meets them: made through the call gate, members read and
// written by name through the variable access compiled code uses, kept alive by a rooted holder
// (a C++ local is no root) and collected by the collector.
#include <string>

#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_effect_struct.h"
#include "runner/audio/devices/output_backend.h"
#include "runner/core/gc.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "tests/audio/sound_builtins_fixture.h"
#include "tests/core/object_test_util.h"
#include "runner/core/core_state.h"

namespace audiotest {

class StructTest : public SoundBuiltinsTest {
protected:
    void SetUp() override {
        SoundBuiltinsTest::SetUp();
        GC_Enable(true);
        GC_CollectAll();
    }
    // The runner's audio on the offline device at rate, with the manual clock.
    void Start(int rate = 48000) {
        AudioOutputConfig config;
        config.backend = AudioBackend::Offline;
        config.offlineFrequency = rate;
        AudioOutput_Configure(config);
        SetClock(1000000000);
        UseManualClock(true);
        Audio_Init();
    }
    // The struct a built-in returned (null for no object), kept reachable under key.
    template <class T>
    T* Keep(const Result& made, const char* key) {
        if (RValue_Kind(&made.value) != KIND_OBJECT || !made.value.obj) return nullptr;
        m_watch.Holder()->SetMemberObject(key, made.value.obj, 0);
        return static_cast<T*>(made.value.obj);
    }
    AudioBusStruct* NewBus(const char* key) { return Keep<AudioBusStruct>(Call("audio_bus_create"), key); }
    AudioEffectStruct* NewEffect(const char* key, int type, QBObjectBase* params = nullptr) {
        std::vector<LocalValue> args;
        args.push_back(Num(type));
        if (params) {
            RValue p{};
            RValue_InitObject(&p, params);
            args.push_back(LocalValue(p));
        }
        return Keep<AudioEffectStruct>(Call("audio_effect_create", std::move(args)), key);
    }
    // A params struct, kept reachable while the test runs.
    QBObjectBase* Params(const char* key) {
        QBObjectBase* p = ObjectPool_NewStruct();
        m_watch.Holder()->SetMemberObject(key, p, 0);
        return p;
    }
    static LocalValue Object(QBObjectBase* o) {
        RValue v{};
        RValue_InitObject(&v, o);
        return LocalValue(v);
    }
    static LocalValue Bool(bool b) {
        RValue v{};
        v.real = b ? 1 : 0;
        v.kind = KIND_BOOL;
        return LocalValue(v);
    }

    // o.name (or o.name[index]); the error text, if any, in m_error.
    LocalValue Read(QBObjectBase* o, const char* name, int32_t index = ARRAY_INDEX_WHOLE) {
        LocalValue out;
        Core_State().errors.occurred = false;
        Variable_GetFromObject(o, Variable_FindOrAddName(name), index, out.get());
        m_error = Core_State().errors.occurred ? Error_LastText() : "";
        return out;
    }
    double Real(QBObjectBase* o, const char* name) { return Read(o, name)->real; }
    // o.name = value (or o.name[index] = value); the error text, "" when none.
    std::string Write(QBObjectBase* o, const char* name, const LocalValue& value, int32_t index = ARRAY_INDEX_WHOLE) {
        Core_State().errors.occurred = false;
        Variable_SetOnObject(o, Variable_FindOrAddName(name), index, value.get());
        return Core_State().errors.occurred ? Error_LastText() : "";
    }
    int TimesPrinted(const std::string& line) const {
        int n = 0;
        for (const std::string& l : m_console->Taken()) n += l == line;
        return n;
    }

    objtest::Watch m_watch;
    std::string m_error;
};

}  // namespace audiotest
