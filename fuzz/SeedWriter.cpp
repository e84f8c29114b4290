// Writes the committed seeds of the fuzz targets: small valid files from the
// tests' fixtures and the data set, and a few damaged ones the tests know.
//   qn_fuzz_seeds <seeds folder> [<data folder>]
// The data folder defaults to the one the build writes beside the game.
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Animation/AnimChannel.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Base/Stream.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/PackBytes.h"
#include "support/ProfileFiles.h"
#include "support/PsdWriter.h"
#include "support/SoundFiles.h"
#include "support/TempFolder.h"
#include "tests/Fx/SampleParticles.h"
#include "tools/scenewriter/MeshLibraryWriter.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

using support::U16;
using support::U32;

// Root folder for every seed, set from the first argument in main before any seed writer runs;
// Seed appends the target's folder and the file name to it.
std::string gSeeds;

// Writes to <seeds>/<target>/<name>, so each target's seeds sit in a folder named after that
// target.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    support::WriteFileBytes(gSeeds + "/" + target + "/" + name, bytes);
}

// A data-set font cut to its first few glyphs and kerning pairs, its pages
// renamed to the ones the font target writes beside it.
std::string SmallFont(const std::string& text) {
    tinyxml2::XMLDocument document;
    // Text that does not parse, or that has no font root, yields an empty string, which the caller
    // takes as no seed.
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return std::string();
    tinyxml2::XMLElement* root = document.FirstChildElement("font");
    if (!root) return std::string();
    for (const char* list : {"chars", "kernings"}) {
        tinyxml2::XMLElement* parent = root->FirstChildElement(list);
        if (!parent) continue;
        int kept = 0;
        // next is read before the current child can be deleted, so the walk goes on past a deleted
        // element; kept counts every child, not only those kept.
        for (tinyxml2::XMLElement* e = parent->FirstChildElement(); e;) {
            tinyxml2::XMLElement* next = e->NextSiblingElement();
            if (++kept > 12) parent->DeleteChild(e);
            e = next;
        }
        // kept holds the full count, so the attribute is clamped: a list of 95 glyphs keeps 12 and
        // writes count 12, and one of 5 keeps 5 and writes 5.
        parent->SetAttribute("count", kept < 12 ? kept : 12);
    }
    if (tinyxml2::XMLElement* pages = root->FirstChildElement("pages")) {
        for (tinyxml2::XMLElement* page = pages->FirstChildElement("page"); page; page = page->NextSiblingElement()) {
            // Page id 0 becomes file p0.tga and id 1 becomes p1.tga, the same names the test font
            // below is given.
            page->SetAttribute("file", ("p" + std::to_string(page->IntAttribute("id")) + ".tga").c_str());
        }
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    return printer.CStr();
}

// An RGBA PNG of 64 x 64 whose IDAT stream inflates to that many zeros,
// split over that many chunks. Its rows take 16448 bytes, 16504 interlaced.
std::string Png64OfZeros(bool interlaced, size_t inflated, int idats) {
    // inflated is the length of the raw zero stream before compression: the rows need 64 x (1
    // filter byte + 64 x 4) = 16448 bytes, and Adam7's seven passes of 8x8, 8x8, 16x8, 16x16,
    // 32x16, 32x32 and 64x32 pixels, each row with its filter byte, add up to 264 + 264 + 520 +
    // 1040 + 2064 + 4128 + 8224 = 16504.
    const std::string stream = support::Deflate(std::vector<uint8_t>(inflated, 0));
    // The PNG signature, then IHDR: 64 x 64, bit depth 8, colour type 6 (RGBA), compression and
    // filter 0, and the interlace flag from the argument.
    std::string out = std::string("\x89PNG\r\n\x1A\n", 8) +
                      support::PngChunk("IHDR", support::BeU32(64) + support::BeU32(64) +
                                                    std::string("\x08\x06\x00\x00", 4) + char(interlaced));
    // Ceiling division, so the chunks cover the whole compressed stream: 100 bytes over 7 IDATs
    // gives pieces of 15, six of them and a last one of 10; rounding up can leave fewer chunks
    // than asked, as 10 bytes over 7 gives five of 2.
    const size_t piece = (stream.size() + size_t(idats) - 1) / size_t(idats);
    for (size_t at = 0; at < stream.size(); at += piece) out += support::PngChunk("IDAT", stream.substr(at, piece));
    return out + support::PngChunk("IEND", "");
}

// Replaces every occurrence, resuming the search after the text just inserted, so a replacement
// that contains from is not replaced again; Replace("gui/menu", "/", "-") gives "gui-menu".
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void PackSeeds() {
    // The pack bytes of an empty entry list.
    Seed("pack", "empty.dat", support::PackBytes({}));
    Seed("pack", "three-entries.dat",
         support::PackBytes({{u"a", "xyz"}, {u"fonts/24.fnt", "<font/>"}, {u"fonts/big/x.fnt", "big"}}));
    // Names beyond the Basic Multilingual Plane (U+10000, a surrogate pair in UTF-16) and in the
    // private use area (U+E000), beside a plain ASCII one.
    Seed("pack", "wide-names.dat", support::PackBytes({{u"B", "1"}, {u"\U00010000", "4"}, {u"\uE000", "5"}}));
    // An entry that claims far more than the pack holds.
    Seed("pack", "entry-past-the-end.dat",
         U32(6) + "qnpack" + U32(1) + support::Name16(u"en_lang.xml") + U32(0xF0000000u) + U32(41) +
             std::string(1, '\0') + U32(0) + "<Lang/>");
    // The length-prefixed tag of the seed above with its last letter changed, followed by zero
    // entries.
    Seed("pack", "wrong-tag.dat", U32(6) + "qnpacx" + U32(0));
}

void TextSeeds(const std::string& data) {
    // The GUI section repeats id a, has an element without id and an empty one, and its text holds
    // backslash-n and doubled backslashes as written characters, since the C++ escapes leave one
    // backslash each.
    Seed("lang", "window-and-gui.xml",
         "<Lang><Window><T id=\"Caption\">Quenzar</T></Window>"
         "<GUI><T id=\"a\">one\\ntwo \\\\x \\\\n</T><T id=\"a\">second</T><T>no id</T><T id=\"e\"/></GUI></Lang>");
    // Begins with the UTF-8 signature and holds a two-byte UTF-8 character in the caption.
    Seed("lang", "signature.xml", "\xEF\xBB\xBF<Lang><Window><T id=\"Caption\">Zo\xC3\xAB</T></Window></Lang>");

    // Values the reader must cope with: a number with trailing letters, an empty value, a flag in
    // two letter cases, a sheet id used twice and an element that is not a DataSheet.
    Seed("gamedata", "levels.xml",
         "<Data><DataSheet id=\"levels\"><Element num=\"12abc\" moves=\"\" flag=\"true\" time=\"0.5\"/>"
         "<Element num=\"2\" flag=\"TRUE\"/></DataSheet><DataSheet id=\"levels\"/><Other id=\"x\"/>"
         "<DataSheet id=\"upgrades\"><Element kind=\"3\" cost=\"100\" value=\"-1\"/></DataSheet></Data>");
    // A field name and a value outside ASCII, both in multi-byte UTF-8.
    Seed("gamedata", "utf8-field-names.xml",
         "<Data><DataSheet id=\"slotmachine\"><Element \xC3\xA9t\xC3\xA9=\"1\" award=\"\xE4\xB8\x96\"/>"
         "</DataSheet></Data>");

    // The tests' profiles fixture, used alone and again as the base of the trailing-text seed.
    const std::string three = support::kThreePlayersProfiles;
    Seed("profiles", "three-players.xml", three);
    Seed("profiles", "trailing-text.xml", three + "stray text\n");
    // No currentProfile attribute, and a profile without a name before a named one.
    Seed("profiles", "no-current.xml", "<Profiles><Profile/><Profile name=\"Bob\"/></Profiles>");
    // The document stops inside an element name, so the XML cannot parse.
    Seed("profiles", "cut-off.xml", "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProf");
    // The byte \xFF can never occur in UTF-8, and the second name ends on a lead byte, \xC3, with
    // no continuation byte after it.
    Seed("profiles", "names-not-utf8.xml",
         "<Profiles currentProfile=\"A\xFFn\"><Profile name=\"A\xFFn\"/><Profile name=\"Bo\xC3\"/></Profiles>");
    // A two-byte and a four-byte UTF-8 name, after an XML declaration.
    Seed("profiles", "wide-names.xml",
         "<?xml version=\"1.0\"?><Profiles currentProfile=\"Zo\xC3\xAB\"><Profile name=\"Zo\xC3\xAB\"/>"
         "<Profile name=\"\xF0\x9F\x98\x80\"/></Profiles>");
    // Players' progress records: one as the game saves it, one edited badly.
    Seed("profiles", "progress.xml",
         "<Profiles currentProfile=\"Ann\">\n"
         "    <Profile name=\"Ann\">\n"
         "        <GameProfile crystals=\"40\" last_cluster=\"1\">\n"
         "            <Level num=\"0\" stars=\"3\"/>\n"
         "            <Level num=\"1\" stars=\"2\"/>\n"
         "            <SlotMachine num=\"1\"/>\n"
         "            <BonusUpgrade num=\"0\" upgrade=\"1\"/>\n"
         "            <BonusUpgrade num=\"6\" upgrade=\"5\"/>\n"
         "            <Tutorial level=\"0\" complete=\"1\"/>\n"
         "            <Tutorial level=\"5\" complete=\"0\"/>\n"
         "        </GameProfile>\n"
         "    </Profile>\n"
         "    <Profile name=\"Bob\">\n"
         "        <GameProfile crystals=\"0\" last_cluster=\"0\" sounds_volume=\"0.250000\""
         " music_volume=\"1.000000\" is_windowed=\"1\"/>\n"
         "    </Profile>\n"
         "</Profiles>\n");
    // Each value falls outside what the saved seed above holds: a negative cluster, a volume of 7,
    // nan, a word for a flag, level numbers of -1 and one beyond 32 bits, 9 stars, entries missing
    // their number, and a second GameProfile in one profile.
    Seed(
        "profiles", "damaged-progress.xml",
        "<Profiles currentProfile=\"Ann\"><Profile name=\"Ann\"><GameProfile last_cluster=\"-3\" sounds_volume=\"7\" music_volume=\"nan\" is_windowed=\"yes\">"
        "<Level num=\"-1\" stars=\"3\"/><Level num=\"2\" stars=\"9\"/><Level num=\"99999999999\" stars=\"1\"/>"
        "<Level stars=\"1\"/><SlotMachine/><BonusUpgrade num=\"7\" upgrade=\"1\"/>"
        "<BonusUpgrade num=\"2\" upgrade=\"-4\"/><Tutorial level=\"3\"/>"
        "</GameProfile><GameProfile crystals=\"5\"/></Profile></Profiles>");

    // The tests' font with its page files renamed to p0.tga and p1.tga, the names SmallFont gives
    // pages too.
    Seed("bmfont", "test-font.fnt",
         Replace(Replace(support::TestFontXml("t"), "t_0.png", "p0.tga"), "t_1.png", "p1.tga"));
    for (const char* size : {"24", "42"}) {
        // When SmallFont returns an empty string, as for text that does not parse, no seed is
        // written for that size.
        const std::string font = SmallFont(support::ReadFileBytes(data + "/font/" + size + ".fnt"));
        if (!font.empty()) Seed("bmfont", std::string("data-set-") + size + ".fnt", font);
    }

    // Names with a slash and a bar, a negative left edge, and opacity given on the first layer
    // only.
    Seed("layers", "hand-made.xml",
         "<Layers><Layer name=\"bg\" left=\"0\" top=\"0\" right=\"10\" bottom=\"8\" opacity=\"255\"/>"
         "<Layer name=\"b/in\" left=\"1\" top=\"1\" right=\"5\" bottom=\"5\"/>"
         "<Layer name=\"box|box\" left=\"-3\" top=\"2\" right=\"2\" bottom=\"9\"/></Layers>");
    // Every layers.xml under the data set's gui folder becomes a seed named after its folder:
    // gui/menu/layers.xml gives data-set-gui-menu.xml.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data + "/gui")) {
        if (entry.path().filename() != "layers.xml") continue;
        const std::string name = std::filesystem::relative(entry.path().parent_path(), data).string();
        Seed("layers", "data-set-" + Replace(name, "/", "-") + ".xml", support::ReadFileBytes(entry.path()));
    }

    // The particle file the tests build.
    Seed("particles", "sample.ptc", fxtest::SampleFile());
}

