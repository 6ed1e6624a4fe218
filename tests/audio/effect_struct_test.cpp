/*
 * Exercises effects as script-side structs, from parameter object to stored member to live
 * instances on a bus. Each case starts the audio system, builds effects from optional parameter
 * objects and reads the members back, which shows how values are clamped, cut or filled in.
 * Assigning an effect to a bus slot creates instances in the mixer, and clearing the slot removes
 * them. The last case also checks that garbage collection respects the bus's hold on an effect.
 */
#include <cmath>

#include "runner/audio/qbal/bus.h"
#include "tests/audio/struct_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

using EffectStruct = StructTest;

// The upper limit is 0.45 of the output rate: 48000 gives 21600 and 44100 gives 19845. The system
// is started and shut down in each round so that the second rate takes effect.
TEST_F(EffectStruct, FilterFrequenciesStopAtTheOutputRate) {
    for (const auto& [rate, stored] : {std::pair{48000, 21600.0}, std::pair{44100, 19845.0}}) {
        Start(rate);
        QBObjectBase* params = Params("params");
        params->SetMemberReal("cutoff", 30000, 7);
        AudioEffectStruct* hpf = NewEffect("hpf", kEffectHPF2, params);
        ASSERT_NE(hpf, nullptr);
        EXPECT_STREQ(Object_ClassName(hpf), "HPF2Effect");
        EXPECT_DOUBLE_EQ(Real(hpf, "cutoff"), stored) << rate;
        Write(hpf, "cutoff", Num(5));
        EXPECT_EQ(Real(hpf, "cutoff"), 10.0);  // the row's minimum still holds
        Audio_Shutdown();
    }
}

TEST_F(EffectStruct, ParametersAreClampedCutAndKeptAsFloats) {
    Start();
    QBObjectBase* crush = Params("crush");
    crush->SetMemberReal("factor", 7.9, 7);
    // The two members show different rules: 7.9 loses its fraction and becomes 7, while -3 is
    // raised to the minimum of 2.
    crush->SetMemberReal("resolution", -3, 7);
    AudioEffectStruct* bitcrusher = NewEffect("bitcrusher", kEffectBitcrusher, crush);
    EXPECT_EQ(Real(bitcrusher, "factor"), 7.0);
    EXPECT_EQ(Real(bitcrusher, "resolution"), 2.0);
    EXPECT_EQ(Read(bitcrusher, "type")->i32, kEffectBitcrusher);

    AudioEffectStruct* plain = NewEffect("plain", kEffectGain);
    EXPECT_EQ(Real(plain, "gain"), 0.5);
    QBObjectBase* negative = Params("negative");
    negative->SetMemberReal("gain", -1, 7);
    EXPECT_EQ(Real(NewEffect("silent", kEffectGain, negative), "gain"), 0.0);

    Write(plain, "gain", Num(0.1));
    // Members are kept as 32-bit floats, so 0.1 reads back as the nearest float widened to a
    // double.
    EXPECT_EQ(Real(plain, "gain"), 0.10000000149011612);
    Write(plain, "bypass", Num(0.9));
    LocalValue bypass = Read(plain, "bypass");
    EXPECT_EQ(bypass->kind, KIND_BOOL);
    // Writing 0.9 reads back as a boolean holding 1, not as the number written.
    EXPECT_EQ(bypass->real, 1.0);

    EXPECT_EQ(Call("audio_effect_create", {Num(12)}).value.obj, nullptr);
    // An unknown type is not a script error: -1 leaves the error text empty and 12 yields a null
    // object. Leaving out the argument does raise one.
    EXPECT_EQ(Call("audio_effect_create", {Num(-1)}).error, "");
    EXPECT_EQ(Call("audio_effect_create").error, "audio_effect_create requires at least 1 argument");
}

// Three sources of values are told apart. With no parameters the gains come from the EQ's own
// table: 3.981, 0.0631 and 7.943 are +12, -24 and +18 dB. An empty parameter object gives gain 1
// instead.
TEST_F(EffectStruct, TheEQFillsItsSubEffectsFromItsTableOrTheirOwnParams) {
    Start();
    auto sub = [&](AudioEffectStruct* eq, const char* name) {
        LocalValue v = Read(eq, name);
        EXPECT_EQ(v->kind, KIND_OBJECT) << name;
        return v->obj;
    };
    AudioEffectStruct* bare = NewEffect("bare", kEffectEQ);
    ASSERT_NE(bare, nullptr);
    EXPECT_NEAR(Real(sub(bare, "loshelf"), "gain"), 3.981, 1e-3);
    EXPECT_NEAR(Real(sub(bare, "eq1"), "gain"), 0.0631, 1e-4);
    EXPECT_NEAR(Real(sub(bare, "hishelf"), "gain"), 7.943, 1e-3);
    EXPECT_EQ(Real(sub(bare, "loshelf"), "freq"), 200.0);
    EXPECT_EQ(Real(sub(bare, "hicut"), "cutoff"), 21600.0);
    EXPECT_EQ(Real(sub(bare, "locut"), "q"), 1.0);

    AudioEffectStruct* flat = NewEffect("flat", kEffectEQ, Params("empty"));
    for (const char* name : {"loshelf", "eq1", "hishelf"}) EXPECT_DOUBLE_EQ(Real(sub(flat, name), "gain"), 1.0) << name;

    QBObjectBase* own = Params("own");
    QBObjectBase* eq1 = Params("eq1");
    // Only the frequency is supplied for this band. The missing members become q 1 and gain 0.01,
    // not the gain of 1 that an empty outer object gives.
    eq1->SetMemberReal("freq", 800, 7);
    own->SetMemberObject("eq1", eq1, 7);
    AudioEffectStruct* tuned = NewEffect("tuned", kEffectEQ, own);
    QBObjectBase* tunedEq1 = sub(tuned, "eq1");
    EXPECT_EQ(Real(tunedEq1, "freq"), 800.0);
    EXPECT_EQ(Real(tunedEq1, "q"), 1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Real(tunedEq1, "gain")), 0.01f);
}

TEST_F(EffectStruct, AnEQOnABusInstantiatesItsSubEffectsAndTakesThemOffAgain) {
    Start();
    AudioBusStruct* bus = NewBus("bus");
    AudioEffectStruct* eq = NewEffect("eq", kEffectEQ);
    auto* lowShelf = static_cast<AudioEffectStruct*>(Read(eq, "loshelf")->obj);
    Write(bus, "effects", Object(eq), 1);
    EXPECT_EQ(eq->Instances().size(), 1u);
    EXPECT_EQ(lowShelf->Instances().size(), 1u);
    // One assignment puts nine effects in the mixer, the EQ and those beneath it, and clearing the
    // slot must take all of them off.
    EXPECT_EQ(BusMixer_Get()->effects.size(), 9u);
    Write(bus, "effects", Undef(), 1);
    EXPECT_TRUE(lowShelf->Instances().empty());
    EXPECT_EQ(BusMixer_Get()->effects.size(), 0u);

    // Sub-effects live while their EQ does.
    Write(bus, "effects", Object(eq), 1);
    // Overwriting the holder's member drops that reference before collecting, so the EQ has to
    // survive through the bus slot. The sub-effect in turn survives through its EQ; otherwise the
    // raw pointers read below would dangle.
    m_watch.Holder()->SetMemberReal("eq", 0, 0);
    GC_CollectAll();
    EXPECT_EQ(Read(bus, "effects", 1)->obj, eq);
    EXPECT_EQ(lowShelf->Instances().size(), 1u);
}

}  // namespace
}  // namespace VH_UNITY_ID
