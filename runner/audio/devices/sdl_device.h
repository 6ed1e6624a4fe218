#pragma once
// The real output: an SDL audio device whose callback is the render thread. The callback renders
// exactly the block SDL asks for, directly into SDL's buffer.
#include <SDL2/SDL.h>

#include "runner/audio/qbal/device.h"

class ALCdevice_sdl : public ALCdevice_struct {
public:
    ~ALCdevice_sdl() override;
    void OpenPlayback(const char* name) override;
    void StartPlayback() override;
    void StopPlayback() override;
    void StopMixThread() override;

private:
    static void Callback(void* self, Uint8* stream, int length);
    bool Open(int allowedChanges);

    SDL_AudioDeviceID m_id = 0;
    bool m_subsystem = false;
    bool m_opened = false;
    // SDL's dummy driver throws every block away: its blocks are passed over rather than mixed.
    bool m_discards = false;
};