void ImageSeeds() {
    // Four pixels for the 2 x 2 images below; the same list serves the BMP, the PNG and both TGA
    // row orders.
    const std::vector<uint32_t> four = {0xFF102030u, 0x31405060u, 0x00000000u, 0xFFFFFFFFu};
    // The first byte of every devil seed picks the format, as the names pair them: 0 BMP, 1 GIF, 2
    // JPEG, 3 PNG, 4 TGA; the image follows that byte.
    Seed("devil", "bmp", std::string(1, '\0') + support::BmpBytes(2, 2, four));
    Seed("devil", "gif", std::string(1, '\1') + support::GifBytes(2, 2, {0xFF0000, 0x00FF00}, {0, 1, 1, 0}, 1));
    Seed("devil", "jpg", std::string(1, '\2') + support::JpegGreyBytes(128));
    Seed("devil", "png", std::string(1, '\3') + support::PngBytes(2, 2, four));
    // The same pixels stored bottom-up and top-down, chosen by the last argument to TgaBytes.
    Seed("devil", "tga-bottom-up", std::string(1, '\4') + support::TgaBytes(2, 2, four, true));
    Seed("devil", "tga-top-down", std::string(1, '\4') + support::TgaBytes(2, 2, four, false));
    // A header that claims 65531 x 65532 pixels.
    Seed("devil", "tga-giant-header",
         std::string(1, '\4') + std::string("\0\0\2", 3) + std::string(9, '\0') + U16(65531) + U16(65532) +
             std::string("\x20\x28", 2) + std::string(57, '\x7F'));
    // Files the library must never be handed: a data offset before the
    // file's start (it crashed), and screens of a gigabyte and of 51 million
    // pixels (it froze, and took seconds and hundreds of megabytes).
    Seed("devil", "bmp-31-bytes-data-offset-0xFFFFFFD0",
         std::string(1, '\0') + support::BmpWithDataOffsetBeforeItsStart());
    // The names give each file's size and screen: 35 bytes claiming 16384 x 16384 (268,435,456
    // pixels), and 43 bytes claiming 5890 x 8705 (51,272,450 pixels).
    Seed("devil", "gif-35-bytes-16384x16384", std::string(1, '\1') + support::GifOnScreen(16384, 16384, false));
    Seed("devil", "gif-43-bytes-5890x8705", std::string(1, '\1') + support::GifOnScreen(5890, 8705, true));
    // The library's work grows with the frames and the scans: a GIF of more
    // frames than it may hold and one whose frames hold too many pixels in
    // all, a progressive JPEG of more scans than it may hold (at full size
    // each took minutes), and one it decodes.
    const std::string screen = support::GifOnScreen(2, 1, false);
    // Keeps the first 19 bytes of a 2 x 1 GIF and repeats the 15 bytes after them 65 times, then
    // closes with the GIF trailer ';'.
    std::string frames65 = screen.substr(0, 19);
    for (int i = 0; i < 65; ++i) frames65 += screen.substr(19, 15);
    Seed("devil", "gif-65-frames-too-slow", std::string(1, '\1') + frames65 + ";");
    // The same build on a 1024 x 1024 screen with 17 copies: 17 x 1,048,576 = 17,825,792 pixels in
    // all.
    const std::string large = support::GifOnScreen(1024, 1024, false);
    std::string frames17 = large.substr(0, 19);
    for (int i = 0; i < 17; ++i) frames17 += large.substr(19, 15);
    Seed("devil", "gif-17-frames-of-1024x1024", std::string(1, '\1') + frames17 + ";");
    // The same kind of grey image as the decodable one below; the scan argument is 500 here
    // against 9 there.
    Seed("devil", "jpeg-501-scans-too-slow", std::string(1, '\2') + support::JpegProgressiveGreyBytes(8, 8, 500));
    Seed("devil", "jpeg-progressive", std::string(1, '\2') + support::JpegProgressiveGreyBytes(16, 16, 9));
    // The library inflates every compressed text chunk before the pixels: 300
    // of 8 MB each held the menu for seconds. Three of each kind, and a
    // palette with its transparency and background among them.
    const std::string png = support::PngBytes(2, 2, four);
    // Each pass writes one seed: three identical chunks of one type, given 4096 to
    // PngCompressedText, placed before the first IDAT; the name takes ztxt or compressed-itxt from
    // the type's first letter.
    for (const char* type : {"zTXt", "iTXt"}) {
        const std::string text = support::PngCompressedText(type, 4096);
        Seed("devil", std::string("png-3-") + (type[0] == 'z' ? "ztxt" : "compressed-itxt") + "-chunks",
             std::string(1, '\3') + support::PngWithChunksBefore(png, "IDAT", text + text + text));
    }
    // A 2 x 1 palette image; tRNS, a zTXt and bKGD go in before IDAT, and an iTXt before IEND, so
    // text chunks sit among the palette's companion chunks and after the pixels.
    const std::string palette = support::PngPaletteBytes(2, 1, {0x112233, 0x445566}, {1, 0});
    Seed("devil", "png-palette-transparency-background-among-text",
         std::string(1, '\3') + support::PngWithChunksBefore(
                                    support::PngWithChunksBefore(palette, "IDAT",
                                                                 support::PngChunk("tRNS", "\x80") +
                                                                     support::PngCompressedText("zTXt", 64) +
                                                                     support::PngChunk("bKGD", std::string(1, '\1'))),
                                    "IEND", support::PngCompressedText("iTXt", 64)));

    // The library inflates a PNG's stream to its end, after its last row: 1 GB
    // of zeros in 980 KB held the start for seconds. Streams that end at
    // their rows, and ones with 1 MB of zeros after them.
    Seed("devil", "png-stream-ends-at-its-rows", std::string(1, '\3') + Png64OfZeros(false, 16448, 1));
    // The compressed stream is split over seven IDAT chunks, so the reader must join chunks while
    // it inflates the passes.
    Seed("devil", "png-interlaced-stream-ends-at-its-passes", std::string(1, '\3') + Png64OfZeros(true, 16504, 7));
    // 1 << 20 = 1,048,576 zeros past the 16448 bytes the rows need, 1,065,024 inflated bytes in
    // all.
    Seed("devil", "png-1-mb-of-zeros-after-its-rows-too-slow",
         std::string(1, '\3') + Png64OfZeros(false, 16448 + (1 << 20), 1));
    // 16504 + 1,048,576 = 1,065,080 inflated bytes, the interlaced counterpart of the seed above.
    Seed("devil", "png-interlaced-1-mb-of-zeros-after-its-passes-too-slow",
         std::string(1, '\3') + Png64OfZeros(true, 16504 + (1 << 20), 1));
    // The same stream as two seeds up, split over 100 IDAT chunks.
    Seed("devil", "png-1-mb-of-zeros-after-its-rows-in-100-idats-too-slow",
         std::string(1, '\3') + Png64OfZeros(false, 16448 + (1 << 20), 100));

    support::DdsFormat argb;
    // Three levels of 4 x 2 ARGB take 4 x 2 x 4 = 32, 2 x 1 x 4 = 8 and 1 x 1 x 4 = 4 bytes, 44 in
    // all.
    Seed("dds", "argb-levels.dds", support::DdsBytes(4, 2, 3, argb, std::string(4 * 2 * 4 + 2 * 4 + 4, '\x55')));
    for (const char* code : {"DXT1", "DXT3", "DXT5"}) {
        support::DdsFormat format;
        format.fourCC = code;
        // An 8 x 4 image is two 4 x 4 blocks; DXT1 blocks take 8 bytes and DXT3 and DXT5 blocks
        // take 16, so the data is 16 or 32 bytes.
        const size_t block = std::string(code) == "DXT1" ? 8 : 16;
        Seed("dds", std::string(code) + ".dds", support::DdsBytes(8, 4, 1, format, std::string(2 * block, '\x3C')));
    }
    // Headers at the pixel limit and past it (a DXT5 of 16384 x 16384 took
    // 20 s), with one block of data.
    support::DdsFormat dxt1;
    dxt1.fourCC = "DXT1";
    // 2048 x 1024 = 2,097,152 pixels; the next header is one row of 2048 more, and both carry only
    // one 8-byte block.
    Seed("dds", "DXT1-2048x1024-header.dds", support::DdsBytes(2048, 1024, 1, dxt1, std::string(8, '\x3C')));
    Seed("dds", "DXT1-2048x1025-header-too-large.dds", support::DdsBytes(2048, 1025, 1, dxt1, std::string(8, '\x3C')));

    // Width and height as 16-bit values, then one 32-bit word per pixel.
    Seed("rawpixels", "2x2", U16(2) + U16(2) + support::Words({0x09FFFFFFu, 0x0A000000u, 0xFF000000u, 0u}));
    // Claims three pixels but carries one word.
    Seed("rawpixels", "3x1-short", U16(3) + U16(1) + support::Words({0xFFFFFFFFu}));
}

