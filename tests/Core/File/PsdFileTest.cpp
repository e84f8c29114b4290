/*
 * Tests PsdFile as an image container: a PSD document in the data folder is opened like a layer
 * folder and presents its layers as named images. The fixture writes bytes built by the support
 * PsdWriter into a temporary data folder and opens them by path without the extension. LoadOrder
 * and Decode then read the results the way texture loading would, through image infos, streams and
 * the image loader. The tests cover layer order and group prefixes, name decoding and repeats,
 * refusal of oversize documents with one logged line, agreement with an exported layer folder, and
 * files from an outside writer.
 */
#include "Core/File/PsdFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Core/Base/Stream.h"
#include "Core/File/BitArray.h"
#include "Core/File/ImageData.h"
#include "Core/File/ImageFileInfo.h"
#include "Core/File/ImageLoader.h"
#include "DataFolderFixture.h"
#include "support/ImageFiles.h"
#include "support/PsdWriter.h"
#include "support/RecordingLogOutput.h"
#include "support/TempFolder.h"

namespace {

// An image as a layer folder and a PSD document would both describe it.
struct Layer {
    std::string name;  // with "/" between groups
    // Position and size in pixels; argb holds width*height values.
    int x, y, width, height;
    std::vector<uint32_t> argb;
};

std::vector<uint32_t> Solid(int width, int height, uint32_t argb) {
    // The product is taken in size_t so that large sizes can't overflow int.
    return std::vector<uint32_t>(size_t(width) * size_t(height), argb);
}

class PsdFileTest : public filetest::DataFolderTest {
protected:
    std::unique_ptr<file::ImageContainer> Open(const std::wstring& path) {
        // The container comes back as a raw pointer; wrapping it hands its ownership to the
        // caller.
        return std::unique_ptr<file::ImageContainer>(disk.OpenImageContainer(path));
    }
    std::unique_ptr<file::ImageContainer> OpenDocument(const support::PsdDocument& document) {
        // Written as doc.psd but opened as "data/gui/doc": the container is found from the path
        // without the extension, as the folder test opens "data/gui/pic".
        support::WriteFileBytes(folder.Path() + "data/gui/doc.psd", support::PsdBytes(document));
        return Open(L"data/gui/doc");
    }
};

std::vector<std::wstring> LoadOrder(file::ImageContainer& picture) {
    std::vector<std::wstring> names;
    // Names in presentation order, which for a document is top layer first.
    for (int i = 0; i < picture.GetImageCount(); ++i) names.push_back(picture.GetImageInfoAt(i)->name);
    return names;
}

// The pixels a texture would get: found by name, opened and decoded.
std::vector<uint32_t> Decode(file::ImageContainer& picture, const std::wstring& name) {
    uint32_t index = 0;
    std::unique_ptr<file::ImageFileInfo> found(
        picture.GetImageFileInfo(name, file::GetImageExtensions(), file::GetImageExtensionCount(), &index));
    if (!found) return {};
    std::unique_ptr<base::Stream> stream(found->Open());
    std::unique_ptr<render::ImageData> data(
        render::ImageLoader::Instance()->CreateImageData(stream.get(), file::GetImageExtensions()[index], found.get()));
    if (!data) return {};
    std::vector<uint32_t> pixels(size_t(data->GetWidth()) * size_t(data->GetHeight()));
    render::BitArray mask;
    // The stride is width*4 bytes, one 32-bit value per pixel. Every failure returns an empty
    // vector, so a comparison with the expected pixels fails instead of crashing.
    if (data->CopyPixels(uint32_t(data->GetWidth()) * 4, pixels.data(), mask) != QN_OK) return {};
    return pixels;
}

}  // namespace

