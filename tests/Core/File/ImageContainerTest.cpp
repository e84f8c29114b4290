/*
 * Tests how picture containers are found, read and queried through the posix file manager, with
 * "data/" mounted on "data.dat". A picture is a folder holding layers.xml, a .psd document, or a
 * bare file. The tests write loose files or a pack into the fixture's folder, open the picture
 * with OpenImageContainer, and check several things: the layer entries read from layers.xml, how
 * each entry is matched to an image file through the extension list, how atlas entries are
 * described, and how listings treat case and prefixes. One test checks that a loose folder and the
 * same folder inside a pack give identical results.
 */
#include "Core/File/ImageContainer.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageData.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/ImageInfo.h"
#include "Core/File/ImageLoader.h"
#include "Core/File/PsdFile.h"
#include "Core/File/PsdFolder.h"
#include "DataFolderFixture.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/StreamText.h"
#include "support/TempFolder.h"

namespace {

using Files = std::map<std::string, std::string>;  // path under "data/" -> bytes

// Pixels of a 2 by 2 image used to build PNG and TGA files; the tests only check the decoded
// width.
const std::vector<uint32_t> kTwoByTwo = {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u};

// Wraps layer elements in the Layers root that the container requires; an empty argument gives a
// root with no layers.
std::string LayersXml(const std::string& layers) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n" + layers + "</Layers>\n";
}

class ImageContainerTest : public filetest::DataFolderTest {
protected:
    // Each file goes under the scratch data folder and is read from there only while no pack
    // exists.
    void WriteLoose(const Files& files) {
        for (const auto& [path, bytes] : files) support::WriteFileBytes(folder.Path() + "data/" + path, bytes);
    }
    // Builds data.dat from the same map. Each byte of a path becomes one UTF-16 unit, which holds
    // only for ASCII paths such as these.
    void WritePack(const Files& files) {
        std::vector<std::pair<std::u16string, std::string>> entries;
        for (const auto& [path, bytes] : files) entries.emplace_back(std::u16string(path.begin(), path.end()), bytes);
        support::WriteFileBytes(folder.Path() + "data.dat", support::PackBytes(entries));
    }

    // Takes ownership of the container the manager returns; a null result stays null.
    std::unique_ptr<file::ImageContainer> Open(const std::wstring& path) {
        return std::unique_ptr<file::ImageContainer>(disk.OpenImageContainer(path));
    }
    // The picture "data/gui/menu" with the given layers.xml text.
    std::unique_ptr<file::ImageContainer> OpenWithXml(const std::string& xml) {
        WriteLoose({{"gui/menu/layers.xml", xml}});
        return Open(L"data/gui/menu");
    }
};

// Names of every entry in index order, which the tests expect to match the order in layers.xml.
std::vector<std::wstring> LoadOrder(file::ImageContainer& container) {
    std::vector<std::wstring> names;
    for (int i = 0; i < container.GetImageCount(); ++i) names.push_back(container.GetImageInfoAt(i)->name);
    return names;
}

}  // namespace

TEST(ImageInfoTest, RectangleIsScaledAndTruncatedTowardZero) {
    // Default-constructed info is fully opaque, drawable, neither in memory nor in an atlas, and
    // has a uv width of 1.
    const base::ImageInfo defaults;
    EXPECT_EQ(defaults.opacity, 255);
    EXPECT_TRUE(defaults.drawable);
    EXPECT_FALSE(defaults.inMemory || defaults.atlas);
    EXPECT_EQ(defaults.uv.width, 1.0f);

    struct Case {
        math::IntRect raw;
        float scale;
        math::IntRect want;
    };
    // Scaling rounds toward zero. With 1.5, the values 3, 5, -3 and 7 become 4.5, 7.5, -4.5 and
    // 10.5, which turn into 4, 7, -4 and 10; -4.5 gives -4, not -5. Results beyond int range are
    // clamped: INT_MAX*2 stays INT_MAX and INT_MIN*2 stays INT_MIN.
    const Case cases[] = {
        {{3, 5, -3, 7}, 1.5f, {4, 7, -4, 10}},
        {{3, 5, -3, 7}, 1.0f, {3, 5, -3, 7}},
        {{INT_MAX, INT_MIN, 9, 1}, 2.0f, {INT_MAX, INT_MIN, 18, 2}},
    };
    for (const Case& c : cases) {
        const base::ImageInfo info(L"n", c.raw, 7, 3, false, true, c.scale);
        EXPECT_EQ(info.rect.x, c.want.x);
        EXPECT_EQ(info.rect.y, c.want.y);
        EXPECT_EQ(info.rect.width, c.want.width);
        EXPECT_EQ(info.rect.height, c.want.height);
        EXPECT_EQ(info.scale, c.scale);
        // Info built this way is never an atlas and always covers the whole uv range from 0.
        EXPECT_FALSE(info.atlas);
        EXPECT_EQ(info.uv.x, 0.0f);
        EXPECT_EQ(info.uv.height, 1.0f);
    }
}

