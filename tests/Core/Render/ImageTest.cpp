/*
 * Checks how the render layer turns picture names into shared, textured images. It covers loading
 * DDS, TGA, BMP and PNG files from a temporary working folder, sharing one texture per name,
 * mapping atlas regions, pixel hit tests, and logging failures. Each test writes files through the
 * fixture, creates images with NullRender::CreateImage, and then inspects the counters and records
 * the null render keeps. TearDown requires the resource manager's texture map to be empty, so
 * every image a test creates must be released before the test body ends. FakePicture answers
 * description lookups from its own vector of ImageInfo.
 */
#include "Core/Render/Image.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "Core/File/ImageContainer.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/Render/Texture.h"
#include "Core/Render/VertexFormat.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Resource/ResourceTexture.h"
#include "support/ImageFiles.h"
#include "support/NullRender.h"
#include "support/PackBytes.h"
#include "support/Painter.h"
#include "support/RecordingLogOutput.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"

namespace {

// An uncompressed 32-bit DDS file, rows from the top, pixels 0xAARRGGBB;
// with levels, the pixels hold every level one after the other.
std::string DdsBytes(int width, int height, const std::vector<uint32_t>& argb, int levels = 1) {
    // The default DdsFormat describes the uncompressed 32-bit layout, and the pixel words follow
    // the header directly.
    return support::DdsBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(levels),
                             support::DdsFormat{}, support::Words(argb));
}

// A DDS header naming DXT blocks, which the caller appends.
std::string DxtHeader(int width, int height, int levels, const char* fourCC) {
    // Only the fourCC differs from the default format, and the body is left empty so each case can
    // append exactly the block bytes it needs.
    support::DdsFormat format;
    format.fourCC = fourCC;
    return support::DdsBytes(static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(levels),
                             format, "");
}

// Both constants follow the 0xAARRGGBB layout: kOpaque has the full alpha byte and kClear has zero
// alpha, which is what the hit tests separate.
constexpr uint32_t kOpaque = 0xFF336699u;
constexpr uint32_t kClear = 0x00000000u;

// A layered picture with fixed descriptions, standing for a layer folder.
class FakePicture : public file::ImageContainer {
public:
    // The container is named L"ui", which is why an atlas path of L"ui/self" points back at this
    // picture.
    FakePicture() : file::ImageContainer(L"ui", nullptr) {}

    std::vector<base::ImageInfo> images;

    // Ignores the extension list and reports extension index 0 through matched whenever it is
    // given. The returned ImageFileInfo is newly allocated with this container as its owner.
    file::ImageFileInfo* GetImageFileInfo(const std::wstring& name, const wchar_t* const*, uint32_t,
                                          uint32_t* matched) override {
        for (const base::ImageInfo& info : images) {
            if (info.name != name) continue;
            if (matched) *matched = 0;
            return new file::ImageFileInfo(name, name, this, false, info);
        }
        return nullptr;
    }
    // Returns a pointer into the images vector, so it stays valid only while that vector is not
    // resized.
    const base::ImageInfo* GetImageInfo(const std::wstring& name) override {
        for (const base::ImageInfo& info : images)
            if (info.name == name) return &info;
        return nullptr;
    }
    const base::ImageInfo* GetImageInfoAt(int i) override {
        // A negative index or one at or past the count gives nullptr instead of reading outside
        // the vector.
        return i >= 0 && i < GetImageCount() ? &images[static_cast<std::size_t>(i)] : nullptr;
    }
    int GetImageCount() override { return static_cast<int>(images.size()); }
    QNResultEnum EnumerateImages(const std::wstring&, bool, std::vector<std::wstring>&, bool) override { return QN_OK; }
    QNResultEnum EnumerateGroups(const std::wstring&, std::vector<std::wstring>&, bool) override { return QN_OK; }
    bool HasImage(const std::wstring& name) override { return GetImageInfo(name) != nullptr; }
    bool HasImageFile(const std::wstring&) override { return false; }
    bool HasGroup(const std::wstring&) override { return false; }
    base::Stream* OpenStream(const std::wstring&) override { return nullptr; }
    base::StreamCreator* CreateStreamCreator(const std::wstring&) override { return nullptr; }
};

