#pragma once
// Buffer sounds (sound index 100000 + slot) and audio queues (200000 + slot): sounds made from PCM
// blocks the game hands over, and queue voices that play such blocks one after another. A played
// block's buffer sound is freed and, when its queue asks for it, an event hands the game's buffer
// back.
#include <vector>

class CSoundAsset;
struct CNoise;

std::vector<CSoundAsset*>& BufferSound_Table();
std::vector<CSoundAsset*>& Queue_Table();

// Unqueues the voice's played blocks and frees their buffer sounds, recording a queue event for each
// when the voice's sound is a queue that wants them. Nothing for a null voice or a voice of any other
// sound (a plain source has no queue to take blocks from).
void Audio_Unqueue_Processed_Buffers(CNoise* voice, int queueIndex, bool shutdown);
// Tick step: every queue's playing voice gives back its played blocks.
void Queue_Tick();
// Shut-down: every buffer sound and queue goes, with the waiting events.
void BufferSounds_DeleteAll();
