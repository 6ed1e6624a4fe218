/*
 * Maintains the chain of nested runs headed by g_Core.exec.currentFrame and frees the try records
 * held by their call entries. Runs must be unlinked in the reverse order of linking, since the
 * head moves back only when the frame being unlinked is the head.
 */
#include "runner/core/vm_frame.h"
#include "runner/core/core_state.h"

namespace {
void FreeTryRecords(VMCallHeader& h) {
    while (VMTryRecord* r = h.tryRecord) {
        h.tryRecord = r->previous;
        delete r;
    }
}
}  // namespace

VMExecFrame::~VMExecFrame() {
    for (VMCallHeader& h : calls) FreeTryRecords(h);
}

void VMFrame_Link(VMExecFrame* frame) {
    frame->enclosing = g_Core.exec.currentFrame;
    if (g_Core.exec.currentFrame) g_Core.exec.currentFrame->innerRun = frame;
    g_Core.exec.currentFrame = frame;
}

void VMFrame_Unlink(VMExecFrame* frame) {
    if (frame->enclosing) frame->enclosing->innerRun = nullptr;
    if (g_Core.exec.currentFrame == frame) g_Core.exec.currentFrame = frame->enclosing;
}

void VMFrame_PopCall(VMExecFrame* frame) {
    // Entry 0 stays because Current() takes calls.back(), which needs a non-empty vector.
    if (frame->calls.size() <= 1) return;
    FreeTryRecords(frame->calls.back());
    frame->calls.pop_back();
}

bool VM_HasTryHandler() {
    // Enclosing runs count too: a try further out is found even when the innermost run has none.
    for (VMExecFrame* f = g_Core.exec.currentFrame; f; f = f->enclosing)
        for (const VMCallHeader& h : f->calls)
            if (h.tryRecord && (h.tryRecord->catchTarget != -1 || h.tryRecord->finallyTarget != -1)) return true;
    return false;
}
