#include "runner/core/async/queued_calls.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/core/async/http_request.h"
#include "runner/core/engine_exception.h"
#include "runner/core/gc.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/method_invoke.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/gc_globals.h"

namespace {

struct QueuedCall {
    LocalValue callable;
    std::optional<std::string> json;
};

std::vector<QueuedCall>& Queue() {
    static std::vector<QueuedCall> queue;
    return queue;
}

// Pending calls per callable, and whether the queue made it a root: a callable that was a root
// already (a cached method, the exception handler) keeps its root when its calls have run.
struct Hold {
    int pending = 0;
    bool ownRoot = false;
};

std::unordered_map<QBObjectBase*, Hold>& Holds() {
    static std::unordered_map<QBObjectBase*, Hold> holds;
    return holds;
}

void Root(const RValue* v) {
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj) return;
    Hold& h = Holds()[v->obj];
    if (h.pending++ == 0 && !GC_IsRoot(v->obj)) {
        h.ownRoot = true;
        GC_AddRoot(v->obj);
    }
}

void Unroot(const RValue* v) {
    if (RValue_Kind(v) != KIND_OBJECT || !v->obj) return;
    auto it = Holds().find(v->obj);
    if (it == Holds().end() || --it->second.pending > 0) return;
    if (it->second.ownRoot) GC_RemoveRoot(v->obj);
    Holds().erase(it);
}

}  // namespace

void Async_QueueCall(const RValue* callable, const char* jsonText) {
    std::lock_guard hold(HttpMutex());
    QueuedCall call;
    call.callable = *callable;
    Root(callable);
    if (jsonText) call.json = jsonText;
    Queue().push_back(std::move(call));
}

void Async_RunQueuedCalls() {
    std::lock_guard hold(HttpMutex());
    std::vector<QueuedCall> calls;
    calls.swap(Queue());
    QBObjectBase* global = Variable_GlobalObject();
    for (QueuedCall& call : calls) {
        LocalValue argument;
        if (!call.json || !Json_ParseToRValue(argument.get(), call.json->c_str())) RValue_InitFromInt(argument.get(), 0);
        LocalValue result;
        // Let go of the callable once, before an uncaught error is handled (that may not return).
        bool released = false;
        try {
            Method_Invoke(result.get(), global, global, call.callable.get(), 1, argument.get());
        } catch (const QBVHLException& e) {
            Unroot(call.callable.get());
            released = true;
            Exception_HandleUncaught(e);
        }
        if (!released) Unroot(call.callable.get());
    }
}

void Async_ClearQueuedCalls() {
    std::lock_guard hold(HttpMutex());
    for (QueuedCall& call : Queue()) Unroot(call.callable.get());
    Queue().clear();
}