class ImageTest : public ::testing::Test {
protected:
    // Every test depends on a working null render, so a failed initialisation stops the test
    // before its body runs.
    void SetUp() override { ASSERT_EQ(render.initResult, QN_OK); }
    void TearDown() override {
        // Catches any test that leaves an image alive, since a texture stays in the shared map
        // until its last holder is released.
        EXPECT_TRUE(resource::ResourceManager::Instance()->GetMap<resource::ResourceTexture>()->empty())
            << "a test left an image behind";
    }

    void Write(const std::string& path, const std::string& bytes) {
        support::WriteFileBytes(folder.Path() + path, bytes);
    }

    // Hands ownership to a unique_ptr, so the test body frees the image on scope exit before
    // TearDown inspects the map. When failure is expected, image stays null and the pointer is
    // empty.
    std::unique_ptr<render::Image> Create(const std::wstring& name, file::ImageContainer* container = nullptr,
                                          QNResultEnum expected = QN_OK) {
        render::Image* image = nullptr;
        EXPECT_EQ(render.CreateImage(name, container, image, nullptr), expected)
            << std::string(name.begin(), name.end());
        return std::unique_ptr<render::Image>(image);
    }

    // Members are constructed in declaration order: the temporary folder exists before cwd moves
    // into it, and render is built last. They are destroyed in reverse, so render goes first, then
    // the old folder is restored, and only then is the temporary folder removed.
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    support::NullRender render;
};

}  // namespace

TEST_F(ImageTest, SameNameLoadsOnceAndReleasingBothUnloads) {
    Write("pics/ball.dds", DdsBytes(2, 2, {kOpaque, kClear, kClear, kOpaque}));
    auto first = Create(L"pics/ball");
    auto second = Create(L"pics/ball");
    ASSERT_TRUE(first && second);
    // Two requests for one name create the texture once, and both images return the same texture
    // pointer.
    EXPECT_EQ(render.texturesCreated, 1);
    EXPECT_EQ(first->GetTexture(), second->GetTexture());
    EXPECT_EQ(first->GetWidth(), 2);
    EXPECT_EQ(first->GetResource()->rect.height, 2) << "a file's description takes the decoded size";
    const std::size_t textures = render.GetTextures().size();

    // Releasing one of two holders must leave the texture count unchanged, and releasing the
    // second removes exactly one texture.
    first.reset();
    EXPECT_EQ(render.GetTextures().size(), textures) << "one holder is left";
    second.reset();
    EXPECT_EQ(render.GetTextures().size(), textures - 1) << "the last holder unloads the texture";

    auto again = Create(L"pics/ball");
    EXPECT_EQ(render.texturesCreated, 2) << "a later request loads again";
}

TEST_F(ImageTest, HitTestsAtTheEdgesNeverAskBeyondTheImage) {
    // Opaque corners only.
    Write("dot.dds", DdsBytes(3, 2, {kOpaque, kClear, kOpaque, kOpaque, kClear, kOpaque}));
    auto image = Create(L"dot");
    ASSERT_TRUE(image);
    auto* texture = static_cast<support::NullTexture*>(image->GetTexture());
    struct Probe {
        int x, y;
        bool hit;
        bool asks;
    };
    // The in-range points each cost one pixel query. Points one step outside any edge, such as x =
    // 3 on a width of 3 or y = -1, must be rejected without querying the texture.
    const Probe probes[] = {
        {0, 0, true, true},    {1, 0, false, true},  {2, 1, true, true},   {1, 1, false, true},
        {-1, 0, false, false}, {3, 0, false, false}, {0, 2, false, false}, {0, -1, false, false},
    };
    for (const Probe& p : probes) {
        const int before = texture->pixelTests;
        EXPECT_EQ(image->HitTest(p.x, p.y), p.hit) << p.x << ", " << p.y;
        EXPECT_EQ(texture->pixelTests - before, p.asks ? 1 : 0) << p.x << ", " << p.y;
    }
}

