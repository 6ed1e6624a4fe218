// Stand-in paths: straight segments, linear speed factors, no smoothing and no closed paths.
#include "runner/core/standins/paths.h"

#include <cmath>
#include <memory>

// m_lengths gets one entry per point, starting at 0, so it never decreases and its last entry
// equals m_length. Points (0,0), (3,4), (3,9) give 0, 5, 10.
CPath::CPath(std::vector<PathPoint> points) : m_points(std::move(points)) {
    float total = 0;
    for (size_t i = 0; i < m_points.size(); ++i) {
        if (i > 0) total += std::hypot(m_points[i].x - m_points[i - 1].x, m_points[i].y - m_points[i - 1].y);
        m_lengths.push_back(total);
    }
    m_length = total;
}

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
    *x = *y = 0;
    *speed = 100;
    // An empty path answers with the defaults above: position (0,0) at speed 100.
    if (m_points.empty()) return;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    float at = t * m_length;
    // Starts at 1 so that point i - 1 exists, and stops at the first point whose running length
    // reaches the distance.
    size_t i = 1;
    while (i < m_points.size() && m_lengths[i] < at) ++i;
    // A single point leaves i at 1, past the end, and answers with that point; a path whose points
    // all coincide has length 0 and answers with its first.
    if (i >= m_points.size() || m_length <= 0) {
        const PathPoint& p = i >= m_points.size() ? m_points.back() : m_points.front();
        *x = p.x, *y = p.y, *speed = p.speed;
        return;
    }
    const PathPoint& a = m_points[i - 1];
    const PathPoint& b = m_points[i];
    float seg = m_lengths[i] - m_lengths[i - 1];
    // With the lengths 0, 5, 10 and t 0.75, the distance is 7.5, i is 2 and f is 0.5, giving (3,
    // 6.5). The zero check matters when the first two points coincide and t is 0.
    float f = seg > 0 ? (at - m_lengths[i - 1]) / seg : 0;
    *x = a.x + (b.x - a.x) * f;
    *y = a.y + (b.y - a.y) * f;
    *speed = a.speed + (b.speed - a.speed) * f;
}

float CPath::GetX(float t) const {
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return x;
}
float CPath::GetY(float t) const {
    float x, y, s;
    GetPosition(t, &x, &y, &s);
    return y;
}

namespace {
std::vector<std::unique_ptr<CPath>>& Table() {
    static std::vector<std::unique_ptr<CPath>> table;
    return table;
}
}  // namespace

CPath* Path_Get(int32_t index) {
    auto& t = Table();
    if (index < 0 || index >= static_cast<int32_t>(t.size())) return nullptr;
    return t[index].get();
}
bool Path_Exists(int32_t index) { return Path_Get(index) != nullptr; }
int32_t Path_Count() { return static_cast<int32_t>(Table().size()); }
const char* Path_GetName(int32_t index) {
    const CPath* p = Path_Get(index);
    return p ? p->name.c_str() : "<undefined>";
}
int32_t Path_Find(const char* name) {
    if (!name) return -1;
    for (int32_t i = 0; i < Path_Count(); ++i)
        if (const CPath* p = Path_Get(i); p && p->name == name) return i;
    return -1;
}
// Setting a filled slot destroys its old path, so pointers from Path_Get to it dangle. Growing the
// table leaves null slots in the gap and does not move existing paths.
void Path_SetStandIn(int32_t index, std::vector<PathPoint> points, const char* name) {
    if (index < 0) return;
    auto& t = Table();
    if (index >= static_cast<int32_t>(t.size())) t.resize(index + 1);
    t[index] = std::make_unique<CPath>(std::move(points));
    t[index]->name = name ? name : "";
}
void Path_ClearStandIns() { Table().clear(); }
