#pragma once
// The stream side of the Ogg layer as voices see it.
// Not built yet: sounds decoded while playing (streamed files and in-memory Ogg images of kind
// 102) are refused with a logged error; Ogg images of kind 103 are decoded whole when prepared.
struct CNoise;
class CSoundAsset;

bool Ogg_PlayVoice(CSoundAsset* sound, CNoise* voice);
void Ogg_StopVoice(CNoise* voice);
void Ogg_PauseVoice(CNoise* voice);
void Ogg_ResumeVoice(CNoise* voice);
bool Ogg_VoiceIsPaused(CNoise* voice);
