#pragma once
// The HTTP built-ins. This runner has no HTTP client yet: the request built-ins keep their names
// (game data links them) and raise "<name>() is not available in this runner yet" when called;
// only the connect time-out is kept.
#include <cstdint>

class QBObjectBase;
struct RValue;

// http_get, http_get_file, http_post_string, http_request, http_set_connect_timeout.
void HttpFunctions_Register();

// The connect time-out in milliseconds for new requests: 60,000 at start.
int32_t Http_ConnectTimeout();
// http_set_connect_timeout(ms): clamped to 1..600,000.
void F_HttpSetConnectTimeout(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