// "data/game.xml" with the dialog effects; the scenes are the ones the
// target writes beside them.
void DialogEffectsSeeds() {
    // Used once by the first seed and twice by the duplicate one; its scenes are show.scn and
    // hide.scn under data/scene.
    const std::string anim =
        "<Anim name=\"slide\" show_anim_data=\"data/scene/show.scn\" hide_anim_data=\"data/scene/hide.scn\"/>";
    // The second effect swaps the two scenes and sets preload, and three dialogs name the effects.
    Seed("dialogeffects", "game.xml",
         "<Game><Zorvek stars_count_to_unlock_cluster=\"35\"/><DialogEffects><Data>" + anim +
             "<Anim name=\"kept\" show_anim_data=\"data/scene/hide.scn\" hide_anim_data=\"data/scene/show.scn\" "
             "preload=\"1\"/></Data><Dialogs><Options effects=\"slide\"/><Exit effects=\"kept\"/>"
             "<LevelSelect effects=\"slide\"/></Dialogs></DialogEffects></Game>");
    // One effect shown through two.scn, used by the Common dialog.
    Seed("dialogeffects", "two-objects.xml",
         "<Game><DialogEffects><Data><Anim name=\"a\" show_anim_data=\"data/scene/two.scn\" "
         "hide_anim_data=\"data/scene/hide.scn\"/></Data><Dialogs><Common effects=\"a\"/></Dialogs>"
         "</DialogEffects></Game>");
    // The target writes no scene named none.scn, and the Exit dialog names an effect b that Data
    // never defines.
    Seed("dialogeffects", "missing-scene.xml",
         "<Game><DialogEffects><Data><Anim name=\"a\" show_anim_data=\"data/scene/none.scn\" "
         "hide_anim_data=\"data/scene/hide.scn\"/></Data><Dialogs><Common effects=\"a\"/><Exit effects=\"b\"/>"
         "</Dialogs></DialogEffects></Game>");
    // The same Anim, under one name, twice.
    Seed("dialogeffects", "duplicate-data.xml",
         "<Game><DialogEffects><Data>" + anim + anim + "</Data></DialogEffects></Game>");
    // An element other than Anim in Data, and a dialog with no effects attribute.
    Seed("dialogeffects", "unknown-type.xml",
         "<Game><DialogEffects><Data><Fade name=\"a\"/></Data><Dialogs><Exit/></Dialogs></DialogEffects></Game>");
}