// Records bottom first; every one is presented, top first, with groups as
// prefixes.
TEST_F(PsdFileTest, LayersAreFlattenedTopFirstWithGroupPrefixes) {
    support::PsdDocument d;
    d.width = 64;
    d.height = 64;
    // A record's position in this list, group markers included, is what info->index reports below:
    // bg 0, play 2, anchor|center 4, hit|box 5, title 6.
    d.layers = {
        support::RgbaLayer("bg", 0, 0, 2, 1, Solid(2, 1, 0xFF000000u)),
        support::GroupEnd(),
        support::RgbaLayer("play", 3, 4, 2, 2, Solid(2, 2, 0xFF00FF00u)),
        support::GroupStart("menu"),
        support::RgbaLayer("anchor|center", 10, 20, 31, 9, Solid(31, 9, 0xFF0000FFu)),
        support::RgbaLayer("hit|box", 5, 6, 7, 8, Solid(7, 8, 0xFF0000FFu)),
        support::RgbaLayer("title", 1, 2, 3, 1, Solid(3, 1, 0xFFFFFFFFu)),
    };
    std::unique_ptr<file::ImageContainer> picture = OpenDocument(d);
    auto* psd = dynamic_cast<file::PsdFile*>(picture.get());
    ASSERT_NE(psd, nullptr);
    EXPECT_TRUE(psd->IsLoaded());
    // Group markers present no image of their own, and "play" lies between them, so it takes the
    // "menu/" prefix.
    EXPECT_EQ(LoadOrder(*picture),
              (std::vector<std::wstring>{L"title", L"hit|box", L"anchor|center", L"menu/play", L"bg"}));

    struct Case {
        const wchar_t* name;
        math::IntRect rect;
        bool drawable;
        int index;
    };
    // "anchor|center" reports a zero-size rect at its centre, with integer halves: x 10 + 31/2 =
    // 25, y 20 + 9/2 = 24. Both "|" names keep their entries but are not drawable.
    const Case cases[] = {
        {L"title", {1, 2, 3, 1}, true, 6},
        {L"hit|box", {5, 6, 7, 8}, false, 5},
        {L"anchor|center", {25, 24, 0, 0}, false, 4},
        {L"menu/play", {3, 4, 2, 2}, true, 2},
        {L"bg", {0, 0, 2, 1}, true, 0},
    };
    for (const Case& c : cases) {
        const base::ImageInfo* info = picture->GetImageInfo(c.name);
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->rect.x, c.rect.x) << c.name;
        EXPECT_EQ(info->rect.y, c.rect.y) << c.name;
        EXPECT_EQ(info->rect.width, c.rect.width) << c.name;
        EXPECT_EQ(info->rect.height, c.rect.height) << c.name;
        EXPECT_EQ(info->drawable, c.drawable) << c.name;
        EXPECT_EQ(info->index, c.index) << c.name;
        EXPECT_TRUE(info->inMemory);
    }
    EXPECT_EQ(Decode(*picture, L"menu/play"), Solid(2, 2, 0xFF00FF00u));
    std::unique_ptr<base::Stream> stream(picture->OpenStream(L"title"));
    ASSERT_NE(stream, nullptr);
    // 12 bytes is 3x1 pixels of 4 bytes each; a group name has no stream.
    EXPECT_EQ(stream->GetSize(), 12u);
    EXPECT_EQ(picture->OpenStream(L"menu"), nullptr);
    // A document offers no listing.
    std::vector<std::wstring> listed;
    EXPECT_EQ(picture->EnumerateImages(L"", true, listed, false), QN_OK);
    EXPECT_EQ(picture->EnumerateGroups(L"", listed, false), QN_OK);
    EXPECT_TRUE(listed.empty());
    // GetImageInfo finds "title", yet HasImage and HasGroup answer false for the document's names.
    EXPECT_FALSE(picture->HasImage(L"title"));
    EXPECT_FALSE(picture->HasGroup(L"menu"));
}

TEST_F(PsdFileTest, NamesPreferTheUnicodeNameElseReadWindows1252AndTheFirstOfARepeatStays) {
    support::PsdDocument d;
    d.width = 8;
    d.height = 8;
    support::PsdLayer unicode = support::RgbaLayer("ignored", 0, 0, 1, 1, Solid(1, 1, 0xFF111111u));
    unicode.blocks.push_back({"luni", support::BeU32(2) + support::BeU16(0x017C) + support::BeU16(0x3042)});
    // Records bottom first: the lower "twice" at 0,0 and the upper one at 1,1. The unicode layer's
    // own name "ignored" gives way to its luni block of two UTF-16 units, U+017C and U+3042.
    d.layers = {
        support::RgbaLayer("twice", 0, 0, 1, 1, Solid(1, 1, 0xFF222222u)),
        unicode,
        support::RgbaLayer("caf\xE9 \x80", 0, 0, 1, 1, Solid(1, 1, 0xFF333333u)),
        support::RgbaLayer("twice", 1, 1, 1, 1, Solid(1, 1, 0xFF444444u)),
    };
    std::unique_ptr<file::ImageContainer> picture = OpenDocument(d);
    // Read top first, the upper "twice" comes first and keeps the name, and the lower one is
    // dropped, leaving three entries. The bytes 0xE9 and 0x80, read as Windows-1252, become U+00E9
    // and the euro sign U+20AC.
    EXPECT_EQ(LoadOrder(*picture), (std::vector<std::wstring>{L"twice", L"caf\u00E9 \u20AC", L"\u017C\u3042"}));
    EXPECT_EQ(picture->GetImageInfo(L"twice")->rect.x, 1);
    EXPECT_EQ(Decode(*picture, L"twice"), Solid(1, 1, 0xFF444444u));
}

