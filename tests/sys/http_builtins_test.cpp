// The HTTP built-ins' refusals, through the call gate: no request for a URL of another scheme, and
// none in a live wallpaper.
#include <gtest/gtest.h>

#include "runner/core/async/http_request.h"
#include "runner/core/game_options_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/sys/http_builtins.h"
#include "tests/support/reported.h"
#include "tests/sys/sys_test_util.h"
#include "tests/sys/system_rows.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using systest::Num;
using systest::Str;

// Adds the HTTP built-ins to the system rows. The live wallpaper flag and the request list are
// process-wide, so TearDown resets both even after a test that failed.
class HttpBuiltinsTest : public systest::SystemRowsTest {
protected:
    void SetUp() override {
        SystemRowsTest::SetUp();
        HttpFunctions_Register();
    }
    void TearDown() override {
        Core_State().options.commandLine.liveWallpaper = false;
        HttpRequests_FreeAll();
        SystemRowsTest::TearDown();
    }
};

TEST_F(HttpBuiltinsTest, UrlsOfOtherSchemesMakeNoRequest) {
    // Two URLs with another scheme, one without a scheme and an empty one. A refusal is seen as
    // the result -1.
    for (const char* url : {"ftp://127.0.0.1/", "file:///etc/passwd", "127.0.0.1/x", ""}) {
        RValue r = Call("http_get", {*Str(url)});
        EXPECT_EQ(r.real, -1) << url;
        r = Call("http_post_string", {*Str(url), *Str("a=1")});
        EXPECT_EQ(r.real, -1) << url;
    }
    // The empty list shows that the calls were turned down before a request was made, not that
    // requests were started and then failed.
    EXPECT_EQ(HttpRequests_Head(), nullptr);
}

TEST_F(HttpBuiltinsTest, ALiveWallpaperRefusesEveryRequestBuiltinByName) {
    Core_State().options.commandLine.liveWallpaper = true;
    // One argument list serves the four built-ins, although they differ in how many arguments they
    // use.
    for (const char* name : {"http_get", "http_get_file", "http_post_string", "http_request"}) {
        // The URL's scheme would be refused as well, yet the report has to be the wallpaper one
        // and carry the name of the built-in that was called.
        const std::string report = vhtest::Reported([&] { Call(name, {*Str("ftp://x/"), *Str("b"), *Str("c"), Num(-1)}); });
        EXPECT_NE(report.find(std::string("Error :: ") + name + " invalid in a Live Wallpaper"), std::string::npos)
            << report;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