// Scenes over the fuzz target's library "things" (meshes "square" and
// "bar"), and libraries over its textures "a.tga" and "b.tga".
std::string SceneSeedBytes(const tools::Scene& scene) {
    // The scene writer's bytes, or an empty string when WriteScene does not return QN_OK.
    base::MemoryStream out;
    if (tools::WriteScene(scene, out) != QN_OK) return std::string();
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
}

std::string LibrarySeedBytes(const tools::MeshLibraryFile& library) {
    base::MemoryStream out;
    if (tools::WriteMeshLibrary(library, out) != QN_OK) return std::string();
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize());
}

void SceneSeeds() {
    using animation::AnimRecord;
    using tools::SceneChannel;
    using tools::SceneObject;
    // Three objects, bar, dot parented to bar, and screen on another library, whose channels
    // between them use stepped, TCB, 2D Bezier, Hermite and Bezier keys and several pre and post
    // behaviours.
    tools::Scene orbit;
    orbit.name = "orbit";
    orbit.endTime = 2.0f;
    SceneObject bar("bar");
    bar.library = "things";
    bar.mesh = "bar";
    // Key takes a time, then a value; the second key lands at 2, the scene's end time.
    bar.Channel(AnimRecord::CHANNEL_BANK) = SceneChannel().Key(0, 0).Key(2, 3.14159f);
    bar.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel().Key(0, -1).Key(1, 0.5f, animation::SHAPE_STEPPED);
    SceneObject dot("dot");
    dot.library = "things";
    dot.mesh = "square";
    // Add's result for bar becomes dot's parent, so bar is added before dot.
    dot.parent = orbit.Add(bar);
    dot.additive = true;
    dot.hasColour = true;
    dot.colour[AnimRecord::COLOUR_TINT] =
        SceneChannel().Key(0, 0).Key(1, 1, animation::SHAPE_TCB, {0.5f, 0, -0.5f, 0, 0, 0});
    dot.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel::Constant(30);
    SceneChannel& dissolve = dot.Channel(AnimRecord::CHANNEL_DISSOLVE);
    dissolve = SceneChannel().Key(0, 0).Key(1, 1, animation::SHAPE_BEZIER_2D, {-0.2f, 0, 0.2f, 0.1f, 0, 0});
    // The dissolve channel gets a third, Hermite key, then oscillates before its first key and
    // repeats with an offset after its last.
    dissolve.Key(2, 0.5f, animation::SHAPE_HERMITE, {1, -1, 0, 0, 0, 0});
    dissolve.preBehaviour = animation::BEHAVIOUR_OSCILLATE;
    dissolve.postBehaviour = animation::BEHAVIOUR_OFFSET_REPEAT;
    orbit.Add(dot);
    SceneObject screen("screen");
    screen.library = "screen_res";
    // No mesh is set for screen, and it does not inherit opacity; its X scale keys go 1, 2, 1 over
    // one second and then continue linearly.
    screen.noOpacityInheritance = true;
    screen.Channel(AnimRecord::CHANNEL_SCALE_X) =
        SceneChannel().Key(0, 1).Key(0.5f, 2, animation::SHAPE_BEZIER).Key(1, 1);
    screen.Channel(AnimRecord::CHANNEL_SCALE_X).postBehaviour = animation::BEHAVIOUR_LINEAR;
    orbit.Add(screen);
    Seed("scene", "orbit.scn", SceneSeedBytes(orbit));

    // Copies of orbit, each with one fault.
    tools::Scene cycle = orbit;
    // bar, added first, takes object 1, dot, as its parent while dot's parent is bar, which closes
    // a loop.
    cycle.objects[0].parent = 1;
    Seed("scene", "parent-cycle.scn", SceneSeedBytes(cycle));
    tools::Scene missing = orbit;
    // The second object, dot, asks for a mesh named circle, which the library's square and bar do
    // not include.
    missing.objects[1].mesh = "circle";
    Seed("scene", "missing-mesh.scn", SceneSeedBytes(missing));

    tools::MeshLibraryFile library;
    // Three quads: square and bar, the meshes the scenes ask for, and again, a second mesh on
    // a.tga.
    library.meshes.push_back(tools::LibraryMesh::Quad("square", "a.tga", -8, -8, 16, 16));
    library.meshes.push_back(tools::LibraryMesh::Quad("bar", "b.tga", 0, 0, 32, 4));
    library.meshes.push_back(tools::LibraryMesh::Quad("again", "a.tga", 1, 2, 3, 4));
    Seed("meshlib", "three-meshes.lib", LibrarySeedBytes(library));
    tools::MeshLibraryFile old = library;
    // An older version that holds only square.
    old.version = 2011;
    old.meshes.resize(1);
    Seed("meshlib", "version-2011.lib", LibrarySeedBytes(old));
    tools::MeshLibraryFile outside = library;
    outside.meshes[0].triangles[2] = 4;  // a vertex of the next mesh
    Seed("meshlib", "index-outside.lib", LibrarySeedBytes(outside));
}

}  // namespace

