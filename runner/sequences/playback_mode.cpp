/*
 * Brings a playhead that has stepped outside its sequence back into range by the loop mode, and
 * works out how far the head moves in a game frame. ApplyPlaybackMode works through pointers, so
 * one call can move the head, turn its direction and report a wrap or a finish. FoldTime puts a
 * loose time through the same rules and drops the two reports.
 */
#include <cmath>

#include "runner/core/containers/float_wrap.h"
#include "runner/sequences/sequence.h"

void CSequence::ApplyPlaybackMode(const CSequence* sequence, float* head, float* direction, bool* finished,
                                  bool* wrapped) {
    *finished = false;
    if (!sequence) return;
    const float length = sequence->length;
    float p = *head;
    const float d = *direction;
    switch (sequence->loopmode) {
        case 0:
            // Being at an end finishes a one-shot only when the head is moving into that end, so a
            // forward sequence standing at 0 is not finished before it has played.
            if (p <= 0) {
                *head = 0;
                if (d < 0) *finished = *wrapped = true;
            } else if (p >= length) {
                *head = length;
                if (d > 0) *finished = *wrapped = true;
            }
            break;
        case 1:
            if (p < 0 || p >= length) {
                *wrapped = true;
                // An infinite head (from a huge speed scale) has no place in the loop: it restarts.
                *head = std::isfinite(p) ? Float_Wrap(p, length) : 0;
            }
            break;
        case 2:
            if (p < 0 || p >= length) {
                *wrapped = true;
                if (!(length > 0) || !std::isfinite(p)) {
                    // Nothing to reflect in: the head stays at the start.
                    *head = 0;
                    break;
                }
                if (p < 0) p = -p;
                const float r = Float_Wrap(p, length);
                // The parity of the whole lengths passed, without converting a huge quotient to int.
                const double k = std::trunc(double(p) / double(length));
                // With length 10, a head of 13 has k 1 and r 3 and lands on 7 going backwards; 23
                // has k 2 and lands on 3 going forwards.
                if (std::fmod(k, 2.0) != 0) {
                    *head = length - r;
                    *direction = -1;
                } else {
                    *head = r;
                    *direction = 1;
                }
            }
            break;
        // A game data record's loop mode is stored without a range check, so other numbers can
        // arrive here; the head then runs on unfolded.
        default: break;
    }
}

float CSequence::FoldTime(float time, float* direction) const {
    float d = direction ? *direction : 1;
    bool finished = false, wrapped = false;
    ApplyPlaybackMode(this, &time, &d, &finished, &wrapped);
    if (direction) *direction = d;
    return time;
}

double CSequence::FrameStep(double fps) const {
    // At 60 fps a speed of 30 steps half a frame under type 0 and 30 whole frames under type 1.
    return playbackSpeedType == 0 ? double(playbackSpeed) / fps : double(playbackSpeed);
}
