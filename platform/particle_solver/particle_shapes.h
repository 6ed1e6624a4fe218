#pragma once
// Point-to-shape distance, which the physics library does not offer: the signed distance from a
// point to one child of a shape (negative inside a circle or polygon) and the unit normal pointing
// from the shape towards the point.
#include <box2d/box2d.h>

void ParticleShape_Distance(const b2Shape& shape, const b2Transform& xf, int32 child, const b2Vec2& p,
                            float* distance, b2Vec2* normal);
// The shape contains the point (edges and chains contain nothing).
bool ParticleShape_Contains(const b2Shape& shape, const b2Transform& xf, const b2Vec2& p);