void SoundSeeds() {
    const std::string mono = support::OggBytes(support::SineSamples(440.0f, 0.5f, 1102, 1, 22050), 1, 22050);
    Seed("ogg", "mono-22050.ogg", mono);
    Seed("ogg", "stereo-44100.ogg", support::OggBytes(support::SineSamples(440.0f, 0.9f, 2205, 2, 44100), 2, 44100));
    Seed("ogg", "cut-in-its-headers.ogg", mono.substr(0, mono.size() / 2));
    // Past the headers: the decoder ends quietly, and only the sample's page
    // check tells a file cut short or damaged in its last page.
    Seed("ogg", "cut-in-its-last-page.ogg", mono.substr(0, mono.size() - 10));
    std::string flipped = mono;
    // XORs 16 bytes, from 24 to 8 bytes before the end, with 0x5A; the last 8 bytes stay as they
    // were.
    for (std::size_t i = flipped.size() - 24; i < flipped.size() - 8; ++i)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    Seed("ogg", "bytes-flipped-in-its-last-page.ogg", flipped);
    std::vector<int16_t> ramp;
    // 200 values rising by 150 from -15000 to 14850, within the 16-bit range.
    for (int i = 0; i < 200; ++i) ramp.push_back(static_cast<int16_t>(i * 150 - 15000));
    const std::string wav = support::WavBytes(ramp, 2, 44100);
    Seed("wav", "stereo-44100.wav", wav);
    Seed("wav", "mono-11025.wav", support::WavBytes(ramp, 1, 11025));
    // Cut at 60 bytes: the 44-byte header the code below takes, and 16 bytes of data.
    Seed("wav", "cut-in-its-data.wav", wav.substr(0, 60));
    // A header that claims far more data than follows.
    std::string claims = wav.substr(0, 44);
    // Offsets 40 to 42 lie in the last word of the 44-byte header, the data size in the canonical
    // layout; with 0x7F in three of its bytes it claims millions of bytes, while only 64 follow.
    claims[40] = claims[41] = claims[42] = '\x7F';
    Seed("wav", "data-size-past-the-end.wav", claims + wav.substr(44, 64));
    // CRLF lines with a blank one, a # line, a key with no value, a line with no '=', a key given
    // twice and a file name with a space.
    Seed("sounds", "game.ini",
         "game_chip_select = chip_select.ogg\r\ngame_chip_collect = chip collect.ogg\r\n\r\n"
         "# comment = none\r\nempty =\r\nbare\r\nbutton_click = click.wav\r\nbutton_click = click2.wav\r\n");
    // The UTF-8 signature, then a key and a value outside ASCII, a value holding '=', and a line
    // with an empty key, all with LF endings.
    Seed("sounds", "signature-and-utf8.ini",
         "\xEF\xBB\xBF"
         "d\xC3\xA9j\xC3\xA0 = \xE2\x99\xAA.ogg\na=b=c\n=x\n");
}

