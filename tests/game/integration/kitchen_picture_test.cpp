// The kitchen's picture as the window shows it, read back whole: on screens of common sizes through
// the start-up fit as the game's window gets it, and in windows of a size the harness sets. The
// picture keeps one scale on both axes (the clock's disc is round, at the clock's place) and fills
// the window (no band along any edge is left black or in the room's clear colour). The pictures go into the kitchen-shots folder.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "content/asset_indices.h"
#include "tests/game/integration/shot_file.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

struct Picture {
    int width = 0, height = 0;
    std::string rgba;
    const uint8_t* At(int x, int y) const {
        return reinterpret_cast<const uint8_t*>(rgba.data()) + (size_t(y) * size_t(width) + size_t(x)) * 4;
    }
    // Black outside the port, or the room's clear colour (#c0c0c0) where no art reaches.
    bool Undrawn(int x, int y) const {
        const uint8_t* p = At(x, y);
        return (p[0] == 0 && p[1] == 0 && p[2] == 0) || (p[0] == 0xC0 && p[1] == 0xC0 && p[2] == 0xC0);
    }
};

Picture Read(const std::filesystem::path& file) {
    ShotFile shot;
    Picture p;
    if (!shot.Read(file)) return p;
    p.width = shot.width, p.height = shot.height;
    p.rgba.assign(shot.rgba.begin(), shot.rgba.end());
    return p;
}

bool Near(const uint8_t* p, int r, int g, int b) {
    return std::abs(p[0] - r) <= 8 && std::abs(p[1] - g) <= 8 && std::abs(p[2] - b) <= 8;
}

// The clock's red rim, lit (#d9483b) or under the art's one shade (the outline colour at 0.22 over it).
bool DiscColour(const uint8_t* p) { return Near(p, 0xd9, 0x48, 0x3b) || Near(p, 0xb6, 0x40, 0x33); }

// The clock's disc (its red rim): its left and right edges on every row, which texts over its
// middle leave alone (its top may lie above the window). An ellipse's half chord h at row y has
// h^2 = a^2 - (a/b)^2 (y - cy)^2: the least-squares quadratic of h^2 over y gives (a/b)^2.
struct Disc {
    int left = -1, right = -1;
    double heightOverWidth = 0;
    double Width() const { return right - left + 1; }
};

Disc FindDisc(const Picture& p, int nearX, int nearY, int reach) {
    Disc d;
    double m[3][4] = {};  // normal equations of h^2 = c0 + c1 y + c2 y^2
    for (int y = std::max(0, nearY - reach); y < std::min(p.height, nearY + reach); ++y) {
        int l = -1, r = -1;
        for (int x = std::max(0, nearX - reach); x < std::min(p.width, nearX + reach); ++x)
            if (DiscColour(p.At(x, y))) {
                if (l < 0) l = x;
                r = x;
            }
        if (l < 0) continue;
        if (d.left < 0 || l < d.left) d.left = l;
        d.right = std::max(d.right, r);
        const double h = (r - l + 1) / 2.0, v[3] = {1, double(y), double(y) * y};
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) m[i][j] += v[i] * v[j];
            m[i][3] += v[i] * h * h;
        }
    }
    if (d.left < 0) return d;
    for (int i = 0; i < 3; ++i)  // Gauss-Jordan; the matrix is positive definite
        for (int k = 0; k < 3; ++k) {
            if (k == i) continue;
            const double f = m[k][i] / m[i][i];
            for (int j = 0; j < 4; ++j) m[k][j] -= f * m[i][j];
        }
    const double c2 = m[2][3] / m[2][2];
    d.heightOverWidth = c2 < 0 ? 1.0 / std::sqrt(-c2) : 0;
    return d;
}