TEST_F(ImageTest, AtlasRegionMapsUVsAndHitsIntoItsAtlas) {
    // An 8 x 8 atlas whose pixel (4, 2) alone is opaque.
    std::vector<uint32_t> pixels(64, kClear);
    // Row 2, column 4 of an 8-wide atlas is index 2 * 8 + 4 = 20.
    pixels[2 * 8 + 4] = kOpaque;
    Write("atlas.dds", DdsBytes(8, 8, pixels));
    Write("plain.dds", DdsBytes(2, 2, {kOpaque, kOpaque, kOpaque, kOpaque}));

    FakePicture picture;
    base::ImageInfo region;
    region.name = L"btn";
    region.atlas = true;
    region.atlasPath = L"atlas";
    // On the 8 x 8 atlas this UV rectangle gives offset (0.5 * 8, 0.25 * 8) = (4, 2) and size
    // (0.25 * 8, 0.5 * 8) = 2 x 4. Region pixel (0, 0) is therefore atlas pixel (4, 2), the only
    // opaque one.
    region.uv = math::Rect{0.5f, 0.25f, 0.25f, 0.5f};
    // This rectangle reaches the caller only through the info out-parameter, which is checked for
    // x = 40. The image's width comes from the UVs instead.
    region.rect = math::IntRect{40, 50, 2, 4};
    picture.images.push_back(region);

    render::Image* raw = nullptr;
    base::ImageInfo info;
    ASSERT_EQ(render.CreateImage(L"btn", &picture, raw, &info), QN_OK);
    std::unique_ptr<render::Image> image(raw);
    auto atlas = Create(L"atlas");
    // The region is created first, and loading it loads the atlas, so the later Create of "atlas"
    // reuses that texture and only one texture is created.
    EXPECT_EQ(image->GetTexture(), atlas->GetTexture()) << "a region draws from its atlas";
    EXPECT_EQ(render.texturesCreated, 1);
    EXPECT_EQ(info.rect.x, 40);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetRegionOffsetX(), 4);
    EXPECT_EQ(image->GetRegionOffsetY(), 2);
    EXPECT_TRUE(image->HitTest(0, 0));
    EXPECT_FALSE(image->HitTest(1, 0));

    render::SVertex2D corners[2] = {};
    corners[1].u = 1.0f;
    corners[1].v = 1.0f;
    // MapUV rescales into the region: u becomes 0.5 + u * 0.25 and v becomes 0.25 + v * 0.5.
    // Corner (0, 0) maps to (0.5, 0.25) and corner (1, 1) maps to (0.75, 0.75).
    ASSERT_EQ(image->MapUV(corners, 2, 0, render::GetVertexFormatOf<render::SVertex2D>()), QN_OK);
    EXPECT_FLOAT_EQ(corners[0].u, 0.5f);
    EXPECT_FLOAT_EQ(corners[0].v, 0.25f);
    EXPECT_FLOAT_EQ(corners[1].u, 0.75f);
    EXPECT_FLOAT_EQ(corners[1].v, 0.75f);
    // SVertexGeom carries no texture coordinates, so MapUV refuses it with QN_FAIL and leaves
    // nothing to rescale.
    EXPECT_EQ(image->MapUV(corners, 2, 0, render::GetVertexFormatOf<render::SVertexGeom>()), QN_FAIL)
        << "a format without texture coordinates";

    auto plain = Create(L"plain");
    render::SVertex2D unit[1] = {};
    unit[0].u = 1.0f;
    EXPECT_EQ(plain->MapUV(unit, 1, 0, render::GetVertexFormatOf<render::SVertex2D>()), QN_OK);
    EXPECT_FLOAT_EQ(unit[0].u, 1.0f) << "an image outside any atlas keeps its UVs";

    support::Painter painter(render);
    // Both draws use one texture, so they are expected to merge into a single batch of two quads,
    // which is four triangles.
    render.RunFrame([&] {
        EXPECT_EQ(QN_OK, painter.DrawImage(image.get(), 0, 0));
        EXPECT_EQ(QN_OK, painter.DrawImage(atlas.get(), 10, 0));
    });
    ASSERT_EQ(render.record.draws.size(), 1u) << "a region and its atlas share a texture and batch";
    const auto triangles = render.record.draws[0].Triangles();
    ASSERT_EQ(triangles.size(), 4u);
    // Triangle 0 belongs to the region and its third vertex carries the region's far UV corner
    // (0.75, 0.75). Triangle 2 belongs to the full atlas, whose far u stays 1.0.
    EXPECT_FLOAT_EQ(triangles[0][2].u, 0.75f);
    EXPECT_FLOAT_EQ(triangles[0][2].v, 0.75f);
    EXPECT_FLOAT_EQ(triangles[2][2].u, 1.0f);
    EXPECT_TRUE(render.record.errors.empty());

    atlas.reset();
    image.reset();
    plain.reset();
}

