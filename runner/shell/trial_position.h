#pragma once
// Standing an instance somewhere else for a collision test: position, box and the box's dirty
// flag go back as they were when the trial ends (the trees are never told of it).
#include <cstdint>

#include "runner/core/instance.h"

class TrialPosition {
public:
    TrialPosition(CInstance* i, float x, float y) : m_i(i), m_x(i->x), m_y(i->y), m_box(i->bbox), m_flags(i->instanceFlags) {
        i->x = x;
        i->y = y;
        if (x != m_x || y != m_y) i->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    }
    ~TrialPosition() {
        m_i->x = m_x;
        m_i->y = m_y;
        m_i->bbox = m_box;
        m_i->instanceFlags = (m_i->instanceFlags & ~INSTANCE_FLAG_BBOX_DIRTY) | (m_flags & INSTANCE_FLAG_BBOX_DIRTY);
    }
    TrialPosition(const TrialPosition&) = delete;
    TrialPosition& operator=(const TrialPosition&) = delete;

private:
    CInstance* m_i;      // the instance moved for the trial, put back on destruction
    float m_x, m_y;      // its position before the trial
    InstanceBox m_box;   // its bounding box before the trial, so no recomputation is needed
    uint32_t m_flags;    // its flags before: only the box-dirty bit is put back
};
