#include "runner/core/vm_frame.h"

VMExecFrame* g_CurrentFrame = nullptr;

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
    frame->enclosing = g_CurrentFrame;
    if (g_CurrentFrame) g_CurrentFrame->innerRun = frame;
    g_CurrentFrame = frame;
}

void VMFrame_Unlink(VMExecFrame* frame) {
    if (frame->enclosing) frame->enclosing->innerRun = nullptr;
    if (g_CurrentFrame == frame) g_CurrentFrame = frame->enclosing;
}

void VMFrame_PopCall(VMExecFrame* frame) {
    if (frame->calls.size() <= 1) return;
    FreeTryRecords(frame->calls.back());
    frame->calls.pop_back();
}

bool VM_HasTryHandler() {
    for (VMExecFrame* f = g_CurrentFrame; f; f = f->enclosing)
        for (const VMCallHeader& h : f->calls)
            if (h.tryRecord && (h.tryRecord->catchTarget != -1 || h.tryRecord->finallyTarget != -1)) return true;
    return false;
}