TEST_F(ImageTest, LookupTriesTheExtensionsInOrderAndHintsTheDecoder) {
    Write("x.dds", DdsBytes(1, 1, {kOpaque}));
    // x.tga is 2 wide and x.dds is 1 wide, so the returned width shows which file the lookup took.
    Write("x.tga", support::TgaBytes(2, 1, {kOpaque, kOpaque}, false));
    Write("y.tga", support::TgaBytes(3, 1, {kOpaque, kClear, kOpaque}, false));
    auto x = Create(L"x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->GetWidth(), 1) << "x.dds comes before x.tga";
    // Asking with the extension included still finds y.tga. Its clear middle pixel then shows that
    // it was decoded as TGA.
    auto named = Create(L"y.tga");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->GetWidth(), 3) << "found through the bare name, decoded by its own extension";
    EXPECT_FALSE(named->HitTest(1, 0));
    // With no file under any extension, creation fails and Create returns an empty pointer.
    Create(L"missing", nullptr, QN_FAIL);
}

TEST_F(ImageTest, FailuresGiveNoImageAndLeaveNothingSharedAndSayWhy) {
    // The log is shared across the process, so it is cleared first and each message is counted to
    // be exactly one.
    auto log = support::SharedMainLogTexts();
    auto logged = [&log](const std::wstring& line) { return std::count(log->begin(), log->end(), line); };
    log->clear();
    Write("broken.dds", "DDS nonsense");
    Create(L"broken", nullptr, QN_FAIL);
    EXPECT_EQ(logged(L"Picture broken: the image does not decode\n"), 1);
    Create(L"absent", nullptr, QN_FAIL);
    EXPECT_EQ(logged(L"Picture absent: no image file of that name\n"), 1);
    Write("fine.dds", DdsBytes(1, 1, {kOpaque}));
    // A file that decodes but whose texture cannot be created must also fail. The flag is reset
    // straight away so the later creations are not affected.
    render.failTextureCreation = true;
    Create(L"fine", nullptr, QN_FAIL);
    render.failTextureCreation = false;
    FakePicture picture;
    base::ImageInfo loop;
    loop.name = L"self";
    loop.atlas = true;
    // The region's atlas path names the picture's own entry, so following it would lead straight
    // back to this region. This must fail with a log line instead.
    loop.atlasPath = L"ui/self";
    picture.images.push_back(loop);
    Create(L"self", &picture, QN_FAIL);
    EXPECT_EQ(logged(L"Picture ui/self: its atlas refers back to itself\n"), 1);
}

// The lookup tries ".bmp" for a picture without a file of another type: a
// damaged one there must fail that picture, naming the file, and nothing
// else.
TEST_F(ImageTest, APictureWhoseFileTheImageLibraryWouldMisreadFailsNamingTheFile) {
    auto log = support::SharedMainLogTexts();
    log->clear();
    // Only a .bmp file exists for this name, so the lookup reaches it. The log must hold exactly
    // two lines, first the file-level decode error and then the picture-level failure.
    Write("menu/logo.bmp", support::BmpWithDataOffsetBeforeItsStart());
    Create(L"menu/logo", nullptr, QN_FAIL);
    EXPECT_EQ(*log, (std::vector<std::wstring>{L"Image menu/logo.bmp is not decoded: its header is cut short\n",
                                               L"Picture menu/logo: the image does not decode\n"}));
    // Adding a PNG under the same name makes the next Create succeed, so the earlier failure left
    // nothing behind that blocks a retry.
    Write("menu/logo.png", support::PngBytes(1, 1, {kOpaque}));
    EXPECT_TRUE(Create(L"menu/logo")) << "the same name loads from a file that decodes";
}