TEST(ImageExtensionsTest, AreTriedInTheirFixedOrderWithBmpLast) {
    // The empty extension comes first, so a file named exactly as asked is tried before any
    // suffix.
    const std::vector<std::wstring> want = {L"", L".dds", L".jpg", L".gif", L".png", L".tga", L".bmp"};
    ASSERT_EQ(file::GetImageExtensionCount(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(file::GetImageExtensions()[i], want[i]);
}

TEST_F(ImageContainerTest, FolderWinsOverPsdDocumentWhichWinsOverTheBareFile) {
    // Each name tests one level of precedence. menu has a folder with layers.xml and also
    // menu.psd; doc has doc.psd and also a bare file; bare has only the bare file. The four
    // signature bytes are enough for the type check.
    WriteLoose({{"ui/menu/layers.xml", LayersXml("")},
                {"ui/menu.psd", "8BPS"},
                {"ui/doc.psd", "8BPS"},
                {"ui/doc", "8BPS"},
                {"ui/bare", "8BPS"}});
    std::unique_ptr<file::ImageContainer> folderPicture = Open(L"data/ui/menu");
    // The folder with layers.xml wins over menu.psd.
    EXPECT_NE(dynamic_cast<file::PsdFolder*>(folderPicture.get()), nullptr);

    std::unique_ptr<file::ImageContainer> document = Open(L"data/ui/doc");
    auto* psd = dynamic_cast<file::PsdFile*>(document.get());
    ASSERT_NE(psd, nullptr);
    // doc.psd wins over the bare file named doc, and the container takes the document's full name.
    EXPECT_EQ(psd->GetName(), L"data/ui/doc.psd");

    std::unique_ptr<file::ImageContainer> bare = Open(L"data/ui/bare");
    ASSERT_NE(dynamic_cast<file::PsdFile*>(bare.get()), nullptr);
    // With no folder and no .psd, the bare file is opened as a document under its own name.
    EXPECT_EQ(bare->GetName(), L"data/ui/bare");

    // Nothing at any of the three places gives null.
    EXPECT_EQ(Open(L"data/ui/none"), nullptr);
}

TEST_F(ImageContainerTest, UnreadablePsdDocumentGivesAnEmptyContainer) {
    // One document inside the pack, one on the disk once the pack is gone.
    WritePack({{"gui/doc.psd", "8BPS"}});
    WriteLoose({{"gui/doc.psd", "8BPS"}});
    for (bool packed : {true, false}) {
        SCOPED_TRACE(packed ? "packed" : "loose");
        if (!packed) std::filesystem::remove(folder.Path() + "data.dat");
        // Four bytes of signature are no readable document, yet a PsdFile is still returned, in
        // both passes.
        std::unique_ptr<file::ImageContainer> picture = Open(L"data/gui/doc");
        auto* psd = dynamic_cast<file::PsdFile*>(picture.get());
        ASSERT_NE(psd, nullptr);
        // Every query on the unloaded document comes back empty, but its path is still the
        // document path with a trailing slash.
        EXPECT_FALSE(psd->IsLoaded());
        EXPECT_EQ(psd->GetImageCount(), 0);
        EXPECT_EQ(psd->GetImageInfoAt(0), nullptr);
        EXPECT_EQ(psd->GetImageFileInfo(L"x", file::GetImageExtensions(), file::GetImageExtensionCount(), nullptr),
                  nullptr);
        EXPECT_EQ(psd->OpenStream(L"x"), nullptr);
        EXPECT_EQ(psd->GetPath(), L"data/gui/doc.psd/");
    }
}

TEST_F(ImageContainerTest, FolderOfSeparateImagesDescribesAndFindsEachFile) {
    // Kept so the bytes read back through the container can be compared with what was written.
    const std::string play = support::PngBytes(2, 2, kTwoByTwo);
    // play has both a .png and a .tga, so the extension order chooses between them. ghost has an
    // entry but no file, and buttons/back/in lies two levels below the picture.
    WriteLoose({
        {"gui/menu/layers.xml",
         LayersXml("<Layer name=\"bg\" x=\"0\" y=\"0\" width=\"8\" height=\"8\" opacity=\"255\" ind=\"0\"/>\n"
                   "<Layer name=\"play\" x=\"10\" y=\"20\" width=\"2\" height=\"2\" opacity=\"128\" ind=\"4\"/>\n"
                   "<Layer name=\"buttons/back/in\" x=\"-5\" y=\"7\" width=\"2\" height=\"2\" ind=\"2\"/>\n"
                   "<Layer name=\"ghost\" x=\"1\" y=\"1\" width=\"1\" height=\"1\" ind=\"5\"/>\n")},
        {"gui/menu/bg.jpg", support::JpegGreyBytes(90)},
        {"gui/menu/play.png", play},
        {"gui/menu/play.tga", support::TgaBytes(2, 2, kTwoByTwo, true)},
        {"gui/menu/buttons/back/in.tga", support::TgaBytes(2, 2, kTwoByTwo, true)},
    });
    std::unique_ptr<file::ImageContainer> picture = Open(L"data/gui/menu");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetPath(), L"data/gui/menu/");
    // Entries keep the order of layers.xml; they are not sorted by name or by ind.
    EXPECT_EQ(LoadOrder(*picture), (std::vector<std::wstring>{L"bg", L"play", L"buttons/back/in", L"ghost"}));
    // With four entries, 4 and -1 are both out of range and give null.
    EXPECT_EQ(picture->GetImageInfoAt(4), nullptr);
    EXPECT_EQ(picture->GetImageInfoAt(-1), nullptr);

    const base::ImageInfo* info = picture->GetImageInfo(L"play");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rect.x, 10);
    EXPECT_EQ(info->rect.y, 20);
    EXPECT_EQ(info->rect.width, 2);
    EXPECT_EQ(info->rect.height, 2);
    EXPECT_EQ(info->opacity, 128);
    // index is taken from the ind attribute; a negative x, as in buttons/back/in, is kept as it
    // is.
    EXPECT_EQ(info->index, 4);
    EXPECT_TRUE(info->drawable);
    EXPECT_FALSE(info->inMemory || info->atlas);
    EXPECT_EQ(picture->GetImageInfo(L"buttons/back/in")->rect.x, -5);

    struct Case {
        std::wstring name;
        uint32_t index;
        std::wstring fullPath;
        std::wstring fileName;
    };
    // index is the position in GetImageExtensions: .jpg is 2, .png is 4 and .tga is 5. play
    // matches .png before .tga because .png comes earlier. FileInfo::name is the last part of the
    // path without its extension, while ImageInfo::name is the whole entry name.
    for (const Case& c :
         {Case{L"play", 4, L"play.png", L"play"}, Case{L"buttons/back/in", 5, L"buttons/back/in.tga", L"in"},
          Case{L"bg", 2, L"bg.jpg", L"bg"}}) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        uint32_t index = 99;
        std::unique_ptr<file::ImageFileInfo> found(
            picture->GetImageFileInfo(c.name, file::GetImageExtensions(), file::GetImageExtensionCount(), &index));
        ASSERT_TRUE(found);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(found->fullPath, c.fullPath);
        EXPECT_EQ(found->FileInfo::name, c.fileName);
        EXPECT_EQ(found->ImageInfo::name, c.name);
        EXPECT_EQ(found->container, picture.get());
        EXPECT_FALSE(found->packed);

        // What a texture does next: open it and decode it by the matched extension.
        std::unique_ptr<base::Stream> stream(found->Open());
        ASSERT_TRUE(stream);
        // The matched extension tells the loader which format to decode.
        std::unique_ptr<render::ImageData> data(render::ImageLoader::Instance()->CreateImageData(
            stream.get(), file::GetImageExtensions()[index], found.get()));
        ASSERT_TRUE(data);
        // Only bg has an 8-wide entry and is expected to decode 8 wide; the others are 2 by 2.
        EXPECT_EQ(data->GetWidth(), found->rect.width == 8 ? 8 : 2);
    }

    // The entry is there, its file is not.
    uint32_t index = 99;
    EXPECT_EQ(picture->GetImageFileInfo(L"ghost", file::GetImageExtensions(), file::GetImageExtensionCount(), &index),
              nullptr);
    // A failed match leaves index at 99.
    EXPECT_EQ(index, 99u);
    // A name with no entry at all also gives null.
    EXPECT_EQ(picture->GetImageFileInfo(L"missing", file::GetImageExtensions(), file::GetImageExtensionCount(), &index),
              nullptr);
    // Without a list the name is the path; the container interface forwards.
    std::unique_ptr<file::FileInfo> bare(picture->GetFileInfo(L"ghost"));
    // An info is returned even though ghost has no file.
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->fullPath, L"ghost");
    // The generic GetFileInfo with all seven extensions still returns an ImageFileInfo, and it
    // opens the same bytes as play.png.
    std::unique_ptr<file::FileInfo> viaContainer(picture->GetFileInfo(L"play", file::GetImageExtensions(), 7, &index));
    ASSERT_TRUE(viaContainer);
    EXPECT_NE(dynamic_cast<file::ImageFileInfo*>(viaContainer.get()), nullptr);
    std::unique_ptr<base::Stream> stream(viaContainer->Open());
    ASSERT_TRUE(stream);
    EXPECT_EQ(support::ReadAll(*stream), play);

    EXPECT_TRUE(picture->HasImageFile(L"play"));
    EXPECT_TRUE(picture->HasImageFile(L"buttons/back/in"));
    EXPECT_FALSE(picture->HasImageFile(L"ghost"));
    // HasImageFile checks the disk on each call: once ghost.bmp is written it turns true without
    // reopening the picture.
    WriteLoose({{"gui/menu/ghost.bmp", support::BmpBytes(1, 1, {0xFF000000u})}});
    EXPECT_TRUE(picture->HasImageFile(L"ghost"));
}

