#pragma once
// Calls built-ins by name through the call gate, over a built-in table freed and filled by the
// registrations under test, on the null display.
#include "runner/core/rvalue_local.h"
#include "tests/gfx/batcher_fixture.h"

#include <string>
#include <vector>

namespace vhgfx {

// What one call gave back: the result and the error it raised ("" for none).
struct CallResult {
    LocalValue value;
    std::string error;
    bool IsUndefined() const;
    // Element i of an array result as a number (NaN when the result is not such an array).
    double At(int i) const;
    int Length() const;  // -1 when not an array
};

LocalValue Num(double d);
// By name through the call gate, over whatever the built-in table holds.
int BuiltinIndexOf(const char* name);  // -1 when not registered
CallResult CallBuiltin(const char* name, std::vector<LocalValue> args = {});
LocalValue Array(const std::vector<double>& values);

class BuiltinCallTest : public NullDisplayTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static int IndexOf(const char* name);  // -1 when not registered
    static CallResult Call(const char* name, std::vector<LocalValue> args = {});
};

}  // namespace vhgfx
