#pragma once
// Texture loads as the game makes them, on workers, seen from the harness's steps.
namespace kitchen {

// Waits (60 s at most) until no texture load waits on a worker's file read or decode, so the next
// frame's step of every load is the same in every run.
void AwaitTextureWorkers();

}  // namespace kitchen
