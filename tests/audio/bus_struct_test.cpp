/*
 * Checks the AudioBus and AudioEffect structs that game code holds against the library buses and
 * effects behind them. Write and Read go through the struct members, Call goes through the
 * built-in functions, and BusMixer_Get gives the library's side for comparison. A bus struct is
 * tied to its library bus by a handle, while an effect struct owns one library instance for each
 * slot it occupies, so a member write has to reach them all. The collector decides when a struct
 * dies, and its library objects go with it.
 */
#include <cmath>

#include "runner/audio/qbal/bus.h"
#include "runner/core/builtin_variable_table.h"
#include "tests/audio/struct_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// Writing a slot clears it first, so the first write to an empty slot prints this once even though
// the write succeeds.
const char kEmptySlot[] = "Warning: Attempted to clear an empty bus slot\n";

using BusStruct = StructTest;

TEST_F(BusStruct, GainAndBypassAreClampedKeptAndSentToTheLibrary) {
    Start();
    AudioBusStruct* bus = NewBus("bus");
    ASSERT_NE(bus, nullptr);
    EXPECT_STREQ(Object_ClassName(bus), "AudioBus");
    EXPECT_EQ(Real(bus, "gain"), 1.0);

    EXPECT_EQ(Write(bus, "gain", Num(-1)), "");
    // Parameter 1 is the gain and parameter 0 the bypass switch. The struct keeps the clamped
    // value: -1 becomes 0.
    EXPECT_EQ(bus->GetParamValues()[1], 0.0);
    EXPECT_EQ(Real(bus, "gain"), 0.0);  // read back from the library
    Write(bus, "gain", Num(0.75));
    EXPECT_EQ(Real(bus, "gain"), 0.75);

    // A fraction is not rounded up here: 0.9 is kept as 0, and the member reads back as a boolean
    // false.
    Write(bus, "bypass", Num(0.9));
    EXPECT_EQ(bus->GetParamValues()[0], 0.0);
    LocalValue off = Read(bus, "bypass");
    EXPECT_EQ(off->kind, KIND_BOOL);
    EXPECT_EQ(off->real, 0.0);
    Write(bus, "bypass", Bool(true));
    EXPECT_EQ(bus->GetParamValues()[0], 1.0);
    EXPECT_EQ(Read(bus, "bypass")->real, 1.0);
}

TEST_F(BusStruct, EffectsAreReachedByIndexOnly) {
    Start();
    AudioBusStruct* bus = NewBus("bus");
    AudioEffectStruct* gain = NewEffect("gain", kEffectGain);
    ASSERT_NE(gain, nullptr);

    EXPECT_EQ(Write(bus, "effects", Object(gain), 8), "Invalid index 8 for array of size 8.");
    // Index -1 is ignored without an error, and reading it below gives undefined, while index 8 is
    // an error both ways.
    EXPECT_EQ(Write(bus, "effects", Object(gain), -1), "");
    EXPECT_EQ(Write(bus, "effects", Num(5), 0),
              "Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.");
    LocalValue empty;
    // Turns the empty value into an array with one element, to try replacing the whole member.
    RValue_SetArrayElement(empty.get(), Num(1).get(), nullptr, 0);
    EXPECT_EQ(Write(bus, "effects", empty), "Cannot overwrite Struct.AudioBus.effects - access elements by index.");
    // The refused writes stopped before touching a slot: no instance was made and no slot was
    // cleared.
    EXPECT_TRUE(gain->Instances().empty());
    EXPECT_EQ(TimesPrinted(kEmptySlot), 0);

    EXPECT_EQ(Write(bus, "effects", Object(gain), 3), "");
    EXPECT_EQ(TimesPrinted(kEmptySlot), 1);
    EXPECT_EQ(bus->GetEffect(3), gain);
    EXPECT_EQ(gain->Instances().size(), 1u);
    EXPECT_EQ(Read(bus, "effects", 3)->obj, gain);
    EXPECT_EQ(Read(bus, "effects", -1)->kind, KIND_UNDEFINED);
    // A failed read leaves its message in m_error, because Read returns the value and not the
    // error.
    Read(bus, "effects", 8);
    EXPECT_EQ(m_error, "Invalid index 8 for array of size 8.");

    // The whole member is a fresh copy each time; changing it leaves the bus alone.
    LocalValue all = Read(bus, "effects");
    ASSERT_EQ(all->kind, KIND_ARRAY);
    ASSERT_EQ(all->arr->length, 8);
    EXPECT_EQ(all->arr->elements[0].kind, KIND_UNDEFINED);
    EXPECT_EQ(all->arr->elements[3].obj, gain);
    RValue_SetArrayElement(all.get(), Num(0).get(), nullptr, 3);
    LocalValue again = Read(bus, "effects");
    EXPECT_NE(again->arr, all->arr);
    EXPECT_EQ(again->arr->elements[3].obj, gain);

    // Replacing and clearing give the slot's instance back to the struct, which frees it.
    Write(bus, "effects", Object(gain), 3);
    // The old instance goes as the new one arrives, so the count stays at 1 and does not grow with
    // each write.
    EXPECT_EQ(gain->Instances().size(), 1u);
    EXPECT_EQ(Write(bus, "effects", Undef(), 3), "");
    EXPECT_EQ(bus->GetEffect(3), nullptr);
    EXPECT_TRUE(gain->Instances().empty());
    // The instance is gone from the library's table too, not just from the struct's list.
    EXPECT_EQ(BusMixer_Get()->effects.size(), 0u);
}

