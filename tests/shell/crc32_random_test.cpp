/*
 * Pins the numeric results of the CRC and random functions, so that a change in either algorithm
 * shows up as a different constant. The CRC tests compare with standard values after inverting the
 * result. The random generator is shared state, so its tests seed it before drawing and use save
 * and restore to replay a stretch of the sequence.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runner/core/base/crc32.h"
#include "runner/core/base/random.h"

namespace VH_UNITY_ID {

TEST(Crc32, AbcIsStandardCrcWithoutFinalInversion) {
    EXPECT_EQ(CRC32_Calc("abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(~CRC32_Calc("abc", 3), 0x352441C2u);
    EXPECT_EQ(CRC32_String("abc"), 0xCADBBE3Du);
}

// With no bytes to process the start value comes back unchanged, and a null string counts as an
// empty one.
TEST(Crc32, NullAndEmptyGiveTheStartValue) {
    EXPECT_EQ(CRC32_String(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(CRC32_Calc(nullptr, 0), 0xFFFFFFFFu);
}

TEST(Crc32, StandardCheckValue) {
    // "123456789" has the standard check value 0xCBF43926 once inverted.
    EXPECT_EQ(~CRC32_String("123456789"), 0xCBF43926u);
}

// First outputs after seeding, from an independent implementation of the seeding and WELL512a steps
// (seed 0 fills the words 38, 162, 567, ...).
TEST(Random, SeededSequenceIsPinned) {
    struct Case {
        uint32_t seed;
        uint32_t first[5];
    };
    const Case cases[] = {
        {0, {0xCF0C5FEC, 0xE6E40FCE, 0x4D8D590E, 0xEE447205, 0x8CA676E8}},
        {12345, {0x9F2E1BC8, 0xEA6D9B00, 0x3610B680, 0x57740F7F, 0x855F164B}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Random_SetSeed(c.seed), c.seed);
        EXPECT_EQ(Random_GetSeed(), c.seed);
        for (uint32_t expected : c.first) EXPECT_EQ(Random_Next(), expected) << "seed " << c.seed;
    }
}

TEST(Random, SeedingStoresSixteenBitWords) {
    Random_SetSeed(0);
    RandomState state;
    Random_SaveState(&state);
    EXPECT_EQ(state.words[0], 38u);
    EXPECT_EQ(state.words[1], 162u);
    EXPECT_EQ(state.words[2], 567u);
    EXPECT_EQ(state.index, 0u);
    for (uint32_t w : state.words) EXPECT_LT(w, 65536u);
}

TEST(Random, SaveAndRestoreReproduceTheSequence) {
    Random_SetSeed(777);
    // Twenty steps go once round the sixteen-word ring and four further, so a restore that lost
    // the index would replay wrong numbers.
    for (int i = 0; i < 20; ++i) Random_Next();  // index somewhere mid-ring
    RandomState saved;
    Random_SaveState(&saved);
    // Forty draws pass over the whole ring more than twice, so one wrongly restored word would
    // show.
    uint32_t first[40];
    for (uint32_t& v : first) v = Random_Next();
    Random_SetSeed(1);  // disturb
    Random_RestoreState(&saved);
    for (uint32_t v : first) EXPECT_EQ(Random_Next(), v);
    EXPECT_EQ(Random_GetSeed(), 777u);
}

TEST(Random, IntAndRealRanges) {
    Random_SetSeed(42);
    // A range of zero gives 0 instead of a division by zero.
    EXPECT_EQ(Random_Int(0), 0u);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LT(Random_Int(7), 7u);
        EXPECT_LT(Random_Int(-7), 7u);
        const double one = Random_Real(1.0);
        EXPECT_GE(one, 0.0);
        EXPECT_LT(one, 1.0);
        const double ten = Random_Real(10.0);
        EXPECT_GE(ten, 0.0);
        EXPECT_LT(ten, 10.0);
    }
    // The magnitude of INT32_MIN is 2147483648, which does not fit a signed 32-bit integer, so it
    // has to be handled as unsigned.
    EXPECT_LT(Random_Int(INT32_MIN), 0x80000000u);
}

TEST(Random, IntIsNextModuloAbs) {
    Random_SetSeed(5);
    RandomState s;
    Random_SaveState(&s);
    const uint32_t raw = Random_Next();
    // Going back one draw makes Random_Int consume the same raw number, so the result can be
    // computed exactly: -1000 acts as modulo 1000.
    Random_RestoreState(&s);
    EXPECT_EQ(Random_Int(-1000), raw % 1000u);
}
}  // namespace VH_UNITY_ID
