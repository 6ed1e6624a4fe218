#pragma once
// Paths as instances follow them, until the paths subsystem lands. The stand-in path is a straight
// polyline through its points, walked by length, with a speed factor per point (percent).
#include <cstdint>
#include <string>
#include <vector>

struct PathPoint {
    float x = 0;
    float y = 0;
    float speed = 100;
};

class CPath {
public:
    explicit CPath(std::vector<PathPoint> points);
    float GetLength() const { return m_length; }
    // Position and speed factor at fraction t (clamped to 0..1) of the length.
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;
    std::string name;

private:
    std::vector<PathPoint> m_points;
    std::vector<float> m_lengths;  // running length at each point
    float m_length = 0;
};

// The path, or null when the index is out of range or empty.
CPath* Path_Get(int32_t index);
// A path is at index (Path_Get is not null).
bool Path_Exists(int32_t index);
// Size of the path table (the range a path reference is checked against).
int32_t Path_Count();
// "<undefined>" for a bad index or an empty slot.
const char* Path_GetName(int32_t index);
// The first filled slot with exactly that name, or -1.
int32_t Path_Find(const char* name);

// Stand-in table.
void Path_SetStandIn(int32_t index, std::vector<PathPoint> points, const char* name = "");
void Path_ClearStandIns();