TEST_F(PsdFileTest, FlatDocumentPresentsNothing) {
    support::PsdDocument d;
    d.width = 2;
    d.height = 2;
    std::unique_ptr<file::ImageContainer> picture = OpenDocument(d);
    auto* psd = dynamic_cast<file::PsdFile*>(picture.get());
    ASSERT_NE(psd, nullptr);
    EXPECT_TRUE(psd->IsLoaded());
    // With no layers, the document loads but presents no image, so the merged composite is not
    // offered as one.
    EXPECT_EQ(picture->GetImageCount(), 0);
}

// A document whose pictures pass the limits is refused from their headers,
// the line naming the document and the reason; it presents nothing.
TEST_F(PsdFileTest, DocumentsBeyondThePixelLimitsAreRefusedNamingTheReason) {
    // Captures the main log's lines so that each case can check for exactly one refusal line.
    auto logged = support::SharedMainLogTexts();
    struct Case {
        const char* what;
        std::vector<support::PsdLayer> layers;
        std::wstring reason;
    };
    // 2048 x 1025 = 2099200 pixels passes the single limit of 2097152 = 2048 x 1024. Eight masks
    // of exactly 2048 x 1024 reach 16777216, and the 64 x 64 merged image takes the total over.
    // Eight layers take 8 x 2097152 x 4 = 67108864 bytes before the merged image is added. 56
    // planes of 2097152 exceed the byte limit even at one byte each.
    const Case cases[] = {
        {"a layer of 2048 x 1025",
         {support::ZipZerosLayer("big", 2048, 1025)},
         L"status -7, one of its pictures declares more than 2097152 pixels"},
        {"8 layer masks of 2048 x 1024 over the merged image",
         std::vector<support::PsdLayer>(8, support::ZipZerosMaskLayer("big", 2048, 1024)),
         L"status -8, its pictures declare more than 16777216 pixels in all"},
        // 16 MB each, to decode and to keep.
        {"8 layers of 2048 x 1024 over the merged image",
         std::vector<support::PsdLayer>(8, support::ZipZerosLayer("big", 2048, 1024)),
         L"status -9, its pictures take more than 67108864 bytes to decode in all"},
        {"a layer of 2048 x 1024 of 56 channels",
         {support::EmptyChannelsLayer("big", 2048, 1024, 56, support::kZip)},
         L"status -9, its pictures take more than 67108864 bytes to decode in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        support::PsdDocument d;
        d.width = 64;
        d.height = 64;
        d.layers = c.layers;
        logged->clear();
        std::unique_ptr<file::ImageContainer> picture = OpenDocument(d);
        auto* psd = dynamic_cast<file::PsdFile*>(picture.get());
        ASSERT_NE(psd, nullptr);
        // The refusal comes from the headers alone, so IsLoaded is false and no image is
        // presented.
        EXPECT_FALSE(psd->IsLoaded());
        EXPECT_EQ(picture->GetImageCount(), 0);
        EXPECT_EQ(logged->size(), 1u);
        const std::wstring line = logged->empty() ? L"" : logged->front();
        EXPECT_NE(line.find(L"data/gui/doc.psd cannot be read as a PSD document: " + c.reason + L"\n"),
                  std::wstring::npos)
            << line;
    }
}

// The same picture as an exported layer folder and as a PSD document gives
// the same entries and the same pixels.
TEST_F(PsdFileTest, FolderAndDocumentOfOnePictureAgree) {
    std::vector<uint32_t> gradient;
    for (int i = 0; i < 12; ++i)
        gradient.push_back(uint32_t(i * 20) << 24 | uint32_t(i * 17) << 16 | 0x4000u | uint32_t(255 - i));
    const std::vector<Layer> layers = {
        // top first
        {"title", 2, 3, 4, 3, gradient},
        {"menu/back", 10, 12, 3, 2, Solid(3, 2, 0x80FF0000u)},
        {"menu/play", 0, 1, 2, 2, {0xFF010203u, 0x00000000u, 0x7F7F7F7Fu, 0xFFFFFFFFu}},
        {"bg", 0, 0, 1, 1, Solid(1, 1, 0xFF102030u)},
    };
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layers>\n";
    int index = 0;
    // The XML lists the layers top first with ind counting from 0. Each PNG is stored under its
    // layer's name, so "menu/back" goes into a "menu" subfolder.
    for (const Layer& layer : layers) {
        std::ostringstream element;
        element << "<Layer name=\"" << layer.name << "\" x=\"" << layer.x << "\" y=\"" << layer.y << "\" width=\""
                << layer.width << "\" height=\"" << layer.height << "\" opacity=\"255\" ind=\"" << index++ << "\"/>\n";
        xml += element.str();
        support::WriteFileBytes(folder.Path() + "data/gui/pic/" + layer.name + ".png",
                                support::PngBytes(layer.width, layer.height, layer.argb));
    }
    support::WriteFileBytes(folder.Path() + "data/gui/pic/layers.xml", xml + "</Layers>\n");

    support::PsdDocument d;
    d.width = 16;
    d.height = 16;
    auto psdLayer = [](const Layer& layer, const std::string& name, uint16_t compression) {
        return support::RgbaLayer(name, layer.x, layer.y, layer.width, layer.height, layer.argb, compression);
    };
    // The document holds the same layers bottom first, with "back" and "play" inside the "menu"
    // group. Each layer uses a different compression, so all four decoders are checked against the
    // PNG pixels.
    d.layers = {psdLayer(layers[3], "bg", support::kRaw),
                support::GroupEnd(),
                psdLayer(layers[2], "play", support::kRle),
                psdLayer(layers[1], "back", support::kZip),
                support::GroupStart("menu"),
                psdLayer(layers[0], "title", support::kZipPrediction)};
    support::WriteFileBytes(folder.Path() + "data/gui/doc.psd", support::PsdBytes(d));

    std::unique_ptr<file::ImageContainer> fromFolder = Open(L"data/gui/pic");
    std::unique_ptr<file::ImageContainer> fromDocument = Open(L"data/gui/doc");
    ASSERT_EQ(fromFolder->GetImageCount(), 4);
    ASSERT_EQ(fromDocument->GetImageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const base::ImageInfo* a = fromFolder->GetImageInfoAt(i);
        const base::ImageInfo* b = fromDocument->GetImageInfoAt(i);
        SCOPED_TRACE(std::string(a->name.begin(), a->name.end()));
        EXPECT_EQ(a->name, b->name);
        EXPECT_EQ(a->rect.x, b->rect.x);
        EXPECT_EQ(a->rect.y, b->rect.y);
        EXPECT_EQ(a->rect.width, b->rect.width);
        EXPECT_EQ(a->rect.height, b->rect.height);
        // Entries must match position by position, and a lookup by name must return the very info
        // object found at that position.
        EXPECT_EQ(fromDocument->GetImageInfo(a->name), b);
        const std::vector<uint32_t> pixels = Decode(*fromFolder, a->name);
        EXPECT_EQ(pixels, layers[size_t(i)].argb);
        EXPECT_EQ(Decode(*fromDocument, a->name), pixels);
    }
}

// Files written once by ImageMagick: their layers, with the pixels of the
// PNG files they were made from.
TEST_F(PsdFileTest, ImageMagickDocumentsGiveTheirLayerTable) {
    const std::string fixtures = QN_PSD_FIXTURES "/";
    struct Expected {
        std::string name;
        int x, y, width, height;
        std::string png;
    };
    std::vector<Expected> expected;
    std::ifstream table(fixtures + "expected.txt");
    for (std::string line; std::getline(table, line);) {
        // Each remaining line holds a name, x, y, width, height and a PNG file name, separated by
        // whitespace.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Expected e;
        fields >> e.name >> e.x >> e.y >> e.width >> e.height >> e.png;
        expected.push_back(e);
    }
    ASSERT_EQ(expected.size(), 2u);
    // The same two layers stored with no compression, with RLE and with ZIP must each give the
    // same table.
    for (const char* file : {"imagemagick-none.psd", "imagemagick-rle.psd", "imagemagick-zip.psd"}) {
        SCOPED_TRACE(file);
        support::WriteFileBytes(folder.Path() + "data/gui/im.psd", support::ReadFileBytes(fixtures + file));
        std::unique_ptr<file::ImageContainer> picture = Open(L"data/gui/im");
        ASSERT_EQ(picture->GetImageCount(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const Expected& e = expected[i];
            const std::wstring name(e.name.begin(), e.name.end());
            const base::ImageInfo* info = picture->GetImageInfoAt(static_cast<int>(i));
            EXPECT_EQ(info->name, name);
            EXPECT_EQ(info->rect.x, e.x);
            EXPECT_EQ(info->rect.y, e.y);
            EXPECT_EQ(info->rect.width, e.width);
            EXPECT_EQ(info->rect.height, e.height);
            // The PNG decoded on its own, through the image decoder.
            support::WriteFileBytes(folder.Path() + "data/png/layers.xml",
                                    "<Layers><Layer name=\"p\" width=\"" + std::to_string(e.width) + "\" height=\"" +
                                        std::to_string(e.height) + "\"/></Layers>");
            support::WriteFileBytes(folder.Path() + "data/png/p.png", support::ReadFileBytes(fixtures + e.png));
            std::unique_ptr<file::ImageContainer> png = Open(L"data/png");
            const std::vector<uint32_t> want = Decode(*png, L"p");
            // Decode returns empty on failure, so checking the size first stops a failed PNG
            // decode from matching an equally empty document decode.
            ASSERT_EQ(want.size(), size_t(e.width * e.height));
            EXPECT_EQ(Decode(*picture, name), want);
        }
    }
}