// The picture checks: the clock's disc round and at its place, every edge drawn.
void CheckPicture(kitchen::Harness& k, const Picture& p, CInstance* clock) {
    ASSERT_NE(clock, nullptr);
    int wx = 0, wy = 0;
    k.RoomToWindow(k.Var(clock, "x"), k.Var(clock, "y"), &wx, &wy);
    const Disc disc = FindDisc(p, wx, wy, 120);
    ASSERT_GE(disc.left, 0) << "no clock near " << wx << ", " << wy;
    // The window's share of the layout's width or height, whichever is smaller.
    const double scale = std::min(p.width / 1600.0, p.height / 780.0) * k.Var(clock, "image_xscale");
    // The disc's centre lies 16 pixels right of the clock's point (the sprite's origin is 64 of its
    // 160), and inside its outline the rim is 149 pixels across.
    EXPECT_NEAR((disc.left + disc.right) / 2.0, wx + 16 * scale, 1 + 2 * scale);
    EXPECT_NEAR(disc.heightOverWidth, 1.0, 0.02) << "width " << disc.Width();
    EXPECT_NEAR(disc.Width(), 149 * scale, 149 * scale * 0.05);
    // Every row and column within 4 pixels of an edge is drawn nearly whole: a band the art leaves
    // undrawn shows along the whole edge.
    auto undrawnShare = [&](bool row, int at) {
        const int n = row ? p.width : p.height;
        int undrawn = 0;
        for (int i = 0; i < n; ++i) undrawn += row ? p.Undrawn(i, at) : p.Undrawn(at, i);
        return double(undrawn) / n;
    };
    for (int d = 0; d < 4; ++d) {
        EXPECT_LT(undrawnShare(true, d), 0.1) << "top " << d;
        EXPECT_LT(undrawnShare(true, p.height - 1 - d), 0.1) << "bottom " << d;
        EXPECT_LT(undrawnShare(false, d), 0.1) << "left " << d;
        EXPECT_LT(undrawnShare(false, p.width - 1 - d), 0.1) << "right " << d;
    }
}

struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* out) { *out << s.width << " x " << s.height; }
std::string Text(const Size& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
std::string Name(const ::testing::TestParamInfo<Size>& info) { return Text(info.param); }

class kitchen_picture : public KitchenTest {
protected:
    Picture Open(const std::string& name) {
        K().NullDevice(false);
        K().DrawFrames(false);  // only the pictured frame
        K().ShotFolder(VH_KITCHEN_SHOTS);
        K().Boot();
        K().SetGlobal("day", 2);
        K().Start();
        K().StepToPicture(40);  // past the kitchen's fade-in
        return Read(K().Shot(name));
    }
};

class kitchen_picture_screen : public kitchen_picture, public ::testing::WithParamInterface<Size> {};

TEST_P(kitchen_picture_screen, InProportionAndFillingTheFittedWindow) {
    const Size screen = GetParam();
    K().Screen(screen.width, screen.height);
    const Picture p = Open("screen_" + Text(screen));
    // The window fits the screen below a title bar, and is the game's size where that fits.
    ASSERT_EQ(p.width, std::min(1600, screen.width));
    ASSERT_EQ(p.height, std::min(780, screen.height - 31));
    CheckPicture(K(), p, One(asset::obj_oclock));
}

INSTANTIATE_TEST_SUITE_P(Screens, kitchen_picture_screen,
                         ::testing::Values(Size{1024, 768}, Size{1280, 720}, Size{1366, 768}, Size{1920, 1080},
                                           Size{2560, 1080}),
                         Name);

class kitchen_picture_window : public kitchen_picture, public ::testing::WithParamInterface<Size> {};

// The harness's own window sizes, larger than the offscreen display: the whole frame is read back.
TEST_P(kitchen_picture_window, WholeFrameAtTheRequestedSize) {
    const Size window = GetParam();
    K().Window(window.width, window.height);
    const Picture p = Open("window_whole_" + Text(window));
    ASSERT_EQ(p.width, window.width);
    ASSERT_EQ(p.height, window.height);
    CheckPicture(K(), p, One(asset::obj_oclock));
}

INSTANTIATE_TEST_SUITE_P(Windows, kitchen_picture_window,
                         ::testing::Values(Size{1600, 780}, Size{2560, 1080}, Size{1600, 1000}), Name);

}  // namespace
}  // namespace VH_UNITY_ID
