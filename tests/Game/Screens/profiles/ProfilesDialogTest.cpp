/*
 * Tests the players dialog, its line edit and the default name rule against fonts, texts and a
 * picture really built from the game's data set in a temporary folder. SetUp changes into that
 * folder, publishes the three fonts, loads the language and the profile store, then points the
 * game's globals at this fixture's record, route recorder and dialog recorder. Each test drives
 * the frame manager with key and mouse events and calls Run so updates can land. It then compares
 * the boxes' state with "profiles.xml" as Saved parses it and with the record in memory as Held
 * renders it. Typed text, the listener and OK's visibility follow only at an update, so the order
 * of Type, Run and click matters.
 */
#include "Game/Screens/profiles/ProfilesDialog.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Base/Strings.h"
#include "Core/Lang/Lang.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/RectHitLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Widget/Frame.h"
#include "Game/Play/data/GameProfile.h"
#include "Game/Play/ui/ZorvekButton.h"
#include "Game/Screens/controls/LineEdit.h"
#include "Game/Screens/profiles/ProfileBox.h"
#include "ScreensFixture.h"
#include "support/ProfileStore.h"
#include "support/RecordingDialogKeeper.h"
#include "support/RecordingScreenRoutes.h"
#include "tools/databuild/DataSet.h"

namespace {

// The fonts, the texts and the players' picture of the game's own data set,
// built once for the program: the names typed here must meet the glyphs the
// game really has.
const std::string& ProfileDataFolder(std::string* error) {
    // The folder is made on the first call only, so a failed build is not tried again: later calls
    // get the same empty path and the same failure text.
    static std::unique_ptr<support::TempFolder> folder;
    static std::string path;
    static std::string failure;
    if (!folder) {
        folder = std::make_unique<support::TempFolder>();
        const std::string data = folder->Path() + "data";
        // The builds run in this order and stop at the first that fails, leaving that step's
        // message in failure; path is set only when all three succeed.
        if (tools::BuildFonts(data, failure) == QN_OK && tools::BuildLanguage(data, failure) == QN_OK &&
            tools::BuildProfile(data, failure) == QN_OK)
            path = folder->Path();
    }
    *error = failure;
    // A reference to the static string, valid for the whole program; empty means the data set
    // could not be built.
    return path;
}

// UTF-8, used both for trace text and for names written into the test's XML.
std::string Narrow(const std::wstring& text) { return base::ToNarrow(text, base::ENCODING_UTF8); }

// One player as "profiles.xml" holds it.
struct SavedPlayer {
    // True when the Profile element has a GameProfile child; a player saved without one reads as
    // having no record.
    bool hasRecord = false;
    // Only levels with more than zero stars enter, in Saved and in Held alike, so zero entries on
    // either side never break equality.
    std::map<int, int> stars;  // level -> stars
    // Level numbers of completed tutorials: file order in Saved, ascending in Held, so equality
    // also needs the file to list them ascending.
    std::vector<int> tutorials;
    bool operator==(const SavedPlayer& o) const {
        return hasRecord == o.hasRecord && stars == o.stars && tutorials == o.tutorials;
    }
};

// The whole file as one value, for comparing after each step.
struct SavedProfiles {
    // The root's currentProfile attribute; an empty string when it is absent.
    std::string current;
    std::vector<std::string> names;  // file order, placeholder included
    // Keyed by name, so two Profile elements with one name share an entry while names lists both.
    std::map<std::string, SavedPlayer> players;
};

// Keeps every text the edit reports, in order, so a test can count notifications as well as read
// the last.
class TextListener : public LineEditListener {
public:
    void OnTextChanged(const std::wstring& text) override { texts.push_back(text); }
    std::vector<std::wstring> texts;
};

class ProfilesFixture : public screenstest::ScreensFixture {
protected:
    // The base SetUp runs first, since the render the fonts take and the manager the tests drive
    // come from it.
    void SetUp() override {
        ScreensFixture::SetUp();
        std::string error;
        const std::string& data = ProfileDataFolder(&error);
        // A fatal failure here ends SetUp, and the test body is then skipped.
        ASSERT_FALSE(data.empty()) << error;
        // Held in a member for the fixture's lifetime, so the relative "data/..." paths below and
        // the store's file resolve inside the built folder.
        dataCwd = std::make_unique<support::ScopedCurrentFolder>(data);
        // Indexed by font number; the loop reads one entry per game font, so FONT_COUNT must not
        // exceed these three.
        const wchar_t* const fonts[] = {L"data/font/24", L"data/font/32", L"data/font/42"};
        for (int i = 0; i < game::FONT_COUNT; ++i) {
            resource::ResourcePtr<render::BMFont> font =
                resource::ResourceManager::Instance()->Get<render::BMFont>(fonts[i]);
            ASSERT_TRUE(font);
            font->SetRender(&render);
            ASSERT_EQ(font->Load(), QN_OK);
            // Slot i gets fonts[i], so the published order follows this array.
            game::PublishedFont(static_cast<game::GameFont>(i)) = font;
        }
        lang::Lang::Instance()->Load(L"data/en_lang.xml");
        store.profiles->Load();
        // Set before any dialog opens: the dialog reads and writes this record and reports routes
        // and closes to these recorders.
        game::gProfile = &record;
        game::gScreenRoutes = &routes;
        game::gDialogKeeper = &keeper;
    }
    void TearDown() override {
        // Frames a test left open are removed before the keeper global is cleared; the result is
        // ignored so teardown always goes on.
        static_cast<void>(manager.RemoveAllFrames(true, true));
        game::gDialogKeeper = nullptr;
        lang::Lang::Instance()->Unload();
        ScreensFixture::TearDown();
    }

