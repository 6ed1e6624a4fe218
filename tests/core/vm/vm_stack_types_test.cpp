// The stack check of code from outside the game: a slot is read as a string or a value only where
// the code pushed one, along every way through the code, and what the check does not follow is
// refused.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_stack_types.h"
#include "tools/gamedata/bytecode_assembler.h"

namespace VH_UNITY_ID {

namespace {

// Feeds small assembled programs to the stack type check and compares the verdict and the exact
// reason. Offsets in the reasons are byte offsets: push.d takes three words, so the instruction
// after it sits at 12. Where two ways meet, both depth and type must agree: in the case with
// "join" one way leaves a double and the other a string, both 8 bytes deep, so only reading the
// slot as a string at offset 32 is refused. The growth case doubles one value ten times to 1024,
// and the single dup after that, at 8 + 10 * 4 = 48, is the one refused.
TEST(VMStackTypes, SlotsAreReadAsTheTypesTheyWerePushedAs) {
    const struct {
        const char* code;
        const char* why;  // "" when accepted
    } cases[] = {
        {"push.v global.#100001\npush.i 2\nconv.i.v\nmul.v.v", ""},
        {"push.s \"hi\"\ndup.s 0\nconv.s.v\npopz.v\nconv.s.v", ""},
        {"push.d 0.5\nconv.d.v\npush.i 1\nconv.i.v\nset.v.v gt\nbf other\npush.s \"hi\"\nconv.s.v\nb done\n"
         "other:\npush.i 2\nconv.i.v\ndone:\npopz.v",
         ""},
        {"push.s \"hi\"\npush.s \"hi\"\nset.s.s eq\nbt done\ndone:", ""},
        {"push.i 1\nconv.i.v\npush.v global.#100001\ncall.i #5 2\npush.v stack.#100002", ""},
        {"push.i 1\npopz.i\nword 0x05FFFC00\npopz.v", ""},  // a swap's uncovered slot is zeros
        {"break.i -11 0x01000003\nbreak.e -10\npopz.i\npopz.v", ""},
        {"push.i 0\nloop:\npush.i 1\nadd.i.i\ndup.i 0\npush.i 10\nset.i.i lt\nbt loop\npopz.i", ""},
        {"push.d 0.5\nnot.s", "instruction at offset 12 reads a string where the code pushed none"},
        {"push.d 1\nret.s", "instruction at offset 12 reads a string where the code pushed none"},
        {"push.b 1\nconv.s.v", "instruction at offset 8 reads a string that runs past the bottom of the stack"},
        {"conv.s.v", ""},  // the guard's zeros, then the underflow
        {"push.d 1\npush.d 2\npush.d 3\npush.d 4\nadd.v.v", "instruction at offset 48 reads a value where the code pushed none"},
        {"push.d 1\npush.d 2\ncall.i #5 1", "instruction at offset 24 reads a value where the code pushed none"},
        {"push.s \"hi\"\npush.s \"hi\"\npush.v stack.#100002", "instruction at offset 16 reads a value where the code pushed none"},
        {"push.i 7\nconv.i.v\npush.s \"hi\"\nword 0x05FF0100\npopz.v",  // a swap that moves the top up
         "instruction at offset 20 reads a value where the code pushed none"},
        {"push.d 1\npush.i 0\nbf join\npopz.d\npush.s \"hi\"\njoin:\npopz.s",
         "instruction at offset 32 reads a string where the code pushed none"},
        {"push.i 0\nbf skip\npush.i 2\nskip:\nexit.i",
         "instruction at offset 8 meets another way to the same instruction with another stack depth"},
        {"push.s \"hi\"\npush.s \"hi\"\nadd.s.s",
         "instruction at offset 16 computes with a string reference, which an expression may not"},
        {"push.i 100001\npush.v ?.#100002", "instruction at offset 8 takes its target from the stack"},
        {"word 0xBBF00000", "instruction at offset 0 runs a with-block, which an expression may not"},
        {"push.i 0\nbreak.e -2", "instruction at offset 4 uses an array reference, which an expression may not"},
        {"push.v self.#100001\npop.v.~ self.#100002", "instruction at offset 8 deletes, which an expression may not"},
        {"push.i 1\npush.v global.#100001", "instruction at offset 4 pushes a value off the stack's 8-byte steps"},
        {"push.i 1\npush.d 3\nword 0x05FFFC00\npopz.v",  // zeros where no value can start
         "instruction at offset 20 reads a value off the stack's 8-byte steps"},
        {"push.v global.#100001\ndup.v 0\ndup.v 1\ndup.v 3\ndup.v 7\ndup.v 15\ndup.v 31\ndup.v 63\ndup.v 127\n"
         "dup.v 255\ndup.v 511\ndup.v 0",
         "instruction at offset 48 grows the stack past what an expression may"},
    };
    // The cases do not depend on each other, and the trace prints the program's text with a
    // failure, since the reasons alone do not tell which program was run.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The string table holds just "hi", which is why the load check below is told of one
        // string.
        const vmasm::Unit unit = vmasm::Assemble(c.code, {"hi"});
        std::string why;
        // The load check must pass first: the stack check is then given whole, known instructions,
        // and a refusal can only be about the stack.
        ASSERT_TRUE(VMBuffer_Check(unit.bytes.data(), uint32_t(unit.bytes.size()), 0, 1, &why)) << why;
        const bool ok = VMBuffer_CheckStackTypes(unit.bytes.data(), uint32_t(unit.bytes.size()), 0, &why);
        // An empty reason in the table marks a program that must be accepted.
        EXPECT_EQ(ok, *c.why == 0) << why;
        if (!ok) {
            // Comparing the whole text also pins the offset, so a refusal at the wrong instruction
            // fails.
            EXPECT_EQ(why, c.why);
        }
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
