#pragma once
// The HTTP built-ins: requests sent by the HTTP client (runner/net), answered with asynchronous
// event 62 {"id", "url", "result", "http_status", "response_headers", "status"}; progress events
// ("status" 1) arrive every frame while a body downloads.
#include <cstdint>

class QBObjectBase;
struct RValue;

// http_get, http_get_file, http_post_string, http_request, http_set_connect_timeout.
void HttpFunctions_Register();

// The connect time-out in milliseconds for new requests: 60,000 at start.
int32_t Http_ConnectTimeout();
// http_set_connect_timeout(ms): clamped to 1..600,000.
void F_HttpSetConnectTimeout(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