// Documents from the tests' PSD writer: every section, each compression,
// every colour mode, effects, adjustments, fills, type and a pattern. The
// ImageMagick documents of the tests' fixtures are committed beside them.
void PsdSeeds() {
    using namespace support;
    // Each document is written as <name>.psd under the psd target.
    auto Save = [](const std::string& name, const PsdDocument& d) { Seed("psd", name + ".psd", PsdBytes(d)); };
    // Six pixels, one for each pixel of the six-pixel layers of the first document.
    const std::vector<uint32_t> px = {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u, 0x11223344u, 0xFFFFFFFFu};
    {  // groups, every compression, mask, ranges, thumbnail, resources
        PsdDocument d;
        d.width = 4;
        d.height = 3;
        d.channels = 4;
        const std::string jpeg = JpegBytes(8, 8, std::vector<uint32_t>(64, 0xFF406080u), false, 90);
        // 72 << 16 writes 72 as 16.16 fixed point (4718592); the thumbnail resource gives 8 x 8
        // pixels at 24 bits, 24 bytes a row (8 x 3) and 192 in all (24 x 8), then the JPEG's size
        // and the JPEG.
        d.resources = {{1005, "", BeU32(72u << 16) + BeU16(1) + BeU16(1) + BeU32(72u << 16) + BeU16(1) + BeU16(1)},
                       {1036, "",
                        BeU32(1) + BeU32(8) + BeU32(8) + BeU32(24) + BeU32(192) + BeU32(uint32_t(jpeg.size())) +
                            BeU16(24) + BeU16(1) + jpeg},
                       {1006, "a",
                        std::string("\x05"
                                    "Alpha",
                                    6)},
                       {1037, "", BeU32(30)}};
        PsdLayer masked = RgbaLayer("masked", 0, 0, 3, 2, px, kRle);
        // Four 32-bit values, 0, 0, 2 and 3, bound the mask to 2 rows of 3, the six bytes of the
        // mask channel's plane below.
        masked.maskData = BeU32(0) + BeU32(0) + BeU32(2) + BeU32(3) + std::string("\xFF\0\0\0", 4);
        PsdChannel mask;
        mask.id = -2;
        mask.compression = kZip;
        mask.plane = {1, 2, 3, 4, 5, 6};
        masked.channels.push_back(mask);
        masked.blendingRanges = std::string(40, '\x01');
        masked.blocks.push_back({"iOpa", std::string("\x80\0\0\0", 4)});
        // A group start and end marker wrap masked and zip, with the end marker first and the
        // start marker last in the list.
        d.layers = {RgbaLayer("raw", 0, 0, 3, 2, px, kRaw), GroupEnd(), masked,
                    RgbaLayer("zip", 1, 0, 2, 3, px, kZipPrediction), GroupStart("group")};
        d.layers.back().blocks.push_back({"luni", BeU32(2) + BeU16('g') + BeU16('r')});
        d.negativeLayerCount = true;
        d.compositeCompression = kRle;
        std::vector<uint32_t> comp(12, 0x80FF8040u);
        // Twelve pixels fill the 4 x 3 composite.
        d.compositePlanes = RgbaPlanes(comp, true);
        Save("rich", d);
    }
    {  // flat, 16-bit, zip prediction composite
        PsdDocument d;
        d.width = 3;
        d.height = 2;
        d.depth = 16;
        d.channels = 4;
        d.compositeCompression = kZipPrediction;
        std::vector<uint8_t> plane;
        // 3 x 2 pixels at 2 bytes each make the 12 bytes of each plane.
        for (int i = 0; i < 12; ++i) plane.push_back(uint8_t(i * 20));
        d.compositePlanes = {plane, plane, plane, plane};
        Save("flat16", d);
    }
    {  // indexed with palette and its resources
        PsdDocument d;
        d.width = 4;
        d.height = 2;
        d.mode = 2;
        d.channels = 1;
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < 256; ++i) d.colorModeData += char(i * (r + 1));
        d.resources = {{1046, "", BeU16(8)}, {1047, "", BeU16(2)}};
        // One index per pixel of the 4 x 2 image.
        d.compositePlanes = {{0, 1, 2, 3, 4, 5, 6, 7}};
        d.compositeCompression = kRle;
        Save("indexed", d);
    }
    for (uint16_t mode : {uint16_t(1), uint16_t(4), uint16_t(7), uint16_t(8), uint16_t(9)}) {
        PsdDocument d;
        d.width = 2;
        d.height = 2;
        d.mode = mode;
        // Mode 4 gets five channels, modes 1 and 8 two, and modes 7 and 9 four; the mode 4 layer
        // adds a channel with id 3 of four bytes for its 2 x 2 pixels.
        d.channels = mode == 4 ? 5 : mode == 1 || mode == 8 ? 2 : 4;
        if (mode == 8) d.colorModeData = "duotone!!!";
        PsdLayer layer = RgbaLayer("l", 0, 0, 2, 2, {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u}, kRle);
        if (mode == 4) {
            PsdChannel k;
            k.id = 3;
            k.plane = {1, 2, 3, 4};
            layer.channels.push_back(k);
        }
        d.layers = {layer};
        Save("mode" + std::to_string(mode), d);
    }
    {  // effects, adjustments, type, fills and a pattern
        PsdDocument d;
        d.width = 2;
        d.height = 2;
        d.channels = 3;
        PsdLayer a = RgbaLayer("fx", 0, 0, 2, 2, {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u}, kRle);
        const std::string gradient = DescObject(
            "Grdn",
            {{"Nm  ", DescText(u"G")},
             {"Intr", DescDouble(4096)},
             {"Clrs", DescList({DescObject("Clrt", {{"Clr ", DescColor(1, 2, 3)},
                                                    {"Type", DescEnum("Clry", "UsrS")},
                                                    {"Lctn", DescLong(0)},
                                                    {"Mdpn", DescLong(50)}})})},
             {"Trns",
              DescList({DescObject(
                  "TrnS", {{"Opct", DescUnit("#Prc", 100)}, {"Lctn", DescLong(0)}, {"Mdpn", DescLong(50)}})})}});
        const std::string contour = DescObject(
            "ShpC",
            {{"Crv ",
              DescList({DescObject("CrPt", {{"Hrzn", DescDouble(0)}, {"Vrtc", DescDouble(0)}}),
                        DescObject("CrPt",
                                   {{"Hrzn", DescDouble(128)}, {"Vrtc", DescDouble(200)}, {"Cnty", DescBool(false)}}),
                        DescObject("CrPt", {{"Hrzn", DescDouble(255)}, {"Vrtc", DescDouble(255)}})})}});
        a.blocks = {
            {"lfx2",
             BeU32(0) + BeU32(16) +
                 Descriptor("null",
                            {{"Scl ", DescUnit("#Prc", 100)},
                             {"masterFXSwitch", DescBool(true)},
                             {"DrSh", DescObject("DrSh", {{"enab", DescBool(true)},
                                                          {"Md  ", DescEnum("BlnM", "Mltp")},
                                                          {"Clr ", DescColor(255, 0, 0)},
                                                          {"Opct", DescUnit("#Prc", 75)},
                                                          {"TrnS", contour}})},
                             {"OrGl", DescObject("OrGl", {{"Grad", gradient}, {"GlwT", DescEnum("BETE", "PrBL")}})},
                             {"ebbl", DescObject("ebbl", {{"bvlS", DescEnum("BESl", "Embs")},
                                                          {"Ptrn", DescObject("Ptrn", {{"Idnt", DescText(u"p")}})},
                                                          {"phase", DescObject("Pnt ", {{"Hrzn", DescDouble(1)},
                                                                                        {"Vrtc", DescDouble(2)}})}})},
                             {"FrFX", DescObject("FrFX", {{"Styl", DescEnum("FStl", "CtrF")},
                                                          {"PntT", DescEnum("FrFl", "Ptrn")},
                                                          {"Scl ", DescUnit("#Prc", 50)}})}})},
            {"lrFX", BeU16(0) + BeU16(2) + "8BIMcmnS" + BeU32(7) + BeU32(0) + std::string("\1\0\0", 3) + "8BIMsofi" +
                         BeU32(34) + BeU32(2) + "8BIMnorm" + std::string(10, '\0') + "\x40\x01" +
                         std::string(10, '\0')},
            {"lyid", BeU32(7)},
            {"lclr", std::string(8, '\1')},
            {"fxrp", std::string(16, '\0')}};
        PsdLayer b = RgbaLayer("adj", 0, 0, 2, 2, {0, 0, 0, 0}, kZip);
        std::string levels = BeU16(2);
        // A 16-bit version, then 29 records of five 16-bit values: 2 + 29 x 10 = 292 bytes.
        for (int i = 0; i < 29; ++i) levels += BeU16(0) + BeU16(255) + BeU16(0) + BeU16(255) + BeU16(100);
        b.blocks = {{"levl", levels},
                    {"curv", std::string(1, '\0') + BeU16(1) + BeU32(1) + BeU16(2) + BeU32(0) + BeU32(0x00FF00FF)},
                    {"tySh", std::string(48, '\0') + BeU16(0) + BeU16(0) + BeU16(0) + std::string(24, '\0') + BeU16(0) +
                                 std::string(11, '\0')}};
        PsdLayer c = RgbaLayer("fill", 0, 0, 2, 2, {0, 0, 0, 0}, kRaw);
        c.blocks = {{"SoCo", BeU32(16) + Descriptor("null", {{"Clr ", DescColor(9, 8, 7)}})},
                    {"lsct", BeU32(0) + "8BIMnorm"}};
        d.layers = {a, b, c};
        d.globalBlocks = {{"Patt", PatternBytes(1, 3, 2, 1, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, kRle)}};
        Save("effects", d);
    }
    {  // bitmap
        PsdDocument d;
        d.width = 10;
        d.height = 2;
        d.mode = 0;
        d.depth = 1;
        d.channels = 1;
        // Ten 1-bit pixels take two bytes a row, so two rows make the four bytes.
        d.compositePlanes = {{0x80, 0x40, 0x00, 0xC0}};
        Save("bitmap", d);
    }
    {
        // A ZIP channel of zeros decodes to a thousand times its size: layers
        // of one channel, at the limit of a picture and past it, and nine at
        // the limit, past the limit of a document's pictures in all.
        PsdLayer atTheLimit = ZipZerosLayer("limit", 2048, 1024);
        // Each layer keeps only its first channel; 2048 x 1024 = 2,097,152 pixels, and nine such
        // layers 18,874,368.
        atTheLimit.channels.resize(1);
        PsdLayer past = ZipZerosLayer("past", 2048, 1025);
        past.channels.resize(1);
        PsdDocument d;
        d.width = 1;
        d.height = 1;
        d.layers = {atTheLimit};
        Save("layer-2048x1024-of-zeros", d);
        d.layers = {past};
        Save("layer-2048x1025-of-zeros-too-large", d);
        d.layers.assign(9, atTheLimit);
        Save("nine-layers-2048x1024-of-zeros-too-large-in-all", d);
        d.layers.clear();
        // No layers now; the merged image itself is one row past the limit and ZIP-compressed.
        d.width = 2048;
        d.height = 1025;
        d.compositeCompression = kZip;
        Save("merged-image-2048x1025-of-zeros-too-large", d);
    }
    {
        // A pattern with no pixels: its empty channels once reached memset with no buffer.
        PsdDocument d;
        d.width = 1;
        d.height = 1;
        d.globalBlocks = {{"Patt", PatternBytes(1, 3, 0, 2, {{}, {}, {}}, kRaw)}};
        Save("empty-pattern-channel", d);
    }
}

int main(int argc, char** argv) {
    // Without a seeds folder, prints the usage and exits with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <seeds folder> [<data folder>]\n", argv[0]);
        return 2;
    }
    gSeeds = argv[1];
    // The data folder defaults to data beside the executable, found from argv[0].
    const std::string data = argc > 2 ? argv[2] : (std::filesystem::path(argv[0]).parent_path() / "data").string();
    // gSeeds is set first since every writer goes through Seed; TextSeeds alone reads the data
    // folder.
    PackSeeds();
    TextSeeds(data);
    ImageSeeds();
    SoundSeeds();
    DialogEffectsSeeds();
    SceneSeeds();
    PsdSeeds();
    return 0;
}
