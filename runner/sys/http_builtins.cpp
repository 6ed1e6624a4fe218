#include "runner/sys/http_builtins.h"

#include <algorithm>

#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"

namespace {
constexpr int32_t kDefaultConnectTimeoutMs = 60000;
constexpr int32_t kMaxConnectTimeoutMs = 600000;
int32_t g_connectTimeoutMs = kDefaultConnectTimeoutMs;
}  // namespace

int32_t Http_ConnectTimeout() { return g_connectTimeoutMs; }

void F_HttpSetConnectTimeout(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    g_connectTimeoutMs = std::clamp(Arg_GetInt32(args, argc, 0), 1, kMaxConnectTimeoutMs);
}

void HttpFunctions_Register() {
    Builtin_RegisterUnavailable("http_get", 1);
    Builtin_RegisterUnavailable("http_get_file", 2);
    Builtin_RegisterUnavailable("http_post_string", 2);
    Builtin_RegisterUnavailable("http_request", 4);
    Builtin_Register("http_set_connect_timeout", F_HttpSetConnectTimeout, 1);
}