    // Each update advances 0.1 seconds. A close needs Run(2): the dialog's going and what follows
    // it land one update after the click.
    void Run(int updates = 1) {
        for (int i = 0; i < updates; ++i) ASSERT_EQ(manager.Update(0.1f), QN_OK);
    }

    // A key as the window delivers it: the key-down, then the character the
    // layout makes of it (none: 0).
    void Press(int key, wchar_t character) {
        ASSERT_EQ(manager.OnKeyDown(key), QN_OK);
        // A key whose character is 0, such as backspace, sends no OnChar.
        if (character) {
            ASSERT_EQ(manager.OnChar(character), QN_OK);
        }
        ASSERT_EQ(manager.OnKeyUp(key), QN_OK);
    }
    // Latin letters and digits on their own keys.
    void Type(const std::wstring& text) {
        for (wchar_t c : text) {
            // Capitals map to their lower-case key, e.g. L'A' (65) gives key 'a' (97) with
            // character 'A', as with shift; digits and small letters keep their own code.
            const int key = (c >= L'A' && c <= L'Z') ? c - L'A' + 'a' : static_cast<int>(c);
            Press(key, c);
        }
    }
    void Erase(int count) {
        // Each backspace is a key-down and key-up with no character.
        for (int i = 0; i < count; ++i) Press(LineEdit::kKeyBackspace, 0);
    }

    void ClickAt(float x, float y) {
        const input::Point at{x, y};
        // The pointer moves onto the point before the press and the release with button 1, as a
        // real click would.
        ASSERT_EQ(manager.OnMouseMove(at), QN_OK);
        ASSERT_EQ(manager.OnMouseDown(at, 1), QN_OK);
        ASSERT_EQ(manager.OnMouseUp(at, 1), QN_OK);
    }
    // The middle of a box's card.
    void ClickBox(const ProfileBox* box) {
        const math::Rect& area = box->GetClickArea()->GetRect();
        // The box's offset is added to y: box 2 in edit mode, offset 240, is clicked 240 below the
        // middle of its area's rect.
        ClickAt(area.x + area.width / 2.0f, area.y + area.height / 2.0f + static_cast<float>(box->GetOffset()));
    }
    // Buttons inside a box pass the box's offset; the dialog's own buttons keep 0.
    void ClickButton(const ZorvekButton* button, int offset = 0) {
        // The qualified call takes GameControl's position of the button.
        const math::Vector3& at = button->gui::GameControl::GetPosition();
        ClickAt(at.x, at.y + static_cast<float>(offset));
    }

