#pragma once
// The video_* built-ins over the video player, and the player's per-frame update in the game step.
void VideoBuiltins_Register();
