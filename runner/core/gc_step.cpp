// The per-frame collector step and its scheduling policy, the settings and the statistics.
#include "runner/core/gc_internal.h"
#include "runner/core/standins/runner_state.h"
#include "runner/core/object.h"

namespace {
void ShrinkYoungSets(GCState& s) {
    // Covers the generations below the one about to be collected, so nothing is shrunk when
    // generation 0 is due.
    for (int i = 0; i < s.nextGeneration; ++i) {
        ObjectSet* set = s.gen[i].remembered;
        // A capacity of 64 shrinks at 3 objects (48 < 64) but not at 4.
        if (set->Capacity() > 16 && set->Count() * 16 < set->Capacity()) set->Shrink(16);
    }
}

void Promote(GCState& s, int g) {
    s.nextGeneration = g + 1;
    // Above generation 3 there is nothing to move to: its touched count becomes the baseline for
    // the growth test in Schedule, and 3 is due again.
    if (s.nextGeneration >= 4) {
        s.gen[3].referenceTouched = s.gen[3].objectsTouched;
        s.nextGeneration = 3;
    }
    ++s.gcFrame;
}

// Chooses the next generation from the finished cycle's statistics.
void Schedule(GCState& s, int g) {
    GCGeneration& G = s.gen[g];
    int touched = G.objectsTouched;
    int collected = G.objectsCollected;
    int64_t t = G.traversalTime;
    if (touched <= 200 && t <= 500) {
        s.nextGeneration = 0;
        ++s.gcFrame;
        return;
    }
    // Growth compares the survivors with the earlier baseline: 900 touched, 100 collected and a
    // divisor of 500 - 200 give 800 / 300 = 2.67, which promotes. A divisor below 1 counts as no
    // growth.
    int divisor = G.referenceTouched - G.firstCollected;
    double growth = divisor >= 1 ? static_cast<double>(touched - collected) / divisor : 0.0;
    if (growth > 2.0) return Promote(s, g);
    if (g < 3 && touched > 0) {
        float f = G.freeRatio;
        if (f == 0.0f) return Promote(s, g);
        if (f > 0.0f) {
            float r = static_cast<float>(collected) / static_cast<float>(touched);
            // The stored ratio rises by a tenth at each test, while the comparison uses the value
            // from before the rise: with f = 0.4 and 100 of 1000 collected, r / f is 0.25, so the
            // next generation is due.
            G.freeRatio = f * 1.1f;
            if (r < 4.0f && r / f < 0.5f) return Promote(s, g);
        }
    }
    // Also promotes when this traversal took more than twice as long as that of the next younger
    // generation; the check for a positive time keeps the division defined.
    if ((g == 1 || g == 2) && s.gen[g - 1].traversalTime > 0 &&
        static_cast<double>(t) / static_cast<double>(s.gen[g - 1].traversalTime) > 2.0)
        return Promote(s, g);
    s.nextGeneration = 0;
    ++s.gcFrame;
}
}  // namespace

void GC_Step(int generation) {
    GCState& s = GC();
    s.stepFinished = false;
    if (!s.enabled && !s.collectRequested) return;
    bool finish = false;
    // A request or an explicit generation puts the state back to 0 whatever it was, and asks
    // GC_Collect to finish.
    if (s.collectRequested || generation >= 0) {
        s.state = 0;
        finish = true;
    }
    s.collectRequested = false;
    if (s.state == 0) {
        if (generation >= 0) s.nextGeneration = generation;
        ShrinkYoungSets(s);
    }
    GC_Collect(s.nextGeneration, s.gcFrame, finish);
    // In state 1 the generation and frame count stay as they are, so the next ordinary step
    // carries on with the same ones.
    if (s.state == 1) return;
    if (s.state == 2) {
        s.lastGeneration = s.nextGeneration;
        s.state = 0;
        ++s.gcFrame;
        return;
    }
    s.lastGeneration = s.nextGeneration;
    Schedule(s, s.nextGeneration);
}

// Objects still waiting for a batch of the collector thread are freed too before it returns.
void GC_CollectAll() {
    if (Runner_IsHeadless()) return;
    GCState& s = GC();
    bool was = s.enabled;
    s.enabled = true;
    // The collector is enabled for this call because GC_Step may clear a request and return early
    // otherwise; the caller's setting is restored afterwards.
    GC_Step(4);
    if (s.threadedActive) GCThread_Drain();
    s.enabled = was;
}

void GC_ResetGenerations() {
    GCState& s = GC();
    // The thread's batches are finished and flushed before the generation records are emptied.
    if (s.threadedActive) GCThread_Drain();
    s.nextGeneration = 0;
    s.gcFrame = 0;
    for (GCGeneration& g : s.gen) g.Reset();
}

void GC_Enable(bool enable) { GC().enabled = enable; }
bool GC_IsEnabled() { return GC().enabled; }
void GC_RequestCollect(int generation) {
    GCState& s = GC();
    // Takes effect at the next GC_Step, even while the collector is disabled.
    s.collectRequested = true;
    s.nextGeneration = generation;
}
int64_t GC_GetTargetFrameTime() { return GC().budget; }
void GC_SetTargetFrameTime(int64_t us) { GC().budget = us < 0 ? 0 : us; }
void GC_SetThreadedFreeing(bool on) { GC().threadedRequested = on; }
bool GC_ThreadedFreeingActive() { return GC().threadedActive; }

void GC_GetStats(GCStats* out) {
    GCState& s = GC();
    *out = {};
    out->liveObjects = s.live;
    out->gcFrame = s.gcFrame;
    out->generationCollected = s.lastGeneration;
    out->nextGeneration = s.nextGeneration;
    out->state = s.state;
    out->stepFinished = s.stepFinished;
    // Without a finished step the per-generation figures stay at the zeros set above.
    if (!s.stepFinished) return;
    out->threadCollectionTime = GCThread_CollectionTime();
    for (int g = 0; g < GC_GENERATIONS; ++g) {
        out->generations[g] = {s.gen[g].objectsTouched, s.gen[g].objectsCollected, s.gen[g].traversalTime,
                               s.gen[g].lastCollection};
    }
}
