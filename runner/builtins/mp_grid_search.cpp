// Shortest routes through a grid's free cells: a breadth-first search that writes each reached
// cell's distance from the start into the cell itself, then walks back from the goal.
#include <algorithm>
#include <vector>

#include "runner/builtins/mp_grid.h"
#include "runner/builtins/mp_grid_cells.h"
#include "runner/core/paths/path_table.h"

namespace {

// One ring of cell indices for every search; it keeps its storage between searches.
class CellQueue {
public:
    void Clear() { m_head = m_tail = 0; }
    bool Empty() const { return m_head == m_tail; }
    // The ring's size starts at 4096 and only doubles, so it stays a power of two and wrapping is
    // a simple mask.
    void Push(int32_t cell) {
        if (m_ring.empty()) m_ring.resize(4096);
        // One slot is kept free, since equal head and tail mean empty. A ring of 4096 therefore
        // holds 4095 cells before it grows.
        if (((m_tail + 1) & Mask()) == m_head) Grow();
        m_ring[m_tail] = cell;
        m_tail = (m_tail + 1) & Mask();
    }
    // The caller must check Empty first; nothing here guards against reading an empty ring.
    int32_t Pop() {
        const int32_t cell = m_ring[m_head];
        m_head = (m_head + 1) & Mask();
        return cell;
    }
    size_t Capacity() const { return m_ring.size(); }

private:
    size_t Mask() const { return m_ring.size() - 1; }
    void Grow() {
        std::vector<int32_t> bigger(m_ring.size() * 2);
        size_t n = 0;
        // Entries are copied oldest first to the start of the new ring. Mask still refers to the
        // old size here, so the swap must come after the loop.
        for (size_t i = m_head; i != m_tail; i = (i + 1) & Mask()) bigger[n++] = m_ring[i];
        m_ring = std::move(bigger);
        m_head = 0;
        m_tail = n;
    }
    std::vector<int32_t> m_ring;
    size_t m_head = 0, m_tail = 0;
};

CellQueue g_queue;

struct Step {
    int32_t dc, dr;
};
constexpr Step kLeft{-1, 0}, kRight{1, 0}, kUp{0, -1}, kDown{0, 1};

}  // namespace

int32_t MpGrid_QueueCapacity() { return int32_t(g_queue.Capacity()); }

bool CGrid::FindPath(int32_t pathIndex, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal) {
    CPath* path = Path_Get(pathIndex);
    const int32_t cs = ColumnOf(xs), rs = RowOf(ys), cg = ColumnOf(xg), rg = RowOf(yg);
    if (!path || !Inside(cs, rs) || !Inside(cg, rg) || At(cs, rs) != 0 || At(cg, rg) != 0) return false;

    // Zero means both free and not yet reached, so one test rules out blocked and visited cells.
    auto open = [this](int32_t c, int32_t r) { return Inside(c, r) && At(c, r) == 0; };
    // Distances start at 1 because a 0 would make the start look unvisited.
    At(cs, rs) = 1;
    g_queue.Clear();
    g_queue.Push(cs * rows + rs);
    bool found = false;
    while (!g_queue.Empty()) {
        const int32_t b = g_queue.Pop();
        // This undoes column * rows + row: with 10 rows, index 23 is column 2, row 3.
        const int32_t c = b / rows, r = b % rows;
        if (c == cg && r == rg) {
            found = true;
            break;
        }
        // The neighbours are all judged before the first visit, because visit writes a distance
        // into a cell and it then no longer counts as open.
        const bool left = open(c - 1, r), right = open(c + 1, r), up = open(c, r - 1), down = open(c, r + 1);
        // A diagonal step needs both cells beside it open, so it never cuts a blocked corner.
        const bool downLeft = diagonal && down && left && At(c - 1, r + 1) == 0;
        const bool upLeft = diagonal && up && left && At(c - 1, r - 1) == 0;
        const bool downRight = diagonal && down && right && At(c + 1, r + 1) == 0;
        const bool upRight = diagonal && up && right && At(c + 1, r - 1) == 0;
        const int32_t next = At(c, r) + 1;
        // A cell is marked when it is queued, not when it is popped, so no cell enters the queue
        // twice.
        auto visit = [&](bool take, int32_t nc, int32_t nr) {
            if (!take) return;
            At(nc, nr) = next;
            g_queue.Push(nc * rows + nr);
        };
        visit(left, c - 1, r);
        visit(right, c + 1, r);
        visit(up, c, r - 1);
        visit(down, c, r + 1);
        visit(downLeft, c - 1, r + 1);
        visit(upLeft, c - 1, r - 1);
        visit(downRight, c + 1, r + 1);
        visit(upRight, c + 1, r - 1);
    }

    std::vector<PathPoint> route;
    if (found) {
        // Walking back from the goal, always to a neighbour one nearer the start.
        route.push_back({float(xg), float(yg), 100});
        int32_t c = cg, r = rg;
        // Inside the loop the current cell holds at least 2, so the value sought is 1 or more and
        // neither a free 0 nor a blocked -1 can match.
        auto nearer = [&](Step s) { return Inside(c + s.dc, r + s.dr) && At(c + s.dc, r + s.dr) == At(c, r) - 1; };
        // The vertical step supplies the row and the horizontal one the column. Both cells beside
        // the diagonal must be unblocked, as in the search.
        auto diagonalNearer = [&](Step v, Step h) {
            return nearer({h.dc, v.dr}) && At(c + h.dc, r) != -1 && At(c, r + v.dr) != -1;
        };
        while (!(c == cs && r == rs)) {
            Step s{0, 0};
            if (nearer(kLeft)) s = kLeft;
            else if (nearer(kRight)) s = kRight;
            else if (nearer(kUp)) s = kUp;
            else if (nearer(kDown)) s = kDown;
            else if (diagonal && diagonalNearer(kDown, kLeft)) s = {-1, 1};
            else if (diagonal && diagonalNearer(kDown, kRight)) s = {1, 1};
            else if (diagonal && diagonalNearer(kUp, kLeft)) s = {-1, -1};
            else if (diagonal && diagonalNearer(kUp, kRight)) s = {1, -1};
            else break;  // cannot happen after a search that reached the goal
            c += s.dc, r += s.dr;
            // Leaving here keeps the start cell's centre out of the route; the exact start
            // position is added below instead. If start and goal share a cell, the loop never runs
            // and the route is just those two positions.
            if (c == cs && r == rs) break;
            route.push_back({float(left) + float(c) * float(cellWidth) + float(cellWidth) / 2,
                             float(top) + float(r) * float(cellHeight) + float(cellHeight) / 2, 100});
        }
        // A walk that broke off early counts as no route.
        found = c == cs && r == rs;
        route.push_back({float(xs), float(ys), 100});
    }
    // Distances are wiped back to 0 while blocked cells keep their -1. This has to precede the
    // failure return, or leftover distances would make free cells look taken in the next search.
    for (int32_t& v : cells)
        if (v > 0) v = 0;
    if (!found) return false;

    // The walk collected the points from goal to start.
    std::reverse(route.begin(), route.end());
    path->ClearPoints();
    path->SetKind(0);
    path->SetClosed(false);
    path->SetPoints(std::move(route));
    return true;
}
