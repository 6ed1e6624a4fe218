#include "runner/audio/devices/offline_device.h"

#include "runner/audio/qbal/mixer.h"

ALCdevice_offline::ALCdevice_offline(ALenum f, int rate) {
    format = f;
    frequency = rate;
}

void ALCdevice_offline::Render(void* output, int frames) {
    Mixer_CatchUp(this, frames);
    Mixer_MixBlock(this, output, frames, true);
    Mixer_AdvanceSources(this, frames);
}
