// A node's parameter tracks: each child real, colour, bool, string or audio-effect track animates
// one named parameter (its kind) of the node. Apply-once tracks write only while the node has not
// kept their kind in onceMask.
#include <cmath>

#include "runner/sequences/eval_node.h"
#include "runner/sequences/track_audio.h"
#include "runner/sequences/tracks.h"

namespace {

// Each kind doubles as a bit position in setMask and onceMask, and kKindGain and kKindLastText
// bound the range that IsEvaluatedHere accepts.
constexpr int32_t kKindGain = 5, kKindPitch = 6, kKindFalloff = 7, kKindRotation = 8, kKindBlendAdd = 9,
                  kKindBlendMultiply = 10, kKindPosition = 14, kKindScale = 15, kKindOrigin = 16,
                  kKindImageSpeed = 17, kKindImageIndex = 18, kKindFrameSize = 20, kKindLastText = 33;

// Kinds that need a real track; the others here take any parameter track.
bool NeedsReal(int32_t kind) {
    // From kKindFrameSize up, the real kinds are what remains after taking out the four colour
    // kinds of NeedsColour: 24 passes, 25 does not.
    return kind == kKindGain || kind == kKindPitch || kind == kKindFalloff || kind == kKindImageSpeed ||
           kind == kKindImageIndex || (kind >= kKindFrameSize && kind <= kKindLastText && kind != 25 && kind != 28 &&
                                       kind != 30 && kind != 33);
}
bool NeedsColour(int32_t kind) { return kind == 25 || kind == 28 || kind == 30 || kind == 33; }
bool IsEvaluatedHere(int32_t kind) { return kind >= kKindGain && kind <= kKindLastText && kind != 11 && kind != 12 && kind != 13 && kind != 19; }

// A colour channel: the word a colour track packs, or a real track's value taken as a word.
void ReadColour(CSequenceBaseTrack* c, float head, float length, uint32_t* word) {
    TrackValue v{};
    if (c->type == 4) {
        // On failure word keeps what the caller put there, so callers preset it.
        if (c->EvaluateLinked(0, head, length, &v)) *word = v.colour;
        return;
    }
    float real = 0;
    if (!c->EvaluateLinkedChannel(0, head, length, &real)) return;
    // Out-of-range values (and NaN) would make the conversion undefined.
    const double d = std::trunc(double(real));
    *word = d >= 0 && d <= 4294967295.0 ? uint32_t(d) : 0u;
}

// The lowest byte goes to out[0] and the highest to out[3]: 0x80FF0000 gives 0, 0, 1 and about
// 0.502, which is red, green, blue, alpha for a word packed by a colour track.
void SplitColour(uint32_t word, float out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = float(double((word >> (8 * i)) & 0xFF) / 255.0);
}

}  // namespace

