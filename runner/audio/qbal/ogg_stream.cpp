#include "runner/audio/qbal/ogg_stream.h"

#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/sound_asset.h"

bool Ogg_PlayVoice(CSoundAsset* sound, CNoise*) {
    if (sound->streamed && sound->path.empty()) {
        QBAL_LOG(2, "COggAudio::PlaySound- could not find audio file for sound %s\n", sound->name.c_str());
        return false;
    }
    QBAL_LOG(2, "Error: streamed playback is not available; sound %s does not start\n", sound->name.c_str());
    return false;
}

void Ogg_StopVoice(CNoise* voice) { Audio_SetNoiseInactive(voice); }
void Ogg_PauseVoice(CNoise*) {}
void Ogg_ResumeVoice(CNoise*) {}
bool Ogg_VoiceIsPaused(CNoise*) { return false; }
