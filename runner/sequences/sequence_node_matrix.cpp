/*
 * Appends a node's origin shift, scale, rotation and position to a matrix, in that order.
 */
#include "runner/sequences/sequence_node_matrix.h"

namespace {

Matrix Translation(float x, float y) {
    Matrix t = Matrix_Identity();
    t.m[12] = x;
    t.m[13] = y;
    return t;
}

}  // namespace

void SequenceNode_BuildMatrix(Matrix* m, float x, float y, float xscale, float yscale, float rotation, float ox,
                              float oy) {
    // The origin moves to (0, 0) first, so scaling and rotation turn around it: with origin 8,
    // scale 2, no rotation and x 100, a point at 10 lands on 104.
    if (ox != 0 || oy != 0) Matrix_MultiplyAlias(m, *m, Translation(-ox, -oy));
    Matrix scale = Matrix_Identity();
    scale.m[0] = xscale;
    scale.m[5] = yscale;
    Matrix_MultiplyAlias(m, *m, scale);
    Matrix rotate;
    Matrix_BuildRotationZ(&rotate, rotation);
    Matrix_MultiplyAlias(m, *m, rotate);
    Matrix_MultiplyAlias(m, *m, Translation(x, y));
}