TEST_F(BusStruct, AMemberWriteReachesTheEffectOnEveryBus) {
    Start();
    AudioBusStruct* a = NewBus("a");
    AudioBusStruct* b = NewBus("b");
    AudioEffectStruct* gain = NewEffect("gain", kEffectGain);
    for (AudioBusStruct* bus : {a, b}) {
        // A bus runs its effect chain only while it has an emitter; without this step the gain
        // would change nothing in the output.
        Result emitter = Call("audio_emitter_create");
        EXPECT_EQ(Call("audio_emitter_bus", {Num(emitter.value.i32), Object(bus)}).error, "");
        EXPECT_EQ(Write(bus, "effects", Object(gain), 0), "");
    }
    EXPECT_EQ(TimesPrinted(kEmptySlot), 2);
    EXPECT_EQ(gain->Instances().size(), 2u);
    qbalSourceSetBus(PlayConstant(0.5f, 48000), BusMixer_Get()->Find(a->GetHandle()));
    qbalSourceSetBus(PlayConstant(0.25f, 48000), BusMixer_Get()->Find(b->GetHandle()));

    // A mono voice of 0.5 comes out at 0.35355338 in each stereo channel, a factor of about
    // 0.7071. Both voices through gains of 0.5 give 0.75 * 0.7071 * 0.5, about 0.265, and about
    // 0.133 once the gain is 0.25.
    const float pan = 0.35355338f / 0.5f;
    std::vector<float> before = RenderFloat(4096);
    EXPECT_NEAR(before.back(), (0.5f + 0.25f) * pan * 0.5f, 1e-6);
    EXPECT_EQ(Write(gain, "gain", Num(0.25)), "");
    std::vector<float> after = RenderFloat(4096);
    // Only one bus's instance changed would give 0.5 * 0.25 + 0.25 * 0.5 instead.
    EXPECT_NEAR(after.back(), before.back() / 2, 1e-6);
}

TEST_F(BusStruct, ACollectedBusFreesItsLibraryBusAndItsEffectsLiveWithIt) {
    Start();
    Result made = Call("audio_bus_create");
    auto* dropped = static_cast<AudioBusStruct*>(made.value.obj);
    // Copied now, because the struct must not be touched after the collection. Neither the local
    // result nor the emitter on the bus keeps the struct alive.
    const int handle = dropped->GetHandle();
    CWeakRef* droppedWatch = m_watch.On(dropped);
    Result emitter = Call("audio_emitter_create");
    Call("audio_emitter_bus", {Num(emitter.value.i32), Object(dropped)});
    EXPECT_EQ(Call("audio_emitter_get_bus", {Num(emitter.value.i32)}).value.obj, dropped);

    AudioBusStruct* kept = NewBus("kept");
    Result effect = Call("audio_effect_create", {Num(kEffectGain)});
    CWeakRef* effectWatch = m_watch.On(effect.value.obj);
    // The slot on the kept bus is the only reference the collector can follow to this effect.
    Write(kept, "effects", Object(effect.value.obj), 0);

    GC_CollectAll();
    EXPECT_FALSE(objtest::Alive(droppedWatch));
    EXPECT_EQ(AudioBus_FindStruct(handle), nullptr);
    EXPECT_EQ(BusMixer_Get()->Find(handle), nullptr);
    // The emitter outlives its bus and falls back to the main bus.
    Result now = Call("audio_emitter_get_bus", {Num(emitter.value.i32)});
    EXPECT_EQ(now.value.obj, AudioBus_GetMain());
    ASSERT_TRUE(objtest::Alive(effectWatch)) << "a reachable bus keeps its effects";
    EXPECT_EQ(Read(kept, "effects", 0)->obj, effect.value.obj);

    // Off the bus and unreferenced, the effect goes and takes its library instance with it.
    Write(kept, "effects", Undef(), 0);
    GC_CollectAll();
    EXPECT_FALSE(objtest::Alive(effectWatch));
}