    ProfilesDialog* Open(int mode) {
        // One update lets the dialog join the frames; the last frame is then taken as the dialog,
        // and nullptr comes back, with a failure, when it is not a ProfilesDialog.
        EXPECT_NE(AddDialog(new ProfilesDialog(mode)), nullptr);
        Run();
        auto* dialog = dynamic_cast<ProfilesDialog*>(manager.GetFrames().back().frame);
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static ProfileBox* Box(ProfilesDialog* dialog, int index) {
        // static_cast does no check: call this only on a dialog opened with MODE_EDIT.
        return static_cast<EditProfilesImpl*>(dialog->GetImplementation())->GetBox(index);
    }

    static bool Shown(const ZorvekButton* button) { return button->gui::GameControl::IsVisible(); }
    // A hidden text reads "-", so it differs from a shown empty text, "" (see the box of a missing
    // player).
    static std::wstring Shown(const layer::TextLayer* text) { return text->IsVisible() ? text->GetText() : L"-"; }

    // Reads the file as it stands now, not the store's memory; a parse failure or missing root
    // returns an empty result, as does a file with no Profile elements.
    SavedProfiles Saved() const {
        SavedProfiles saved;
        tinyxml2::XMLDocument document;
        if (document.Parse(store.ReadFile().c_str()) != tinyxml2::XML_SUCCESS) return saved;
        const tinyxml2::XMLElement* root = document.RootElement();
        if (!root) return saved;
        // tinyxml2 returns null for a missing attribute, so each read is guarded before building a
        // string.
        saved.current = root->Attribute("currentProfile") ? root->Attribute("currentProfile") : "";
        for (const tinyxml2::XMLElement* p = root->FirstChildElement("Profile"); p;
             p = p->NextSiblingElement("Profile")) {
            const std::string name = p->Attribute("name") ? p->Attribute("name") : "";
            saved.names.push_back(name);
            SavedPlayer& player = saved.players[name];
            const tinyxml2::XMLElement* game = p->FirstChildElement("GameProfile");
            player.hasRecord = game != nullptr;
            for (const tinyxml2::XMLElement* c = game ? game->FirstChildElement() : nullptr; c;
                 c = c->NextSiblingElement()) {
                // The Level's num is the key; levels of zero stars are left out to match Held.
                if (std::string(c->Name()) == "Level" && c->IntAttribute("stars") > 0)
                    player.stars[c->IntAttribute("num")] = c->IntAttribute("stars");
                // Any nonzero complete counts; the tutorial's level number is what is kept.
                if (std::string(c->Name()) == "Tutorial" && c->IntAttribute("complete"))
                    player.tutorials.push_back(c->IntAttribute("level"));
            }
        }
        return saved;
    }

    // The record in memory, in the form of a saved player.
    SavedPlayer Held() const {
        SavedPlayer held;
        held.hasRecord = true;
        // A record without a player has no levels, so its stars stay empty.
        for (int level = 0; level < record.GetLevelCount(); ++level)
            if (record.GetLevelStars(level) > 0) held.stars[level] = record.GetLevelStars(level);
        // Only ids 0 to 39 are compared; a completed tutorial with a higher id never shows in
        // Held.
        for (int id = 0; id < 40; ++id)
            if (record.IsTutorialComplete(id)) held.tutorials.push_back(id);
        return held;
    }

    // Members are built in this order: store must precede record, which is built from
    // *store.profiles.
    std::unique_ptr<support::ScopedCurrentFolder> dataCwd;
    playtest::ProfileStore store;
    GameProfile record{*store.profiles};
    support::RecordingScreenRoutes routes;
    support::RecordingDialogKeeper keeper;
};

// A line edit alone in a frame that hands it the keys.
class LineEditTest : public ProfilesFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProfilesFixture::SetUp());
        // The edit shows its text through this layer; the small font is the one checked for
        // glyphs.
        text = new layer::TextLayer(game::PublishedFont(game::FONT_SMALL), L"");
        edit = std::make_unique<LineEdit>(&frame, nullptr, &listener, nullptr, math::Rect{100, 100, 200, 40}, text,
                                          math::Rect{120, 110, 160, 20});
        // Enabled before keys arrive, since a disabled edit takes none.
        ASSERT_EQ(edit->SetEditDisabled(false), QN_OK);
        frame.SetKeyTarget(edit.get());
        // The frame is a member, so the manager is told it does not own it and TearDown removes it
        // without deleting it.
        frame.SetOwnedByManager(false);
        ASSERT_EQ(manager.AddFrame(&frame, false, true, false), QN_OK);
    }
    void TearDown() override {
        // The frame goes first, then the edit, then the layer the edit was given, so nothing is
        // left pointing at a freed object.
        static_cast<void>(manager.RemoveFrame(&frame, false, false));
        edit.reset();
        delete text;
        ProfilesFixture::TearDown();
    }

    widget::Frame frame;
    TextListener listener;
    layer::TextLayer* text = nullptr;
    std::unique_ptr<LineEdit> edit;
};

