/*
 * Tests the data checker on a small data set that SetUp builds in a temporary folder: a layered
 * picture, a plain image, a font, a scene over a mesh library, a particle file with its atlas and
 * a language file, plus the RequiredData naming them. Each test breaks one thing, adds a logo
 * folder or mounts a pack over data/, then compares the problem lines CheckDataSet returns. The
 * fixture makes the temporary folder current for its lifetime, so the relative names in
 * RequiredData, such as data/gui/box, resolve inside it. TearDown clears the file manager's mounts
 * so a pack mounted by one test does not serve the next.
 */
#include "tools/datacheck/DataCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Core/File/FileManager.h"
#include "Fx/ParticleFileWriter.h"
#include "support/FontFiles.h"
#include "support/PackBytes.h"
#include "support/ScopedCurrentFolder.h"
#include "support/TempFolder.h"
#include "tools/databuild/LayerFolder.h"
#include "tools/scenewriter/MeshLibraryWriter.h"
#include "tools/scenewriter/SceneWriter.h"

namespace {

// Paints every pixel one opaque colour, so each picture written from it decodes and only its width
// and height matter to the checks.
tools::draw::Surface Solid(int width, int height) {
    tools::draw::Surface surface(width, height);
    tools::draw::Canvas canvas(surface);
    cairo_set_source_rgb(canvas, 0.2, 0.6, 0.9);
    cairo_paint(canvas);
    return surface;
}

// Replaces only the first occurrence, and returns the text unchanged when from is absent; the case
// would then leave the data set sound and its expected line would go unreported.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A small data set that passes: a picture with two entries, a plain image,
// a font, a scene over a mesh library, and a particle file with its atlas,
// all required.
class DataCheckTest : public ::testing::Test {
public:
    // Removes data/ first because the table-driven test below calls TearDown and SetUp again on
    // the same fixture object, and each case must start from freshly written files. The entry
    // sizes given here, 10 x 8 and 6 x 4, are what layers.xml records; the size case later
    // overwrites an entry's PNG with 7 x 4 and expects that mismatch reported.
    void SetUp() override {
        std::filesystem::remove_all(Data());
        std::string error;
        tools::LayerFolder picture;
        ASSERT_EQ(picture.Add("frame", Solid(10, 8), 3, 4, error), QN_OK) << error;
        ASSERT_EQ(picture.Add("buttons/ok/in", Solid(6, 4), 5, 6, error), QN_OK) << error;
        ASSERT_EQ(picture.Write(Data() + "gui/box", error), QN_OK) << error;
        ASSERT_EQ(Solid(5, 5).WritePng(Data() + "gui/pointer.png", error), QN_OK) << error;
        // The report counts this font's two pages among its images, and deleting test_1.png makes
        // the font fail to load.
        support::WriteTestFont(Data() + "font/", "test");
        ASSERT_EQ(tools::MakeFolder(Data() + "scene/images", error), QN_OK) << error;
        // The mesh library's quad names dot.png, and the checker finds it under scene/images:
        // deleting this file makes start.scn fail to load.
        ASSERT_EQ(Solid(4, 4).WritePng(Data() + "scene/images/dot.png", error), QN_OK) << error;
        tools::MeshLibraryFile library;
        library.meshes.push_back(tools::LibraryMesh::Quad("dot", "dot.png", -2, -2, 4, 4));
        ASSERT_EQ(tools::SaveMeshLibrary(library, Data() + "scene/shapes.lib", error), QN_OK) << error;
        tools::Scene scene;
        // The object is named with the library as shapes, without the .lib extension of the file
        // saved above; deleting shapes.lib also makes start.scn fail.
        tools::SceneObject dot("phase_1");
        dot.library = "shapes";
        dot.mesh = "dot";
        scene.Add(dot);
        ASSERT_EQ(tools::SaveScene(scene, Data() + "scene/start.scn", error), QN_OK) << error;
        ASSERT_EQ(tools::MakeFolder(Data() + "fx", error), QN_OK) << error;
        ASSERT_EQ(Solid(4, 4).WritePng(Data() + "fx/sprites.png", error), QN_OK) << error;
        fx::ParticleFileWriter particles;
        // The atlas is named relative to the particle file, so it is fx/sprites.png, the fifth
        // image the report counts.
        particles.AddAtlas("sprites.png");
        fx::EmitterDef spark;
        spark.name = "spark";
        spark.kinds.emplace_back();
        // The damaged-file case looks for burst="1" in the saved XML and swaps in a non-number, so
        // this value must be written exactly that way.
        spark.kinds.back().burst = 1;
        ASSERT_TRUE(particles.AddEmitter(spark));
        ASSERT_TRUE(particles.Save(Data() + "fx/fx2.ptc"));

        // Fonts and images are named without their file extension, while the scene, the particle
        // file and the language file keep theirs; the expected problem lines echo each name as
        // given here.
        required.fonts = {L"data/font/test"};
        required.images = {L"data/gui/pointer"};
        required.pictures = {{L"data/gui/box", {L"frame", L"buttons/ok/in"}}};
        required.scenes = {{L"data/scene/start.scn", {"phase_1"}}};
        // Both characters must be drawn by the test font, and every text in en_lang.xml uses only
        // these two, so the sound set raises no character problem; requiring 'a' instead reports
        // U+0061.
        required.characters = {'A', 'Z'};
        required.particleFile = L"data/fx/fx2.ptc";
        required.emitters = {"spark"};
        support::WriteFileBytes(Data() + "en_lang.xml",
                                "<Lang><GUI><T id=\"Pause\">ZA</T><T id=\"Hint\">AZ</T></GUI></Lang>");
        required.languageFile = L"data/en_lang.xml";
        // Each text is a section and an id, matching the GUI element and the T ids written to
        // en_lang.xml above.
        required.texts = {{L"GUI", L"Pause"}, {L"GUI", L"Hint"}};
    }
    // The file manager is one shared instance, so a pack mounted by a test stays mounted for the
    // next test unless cleared here.
    void TearDown() override { file::FileManager::Instance()->mounts.clear(); }

