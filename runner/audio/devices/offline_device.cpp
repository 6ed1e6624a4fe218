/*
 * Renders one block on the caller's thread: an optional Ogg pass, then catch-up and mixing, and
 * only then are the sources moved on.
 */
#include "runner/audio/devices/offline_device.h"

#include "runner/audio/qbal/mixer.h"
#include "runner/audio/qbal/ogg_stream.h"

ALCdevice_offline::ALCdevice_offline(ALenum f, int rate, bool streams) : m_streams(streams) {
    format = f;
    frequency = rate;
}

void ALCdevice_offline::Render(void* output, int frames) {
    if (m_streams) Ogg_StreamPass();
    Mixer_CatchUp(this, frames);
    Mixer_MixBlock(this, output, frames, true);
    Mixer_AdvanceSources(this, frames);
}
