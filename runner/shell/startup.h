#pragma once
// One run's start-up: job manager, banner, game data, header pre-scan with the built-in
// registration, window, graphics, input, splash, chunk loading and linking, globals, preparation and
// Run_Start. Ends the run through Runner_Exit when the game cannot be loaded.

// The whole start-up. Returns true when the run is ready for the frame loop; false when a step
// failed (the caller then skips the frame loop and the exit code is already non-zero).
bool Runner_Startup();

// Audio, game, scripts, time lines, objects, rooms; false (after its message box) when a step fails.
bool PrepareGame();
