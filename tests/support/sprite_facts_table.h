#pragma once
// A plain sprite table for the tests of the areas below the sprite table: sprites without masks
// (every precise test answers true), filled by hand. Setting a sprite installs the table; clearing
// it puts back whatever table was installed before.
#include <cstdint>
#include <memory>

#include "runner/core/sprite_facts.h"

// One frame, an axis-aligned box of 0 x 0 pixels, collision kind 0, one frame per game frame.
struct TestSprite : SpriteFacts {
    TestSprite() {
        numFrames = 1;
        width = height = 0;
        collisionKind = SPRITE_COLLISION_BOX;
        playbackSpeed = 1;
        playbackSpeedType = 1;
    }
};

void SpriteFacts_Set(int32_t index, const TestSprite& sprite);
// A sprite of the test's own class (with tests of its own).
void SpriteFacts_Put(int32_t index, std::shared_ptr<SpriteFacts> sprite);
void SpriteFacts_Clear();