TEST_F(LineEditTest, TakesTheCharacterOfADigitOrLetterKeyThatTheFontCanDraw) {
    struct Case {
        const char* title;
        int key;  // -1: no key-down before the character
        wchar_t character;
        bool taken;
    };
    const Case cases[] = {
        {"a letter key with shift", 'a', L'A', true},
        {"a digit key with shift gives the layout's sign", '1', L'!', true},
        {"a digit", '0', L'0', true},
        {"the last letter key", 'z', L'z', true},
        {"Latin-1 on a letter key", 'e', L'\u00e9', true},
        {"Cyrillic on a letter key", 'f', L'\u0430', true},
        {"Greek on a letter key", 'w', L'\u03c2', true},
        {"no glyph in the font", 'a', L'\u4e2d', false},
        {"beyond sixteen bits", 'a', L'\U0001F600', false},
        {"a keypad digit", 257, L'1', false},
        {"space", ' ', L' ', false},
        {"a sign key", ';', L';', false},
        {"a character without a key-down", -1, L'q', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Cleared and updated so each case starts from an empty text with the listener caught up.
        edit->SetText(L"");
        Run();
        // Any earlier key-down is spent by one that types nothing.
        Press(' ', 0);
        // A key of -1 sends the character with no key-down before it.
        if (c.key >= 0) {
            ASSERT_EQ(manager.OnKeyDown(c.key), QN_OK);
        }
        ASSERT_EQ(manager.OnChar(c.character), QN_OK);
        Run();
        // A taken character is the whole text; a refused one leaves it empty.
        EXPECT_EQ(edit->GetText(), c.taken ? std::wstring(1, c.character) : L"");
    }
}

TEST_F(LineEditTest, KeepsTenCharactersAndBackspaceTakesTheLastBack) {
    // Twelve letters, but only ten are kept: K and L are dropped.
    Type(L"ABCDEFGHIJKL");
    Run();
    EXPECT_EQ(edit->GetText(), L"ABCDEFGHIJ");
    EXPECT_EQ(text->GetText(), L"ABCDEFGHIJ_") << "the caret is not counted";
    // "ABCDEFGHIJ" less two is "ABCDEFGH"; x and y fill it to ten and 9 is dropped, giving
    // "ABCDEFGHxy".
    Erase(2);
    Type(L"xy9");
    Run();
    EXPECT_EQ(edit->GetText(), L"ABCDEFGHxy");
    EXPECT_EQ(listener.texts.back(), L"ABCDEFGHxy");

    // A held key repeats its character without key-downs of its own.
    Erase(3);
    // Three erased from "ABCDEFGHxy" leaves "ABCDEFG"; three repeats of one key-down make it ten.
    ASSERT_EQ(manager.OnKeyDown('m'), QN_OK);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(manager.OnChar(L'm'), QN_OK);
    Run();
    EXPECT_EQ(edit->GetText(), L"ABCDEFGmmm");
}

TEST_F(LineEditTest, TellsItsListenerOnceAtTheUpdateAfterAChange) {
    Run();
    EXPECT_TRUE(listener.texts.empty());
    Type(L"Ab");
    EXPECT_TRUE(listener.texts.empty()) << "not before the update";
    // Two updates, one entry: one notice per change, not per update.
    Run(2);
    EXPECT_EQ(listener.texts, std::vector<std::wstring>{L"Ab"});

    // Five backspaces on "Ab" empty it and the rest do nothing.
    Erase(5);
    Run();
    listener.texts.clear();
    Erase(1);
    Run();
    EXPECT_TRUE(listener.texts.empty()) << "backspace on nothing changes nothing";

    Type(L"Q");
    Run();
    // A text set from code is a change too, reported at the next update, and the layer keeps only
    // the caret.
    edit->SetText(L"");
    Run();
    EXPECT_EQ(listener.texts, (std::vector<std::wstring>{L"Q", L""}));
    EXPECT_EQ(text->GetText(), L"_");
}

TEST_F(LineEditTest, ADisabledEditHidesAndTakesNoKeys) {
    Type(L"Ok");
    // Disabling hides the text layer at once; the keys below are ignored.
    ASSERT_EQ(edit->SetEditDisabled(true), QN_OK);
    EXPECT_FALSE(text->IsVisible());
    Type(L"X");
    Erase(1);
    Run();
    EXPECT_EQ(edit->GetText(), L"Ok");
    // A key-down before disabling types nothing after enabling.
    ASSERT_EQ(manager.OnKeyDown('a'), QN_OK);
    ASSERT_EQ(edit->SetEditDisabled(true), QN_OK);
    ASSERT_EQ(edit->SetEditDisabled(false), QN_OK);
    ASSERT_EQ(manager.OnChar(L'a'), QN_OK);
    Run();
    EXPECT_EQ(edit->GetText(), L"Ok");
    EXPECT_TRUE(text->IsVisible());
}

TEST(DefaultProfileNameTest, OffersTheGuestTextNumberedByTheNamesThatBeginWithIt) {
    struct Case {
        std::vector<std::wstring> players;
        const wchar_t* name;
    };
    // The number counts names beginning with the base text, case-sensitive: {Guest, GuestX} gives
    // 2; {Guest, Guest2} gives 2 as well, but Guest2 is taken, so 3.
    const Case cases[] = {
        {{}, L"Guest"},
        {{L"Ann", L"Bob"}, L"Guest"},
        {{L"Guest"}, L"Guest1"},
        {{L"Guest", L"GuestX"}, L"Guest2"},
        {{L"guest", L"MyGuest"}, L"Guest"},
        // The numbered name is taken too: the next free number.
        {{L"Guest", L"Guest2"}, L"Guest3"},
        {{L"Guest1", L"Guest2", L"Guest3"}, L"Guest4"},
    };
    for (const Case& c : cases) {
        std::string players;
        // The players, joined with spaces, name the case in a failure.
        for (const std::wstring& p : c.players) players += Narrow(p) + " ";
        SCOPED_TRACE(players);
        EXPECT_EQ(DefaultProfileName(c.players, L"Guest"), c.name);
    }
}

using ProfilesDialogTest = ProfilesFixture;

TEST_F(ProfilesDialogTest, TheFirstPlayerIsTypedAtOnceAndTheGamePlaysOnWhenTheDialogHasGone) {
    ProfilesDialog* dialog = Open(ProfilesDialog::MODE_FIRST_PROFILE);
    ASSERT_NE(dialog, nullptr);
    ProfileBox* box = static_cast<FirstProfileImpl*>(dialog->GetImplementation())->GetBox();
    ASSERT_NE(box, nullptr);
    // The single box is placed at its own offset.
    EXPECT_EQ(box->GetOffset(), FirstProfileImpl::kBoxOffset);
    EXPECT_EQ(box->GetStateKind(), ProfileBox::STATE_CREATE);
    EXPECT_FALSE(Shown(dialog->GetMenuButton()));
    EXPECT_FALSE(Shown(dialog->GetNextButton()));
    // The offered name is filled in at the update, not on opening.
    Run();
    EXPECT_EQ(box->GetLineEdit()->GetText(), L"Guest");
    EXPECT_TRUE(Shown(box->GetOkButton()));

    // Five backspaces take back all of "Guest".
    Erase(5);
    Run();
    EXPECT_FALSE(Shown(box->GetOkButton())) << "no empty name";
    Type(L"Ann");
    Run();
    ASSERT_TRUE(Shown(box->GetOkButton()));
    EXPECT_EQ(Saved().names, std::vector<std::string>{}) << "nothing saved while typing";

    // OK lies inside the box, so the click follows the box's offset.
    ClickButton(box->GetOkButton(), box->GetOffset());
    EXPECT_EQ(box->GetStateKind(), ProfileBox::STATE_PROFILE);
    EXPECT_TRUE(box->IsHighlighted());
    EXPECT_EQ(Shown(box->GetStarsText()), L"0/480");
    EXPECT_TRUE(Shown(dialog->GetNextButton()));
    EXPECT_FALSE(Shown(dialog->GetMenuButton()));
    const SavedProfiles saved = Saved();
    EXPECT_EQ(saved.current, "Ann");
    ASSERT_EQ(saved.players.count("Ann"), 1u);
    EXPECT_TRUE(saved.players.at("Ann").hasRecord) << "a fresh record is saved at once";
    EXPECT_TRUE(record.HasPlayer());
    // Keys no longer type once the name is made.
    Type(L"Z");
    Run();
    EXPECT_EQ(box->GetLineEdit()->GetText(), L"Ann");

    // No route is taken before Next.
    EXPECT_TRUE(routes.moves.empty());
    ClickButton(dialog->GetNextButton());
    // The route to play comes only after the dialog has gone, two updates after the click.
    Run(2);
    EXPECT_EQ(routes.moves, std::vector<std::string>{"play"}) << "once the dialog has gone";
    EXPECT_EQ(keeper.calls, support::RecordingDialogKeeper::ClosedAndGone("ProfilesDialog"));
}

TEST_F(ProfilesDialogTest, BoxesShowTheFirstFourPlayersWithoutThePlaceholderThenEmptySlots) {
    struct Case {
        std::vector<std::wstring> stored;  // in file order
        std::vector<std::wstring> shown;   // per box; empty: an empty slot
    };
    // The placeholder is stored like any player but never gets a box.
    const std::wstring placeholder = file::Profiles::kPlaceholderName;
    const Case cases[] = {
        {{L"Ann", placeholder, L"Bob", L"Cid", L"Dan", L"Eve"}, {L"Ann", L"Bob", L"Cid", L"Dan"}},
        {{placeholder, L"Ann", L"Bob"}, {L"Ann", L"Bob", L"", L""}},
        {{}, {L"", L"", L"", L""}},
    };
    // Alternates between Next and Menu from one case to the next.
    int closeWithNext = 0;
    for (const Case& c : cases) {
        // The placeholder is current in every case, so no box may be highlighted.
        std::string file = "<Profiles currentProfile=\"" + Narrow(placeholder) + "\">\n";
        for (const std::wstring& name : c.stored) file += "  <Profile name=\"" + Narrow(name) + "\"/>\n";
        store.WriteFile(file + "</Profiles>\n");
        // The store rereads the file before the dialog reads it.
        store.profiles->Load();
        // Cleared so each case checks only its own dialog's calls.
        keeper.calls.clear();
        ProfilesDialog* dialog = Open(ProfilesDialog::MODE_EDIT);
        ASSERT_NE(dialog, nullptr);
        SCOPED_TRACE(file);
        for (int k = 0; k < EditProfilesImpl::kBoxCount; ++k) {
            const ProfileBox* box = Box(dialog, k);
            // Boxes stand 120 apart: 0, 120, 240 and 360.
            EXPECT_EQ(box->GetOffset(), 120 * k);
            // Each case must list one entry per box.
            EXPECT_EQ(box->GetName(), c.shown[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(box->GetStateKind(), c.shown[static_cast<std::size_t>(k)].empty() ? ProfileBox::STATE_EMPTY
                                                                                        : ProfileBox::STATE_PROFILE);
            EXPECT_EQ(Shown(box->GetEmptyText()), c.shown[static_cast<std::size_t>(k)].empty() ? L"Empty" : L"-");
            EXPECT_FALSE(box->IsHighlighted()) << "the placeholder is current";
        }
        EXPECT_TRUE(Shown(dialog->GetMenuButton()));
        EXPECT_TRUE(Shown(dialog->GetNextButton()));
        // Menu and next both close it.
        closeWithNext = 1 - closeWithNext;
        ClickButton(closeWithNext ? dialog->GetNextButton() : dialog->GetMenuButton());
        Run(2);
        EXPECT_EQ(keeper.calls, support::RecordingDialogKeeper::ClosedAndGone("ProfilesDialog"));
        EXPECT_TRUE(routes.moves.empty()) << "the players dialog plays nothing";
    }
}

// Two players with their own progress: choosing, making and removing
// players always leaves the record equal to the current player's own, and
// the file says so after every step.
TEST_F(ProfilesDialogTest, EveryChangeOfPlayerReadsThatPlayersOwnRecord) {
    // Ann is current with stars on levels 0 to 2 and tutorial 1 complete.
    store.WriteFile(
        "<Profiles currentProfile=\"Ann\">\n"
        "  <Profile name=\"Ann\"><GameProfile crystals=\"5\" last_cluster=\"0\">"
        "<Level num=\"0\" stars=\"3\"/><Level num=\"1\" stars=\"2\"/><Level num=\"2\" stars=\"1\"/>"
        "<Tutorial level=\"1\" complete=\"1\"/></GameProfile></Profile>\n"
        "</Profiles>\n");
    store.profiles->Load();
    // The record takes the current player's stored progress.
    ASSERT_EQ(record.Load(), QN_OK);
    // Ann's form, kept to compare after every change: stars {0: 3, 1: 2, 2: 1}, tutorials {1}.
    const SavedPlayer ann = Saved().players.at("Ann");
    ASSERT_EQ(Held(), ann);

    ProfilesDialog* dialog = Open(ProfilesDialog::MODE_EDIT);
    ASSERT_NE(dialog, nullptr);
    ProfileBox* annBox = Box(dialog, 0);
    ProfileBox* newBox = Box(dialog, 1);
    EXPECT_TRUE(annBox->IsHighlighted());
    // The count sums the stars: 3 + 2 + 1 = 6.
    EXPECT_EQ(Shown(annBox->GetStarsText()), L"6/480");
    EXPECT_EQ(annBox->GetNameText()->GetFont().Get(), game::PublishedFont(game::FONT_MEDIUM).Get())
        << "the current name stands out";

    // A new player in the first empty slot.
    ClickBox(newBox);
    ASSERT_EQ(newBox->GetStateKind(), ProfileBox::STATE_CREATE);
    Run();
    EXPECT_EQ(newBox->GetLineEdit()->GetText(), L"Guest");
    // Five backspaces remove the offered "Guest" before typing the name.
    Erase(5);
    Type(L"Bob");
    Run();
    ClickButton(newBox->GetOkButton(), newBox->GetOffset());
    ASSERT_EQ(newBox->GetStateKind(), ProfileBox::STATE_PROFILE);
    EXPECT_EQ(newBox->GetName(), L"Bob");
    EXPECT_TRUE(newBox->IsHighlighted());
    EXPECT_FALSE(annBox->IsHighlighted());
    EXPECT_EQ(Shown(newBox->GetStarsText()), L"0/480");
    SavedProfiles saved = Saved();
    EXPECT_EQ(saved.current, "Bob");
    EXPECT_EQ(saved.players.at("Bob"), (SavedPlayer{true, {}, {}})) << "nothing of Ann's carries over";
    EXPECT_EQ(saved.players.at("Ann"), ann);
    EXPECT_EQ(Held(), saved.players.at("Bob"));
    // The file is read at once after the change, so setting stars saves Bob's record.
    record.SetLevelStars(0, 1);
    const SavedPlayer bob = Saved().players.at("Bob");
    ASSERT_EQ(bob.stars, (std::map<int, int>{{0, 1}}));

    // Back to Ann, then to Bob again.
    ClickBox(annBox);
    EXPECT_TRUE(annBox->IsHighlighted());
    EXPECT_FALSE(newBox->IsHighlighted());
    EXPECT_EQ(Saved().current, "Ann");
    // Choosing Ann reads her stored record again, with none of Bob's star.
    EXPECT_EQ(Held(), ann);
    ClickBox(newBox);
    EXPECT_EQ(Saved().current, "Bob");
    EXPECT_EQ(Held(), bob);
    EXPECT_FALSE(record.IsTutorialComplete(1)) << "Ann's tutorial stays hers";

    // Removing the current player: Ann becomes current with her own record.
    ClickButton(newBox->GetDeleteButton(), newBox->GetOffset());
    ASSERT_EQ(newBox->GetStateKind(), ProfileBox::STATE_REMOVE);
    EXPECT_EQ(Shown(newBox->GetQuestionText()), L"Remove this player?");
    // The question alone changes nothing in the file.
    EXPECT_EQ(Saved().names, (std::vector<std::string>{"Ann", "Bob"})) << "only asked so far";
    ClickButton(newBox->GetYesButton(), newBox->GetOffset());
    EXPECT_EQ(newBox->GetStateKind(), ProfileBox::STATE_EMPTY);
    saved = Saved();
    EXPECT_EQ(saved.names, std::vector<std::string>{"Ann"});
    EXPECT_EQ(saved.current, "Ann");
    EXPECT_EQ(Held(), ann);
    EXPECT_TRUE(annBox->IsHighlighted());

    // Closing and the save at exit keep Ann's progress as it was.
    ClickButton(dialog->GetMenuButton());
    Run(2);
    // The record's own save after closing must not write Bob's progress into Ann.
    ASSERT_EQ(record.Save(), QN_OK);
    EXPECT_EQ(Saved().players.at("Ann"), ann);
}

TEST_F(ProfilesDialogTest, RemovingTheCurrentPlayerNeverLeavesThePlaceholderCurrent) {
    const std::string placeholder = Narrow(file::Profiles::kPlaceholderName);
    // Bob is current and has no record; Ann has two stars on level 4; the placeholder comes first
    // in the file.
    store.WriteFile("<Profiles currentProfile=\"Bob\">\n  <Profile name=\"" + placeholder +
                    "\"/>\n  <Profile name=\"Ann\"><GameProfile crystals=\"0\" last_cluster=\"0\">"
                    "<Level num=\"4\" stars=\"2\"/></GameProfile></Profile>\n  <Profile name=\"Bob\"/>\n"
                    "</Profiles>\n");
    store.profiles->Load();
    ASSERT_EQ(record.Load(), QN_OK);
    ProfilesDialog* dialog = Open(ProfilesDialog::MODE_EDIT);
    ASSERT_NE(dialog, nullptr);
    // The placeholder takes no box, so Ann is box 0 and Bob box 1.
    ProfileBox* bob = Box(dialog, 1);
    ASSERT_EQ(bob->GetName(), L"Bob");
    ClickButton(bob->GetDeleteButton(), bob->GetOffset());
    // "No" keeps the player.
    ClickButton(bob->GetNoButton(), bob->GetOffset());
    EXPECT_EQ(bob->GetStateKind(), ProfileBox::STATE_PROFILE);
    EXPECT_TRUE(bob->IsHighlighted());
    EXPECT_EQ(Saved().current, "Bob");

    ClickButton(bob->GetDeleteButton(), bob->GetOffset());
    ClickButton(bob->GetYesButton(), bob->GetOffset());
    const SavedProfiles saved = Saved();
    // The placeholder stays in the file, and Ann, the next real player, becomes current.
    EXPECT_EQ(saved.names, (std::vector<std::string>{placeholder, "Ann"}));
    EXPECT_EQ(saved.current, "Ann");
    // The record is now Ann's stored one: two stars on level 4.
    EXPECT_EQ(record.GetLevelStars(4), 2);
    EXPECT_TRUE(Box(dialog, 0)->IsHighlighted());

    // The last player goes: the placeholder is all there is.
    ProfileBox* ann = Box(dialog, 0);
    ClickButton(ann->GetDeleteButton(), ann->GetOffset());
    ClickButton(ann->GetYesButton(), ann->GetOffset());
    EXPECT_EQ(Saved().current, placeholder);
    EXPECT_FALSE(record.HasPlayer());
    // With only the placeholder left, the record holds no player and no levels.
    EXPECT_EQ(record.GetLevelCount(), 0);
}

TEST_F(ProfilesDialogTest, ChoosingAnotherBoxAbandonsTheTypingAndFreesTheEmptySlots) {
    store.WriteFile("<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n</Profiles>\n");
    store.profiles->Load();
    ProfilesDialog* dialog = Open(ProfilesDialog::MODE_EDIT);
    ASSERT_NE(dialog, nullptr);
    ProfileBox* ann = Box(dialog, 0);
    ProfileBox* typing = Box(dialog, 2);
    ProfileBox* other = Box(dialog, 3);

    // Box 2 starts typing; boxes 1 and 3, also empty, stop taking clicks while it does.
    ClickBox(typing);
    ASSERT_EQ(typing->GetStateKind(), ProfileBox::STATE_CREATE);
    EXPECT_FALSE(ann->IsHighlighted()) << "the selection pass";
    EXPECT_FALSE(other->GetClickArea()->IsHitTestable()) << "the other empty slots wait";
    EXPECT_FALSE(Box(dialog, 1)->GetClickArea()->IsHitTestable());
    // Box 3 does not take this click, so it stays empty.
    ClickBox(other);
    EXPECT_EQ(other->GetStateKind(), ProfileBox::STATE_EMPTY);
    // The offered "Guest" was not erased, so this makes "GuestZed".
    Type(L"Zed");
    Run();

    // A player's box still takes clicks; the typing ends without a player.
    ClickBox(ann);
    EXPECT_EQ(typing->GetStateKind(), ProfileBox::STATE_EMPTY);
    EXPECT_EQ(Shown(typing->GetEmptyText()), L"Empty");
    EXPECT_TRUE(ann->IsHighlighted());
    for (int k : {1, 2, 3}) EXPECT_TRUE(Box(dialog, k)->GetClickArea()->IsHitTestable()) << k;
    // Keys after the typing was abandoned change nothing, and no player is saved.
    Type(L"Q");
    Run();
    EXPECT_EQ(Saved().names, std::vector<std::string>{"Ann"});

    // The freed slot types again, from the offered name.
    ClickBox(other);
    ASSERT_EQ(other->GetStateKind(), ProfileBox::STATE_CREATE);
    Run();
    EXPECT_EQ(other->GetLineEdit()->GetText(), L"Guest");
    // The offered "Guest" plus 7.
    Type(L"7");
    Run();
    EXPECT_EQ(other->GetLineEdit()->GetText(), L"Guest7") << "the keys reach the new slot";
    EXPECT_EQ(typing->GetLineEdit()->GetText(), L"GuestZed") << "nothing typed after it was abandoned";
}

TEST_F(ProfilesDialogTest, OkShowsOnlyForANameNoPlayerHas) {
    store.WriteFile(
        "<Profiles currentProfile=\"Ann\">\n  <Profile name=\"Ann\"/>\n  <Profile name=\"Guest\"/>\n"
        "</Profiles>\n");
    store.profiles->Load();
    ProfilesDialog* dialog = Open(ProfilesDialog::MODE_EDIT);
    ASSERT_NE(dialog, nullptr);
    // Box 2 is the first empty slot after Ann's and Guest's.
    ProfileBox* box = Box(dialog, 2);
    ClickBox(box);
    Run();
    // "Guest" is taken, so the offered name is numbered.
    EXPECT_EQ(box->GetLineEdit()->GetText(), L"Guest1");
    EXPECT_TRUE(Shown(box->GetOkButton()));
    struct Step {
        int erase;
        const wchar_t* type;
        const wchar_t* text;
        bool ok;
    };
    // Traced: six backspaces empty "Guest1"; "Ann" is taken; "Anna" is free; four backspaces and
    // "Guest" make a taken name again; "Guest2" is free.
    const Step steps[] = {
        {6, L"", L"", false},           {0, L"Ann", L"Ann", false}, {0, L"a", L"Anna", true},
        {4, L"Guest", L"Guest", false}, {0, L"2", L"Guest2", true},
    };
    // OK keeps the previous step's state until the update, so each step first expects the last
    // step's result.
    bool shown = true;
    for (const Step& step : steps) {
        SCOPED_TRACE(Narrow(step.text));
        Erase(step.erase);
        Type(step.type);
        EXPECT_EQ(Shown(box->GetOkButton()), shown) << "it follows at the update";
        Run();
        EXPECT_EQ(box->GetLineEdit()->GetText(), step.text);
        EXPECT_EQ(Shown(box->GetOkButton()), step.ok);
        shown = step.ok;
    }
    // OK pressed before the update catches up makes no taken name.
    Erase(1);
    ASSERT_TRUE(Shown(box->GetOkButton()));
    ClickButton(box->GetOkButton(), box->GetOffset());
    EXPECT_EQ(box->GetStateKind(), ProfileBox::STATE_CREATE);
    EXPECT_EQ(Saved().names, (std::vector<std::string>{"Ann", "Guest"}));
    EXPECT_EQ(Saved().current, "Ann");
}

TEST_F(ProfilesDialogTest, AStarCountIsReadFromTheStoredRecordOfEachPlayer) {
    store.WriteFile(
        "<Profiles currentProfile=\"Ann\">\n"
        "  <Profile name=\"Ann\"><GameProfile crystals=\"0\" last_cluster=\"0\">"
        "<Level num=\"0\" stars=\"3\"/><Level num=\"1\" stars=\"2\"/><Level num=\"2\" stars=\"1\"/>"
        "</GameProfile></Profile>\n"
        "  <Profile name=\"Bob\"/>\n</Profiles>\n");
    store.profiles->Load();
    ProfilesDialog* dialog = Open(ProfilesDialog::MODE_EDIT);
    ASSERT_NE(dialog, nullptr);
    // Ann's stored stars sum to 3 + 2 + 1 = 6 although her record is not the one in memory.
    EXPECT_EQ(Shown(Box(dialog, 0)->GetStarsText()), L"6/480");
    // A player without a GameProfile counts zero.
    EXPECT_EQ(Shown(Box(dialog, 1)->GetStarsText()), L"0/480") << "no record yet";
    // A box whose player is not in the store shows no count.
    ProfileBox missing(dialog, L"Nobody", 0);
    EXPECT_EQ(Shown(missing.GetStarsText()), L"");
}

}  // namespace
