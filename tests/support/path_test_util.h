#pragma once
// Paths placed at a chosen index of the path table, for tests of the code that follows, draws or
// fills them. Slots added below the index stay empty.
#include <string>
#include <vector>

#include "runner/core/paths/path_table.h"

namespace vhtest {

// An open straight path through points (unless said otherwise) at index, named name or "__newpath<index>".
inline CPath* SetPath(int32_t index, const std::vector<PathPoint>& points, const char* name = nullptr,
                      bool closed = false, int32_t kind = 0) {
    while (Path_Count() <= index) {
        const int32_t added = Path_Add();
        if (added != index) Path_Delete(added);
    }
    CPath path;
    path.SetClosed(closed);
    path.SetKind(kind);
    for (const PathPoint& p : points) path.AddPoint(p.x, p.y, p.speed);
    Path_SetLoaded(index, path, name ? name : "__newpath" + std::to_string(index));
    return Path_Get(index);
}

}  // namespace vhtest
