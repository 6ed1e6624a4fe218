/*
 * Implements the http_* built-ins on top of the HTTP client. A request handler checks the URL,
 * starts the request with Complete and ReleaseCall as its callbacks, and answers with the
 * request's id. Complete later puts the body where the call wanted it, in a file, a buffer or the
 * event's text, and builds the ds_map for the async HTTP event. What it needs for that travels as
 * the request's user data in an HttpCall, which ReleaseCall frees; http_get and http_post_string
 * need none and pass null.
 */
#include "runner/sys/http_builtins.h"

#include <strings.h>

#include <string>

#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/builtin_args.h"
#include "runner/core/builtin_table.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/event_codes.h"
#include "runner/core/files/loadsave.h"
#include "runner/core/ref_types.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/net/http_client.h"

namespace {

// What a built-in's completion needs besides the request.
struct HttpCall {
    std::string fileName;       // http_get_file: where the body goes
    IBuffer* buffer = nullptr;  // http_request with an empty buffer: where the response goes (a use held)
};

// Gives back the buffer use taken in F_HttpRequest and deletes the HttpCall. Clearing userData
// makes a second call do nothing.
void ReleaseCall(HTTP_REQ_CONTEXT* request) {
    auto* call = static_cast<HttpCall*>(request->userData);
    if (!call) return;
    if (call->buffer) Buffer_Release(call->buffer);
    delete call;
    request->userData = nullptr;
}

int32_t Complete(HTTP_REQ_CONTEXT* r, void* userData, int32_t* asyncLoad) {
    auto* call = static_cast<HttpCall*>(userData);
    const int32_t received = r->received;
    // The body as text ends at its end (data may hold more).
    r->GrowData(received + 1);
    r->data[size_t(received)] = 0;
    // Read only after GrowData, since growing can replace the block that data points to.
    const char* body = reinterpret_cast<const char*>(r->data.get());
    // The status goes by the bytes received, not by the HTTP code: a 404 that brings a page gives
    // 0, a 204 without a body gives -1.
    double status = received > 0 ? 0 : -1;
    const char* result = body;  // the text itself, or the file it went to
    double position = -1;
    if (call && !call->fileName.empty()) {
        // Nothing is written for an empty body. A failed write turns the status to -1, but the
        // result still names the file.
        if (received > 0 && !LoadSave_WriteSaveFile(call->fileName.c_str(), body, received)) status = -1;
        result = call->fileName.c_str();
    } else if (call && call->buffer) {
        // The body goes in at the buffer's current position, and the event's result is then the
        // position after the write instead of a text.
        call->buffer->WriteBytes(body, 1, received);
        position = call->buffer->m_Position;
    }
    const double id = r->id;
    const double httpStatus = r->statusCode;
    // This form has a number as its result and adds two size entries, both holding the received
    // byte count.
    if (call && call->buffer) {
        *asyncLoad = DsMap_CreateFromList({{"id", id, nullptr},
                                           {"url", 0, r->url.c_str()},
                                           {"result", position, nullptr},
                                           {"http_status", httpStatus, nullptr},
                                           {"response_headers", double(r->headersMap), nullptr},
                                           {"status", status, nullptr},
                                           {"contentLength", double(received), nullptr},
                                           {"sizeDownloaded", double(received), nullptr}});
    } else {
        // The headers map stays the request's: it goes with the request after the event.
        *asyncLoad = DsMap_CreateFromList({{"id", id, nullptr},
                                           {"url", 0, r->url.c_str()},
                                           {"result", 0, result},
                                           {"http_status", httpStatus, nullptr},
                                           {"response_headers", double(r->headersMap), nullptr},
                                           {"status", status, nullptr}});
    }
    return kAsyncHttp;
}

// The checks every request built-in starts with; false when it sends nothing.
bool Allowed(const char* url) {
    if (Runner_IsLiveWallpaper()) Error_Raise("Error :: %s invalid in a Live Wallpaper\n", Builtin_CurrentName());
    if (!url || (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0)) return false;
    HTTP_SetLogErrors(true);
    return true;
}

void Answer(RValue* result, int32_t id) {
    result->kind = KIND_NUMBER;
    result->real = id;
}

BUILTIN_HANDLER(F_HttpGet) {
    // The answer is set to -1 first, so an early return reports that nothing was sent; the
    // request's id replaces it otherwise. The other request handlers follow the same order.
    Answer(result, -1);
    const char* url = Arg_GetString(args, argc, 0);
    if (!Allowed(url)) return;
    Answer(result, HTTP_Get(url, Complete, ReleaseCall, nullptr, HTTP_ConnectTimeout()));
}

BUILTIN_HANDLER(F_HttpGetFile) {
    Answer(result, -1);
    const char* url = Arg_GetString(args, argc, 0);
    const char* file = Arg_GetString(args, argc, 1);
    if (!Allowed(url)) return;
    // Made only after Allowed has passed: ReleaseCall frees it and is reached through a request,
    // so an early return after this point would leak it.
    auto* call = new HttpCall();
    // With an empty name Complete writes no file and hands the body over as text, as for http_get.
    call->fileName = file ? file : "";
    Answer(result, HTTP_Get(url, Complete, ReleaseCall, call, HTTP_ConnectTimeout()));
}

BUILTIN_HANDLER(F_HttpPostString) {
    Answer(result, -1);
    const char* url = Arg_GetString(args, argc, 0);
    const char* body = Arg_GetString(args, argc, 1);
    if (!Allowed(url)) return;
    Answer(result, HTTP_Post(url, body ? body : "", Complete, ReleaseCall, nullptr, HTTP_ConnectTimeout()));
}

// "Name: value\r\n" for every entry of the map; noCookies when one of them is "Cookie".
std::string HeaderLines(const RValue* args, int argc, bool* noCookies) {
    std::string lines;
    // A negative number in place of the map means no extra headers.
    if (argc < 3 || (RValue_Kind(&args[2]) == KIND_NUMBER && args[2].real < 0)) return lines;
    // Held until the function returns, so it covers both the map lookup and the whole walk over
    // the entries.
    DsMutexHold hold;
    CDS_Map* map = Ds_Arg<CDS_Map>(args, argc, 2, DS_KIND_MAP);
    if (!map) return lines;
    for (DsMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key)) {
        ValueText name, value;
        name.Append(&e->key);
        value.Append(&e->value);
        if (strcasecmp(name.Text(), "Cookie") == 0) *noCookies = true;
        // A key "Accept" with the value "text/html" adds "Accept: text/html\r\n". Names and values
        // that are not strings go through ValueText and are added as its text.
        lines += std::string(name.Text()) + ": " + value.Text() + "\r\n";
    }
    return lines;
}