TEST_F(ImageContainerTest, AtlasEntryGivesRectangleAtlasPathAndUvWithoutAFile) {
    // uv is derived from tu and tv with v turned over. x = tu1 = 0 and width = tu2 - tu1 = 0.25. y
    // = 1 - tv2 = 0.25 and height = tv2 - tv1 = 0.25.
    std::unique_ptr<file::ImageContainer> picture = OpenWithXml(
        LayersXml("<Layer name=\"play\" x=\"120\" y=\"40\" width=\"200\" height=\"64\" opacity=\"255\" ind=\"3\" "
                  "atlas=\"atlas.png\" tu1=\"0\" tv1=\"0.5\" tu2=\"0.25\" tv2=\"0.75\"/>\n"));
    ASSERT_TRUE(picture);
    const base::ImageInfo* info = picture->GetImageInfo(L"play");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rect.x, 120);
    EXPECT_EQ(info->rect.y, 40);
    EXPECT_EQ(info->rect.width, 200);
    EXPECT_EQ(info->rect.height, 64);
    EXPECT_TRUE(info->atlas);
    // The atlas name is resolved against the picture's path.
    EXPECT_EQ(info->atlasPath, L"data/gui/menu/atlas.png");
    EXPECT_FLOAT_EQ(info->uv.x, 0.0f);
    EXPECT_FLOAT_EQ(info->uv.y, 0.25f);
    EXPECT_FLOAT_EQ(info->uv.width, 0.25f);
    EXPECT_FLOAT_EQ(info->uv.height, 0.25f);

    uint32_t index = 99;
    std::unique_ptr<file::ImageFileInfo> found(
        picture->GetImageFileInfo(L"play", file::GetImageExtensions(), file::GetImageExtensionCount(), &index));
    ASSERT_TRUE(found);
    // An atlas entry matches without any play.* file. fullPath is then the bare name, and index
    // stays 99 because no extension was used.
    EXPECT_EQ(found->fullPath, L"play");
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(found->atlasPath, L"data/gui/menu/atlas.png");
}

