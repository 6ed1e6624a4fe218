// The graphics test fixtures (display on the GL device, texture game data, image encoders), built
// into this program as well: the sequence drawing tests read pixels back with them.
#include "tests/gfx/batcher_fixture.cpp"
#include "tests/gfx/device_gl_fixture.cpp"
#include "tests/gfx/gfx3d_builtins_fixture.cpp"
#include "tests/gfx/image_test_support.cpp"
#include "tests/gfx/texture_fixture.cpp"
