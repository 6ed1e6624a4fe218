#pragma once
// A fixture that gives each error test a clean error state, records dialogs instead of showing
// them and puts everything back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/error_dialog.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/game_options.h"
#include "tests/support/reported.h"
#include "runner/core/core_state.h"

namespace errtest {

struct ShownDialog {
    std::string text;
    bool allowIgnore;
};
inline std::vector<ShownDialog> g_dialogs;
inline int g_dialogAnswer = 0;

// g_dialogAnswer 1 chooses Abort, 0 Ignore.
inline int RecordDialog(const ErrorDialogParams& p) {
    g_dialogs.push_back({p.text, p.allowIgnore});
    return g_dialogAnswer == 1 ? kErrorDialogAbort : kErrorDialogIgnore;
}

class ErrorState : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        Reset();
        ErrorDialog_SetHandler(nullptr);
        Core_State().errors.showDialogs = true;
    }
    static void Reset() {
        g_dialogs.clear();
        g_dialogAnswer = 0;
        ErrorDialog_SetHandler(RecordDialog);
        Core_State().errors.showDialogs = true;
        Core_State().errors.headless = false;
        Core_State().errors.suppressed = Core_State().errors.whileSuppressed = Core_State().errors.occurred = false;
        Core_State().options.game.errorsAbort = false;
        Error_ClearEnding();
        Error_SetVariableTablesExist(false);
        Runner_SetGameActive(false);
        Room_SetPendingChange(-1);
        ErrorContext_SetEvent({});
        ErrorContext_SetCodeUnit(nullptr);
    }
    // The message of the report fn delivered without throwing ("" when none).
    template <class Fn>
    static std::string Reported(Fn&& fn) { return vhtest::Reported(fn); }
    static std::string LastError() { return Error_LastError() ? RValueString_Text(Error_LastError()) : ""; }
};

}  // namespace errtest
