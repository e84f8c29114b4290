#include "Core/Render/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Core/File/BitArray.h"
#include "support/NullRender.h"

namespace {

// A texture whose level 0 is handed straight to the alpha reading, as a
// decoded picture's is.
class AlphaProbe : public support::NullTexture {
public:
    AlphaProbe() : support::NullTexture(nullptr) {}
    // The core is looked for again at least minSide on each side, where
    // that is not the texture's own minimum.
    void Read(int width, int height, const std::vector<uint32_t>& argb, int minSide) {
        SetSize(width, height);
        std::vector<uint8_t> bytes(argb.size() * 4);
        std::memcpy(bytes.data(), argb.data(), bytes.size());
        ReadAlpha(bytes.data());
        if (minSide != kOpaqueCoreMinSide && !IsOpaque()) FindOpaqueCore(bytes.data(), minSide);
    }
};

struct Picture {
    int width;
    int height;
    std::vector<uint32_t> argb;
    uint32_t Alpha(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x] >> 24; }
};

// What the reading must find, by looking at every pixel and every rectangle.
struct Reference {
    bool opaque = true;
    int x0, y0, x1, y1;  // visible bounds, all 0 when nothing shows
    long long coreArea = 0;
};

Reference Expect(const Picture& p, int minSide) {
    Reference r;
    r.x0 = p.width;
    r.y0 = p.height;
    r.x1 = r.y1 = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.Alpha(x, y) != 255) r.opaque = false;
            if (p.Alpha(x, y) == 0) continue;
            r.x0 = std::min(r.x0, x);
            r.y0 = std::min(r.y0, y);
            r.x1 = std::max(r.x1, x + 1);
            r.y1 = std::max(r.y1, y + 1);
        }
    }
    if (r.x1 <= r.x0) r.x0 = r.y0 = r.x1 = r.y1 = 0;
    if (r.opaque) return r;
    for (int top = 0; top < p.height; ++top)
        for (int left = 0; left < p.width; ++left)
            for (int bottom = top + minSide; bottom <= p.height; ++bottom)
                for (int right = left + minSide; right <= p.width; ++right) {
                    bool all = true;
                    for (int y = top; y < bottom && all; ++y)
                        for (int x = left; x < right && all; ++x) all = p.Alpha(x, y) == 255;
                    if (all) r.coreArea = std::max(r.coreArea, static_cast<long long>(right - left) * (bottom - top));
                }
    return r;
}

Picture Random(std::mt19937& random) {
    Picture p;
    p.width = std::uniform_int_distribution<int>(1, 11)(random);
    p.height = std::uniform_int_distribution<int>(1, 9)(random);
    // Mostly clear, mostly opaque or anything: each asks another path.
    const int mix = std::uniform_int_distribution<int>(0, 2)(random);
    for (int i = 0; i < p.width * p.height; ++i) {
        const int roll = std::uniform_int_distribution<int>(0, 9)(random);
        uint32_t alpha = 0;
        if (mix == 0) alpha = roll < 7 ? 0u : roll < 9 ? 255u : 128u;
        if (mix == 1) alpha = roll < 8 ? 255u : roll < 9 ? 0u : 254u;
        if (mix == 2) alpha = roll < 4 ? 0u : roll < 8 ? 255u : 1u;
        p.argb.push_back(alpha << 24 | 0x336699u);
    }
    return p;
}

void Check(const Picture& p, int minSide, const std::string& what) {
    AlphaProbe probe;
    probe.Read(p.width, p.height, p.argb, minSide);
    const Reference r = Expect(p, minSide);
    EXPECT_EQ(probe.IsOpaque(), r.opaque) << what;
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    probe.GetVisibleBounds(x0, y0, x1, y1);
    EXPECT_EQ(x0, r.x0) << what;
    EXPECT_EQ(y0, r.y0) << what;
    EXPECT_EQ(x1, r.x1) << what;
    EXPECT_EQ(y1, r.y1) << what;
    const bool core = probe.GetOpaqueCore(x0, y0, x1, y1);
    ASSERT_EQ(core, r.coreArea > 0) << what;
    if (!core) return;
    EXPECT_EQ(static_cast<long long>(x1 - x0) * (y1 - y0), r.coreArea) << what << ": the largest opaque rectangle";
    EXPECT_GE(x1 - x0, minSide) << what;
    EXPECT_GE(y1 - y0, minSide) << what;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ASSERT_EQ(p.Alpha(x, y), 255u) << what << ": the core at " << x << "," << y;
}