TEST_F(ImageTest, EveryLevelReachesTheTextureWithItsOwnSize) {
    // DXT1 block, c0 > c1: four opaque colours. DXT3 block: explicit alphas,
    // the first pixel 0, the rest 15. DXT5 block: alphas 0 and 255, every
    // index 1 (255).
    const std::string dxt1(8, '\0');
    std::string dxt1Opaque = dxt1;
    dxt1Opaque[0] = '\x01';
    std::string dxt3(16, '\xFF');
    dxt3[0] = '\xF0';
    std::string dxt5(16, '\0');
    dxt5[1] = '\xFF';
    // Existing comment covers the index bytes; the first two bytes give the endpoint alphas 0 and
    // 255.
    for (int i = 2; i < 8; ++i) dxt5[i] = '\x49';  // 3-bit indices 1, 1, 1, ... (0b001001001...)
    struct Case {
        const char* name;
        std::string file;
        std::vector<uint32_t> levelSizes;
        int format;
        bool hitFirst;   // pixel (0, 0)
        bool hitSecond;  // pixel (1, 0)
    };
    const Case cases[] = {
        {"mipmapped 32-bit", DdsBytes(4, 2, std::vector<uint32_t>(8 + 2 + 1, kOpaque), 3), {32, 8, 4}, 0, true, true},
        {"DXT1", DxtHeader(8, 4, 1, "DXT1") + dxt1Opaque + dxt1Opaque, {16}, 1, true, true},
        {"DXT3", DxtHeader(4, 4, 1, "DXT3") + dxt3, {16}, 2, false, true},
        {"DXT5 with levels", DxtHeader(4, 4, 3, "DXT5") + dxt5 + dxt5 + dxt5, {16, 16, 16}, 3, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every case gets its own file name, because reusing a name would return the texture that
        // was already loaded.
        const std::string name = "level" + std::to_string(n++);
        Write(name + ".dds", c.file);
        auto image = Create(std::wstring(name.begin(), name.end()));
        ASSERT_TRUE(image) << c.name;
        auto* texture = static_cast<support::NullTexture*>(image->GetTexture());
        EXPECT_EQ(texture->levelSizes, c.levelSizes) << c.name;
        EXPECT_EQ(texture->format, c.format) << c.name;
        EXPECT_EQ(image->HitTest(0, 0), c.hitFirst) << c.name;
        EXPECT_EQ(image->HitTest(1, 0), c.hitSecond) << c.name;
    }
}

TEST(RenderTargetImage, SurvivesADeviceResetWithItsSize) {
    support::NullRender render;
    render::Image* target = nullptr;
    // A 64 x 48 render target whose size must survive a simulated device reset.
    ASSERT_EQ(render.CreateRenderTarget(64, 48, target, true), QN_OK);
    ASSERT_EQ(render.EmulateDeviceReset(), QN_OK);
    EXPECT_EQ(target->GetTexture()->GetWidth(), 64);
    EXPECT_EQ(target->GetTexture()->GetHeight(), 48);
    EXPECT_TRUE(target->GetTexture()->IsRenderTarget());
    EXPECT_FALSE(static_cast<support::NullTexture*>(target->GetTexture())->lost);
    // The projection's first entry maps the 64-pixel width onto a span of 2, which gives 2 / 64.
    EXPECT_FLOAT_EQ(target->GetTargetProjection().m[0], 2.0f / 64.0f);
    // x = 64 is one past the right edge of a 64-wide target, so the hit test must miss.
    EXPECT_FALSE(target->HitTest(64, 0));
    // CreateRenderTarget returns a raw pointer, and the test frees it itself.
    delete target;
}
