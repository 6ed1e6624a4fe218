#pragma once
// A path: control points with a speed factor each (percent, 100 = normal), straight or smoothed,
// open or closed. The evaluated polyline that instances follow and draw_path draws is rebuilt after
// every edit, so it always matches the control points.
#include <cstdint>
#include <vector>

struct PathPoint {
    float x = 0;        // room pixels
    float y = 0;        // room pixels
    float speed = 100;  // percent of the instance's path speed here
};

class CPath {
public:
    struct Evaluated {
        float x, y, speed;  // a point of the polyline, as PathPoint
        float distance;     // along the polyline from its first point
    };

    static constexpr int32_t kMaxPrecision = 8;

    void Compute();
    // Appends; returns the new point's index.
    int32_t AddPoint(float x, float y, float speed);
    // Before index 0..count; any other index does nothing.
    void InsertPoint(int32_t index, float x, float y, float speed);
    void ChangePoint(int32_t index, float x, float y, float speed);
    void DeletePoint(int32_t index);
    // Replaces the control points (one recompute for a whole route).
    void SetPoints(std::vector<PathPoint> points);
    // Both point lists go; kind, closed and precision stay (no recompute).
    void ClearPoints();
    // other's control points after this path's own; this path keeps its settings.
    void Append(const CPath* other);
    void Assign(const CPath& source);
    void Reverse();
    void Shift(float dx, float dy);
    void Rotate(float degrees);
    void Rescale(float sx, float sy);
    void Mirror();
    void Flip();
    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);
    // Centre of the bounding box of the control points ((0, 0) without points).
    void GetCenter(float* x, float* y) const;

    // Position and speed factor at fraction t of the length (clamped to 0..1).
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;
    float GetSpeed(float t) const;
    float GetLength() const { return m_length; }
    int32_t GetKind() const { return m_kind; }
    bool GetClosed() const { return m_closed; }
    int32_t GetPrecision() const { return m_precision; }
    int32_t GetNumber() const { return int32_t(m_points.size()); }
    // Outside 0..count - 1 the fixed point {0, 0, speed 1}.
    PathPoint GetPoint(int32_t index) const;
    const std::vector<Evaluated>& EvaluatedPoints() const { return m_evaluated; }

    // Draws the path as one line strip in the draw colour (implemented by the drawing area); unless
    // absolute, shifted so that its start lies at (x, y), else shifted by (x, y).
    void Draw(float x, float y, bool absolute) const;

private:
    void Smooth();
    void Subdivide(int32_t depth, PathPoint a, PathPoint b, PathPoint c);
    void AddEvaluated(const PathPoint& p) { m_evaluated.push_back({p.x, p.y, p.speed, 0}); }

    std::vector<PathPoint> m_points;     // the control points as edited
    std::vector<Evaluated> m_evaluated;  // the polyline instances follow; rebuilt by every edit
    int32_t m_kind = 0;                  // 0 straight lines, 1 smooth curve
    bool m_closed = true;                // the last point joins back to the first
    int32_t m_precision = 4;             // smoothing subdivision depth, 1..kMaxPrecision
    float m_length = 0;                  // the polyline's length in pixels
};
