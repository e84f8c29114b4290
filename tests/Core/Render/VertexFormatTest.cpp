/*
 * Checks the registry of built-in vertex formats, the device code a format derives from its
 * elements, and which vertex types a renderer gives a cache. The first test compares each
 * registered format against a table of strides, capacities, codes and element offsets, and
 * confirms that indices outside 0 to count-1 return null.
 */
#include "Core/Render/VertexFormat.h"

#include <gtest/gtest.h>

#include "Core/Render/BufferDoubleCache.h"
#include "support/NullRender.h"

TEST(VertexFormat, RegistryHoldsTheBuiltInFormatsInOrderWithTheirLayouts) {
    struct Expected {
        int index;
        int stride;
        int vertexCapacity;
        int overflowCapacity;
        uint32_t code;
        std::vector<std::pair<std::string, int>> offsets;
        int texCoordOffset;  // -1: no set
    };
    // Each row gives index, stride, the two capacities, device code, element offsets and the
    // texture coordinate offset. Format 1 has no texture coordinates, and format 2 has zero
    // capacities.
    const Expected table[] = {
        {0, 32, 40960, 10240, 0x41C2, {{"pos", 0}, {"diff", 16}, {"spec", 20}, {"tutv", 24}}, 24},
        {1, 16, 5120, 1024, 0x42, {{"pos", 0}, {"diff", 12}}, -1},
        {2, 24, 0, 0, 0x4102, {{"pos", 0}, {"tutv", 16}}, 16},
    };
    // At least three formats are required, so further registered formats do not break this test.
    ASSERT_GE(render::GetVertexFormatCount(), 3);
    for (const Expected& e : table) {
        const render::VertexFormat* f = render::GetVertexFormat(e.index);
        ASSERT_NE(f, nullptr) << e.index;
        EXPECT_EQ(f->index, e.index);
        EXPECT_EQ(f->stride, e.stride) << e.index;
        EXPECT_EQ(f->vertexCapacity, e.vertexCapacity) << e.index;
        EXPECT_EQ(f->overflowCapacity, e.overflowCapacity) << e.index;
        EXPECT_EQ(f->deviceCode, e.code) << e.index;
        EXPECT_EQ(f->positionName, "pos");
        ASSERT_EQ(f->elements.size(), e.offsets.size()) << e.index;
        for (std::size_t i = 0; i < e.offsets.size(); ++i) {
            EXPECT_EQ(f->elements[i].name, e.offsets[i].first);
            EXPECT_EQ(f->elements[i].offset, e.offsets[i].second) << f->elements[i].name;
        }
        if (e.texCoordOffset < 0) {
            EXPECT_TRUE(f->texCoordSets.empty());
        } else {
            ASSERT_EQ(f->texCoordSets.size(), 1u);
            EXPECT_EQ(f->texCoordSets[0].offset, e.texCoordOffset);
            EXPECT_EQ(f->texCoordSets[0].components, 2);
        }
        EXPECT_NE(render::GetBufferDoubleCacheCreator(e.index), nullptr);
    }
    EXPECT_EQ(render::GetVertexFormat(-1), nullptr);
    EXPECT_EQ(render::GetVertexFormat(render::GetVertexFormatCount()), nullptr);
}

// The expected code sums to 0x2 + 0xC0000 + 0x200000 + 0x300 = 0x2C0302. Each texture coordinate
// element adds its own set, in the order added.
TEST(VertexFormat, DeviceCodeCountsEveryTextureSetAndItsSize) {
    render::VertexFormat f(7, 0, 0, 40);
    f.AddElement("pos", render::VERTEX_POSITION, 3, 12, 0);
    f.AddElement("t0", render::VERTEX_TEXCOORD, 2, 8, 12);
    f.AddElement("t1", render::VERTEX_TEXCOORD, 1, 4, 20);
    f.AddElement("t2", render::VERTEX_TEXCOORD, 4, 16, 24);
    // Position 0x2; set 1 with one component 3 << 18; set 2 with four 2 << 20;
    // three sets 0x300.
    EXPECT_EQ(f.deviceCode, 0x2u + (3u << 18) + (2u << 20) + 0x300u);
    ASSERT_EQ(f.texCoordSets.size(), 3u);
    // The third set keeps the offset given to t2 when it was added.
    EXPECT_EQ(f.texCoordSets[2].offset, 24);
}

// As the test name states, SVertexRT is expected to get no vertex cache, while the other two types
// and the index cache must exist.
TEST(VertexFormat, RendererMakesACacheOnlyForFormatsWithCapacities) {
    support::NullRender render;
    ASSERT_EQ(render.initResult, QN_OK);
    EXPECT_NE(render::GetVertexCache<render::SVertex2D>(render), nullptr);
    EXPECT_NE(render::GetVertexCache<render::SVertexGeom>(render), nullptr);
    EXPECT_EQ(render::GetVertexCache<render::SVertexRT>(render), nullptr);
    EXPECT_NE(render::GetIndexCache(render), nullptr);
}