std::string Show(const Picture& p) {
    std::string text = std::to_string(p.width) + "x" + std::to_string(p.height) + ":";
    for (int y = 0; y < p.height; ++y) {
        text += "\n";
        for (int x = 0; x < p.width; ++x) text += p.Alpha(x, y) == 255 ? '#' : p.Alpha(x, y) == 0 ? '.' : '+';
    }
    return text;
}

}  // namespace

// Opacity, visible bounds and the largest opaque rectangle of at least a
// side, as read when a picture becomes a texture, against every pixel and
// every rectangle.
TEST(Texture, ReadingAlphaFindsTheVisibleBoundsAndTheLargestOpaqueRectangle) {
    std::mt19937 random(46);
    for (int round = 0; round < 600; ++round) {
        const Picture p = Random(random);
        const int minSide = 1 + round % 3;
        Check(p, minSide, Show(p) + "\nat least " + std::to_string(minSide) + " a side");
    }
    const std::vector<Picture> fixed = {
        {3, 2, std::vector<uint32_t>(6, 0xFF000000u)},
        {3, 2, std::vector<uint32_t>(6, 0u)},
        // A ring around a hole, and opaque pixels only at the far edges.
        {3,
         3,
         {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}},
        {4, 1, {0xFF000000u, 0u, 0x01000000u, 0xFF000000u}},
    };
    for (const Picture& p : fixed) Check(p, 1, Show(p));
}

// At the texture's own minimum, a wide band lower than the minimum is no
// core, however large; a square of the minimum beside it is.
TEST(Texture, TheOpaqueCoreIsAtLeastTheSmallestADrawUses) {
    const int side = render::Texture::kOpaqueCoreMinSide;
    Picture p{4 * side, side + 20, std::vector<uint32_t>(static_cast<std::size_t>(4 * side) * (side + 20), 0u)};
    auto fill = [&p](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) p.argb[static_cast<std::size_t>(y) * p.width + x] = 0xFF102030u;
    };
    fill(0, 0, 4 * side, side - 1);                // the band: one row short
    fill(side, side + 2, side + side, side + 20);  // too low on its own...
    fill(3 * side, 10, 4 * side, side + 10);       // ...the square of the minimum
    AlphaProbe probe;
    probe.Read(p.width, p.height, p.argb, side);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(probe.GetOpaqueCore(x0, y0, x1, y1));
    EXPECT_EQ(x0, 3 * side);
    EXPECT_EQ(x1, 4 * side);
    EXPECT_EQ(y0, 0);
    EXPECT_EQ(y1, side + 10);
}

// The hit mask's bits, filled a byte at a time, are the bits of every
// pixel's alpha test, at every length around a byte's end.
TEST(Texture, AHitMaskFromAlphaHoldsEveryPixelsBit) {
    std::mt19937 random(7);
    for (uint32_t count : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u}) {
        std::vector<uint32_t> argb(count);
        for (uint32_t& pixel : argb) pixel = std::uniform_int_distribution<uint32_t>(0, 255)(random) << 24 | 0x123456u;
        for (const uint8_t least : {uint8_t{0}, uint8_t{11}, uint8_t{50}, uint8_t{255}}) {
            render::BitArray mask;
            mask.FillFromAlpha(reinterpret_cast<const uint8_t*>(argb.data()), count, least);
            ASSERT_EQ(mask.GetCount(), count);
            for (uint32_t i = 0; i < count; ++i)
                ASSERT_EQ(mask.Get(i), (argb[i] >> 24) >= least)
                    << "pixel " << i << " of " << count << " from " << int(least);
        }
    }
}