TEST_F(ImageContainerTest, ZeroSizedAtlasRegionEmptiesTheContainer) {
    // The three regions have zero width (tu1 = tu2), zero height (tv1 = tv2) and reversed u (tu1 >
    // tu2).
    for (const char* region :
         {"tu1=\"0.5\" tv1=\"0\" tu2=\"0.5\" tv2=\"1\"", "tu1=\"0\" tv1=\"0.3\" tu2=\"1\" tv2=\"0.3\"",
          "tu1=\"0.6\" tv1=\"0\" tu2=\"0.5\" tv2=\"1\""}) {
        SCOPED_TRACE(region);
        std::unique_ptr<file::ImageContainer> picture = OpenWithXml(
            LayersXml("<Layer name=\"ok\" width=\"4\" height=\"4\"/>\n<Layer name=\"flat\" width=\"4\" height=\"4\" "
                      "atlas=\"a.png\" " +
                      std::string(region) + "/>\n"));
        ASSERT_TRUE(picture);
        // One such entry empties the whole container, including the valid entry read before it.
        EXPECT_EQ(picture->GetImageCount(), 0);
        EXPECT_EQ(picture->GetImageInfo(L"ok"), nullptr);
    }
}

TEST_F(ImageContainerTest, ReadingStopsAtTheFirstLayerWithoutName) {
    std::unique_ptr<file::ImageContainer> picture = OpenWithXml(
        LayersXml("<Layer name=\"first\"/>\n<Other name=\"skipped\"/>\n<Layer x=\"1\"/>\n<Layer name=\"after\"/>\n"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(LoadOrder(*picture), std::vector<std::wstring>{L"first"});
    // A layer without size attributes has width 0.
    EXPECT_EQ(picture->GetImageInfo(L"first")->rect.width, 0);
}

TEST_F(ImageContainerTest, RepeatedLayerNameIsIgnoredWhole) {
    std::unique_ptr<file::ImageContainer> picture = OpenWithXml(
        LayersXml("<Layer name=\"a\" x=\"1\" width=\"5\" height=\"6\"/>\n"
                  "<Layer name=\"a\" x=\"2\" atlas=\"atlas.png\" tu1=\"0\" tv1=\"0\" tu2=\"1\" tv2=\"1\"/>\n"
                  "<Layer name=\"b\"/>\n"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(LoadOrder(*picture), (std::vector<std::wstring>{L"a", L"b"}));
    const base::ImageInfo* a = picture->GetImageInfo(L"a");
    EXPECT_EQ(a->rect.x, 1);
    EXPECT_FALSE(a->atlas);
    EXPECT_TRUE(a->atlasPath.empty());
}

TEST_F(ImageContainerTest, MissingOrBrokenLayerDescriptionGivesAnEmptyContainer) {
    struct Case {
        const char* name;
        const char* xml;  // null: no layers.xml at all
    };
    // Case matters for the root tag: "layers" is not accepted.
    const Case cases[] = {
        {"missing", nullptr},
        {"empty", ""},
        {"broken", "<Layers><Layer name=\"a\"></Layers>"},
        {"wrong root", "<Layer name=\"a\"/>"},
        {"root in other case", "<layers><Layer name=\"a\"/></layers>"},
        {"not xml", "\x89PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh data folder, so no layers.xml is left over from the case
        // before.
        std::filesystem::remove_all(folder.Path() + "data");
        std::filesystem::create_directories(folder.Path() + "data/gui/menu");
        if (c.xml) WriteLoose({{"gui/menu/layers.xml", c.xml}});
        std::unique_ptr<file::ImageContainer> picture = Open(L"data/gui/menu");
        // The folder alone is enough for a PsdFolder, even with no layers.xml or one that cannot
        // be read.
        ASSERT_NE(dynamic_cast<file::PsdFolder*>(picture.get()), nullptr);
        EXPECT_EQ(picture->GetImageCount(), 0);
    }
}

TEST_F(ImageContainerTest, LooseFolderAndTheSameFolderInAPackGiveIdenticalEntries) {
    const Files files = {
        {"gui/x/layers.xml",
         LayersXml("<Layer name=\"play\" x=\"3\" y=\"4\" width=\"2\" height=\"2\" opacity=\"200\" ind=\"1\"/>\n"
                   "<Layer name=\"icons/star\" x=\"9\" y=\"9\" width=\"16\" height=\"8\" ind=\"2\" atlas=\"atlas.png\" "
                   "tu1=\"0.5\" tv1=\"0.25\" tu2=\"1\" tv2=\"0.75\"/>\n"
                   "<Layer name=\"icons/moon\" x=\"1\" y=\"2\" width=\"2\" height=\"2\" ind=\"3\"/>\n")},
        {"gui/x/play.png", support::PngBytes(2, 2, kTwoByTwo)},
        {"gui/x/icons/moon.tga", support::TgaBytes(2, 2, kTwoByTwo, false)},
        {"gui/x/atlas.png", support::PngBytes(2, 2, kTwoByTwo)},
    };
    // Everything a consumer reads, as text.
    auto snapshot = [&](bool packed) {
        std::unique_ptr<file::ImageContainer> picture = Open(L"data/gui/x");
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a lambda that returns a
        // value.
        EXPECT_TRUE(picture);
        if (!picture) return std::wstring();
        std::wstring out = picture->GetPath() + L"\n";
        for (int i = 0; i < picture->GetImageCount(); ++i) {
            const base::ImageInfo& info = *picture->GetImageInfoAt(i);
            out += info.name + L" " + std::to_wstring(info.rect.x) + L"," + std::to_wstring(info.rect.y) + L"," +
                   std::to_wstring(info.rect.width) + L"," + std::to_wstring(info.rect.height) + L" " +
                   std::to_wstring(info.opacity) + L" " + std::to_wstring(info.index) + L" " + info.atlasPath + L" " +
                   std::to_wstring(info.uv.x) + L"," + std::to_wstring(info.uv.y) + L"," +
                   std::to_wstring(info.uv.width) + L"," + std::to_wstring(info.uv.height);
            uint32_t index = 99;
            std::unique_ptr<file::ImageFileInfo> found(picture->GetImageFileInfo(
                info.name, file::GetImageExtensions(), file::GetImageExtensionCount(), &index));
            EXPECT_TRUE(found);
            if (!found) continue;
            EXPECT_EQ(found->packed, packed);
            out += L" -> " + found->fullPath + L" " + std::to_wstring(index);
            // Atlas entries are not opened; only their description is compared.
            if (!info.atlas) {
                std::unique_ptr<base::Stream> stream(found->Open());
                EXPECT_TRUE(stream);
                if (stream) out += L" " + std::to_wstring(std::hash<std::string>()(support::ReadAll(*stream)));
            }
            out += picture->HasImageFile(info.name) ? L" file\n" : L" no file\n";
        }
        std::vector<std::wstring> groups;
        EXPECT_EQ(QN_OK, picture->EnumerateGroups(L"", groups, false));
        for (const std::wstring& group : groups) out += L"group " + group + L"\n";
        return out;
    };

    WriteLoose(files);
    const std::wstring loose = snapshot(false);
    // The loose folder is deleted before the pack is written, so the second snapshot can come only
    // from the pack.
    std::filesystem::remove_all(folder.Path() + "data");
    WritePack(files);
    const std::wstring packed = snapshot(true);
    EXPECT_EQ(loose, packed);
    // Spot checks that the snapshot holds real data. moon gets the default opacity 255, play
    // matched .png at index 4, moon matched .tga at index 5, and the atlas path is resolved.
    EXPECT_NE(loose.find(L"icons/moon 1,2,2,2 255 3"), std::wstring::npos) << std::string(loose.begin(), loose.end());
    EXPECT_NE(loose.find(L"-> play.png 4"), std::wstring::npos);
    EXPECT_NE(loose.find(L"-> icons/moon.tga 5"), std::wstring::npos);
    EXPECT_NE(loose.find(L"data/gui/x/atlas.png"), std::wstring::npos);
}

TEST_F(ImageContainerTest, ListingsLowerCaseTheirArgumentButGetImageInfoIsExact) {
    std::unique_ptr<file::ImageContainer> picture = OpenWithXml(LayersXml(
        "<Layer name=\"menu/c\"/>\n<Layer name=\"menu/a/x\"/>\n<Layer name=\"menu/b/z\"/>\n<Layer name=\"menu/a/y\"/>\n"
        "<Layer name=\"Play\"/>\n<Layer name=\"Menu/d/w\"/>\n<Layer name=\"other/c\"/>\n"));
    ASSERT_TRUE(picture);

    struct Groups {
        std::wstring prefix;
        bool relative;
        std::vector<std::wstring> want;
    };
    // The prefix is lower-cased and its backslash taken as a separator, so "MENU\\" finds menu/a
    // and menu/b. Entry names are not folded, so from the root "Menu" and "menu" are separate
    // groups. other has no subgroups and gives an empty list.
    for (const Groups& c : {Groups{L"menu", false, {L"menu/a", L"menu/b"}}, Groups{L"menu", true, {L"a", L"b"}},
                            Groups{L"MENU\\", false, {L"menu/a", L"menu/b"}},
                            Groups{L"", true, {L"Menu", L"menu", L"other"}}, Groups{L"other", false, {}}}) {
        SCOPED_TRACE(std::string(c.prefix.begin(), c.prefix.end()));
        std::vector<std::wstring> out;
        EXPECT_EQ(picture->EnumerateGroups(c.prefix, out, c.relative), QN_OK);
        EXPECT_EQ(out, c.want);
    }

    struct Images {
        std::wstring prefix;
        bool recursive;
        bool relative;
        std::vector<std::wstring> want;
    };
    // Non-recursive lists only direct images. Recursive keeps the layers.xml order x, z, y.
    // "Menu/" is lower-cased, so Menu/d/w is never found. From the root the only direct image is
    // Play.
    for (const Images& c :
         {Images{L"menu", false, false, {L"menu/c"}},
          Images{L"Menu/", true, false, {L"menu/c", L"menu/a/x", L"menu/b/z", L"menu/a/y"}},
          Images{L"menu", true, true, {L"c", L"a/x", L"b/z", L"a/y"}}, Images{L"", false, false, {L"Play"}}}) {
        SCOPED_TRACE(std::string(c.prefix.begin(), c.prefix.end()));
        std::vector<std::wstring> out;
        EXPECT_EQ(picture->EnumerateImages(c.prefix, c.recursive, out, c.relative), QN_OK);
        EXPECT_EQ(out, c.want);
    }

    // HasGroup also lower-cases its argument, and it is true only for a group that has subgroups.
    EXPECT_TRUE(picture->HasGroup(L"menu"));
    EXPECT_TRUE(picture->HasGroup(L"MENU"));
    EXPECT_FALSE(picture->HasGroup(L"menu/a")) << "holds images only";
    EXPECT_FALSE(picture->HasGroup(L"other")) << "holds images only";

    // HasImage lower-cases its argument, so the entry Play can never be found by it, while MENU/C
    // finds menu/c. GetImageInfo compares names exactly.
    EXPECT_FALSE(picture->HasImage(L"Play"));
    EXPECT_FALSE(picture->HasImage(L"play"));
    EXPECT_TRUE(picture->HasImage(L"MENU/C"));
    EXPECT_NE(picture->GetImageInfo(L"Play"), nullptr);
    EXPECT_EQ(picture->GetImageInfo(L"play"), nullptr);
    EXPECT_EQ(picture->GetImageInfo(L"MENU/C"), nullptr);
}