    // Ends in a slash, so callers append relative names directly.
    std::string Data() const { return folder.Path() + "data/"; }

    // Declared before cwd, which reads this folder's path when constructed; members are built in
    // declaration order.
    support::TempFolder folder;
    support::ScopedCurrentFolder cwd{folder.Path()};
    tools::RequiredData required;
};

TEST_F(DataCheckTest, ASoundDataSetPasses) {
    const tools::DataCheckReport report = tools::CheckDataSet(required);
    // The streamed front() is evaluated only when the expectation fails, that is when problems is
    // not empty.
    EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    EXPECT_EQ(report.fonts, 1);
    EXPECT_EQ(report.pictures, 1);
    // The plain image, the font's two pages, the mesh texture and the
    // particle atlas.
    EXPECT_EQ(report.images, 5);
    EXPECT_EQ(report.scenes, 1);
    EXPECT_EQ(report.meshLibraries, 1);
    EXPECT_EQ(report.emitters, 1);
}

// Each case breaks exactly one thing in a fresh data set and expects its line among all the
// problems, since one fault can also set off others, such as a scene failing because its library
// did.
TEST_F(DataCheckTest, EachFaultIsReportedWithItsFileAndEntry) {
    struct Case {
        const char* name;
        std::function<void(DataCheckTest&)> breakIt;
        std::string expected;  // one problem line
    };
    const Case cases[] = {
        {"an entry's image smaller than its layer",
         [](DataCheckTest& t) {
             std::string error;
             // The entry's image lives as a PNG under the picture's folder at the entry's path; 7
             // x 4 differs from the 6 x 4 recorded when it was added.
             EXPECT_EQ(QN_OK, Solid(7, 4).WritePng(t.Data() + "gui/box/buttons/ok/in.png", error));
         },
         "data/gui/box: entry 'buttons/ok/in' is 7 x 4, layers.xml says 6 x 4"},
        {"an entry without its image",
         [](DataCheckTest& t) { std::filesystem::remove(t.Data() + "gui/box/buttons/ok/in.png"); },
         "data/gui/box: entry 'buttons/ok/in' has no image file"},
        {"an entry whose image is not one",
         [](DataCheckTest& t) { support::WriteFileBytes(t.Data() + "gui/box/frame.png", "not a picture"); },
         "data/gui/box: entry 'frame' does not decode (frame.png)"},
        {"a required entry not in the picture",
         [](DataCheckTest& t) {
             // Renames the entry in layers.xml and moves its image to match, so the picture stays
             // whole and only the required name buttons/ok/in goes missing.
             const std::string xml = support::ReadFileBytes(t.Data() + "gui/box/layers.xml");
             support::WriteFileBytes(t.Data() + "gui/box/layers.xml",
                                     Replace(xml, "name=\"buttons/ok/in\"", "name=\"buttons/ok/on\""));
             std::filesystem::rename(t.Data() + "gui/box/buttons/ok/in.png", t.Data() + "gui/box/buttons/ok/on.png");
         },
         "data/gui/box: entry 'buttons/ok/in' is missing"},
        {"an entry name in capitals",
         [](DataCheckTest& t) {
             // Both the XML name and the file are renamed, so the one fault left is the capital
             // letter.
             const std::string xml = support::ReadFileBytes(t.Data() + "gui/box/layers.xml");
             support::WriteFileBytes(t.Data() + "gui/box/layers.xml", Replace(xml, "name=\"frame\"", "name=\"Frame\""));
             std::filesystem::rename(t.Data() + "gui/box/frame.png", t.Data() + "gui/box/Frame.png");
         },
         "data/gui/box: entry 'Frame' is not a lower-case name"},
        {"a picture without layers.xml",
         [](DataCheckTest& t) { std::filesystem::remove(t.Data() + "gui/box/layers.xml"); },
         "data/gui/box has no entries (layers.xml missing or broken)"},
        {"a required image missing", [](DataCheckTest& t) { std::filesystem::remove(t.Data() + "gui/pointer.png"); },
         "data/gui/pointer does not load"},
        {"a font without one of its pages",
         [](DataCheckTest& t) { std::filesystem::remove(t.Data() + "font/test_1.png"); },
         "data/font/test does not load as a bitmap font (1)"},
        {"a font without a required character", [](DataCheckTest& t) { t.required.characters.push_back('a'); },
         "data/font/test lacks character U+0061"},
        {"a required scene object missing", [](DataCheckTest& t) { t.required.scenes[0].objects.push_back("phase_2"); },
         "data/scene/start.scn: entry 'phase_2' is missing"},
        {"a scene whose mesh library lacks a texture",
         [](DataCheckTest& t) { std::filesystem::remove(t.Data() + "scene/images/dot.png"); },
         "data/scene/start.scn does not load as a scene (1)"},
        {"a broken mesh library",
         [](DataCheckTest& t) { support::WriteFileBytes(t.Data() + "scene/shapes.lib", "lib"); },
         "data/scene/shapes.lib does not load as a mesh library (1)"},
        {"a broken scene that nobody names",
         [](DataCheckTest& t) { support::WriteFileBytes(t.Data() + "scene/extra.scn", "scn"); },
         "data/scene/extra.scn does not load as a scene (1)"},
        {"a broken font that nobody names",
         [](DataCheckTest& t) { support::WriteFileBytes(t.Data() + "font/extra.fnt", "<font>"); },
         "data/font/extra does not load as a bitmap font (1)"},
        {"a scene without its library",
         [](DataCheckTest& t) { std::filesystem::remove(t.Data() + "scene/shapes.lib"); },
         "data/scene/start.scn does not load as a scene (1)"},
        {"a required effect missing", [](DataCheckTest& t) { t.required.emitters.push_back("flash"); },
         "data/fx/fx2.ptc lacks the effect 'flash'"},
        {"a damaged particle file",
         [](DataCheckTest& t) {
             // A burst value that is not a number keeps the file readable but makes it fail to
             // open as a particle file.
             const std::string xml = support::ReadFileBytes(t.Data() + "fx/fx2.ptc");
             support::WriteFileBytes(t.Data() + "fx/fx2.ptc", Replace(xml, "burst=\"1\"", "burst=\"many\""));
         },
         "data/fx/fx2.ptc does not open as a particle file"},
        {"no particle file", [](DataCheckTest& t) { std::filesystem::remove(t.Data() + "fx/fx2.ptc"); },
         "data/fx/fx2.ptc cannot be read"},
        {"a required plain file missing", [](DataCheckTest& t) { t.required.files.push_back(L"data/game.xml"); },
         "data/game.xml is missing"},
        {"a required text missing",
         [](DataCheckTest& t) {
             // en_lang.xml holds only Pause and Hint, so Resume is missing.
             t.required.texts.push_back({L"GUI", L"Resume"});
         },
         "data/en_lang.xml lacks the text GUI/Resume"},
        {"a text no font can draw",
         [](DataCheckTest& t) {
             // Only Pause changes, gaining a lower-case a that the test font lacks; Hint stays
             // drawable.
             support::WriteFileBytes(t.Data() + "en_lang.xml",
                                     "<Lang><GUI><T id=\"Pause\">Za</T><T id=\"Hint\">AZ</T></GUI></Lang>");
         },
         "data/en_lang.xml text GUI/Pause uses U+0061, which no font draws"},
    };
    for (const Case& c : cases) {
        // TearDown then SetUp clears mounts and rewrites data/ and required, since the framework
        // ran SetUp once for the whole test and the previous case left its damage.
        TearDown();
        SetUp();
        c.breakIt(*this);
        const tools::DataCheckReport report = tools::CheckDataSet(required);
        bool found = false;
        // A line may go on with the reader's reason.
        for (const std::string& problem : report.problems)
            found = found || problem.compare(0, c.expected.size(), c.expected) == 0;
        EXPECT_TRUE(found) << c.name << ": expected \"" << c.expected << "\" among " << report.problems.size()
                           << " problems" << (report.problems.empty() ? "" : ", first: " + report.problems.front());
    }
}

TEST_F(DataCheckTest, TheLogosAreCheckedAsTheLogoScreenReadsThem) {
    struct Case {
        const char* name;
        // Each case writes both files only when it gives them, so an empty string tests the file
        // being absent.
        std::string list;       // "logo/logo.ini"; none when empty
        std::string copyright;  // "logo/copyright.txt"; none when empty
        std::vector<std::string> expected;
    };
    const std::string line = "(c) 2025 Studio\n";
    const Case cases[] = {
        {"two logos, the line ending in CR LF", "LogoList; one.png, two.png\r\n", line, {}},
        {"no label, a name with its own line end", "one.png,two.png\n", line, {}},
        {"no list", "", line, {"logo/logo.ini is missing"}},
        {"a label alone", "LogoList", line, {"logo/logo.ini names no logo"}},
        // Only blanks and tabs are trimmed from a token, so this is a name.
        {"a label and a line end", "LogoList\n", line, {"logo/LogoList does not load"}},
        {"six names in one list",
         "LogoList; one.png, two.png, one.png, two.png, one.png, two.png",
         line,
         {"logo/logo.ini names more than 5 pictures in one list"}},
        {"two commas in a row", "LogoList; one.png,, two.png", line, {"logo/logo.ini has an empty name in its list"}},
        // The line end after the last ";" is a list of one empty name.
        {"a semicolon at the end",
         "LogoList; one.png, two.png;\n",
         line,
         {"logo/logo.ini has an empty name in its list", "logo/logo.ini holds 2 lists of names, not one"}},
        {"a name that is not there", "LogoList; one.png, three.png", line, {"logo/three.png does not load"}},
        {"a picture not of the screen's size",
         "LogoList; small.png",
         line,
         {"logo/small.png is 1024 x 700, not 1024 x 768"}},
        {"no copyright line", "LogoList; one.png", "", {"logo/copyright.txt is missing"}},
        {"a copyright line in two lines",
         "LogoList; one.png",
         "(c) 2025\nStudio\n",
         {"logo/copyright.txt has more than one line"}},
        {"a copyright line ending in CR LF",
         "LogoList; one.png",
         "(c) 2025 Studio\r\n",
         {"logo/copyright.txt holds byte 13, not printable ASCII"}},
        {"an empty copyright line", "LogoList; one.png", "\n", {"logo/copyright.txt has an empty first line"}},
    };
    // Set once before the loop; the data set from SetUp passes, so the cases with no expected
    // problem compare against an empty list.
    required.logoList = L"logo/logo.ini";
    required.copyrightFile = L"logo/copyright.txt";
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder.Path() + "logo");
        std::string error;
        ASSERT_EQ(tools::MakeFolder(folder.Path() + "logo", error), QN_OK) << error;
        ASSERT_EQ(Solid(1024, 768).WritePng(folder.Path() + "logo/one.png", error), QN_OK) << error;
        ASSERT_EQ(Solid(1024, 768).WritePng(folder.Path() + "logo/two.png", error), QN_OK) << error;
        ASSERT_EQ(Solid(1024, 700).WritePng(folder.Path() + "logo/small.png", error), QN_OK) << error;
        if (!c.list.empty()) support::WriteFileBytes(folder.Path() + "logo/logo.ini", c.list);
        if (!c.copyright.empty()) support::WriteFileBytes(folder.Path() + "logo/copyright.txt", c.copyright);
        const tools::DataCheckReport report = tools::CheckDataSet(required);
        // The whole list is compared in order, so a case that expects two problems also fixes the
        // order they are reported in.
        EXPECT_EQ(report.problems, c.expected) << c.name;
    }
}

