// The ds_stack and ds_queue built-ins.
#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/builtin_args.h"

namespace {

// Implements the script-facing stack and queue calls as thin handlers over CDS_Stack and
// CDS_Queue. A handler resolves its container from argument 0 through StackArg or QueueArg, and a
// null answer makes it do nothing. The helper templates hold the logic that both kinds share, so
// the two halves differ mainly in container type and kind. The handlers reach the outside through
// two row tables, returned with their lengths by the two functions at the end.
CDS_Stack* StackArg(const RValue* args, int argc, int i = 0) { return Ds_Arg<CDS_Stack>(args, argc, i, DS_KIND_STACK); }
CDS_Queue* QueueArg(const RValue* args, int argc, int i = 0) { return Ds_Arg<CDS_Queue>(args, argc, i, DS_KIND_QUEUE); }

// The kind has to belong to T, because the source is looked up under it: a stack can only be
// copied from a stack, a queue from a queue. The source is argument 1, and it is not looked up at
// all when the destination is missing.
template <class T>
void Copy(T* dst, const RValue* args, int argc, int kind) {
    if (!dst) return;
    if (T* src = Ds_Arg<T>(args, argc, 1, kind)) dst->Copy(src);
}

// Serves the calls that only look (top, head, tail). A null slot leaves the result as the caller
// passed it in.
void CopyOf(RValue* result, const RValue* slot) {
    if (slot) Ds_ResultCopy(result, slot);
}

// Serves the calls that remove (pop, dequeue), so the slot goes through Ds_TakeSlot rather than
// being duplicated as in CopyOf.
void TakeOut(RValue* result, RValue* slot) {
    if (slot) Ds_TakeSlot(slot, result);
}

template <class T>
void Read(T* ds, const RValue* args, int argc) {
    if (!ds) return;
    const char* text = Arg_GetString(args, argc, 1);
    ds->ReadFromString(text, Ds_LegacyFlag(args, argc));
}

DS_BUILTIN(F_DsStackCreate) { Ds_MakeHandle(result, DS_KIND_STACK, Ds_AddContainer(DS_KIND_STACK, new CDS_Stack())); }
DS_BUILTIN(F_DsStackClear) {
    if (CDS_Stack* s = StackArg(args, argc)) s->Clear();
}
DS_BUILTIN(F_DsStackCopy) { Copy(StackArg(args, argc), args, argc, DS_KIND_STACK); }
DS_BUILTIN(F_DsStackSize) {
    if (CDS_Stack* s = StackArg(args, argc)) Ds_ResultReal(result, s->Size());
}
DS_BUILTIN(F_DsStackEmpty) {
    if (CDS_Stack* s = StackArg(args, argc)) Ds_ResultReal(result, s->Empty() ? 1 : 0);
}
DS_BUILTIN(F_DsStackPush) {
    CDS_Stack* s = StackArg(args, argc);
    if (!s) return;
    // Values start at argument 1. For ds_stack_push(s, 7, 8, 9) argc is 4, so 7, 8 and 9 go in
    // that order and 9 is pushed last; with the stack alone nothing is pushed.
    for (int i = 1; i < argc; ++i) s->Push(&args[i]);
}
DS_BUILTIN(F_DsStackPop) {
    if (CDS_Stack* s = StackArg(args, argc)) TakeOut(result, s->Pop());
}
DS_BUILTIN(F_DsStackTop) {
    if (CDS_Stack* s = StackArg(args, argc)) CopyOf(result, s->Top());
}
DS_BUILTIN(F_DsStackWrite) { Ds_ResultWrite(result, StackArg(args, argc)); }
DS_BUILTIN(F_DsStackRead) { Read(StackArg(args, argc), args, argc); }

DS_BUILTIN(F_DsQueueCreate) { Ds_MakeHandle(result, DS_KIND_QUEUE, Ds_AddContainer(DS_KIND_QUEUE, new CDS_Queue())); }
DS_BUILTIN(F_DsQueueClear) {
    if (CDS_Queue* q = QueueArg(args, argc)) q->Clear();
}
DS_BUILTIN(F_DsQueueCopy) { Copy(QueueArg(args, argc), args, argc, DS_KIND_QUEUE); }
DS_BUILTIN(F_DsQueueSize) {
    if (CDS_Queue* q = QueueArg(args, argc)) Ds_ResultReal(result, q->Size());
}
DS_BUILTIN(F_DsQueueEmpty) {
    if (CDS_Queue* q = QueueArg(args, argc)) Ds_ResultReal(result, q->Empty() ? 1 : 0);
}
DS_BUILTIN(F_DsQueueEnqueue) {
    CDS_Queue* q = QueueArg(args, argc);
    if (!q) return;
    // Arguments are enqueued left to right, so the leftmost value enters the queue first.
    for (int i = 1; i < argc; ++i) q->Enqueue(&args[i]);
}
DS_BUILTIN(F_DsQueueDequeue) {
    if (CDS_Queue* q = QueueArg(args, argc)) TakeOut(result, q->Dequeue());
}
DS_BUILTIN(F_DsQueueHead) {
    if (CDS_Queue* q = QueueArg(args, argc)) CopyOf(result, q->Head());
}
DS_BUILTIN(F_DsQueueTail) {
    if (CDS_Queue* q = QueueArg(args, argc)) CopyOf(result, q->Tail());
}
DS_BUILTIN(F_DsQueueWrite) { Ds_ResultWrite(result, QueueArg(args, argc)); }
DS_BUILTIN(F_DsQueueRead) { Read(QueueArg(args, argc), args, argc); }

// The last column is the argument count. Push has -1 because its handler loops up to argc, while
// the others take a fixed number.
const BuiltinFunctionEntry kStackRows[] = {
    {"ds_stack_create", F_DsStackCreate, 0},
    {"ds_stack_destroy", F_DsDestroyChecked<DS_KIND_STACK>, 1},
    {"ds_stack_clear", F_DsStackClear, 1},
    {"ds_stack_copy", F_DsStackCopy, 2},
    {"ds_stack_size", F_DsStackSize, 1},
    {"ds_stack_empty", F_DsStackEmpty, 1},
    {"ds_stack_push", F_DsStackPush, -1},
    {"ds_stack_pop", F_DsStackPop, 1},
    {"ds_stack_top", F_DsStackTop, 1},
    {"ds_stack_write", F_DsStackWrite, 1},
    {"ds_stack_read", F_DsStackRead, 2},
};

const BuiltinFunctionEntry kQueueRows[] = {
    {"ds_queue_create", F_DsQueueCreate, 0},
    {"ds_queue_destroy", F_DsDestroyChecked<DS_KIND_QUEUE>, 1},
    {"ds_queue_clear", F_DsQueueClear, 1},
    {"ds_queue_copy", F_DsQueueCopy, 2},
    {"ds_queue_size", F_DsQueueSize, 1},
    {"ds_queue_empty", F_DsQueueEmpty, 1},
    {"ds_queue_enqueue", F_DsQueueEnqueue, -1},
    {"ds_queue_dequeue", F_DsQueueDequeue, 1},
    {"ds_queue_head", F_DsQueueHead, 1},
    {"ds_queue_tail", F_DsQueueTail, 1},
    {"ds_queue_write", F_DsQueueWrite, 1},
    {"ds_queue_read", F_DsQueueRead, 2},
};

}  // namespace

// The length is computed from the array, so a new row is picked up without touching this line.
DsBuiltinGroup DsStack_Builtins() { return {kStackRows, int(sizeof(kStackRows) / sizeof(kStackRows[0]))}; }
DsBuiltinGroup DsQueue_Builtins() { return {kQueueRows, int(sizeof(kQueueRows) / sizeof(kQueueRows[0]))}; }