TEST_F(BusStruct, TheBusBuiltInsTakeOnlyBusStructs) {
    Start();
    AudioBusStruct* bus = NewBus("bus");
    int emitters[2];
    for (int& e : emitters) {
        e = Call("audio_emitter_create").value.i32;
        Call("audio_emitter_bus", {Num(e), Object(bus)});
    }
    Result listed = Call("audio_bus_get_emitters", {Object(bus)});
    ASSERT_EQ(listed.value.kind, KIND_ARRAY);
    ASSERT_EQ(listed.value.arr->length, 2);
    // The list gives the emitters in the order they were attached.
    EXPECT_EQ(listed.value.arr->elements[1].real, emitters[1]);
    // Clearing only detaches: the emitters still exist and move to the main bus.
    EXPECT_EQ(Call("audio_bus_clear_emitters", {Object(bus)}).error, "");
    EXPECT_EQ(Call("audio_bus_get_emitters", {Object(bus)}).value.arr->length, 0);
    EXPECT_EQ(Call("audio_emitter_get_bus", {Num(emitters[0])}).value.obj, AudioBus_GetMain());

    AudioEffectStruct* effect = NewEffect("effect", kEffectGain);
    // The refusals cover a number, a struct of another class and undefined, so being a struct is
    // not enough. Argument numbers in the messages count from one.
    const struct {
        const char* name;
        std::vector<LocalValue> args;
        const char* error;
    } refused[] = {
        {"audio_emitter_bus", {Num(emitters[0]), Num(0)}, "audio_emitter_bus argument 2 incorrect type (number) expecting a Struct.AudioBus"},
        {"audio_bus_get_emitters", {Object(effect)}, "audio_bus_get_emitters argument 1 incorrect type (struct) expecting a Struct.AudioBus"},
        {"audio_bus_clear_emitters", {Undef()}, "audio_bus_clear_emitters argument 1 incorrect type (undefined) expecting a Struct.AudioBus"},
    };
    for (const auto& c : refused) EXPECT_EQ(Call(c.name, c.args).error, c.error);
}

TEST_F(BusStruct, TheMainBusIsAVariableAndWithoutAudioThereIsNoBus) {
    Start();
    AudioBusStruct* main = AudioBus_GetMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetHandle(), 0);
    EXPECT_TRUE(GC_IsRoot(main));
    // Game code reads it as the built-in variable.
    BuiltinVar_FreeTable();
    AudioBus_RegisterMainVariable();
    LocalValue variable;
    EXPECT_TRUE(BuiltinVar_Get(nullptr, BuiltinVar_FindByName("audio_bus_main"), ARRAY_INDEX_WHOLE, variable.get()));
    BuiltinVar_FreeTable();
    EXPECT_EQ(variable->obj, main);
    Audio_Shutdown();
    EXPECT_EQ(AudioBus_GetMain(), nullptr);

    Audio_SetNoAudio(true);
    // Without audio the result still has the object kind but holds a null pointer, so code that
    // tests the kind alone would go on to use null.
    for (const char* name : {"audio_bus_create", "audio_emitter_get_bus"}) {
        Result r = Call(name, {Num(0)});
        EXPECT_EQ(r.value.kind, KIND_OBJECT) << name;
        EXPECT_EQ(r.value.obj, nullptr) << name;
    }
    EXPECT_EQ(Call("audio_effect_create", {Num(kEffectGain)}).value.obj, nullptr);
    // The answer is an empty array even for a number, so a loop over the result simply does
    // nothing.
    EXPECT_EQ(Call("audio_bus_get_emitters", {Num(0)}).value.arr->length, 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