TEST_F(DataCheckTest, WithAPackMountedOnlyThePackCounts) {
    // The game reads nothing loose while data.dat exists; neither does the
    // check, so an empty pack misses everything.
    support::WriteFileBytes(folder.Path() + "data.dat", std::string("\x06\0\0\0qnpack\0\0\0\0", 14));
    // By its full path: the file manager keeps every pack it opened by its
    // path.
    file::FileManager::Instance()->mounts = {{L"data/", folder.WPath() + L"data.dat"}};
    // Every required item comes back absent from the pack even though the loose files from SetUp
    // are still on disk.
    const tools::DataCheckReport report = tools::CheckDataSet(required);
    // One line for each required group, in the order the checker visits them; the picture is
    // reported missing as a whole, not per entry.
    const std::vector<std::string> expected = {
        "data/font/test does not load as a bitmap font (1)",
        "data/gui/pointer does not load",
        "data/gui/box is missing",
        "data/scene/start.scn does not load as a scene (1)",
        "data/fx/fx2.ptc cannot be read",
        "data/en_lang.xml cannot be read",
    };
    EXPECT_EQ(report.problems, expected);
}

// A damaged pack loses entries as the game reads it; each shows first as
// what was left out, and why, before the names it takes with it.
TEST_F(DataCheckTest, APackNamesEachEntryItLeftOut) {
    // The three packed files are the ones SetUp wrote; the pack holds no picture, font or scene,
    // so only requirements on these three are checked below.
    const std::string lang = support::ReadFileBytes(Data() + "en_lang.xml");
    const std::string particles = support::ReadFileBytes(Data() + "fx/fx2.ptc");
    const std::string pointer = support::ReadFileBytes(Data() + "gui/pointer.png");
    const std::string whole =
        support::PackBytes({{u"en_lang.xml", lang}, {u"fx/fx2.ptc", particles}, {u"gui/pointer.png", pointer}});
    // Everything in the pack that is not file content. The expected offsets below show the
    // contents follow it in the order given, so en_lang.xml starts at this offset and fx2.ptc at
    // directory plus its size.
    const std::size_t directory = whole.size() - lang.size() - particles.size() - pointer.size();
    file::FileManager::Instance()->mounts = {{L"data/", folder.WPath() + L"cut.dat"}};
    // Drops all of pointer.png and the second half of fx2.ptc, keeping en_lang.xml whole. With,
    // say, a 100-byte particle file and a 300-byte pointer, the cut is 350 bytes short of the
    // whole: fx2.ptc ends 300 bytes short, past the cut, and pointer.png starts there.
    const std::size_t cut = whole.size() - pointer.size() - particles.size() / 2;
    support::WriteFileBytes(folder.Path() + "cut.dat", whole.substr(0, cut));
    const std::string pack = folder.Path() + "cut.dat";
    // Both lines name the pack by its path and each entry with the mount's data/ prefix, in the
    // order the entries sit in the directory.
    const std::vector<std::string> leftOut = {
        pack + ": data/fx/fx2.ptc claims " + std::to_string(particles.size()) + " bytes at offset " +
            std::to_string(directory + lang.size()) + ", past the pack's end (" + std::to_string(cut) +
            " bytes); left out",
        pack + ": data/gui/pointer.png claims " + std::to_string(pointer.size()) + " bytes at offset " +
            std::to_string(directory + lang.size() + particles.size()) + ", past the pack's end (" +
            std::to_string(cut) + " bytes); left out",
    };
    // Requires only what the pack was built from, so every problem traces to the cut rather than
    // to absent pictures, fonts or scenes.
    tools::RequiredData some;
    some.images = {L"data/gui/pointer"};
    some.particleFile = L"data/fx/fx2.ptc";
    some.languageFile = L"data/en_lang.xml";
    tools::DataCheckReport report = tools::CheckDataSet(some);
    // Guards the slice of the first two lines below.
    ASSERT_GE(report.problems.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(report.problems.begin(), report.problems.begin() + 2), leftOut);
    // The entry left out of the pack still surfaces as the image that does not load, after the
    // lines saying why.
    EXPECT_NE(std::find(report.problems.begin(), report.problems.end(), "data/gui/pointer does not load"),
              report.problems.end());

    // A directory cut short: the entries after the fault cannot be named.
    file::FileManager::Instance()->mounts = {{L"data/", folder.WPath() + L"short.dat"}};
    // Cutting ten bytes short of the directory's end leaves no content at all; the expected line
    // says two entries were read before the fault.
    support::WriteFileBytes(folder.Path() + "short.dat", whole.substr(0, directory - 10));
    report = tools::CheckDataSet(some);
    ASSERT_FALSE(report.problems.empty());
    EXPECT_EQ(report.problems[0], folder.Path() +
                                      "short.dat has a damaged directory: 2 entries read before the fault, the rest "
                                      "are missing");
}

}  // namespace
