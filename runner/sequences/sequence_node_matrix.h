#pragma once
// The local transform of an evaluation node.
#include "runner/gfx/matrix.h"

// m = m x T(-ox, -oy) x S(xscale, yscale) x Rz(rotation degrees) x T(x, y); the origin step only
// when the origin is not (0, 0). Callers start from the identity.
void SequenceNode_BuildMatrix(Matrix* m, float x, float y, float xscale, float yscale, float rotation, float ox,
                              float oy);