BUILTIN_HANDLER(F_HttpRequest) {
    Answer(result, -1);
    const char* url = Arg_GetString(args, argc, 0);
    const char* method = Arg_GetString(args, argc, 1);
    if (!Allowed(url)) return;
    bool noCookies = false;
    const std::string headers = HeaderLines(args, argc, &noCookies);
    const RValue* bodyArg = argc > 3 ? &args[3] : nullptr;
    auto* call = new HttpCall();
    const char* body = nullptr;
    // Stays -1 until a body is chosen below; the check before the request turns it into 0 if there
    // is none.
    int32_t bodyLength = -1;
    if (bodyArg && RValue_Kind(bodyArg) == KIND_STRING) {
        body = Arg_GetString(args, argc, 3);
        // The length comes from the string value itself, so the body is not measured again further
        // on.
        bodyLength = body ? int32_t(RValueString_Length(bodyArg->str)) : 0;
    } else if (bodyArg) {
        // A buffer with content is sent; an empty one receives the response.
        const int32_t index = Arg_GetRefIndex(args, argc, 3, kRefTypeBuffer, Buffer_Count(), nullptr);
        if (IBuffer* buffer = Buffer_Lookup(index)) {
            if (buffer->m_UsedSize > 0) {
                body = reinterpret_cast<const char*>(buffer->m_pData);
                bodyLength = buffer->m_UsedSize;
            } else {
                // The use taken here holds the buffer for Complete while the request runs, and
                // ReleaseCall gives it back.
                Buffer_AddRef(buffer);
                call->buffer = buffer;
            }
        }
    }
    // Reached with no body when the argument is missing, the index finds no buffer, or the buffer
    // is empty and waits for the response.
    if (!body) bodyLength = 0;
    Answer(result, HTTP_Request(url, method ? method : "GET", headers.c_str(), body, Complete, ReleaseCall, call,
                                HTTP_ConnectTimeout(), bodyLength, noCookies));
}

}  // namespace

int32_t Http_ConnectTimeout() { return HTTP_ConnectTimeout(); }

void F_HttpSetConnectTimeout(RValue*, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    HTTP_SetConnectTimeout(Arg_GetInt32(args, argc, 0));
}

// The last number is the argument count, one more than the highest index the handler reads:
// http_request reads arguments 0 to 3, hence 4.
void HttpFunctions_Register() {
    Builtin_Register("http_get", F_HttpGet, 1);
    Builtin_Register("http_get_file", F_HttpGetFile, 2);
    Builtin_Register("http_post_string", F_HttpPostString, 2);
    Builtin_Register("http_request", F_HttpRequest, 4);
    Builtin_Register("http_set_connect_timeout", F_HttpSetConnectTimeout, 1);
}