void TrackEvalNode::EvaluateParameterTracks(CSequenceBaseTrack* t, float head, float length,
                                            uint64_t inheritanceMask) {
    // The origin starts from zero on each call, while the other animated fields keep their last
    // values until a track writes them.
    xorigin = yorigin = 0;
    setMask = 0;
    explicitFlags = 0;
    // Only kinds 0 to 31 that inheritanceMask names can stay remembered between calls. Bit 16, the
    // origin, is left out because the origin was just zeroed: an apply-once origin track must
    // write it again each time.
    const uint64_t keep = (inheritanceMask & 0xFFFFFFFFull) & ~(uint64_t(1) << 16);
    onceMask &= keep;
    for (CSequenceBaseTrack* c = t ? t->children.first : nullptr; c; c = c->next) {
        if (!SequenceTrack_IsParameter(c->type) || !c->IsEnabled()) continue;
        const int32_t k = c->subType;
        // A kind outside 0 to 63 gets no bit, as shifting by it would be undefined; every mask
        // test then fails for it.
        const uint64_t bit = k >= 0 && k < 64 ? uint64_t(1) << k : 0;
        if (c->applyOnce) {
            if (onceMask & bit) continue;
            // When a plain track has already set this kind in this call, the apply-once track is
            // not marked as done; it gives way further down and can still write in a later call.
            if (!(setMask & bit)) onceMask |= bit;
        } else {
            // A plain track makes the node forget the kind, so an apply-once track of the same
            // kind may write again later.
            onceMask &= ~bit;
        }
        if (c->type == 19 && k >= 34 && k <= 45) {
            // Bus and effect settings: the audio track's own, no bit of the node's
            SequenceTrack_EvaluateAudioEffect(t, c, head, length);
            continue;
        }
        if (!IsEvaluatedHere(k)) continue;
        // Rotation, blend, position, scale and origin pass both type checks below with any track,
        // so these types have to be turned away here.
        if (c->type == 5 || c->type == 6 || c->type == 19) continue;
        if (NeedsReal(k) && c->type != 3) continue;
        if (NeedsColour(k) && c->type != 4) continue;
        if (c->applyOnce && (setMask & bit)) continue;
        const auto channel = [&](int32_t ch, float* field) { c->EvaluateLinkedChannel(ch, head, length, field); };
        switch (k) {
            case kKindGain: channel(0, &gain); break;
            case kKindPitch: channel(0, &pitch); break;
            case kKindFalloff:
                channel(0, &falloffRef);
                channel(1, &falloffMax);
                channel(2, &falloffFactor);
                break;
            case kKindRotation: channel(0, &rotation); break;
            case kKindBlendAdd:
            case kKindBlendMultiply: {
                // The preset stands when no colour can be read: all ones multiplies by 1 and zero
                // adds nothing, so the blend has no effect.
                uint32_t word = k == kKindBlendMultiply ? 0xFFFFFFFFu : 0u;
                ReadColour(c, head, length, &word);
                SplitColour(word, k == kKindBlendMultiply ? colormultiply : coloradd);
                break;
            }
            case kKindPosition:
                channel(0, &posx);
                channel(1, &posy);
                break;
            case kKindScale:
                channel(0, &scalex);
                channel(1, &scaley);
                break;
            case kKindOrigin:
                channel(0, &xorigin);
                channel(1, &yorigin);
                break;
            case kKindImageSpeed: {
                channel(0, &imagespeed);
                explicitFlags |= kNodeExplicitImageSpeed;
                imagePosition = -1;
                if (t->type != 1 && t->type != 14) break;
                IKeyframeStore* store = t->GetLinkedKeyframeStore();
                const int32_t i = store ? store->FindKeyAt(head, length) : -1;
                auto* end = Sequence_As<CSequenceParameterTrack>(c->LinkChainEnd());
                // The position is the speed integrated from the active key's start to the head: a
                // key at frame 10 with constant speed 0.5 gives 2 at head 14. IntegrateChannel
                // fails on a row not yet built and never builds one, so the speed must be
                // evaluated first. With no active key the position stays -1.
                if (i >= 0 && end) end->IntegrateChannel(0, store->keyframes[i]->frame, head, &imagePosition);
                break;
            }
            case kKindImageIndex:
                channel(0, &imageindex);
                explicitFlags |= kNodeExplicitImageIndex;
                break;
            case kKindFrameSize:
                channel(0, &textValues[0]);
                channel(1, &textValues[1]);
                break;
            case 21: channel(0, &textValues[2]); break;
            case 22: channel(0, &textValues[3]); break;
            case 23: channel(0, &textValues[4]); break;
            case 24: channel(0, &textEffects->thickness); break;
            case 26: channel(0, &textEffects->glowStart); break;
            case 27: channel(0, &textEffects->glowEnd); break;
            case 29: channel(0, &textEffects->outlineDist); break;
            case 31: channel(0, &textEffects->shadowSoftness); break;
            case 32:
                channel(0, &textEffects->shadowOffsetX);
                channel(1, &textEffects->shadowOffsetY);
                break;
            case 25: case 28: case 30: case 33: {
                TextEffectRecord& r = *textEffects;
                uint32_t& word = k == 25 ? r.coreColour : k == 28 ? r.glowColour : k == 30 ? r.outlineColour : r.shadowColour;
                float& alpha = k == 25 ? r.coreAlpha : k == 28 ? r.glowAlpha : k == 30 ? r.outlineAlpha : r.shadowAlpha;
                // word refers into the record, so a failed read keeps the stored colour, and alpha
                // is taken again from its top byte.
                ReadColour(c, head, length, &word);
                alpha = float(double(word >> 24) / 255.0);
                break;
            }
            default: break;
        }
        // The bit says that a track of this kind was evaluated, not that it produced a value,
        // since channel drops the result.
        setMask |= bit;
    }
    // Masked again because the loop may have added bits outside keep. They block a second
    // apply-once track of the same kind within this call, but must not last into the next.
    onceMask &= keep;
}
