/*
 * Keeps the current player's progress in memory and mirrors it into the "GameProfile" element of
 * the profiles store's current profile. Load resets everything and then reads the element's
 * attributes and children through the Read helpers, skipping or clamping each unusable value with
 * a Warn line. Save deletes any earlier element, writes a fresh one in a fixed order and asks the
 * store to write the file. Every setter goes through SaveChange, which writes at once unless a
 * Batch is alive; the outermost Batch then writes once for all its changes. SwitchTo and Remove
 * change the store's current profile and reload the record from it, so the fields follow the
 * profile the store holds as current.
 */
#include "Game/Play/data/GameProfile.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/File/Profiles.h"
#include "Core/Sound/SoundSystem.h"
#include "Game/Play/data/GameConfig.h"

namespace {

// Load, Save and GetStoredStars all find the record inside a profile by this tag.
const char* const kElement = "GameProfile";

// Integers are stored as unsigned decimals; a negative value in memory would
// come back as a huge one, so it is stored as 0.
std::string UnsignedText(int value) { return std::to_string(static_cast<unsigned>(std::max(value, 0))); }

// Six digits after the point whatever the process locale: "0.500000".
std::string VolumeText(float value) {
    // The largest float has 39 integer digits, so a sign, the point and six decimals fit well
    // within 64 characters.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    // to_chars writes no terminator; result.ptr marks the end of what it wrote.
    return std::string(buffer, result.ptr);
}

int ToInt(const char* text) {
    int value = 0;
    return base::StringToInt(text, value);
}

// Attribute returns null for a missing attribute; that becomes an empty string, so a warning can
// still quote it.
std::wstring Wide(const char* text) { return base::ToWide(text ? text : "", base::ENCODING_UTF8); }

}  // namespace

// The store is held by pointer and never deleted here.
GameProfile::GameProfile(file::Profiles& store) : mStore(&store) {}

// The store, the windowed query and the batch counters are left alone, so a Batch that is open
// across a Load still defers its save.
void GameProfile::Reset() {
    mStars.clear();
    mSlotReels.clear();
    mTutorials.clear();
    std::fill(std::begin(mUpgradeLevels), std::end(mUpgradeLevels), 0);
    mCrystals = 0;
    mLastCluster = 0;
    mPauseRequested = false;
    mStoredSoundVolume = kDefaultVolume;
    mStoredMusicVolume = kDefaultVolume;
    mStoredWindowed = false;
}

// The profile must be selected before Load, because Load reads whatever the store holds as
// current. The store's save result is dropped; the caller gets Load's result.
QNResultEnum GameProfile::SwitchTo(const std::wstring& name) {
    mStore->SelectProfile(name);
    const QNResultEnum loaded = Load();
    // A store that cannot write has logged it; the switch holds in memory.
    static_cast<void>(mStore->Save());
    return loaded;
}

QNResultEnum GameProfile::Remove(const std::wstring& name) {
    // Taken before the deletion, because afterwards the store has already made another profile
    // current.
    const std::wstring before = mStore->GetCurrentProfileName();
    mStore->DeleteProfile(name);
    QNResultEnum loaded = QN_OK;
    // When another profile was removed, the record in memory still belongs to the current player
    // and is not reloaded.
    if (before == name) loaded = Load();
    // A store that cannot write has logged it; the record holds in memory.
    static_cast<void>(mStore->Save());
    return loaded;
}

QNResultEnum GameProfile::LeavePlaceholder() {
    if (mStore->GetCurrentProfileName() != file::Profiles::kPlaceholderName) return QN_OK;
    const std::vector<std::wstring> players = GetPlayerNames();
    if (players.empty()) return QN_OK;
    return SwitchTo(players.front());
}

std::vector<std::wstring> GameProfile::GetPlayerNames() const {
    std::vector<std::wstring> names = mStore->GetProfileNames();
    // The erase-remove pass drops every placeholder entry, not just the first.
    names.erase(std::remove(names.begin(), names.end(), std::wstring(file::Profiles::kPlaceholderName)), names.end());
    return names;
}

bool GameProfile::HasPlayer() const { return !GetPlayerName().empty(); }

std::wstring GameProfile::GetPlayerName() const {
    const std::wstring current = mStore->GetCurrentProfileName();
    return current == file::Profiles::kPlaceholderName ? std::wstring() : current;
}

// Reads straight from the store and leaves this record's fields untouched.
int GameProfile::GetStoredStars(const std::wstring& name) const {
    const tinyxml2::XMLElement* profile = mStore->FindProfile(name);
    if (!profile) return -1;
    const tinyxml2::XMLElement* element = profile->FirstChildElement(kElement);
    if (!element) return 0;
    // Keyed by level, so a repeated level keeps only its last value: level 0 with 3 stars, level 2
    // with 1, then level 0 again with 2 sums to 3.
    std::map<int, int> levels;
    for (const tinyxml2::XMLElement* level = element->FirstChildElement("Level"); level;
         level = level->NextSiblingElement("Level")) {
        const char* num = level->Attribute("num");
        const char* stars = level->Attribute("stars");
        if (!num || !stars) continue;
        const int index = ToInt(num);
        // The same range ReadLevel accepts.
        if (index < 0 || index >= kMaxLevels) continue;
        levels[index] = std::clamp(ToInt(stars), 0, kMaxStars);
    }
    int sum = 0;
    for (const auto& entry : levels) sum += entry.second;
    return sum;
}

QNResultEnum GameProfile::Load() {
    Reset();
    const tinyxml2::XMLElement* profile = mStore->GetCurrentProfile();
    const tinyxml2::XMLElement* element = profile ? profile->FirstChildElement(kElement) : nullptr;
    // A profile with no record keeps the reset values, and the load still succeeds.
    if (!element) return QN_OK;

    // The attribute's name picks the member it fills; a missing one leaves the 0 set by Reset.
    for (const char* name : {"crystals", "last_cluster"}) {
        const char* text = element->Attribute(name);
        if (!text) {
            Warn(L"no \"" + Wide(name) + L"\"; 0 taken");
            continue;
        }
        (std::string(name) == "crystals" ? mCrystals : mLastCluster) = ToInt(text);
    }
    if (mCrystals < 0 || mCrystals > kMaxCrystals) {
        // The warning quotes the attribute's text as it was written, not the parsed number.
        Warn(L"\"crystals\" is \"" + Wide(element->Attribute("crystals")) + L"\"; clamped to 0.." +
             std::to_wstring(kMaxCrystals));
        mCrystals = std::clamp(mCrystals, 0, kMaxCrystals);
    }
    // The level map shows this cluster first; there are eight.
    if (mLastCluster < 0 || mLastCluster >= kClusterCount) {
        Warn(L"\"last_cluster\" is \"" + Wide(element->Attribute("last_cluster")) + L"\"; clamped to 0..7");
        // For example, 9 becomes 7 and -2 becomes 0.
        mLastCluster = std::clamp(mLastCluster, 0, kClusterCount - 1);
    }
    // Children are read in file order, so a later "Level" with the same num overwrites an earlier
    // one. Unknown tags are ignored without a warning.
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string tag = child->Name();
        if (tag == "Level") {
            ReadLevel(*child);
        } else if (tag == "SlotMachine") {
            ReadSlotMachine(*child);
        } else if (tag == "BonusUpgrade") {
            ReadBonusUpgrade(*child);
        } else if (tag == "Tutorial") {
            ReadTutorial(*child);
        }
    }
    // The settings are attributes of the record element itself, not children.
    ReadSettings(*element);
    return QN_OK;
}

void GameProfile::Warn(const std::wstring& what) const {
    // Every warning names the current profile, since only that profile is ever loaded.
    QN_LOG_ERROR(L"profiles.xml, profile \"%s\": %s\n") % mStore->GetCurrentProfileName() % what;
}

void GameProfile::ReadLevel(const tinyxml2::XMLElement& element) {
    const char* num = element.Attribute("num");
    const char* stars = element.Attribute("stars");
    if (!num || !stars) {
        Warn(L"a \"Level\" without \"num\" or \"stars\"; skipped");
        return;
    }
    const int level = ToInt(num);
    if (level < 0 || level >= kMaxLevels) {
        Warn(L"\"Level\" num \"" + Wide(num) + L"\" is outside 0..9999; skipped");
        return;
    }
    int value = ToInt(stars);
    if (value < 0 || value > kMaxStars) {
        Warn(L"level " + LevelConfig::NumberAndLabel(level) + L" has stars \"" + Wide(stars) + L"\"; clamped to 0..3");
        value = std::clamp(value, 0, kMaxStars);
    }
    // Only level 5 in the file gives six entries, with levels 0 to 4 at 0 stars. GetLevelCount
    // counts them, which matters to IsClusterLocked.
    if (mStars.size() <= static_cast<std::size_t>(level)) mStars.resize(static_cast<std::size_t>(level) + 1, 0);
    mStars[static_cast<std::size_t>(level)] = value;
}

void GameProfile::ReadSlotMachine(const tinyxml2::XMLElement& element) {
    const char* num = element.Attribute("num");
    if (!num) {
        Warn(L"a \"SlotMachine\" without \"num\"; skipped");
        return;
    }
    const int level = ToInt(num);
    if (level < 0 || level >= kMaxLevels) {
        Warn(L"\"SlotMachine\" num \"" + Wide(num) + L"\" is outside 0..9999; skipped");
        return;
    }
    // The set ignores a level listed twice.
    mSlotReels.insert(level);
}

void GameProfile::ReadBonusUpgrade(const tinyxml2::XMLElement& element) {
    const char* num = element.Attribute("num");
    const char* upgrade = element.Attribute("upgrade");
    if (!num || !upgrade) {
        Warn(L"a \"BonusUpgrade\" without \"num\" or \"upgrade\"; skipped");
        return;
    }
    const int kind = ToInt(num);
    if (kind < 0 || kind >= kUpgradeKindCount) {
        Warn(L"\"BonusUpgrade\" num \"" + Wide(num) + L"\" is outside 0..6; skipped");
        return;
    }
    int level = ToInt(upgrade);
    // Every reader indexes the six levels of the upgrades table with it.
    if (level < 0 || level > kUpgradeMaxLevel) {
        Warn(L"upgrade " + std::to_wstring(kind) + L" has level \"" + Wide(upgrade) + L"\"; clamped to 0..5");
        level = std::clamp(level, 0, kUpgradeMaxLevel);
    }
    mUpgradeLevels[kind] = level;
}

void GameProfile::ReadTutorial(const tinyxml2::XMLElement& element) {
    const char* level = element.Attribute("level");
    const char* complete = element.Attribute("complete");
    if (!level || !complete) {
        Warn(L"a \"Tutorial\" without \"level\" or \"complete\"; skipped");
        return;
    }
    const int id = ToInt(level);
    // There is no upper bound on a tutorial id.
    if (id < 0) {
        Warn(L"\"Tutorial\" level \"" + Wide(level) + L"\" is below 0; skipped");
        return;
    }
    bool value = false;
    mTutorials[id] = base::StringToBool(complete, value);
}

void GameProfile::ReadSettings(const tinyxml2::XMLElement& element) {
    for (const char* name : {"sounds_volume", "music_volume"}) {
        // The reference picks which stored volume this pass of the loop fills.
        float& volume = std::string(name) == "sounds_volume" ? mStoredSoundVolume : mStoredMusicVolume;
        const char* text = element.Attribute(name);
        // A missing volume keeps the 0.5 set by Reset.
        if (!text) continue;
        float value = 0.0f;
        // Locale-free, as it was written.
        const auto result = std::from_chars(text, text + std::char_traits<char>::length(text), value);
        if (result.ec != std::errc() || !std::isfinite(value)) {
            Warn(L"\"" + Wide(name) + L"\" is \"" + Wide(text) + L"\"; 0.5 taken");
            continue;
        }
        if (value < 0.0f || value > 1.0f) {
            Warn(L"\"" + Wide(name) + L"\" is \"" + Wide(text) + L"\"; clamped to 0..1");
            // For example, 1.5 is stored as 1.0.
            value = std::clamp(value, 0.0f, 1.0f);
        }
        volume = value;
    }
    const char* windowed = element.Attribute("is_windowed");
    // Only the exact "1" means a window.
    mStoredWindowed = windowed && std::string(windowed) == "1";
}

QNResultEnum GameProfile::Save() {
    tinyxml2::XMLElement* profile = mStore->GetCurrentProfile();
    tinyxml2::XMLDocument* document = mStore->GetDocument();
    // Without a current profile nothing is written, and the result is still success.
    if (!profile || !document) return QN_OK;

    // Every earlier record goes: a second one left in an edited file would be
    // the first one the next load reads, and the progress saved now lost.
    while (tinyxml2::XMLElement* old = profile->FirstChildElement(kElement)) profile->DeleteChild(old);
    tinyxml2::XMLElement* element = document->NewElement(kElement);
    profile->InsertEndChild(element);

    // The order of attributes and children is the file's documented form.
    element->SetAttribute("crystals", UnsignedText(mCrystals).c_str());
    element->SetAttribute("last_cluster", UnsignedText(mLastCluster).c_str());
    auto append = [&](const char* tag) {
        tinyxml2::XMLElement* child = document->NewElement(tag);
        element->InsertEndChild(child);
        return child;
    };
    // Entries at 0 stars are written too, so the level count survives a reload.
    for (std::size_t level = 0; level < mStars.size(); ++level) {
        tinyxml2::XMLElement* child = append("Level");
        child->SetAttribute("num", UnsignedText(static_cast<int>(level)).c_str());
        child->SetAttribute("stars", UnsignedText(mStars[level]).c_str());
    }
    // The set iterates in ascending level order.
    for (int level : mSlotReels) append("SlotMachine")->SetAttribute("num", UnsignedText(level).c_str());
    // Every upgrade kind is written, including those at level 0.
    for (int kind = 0; kind < kUpgradeKindCount; ++kind) {
        tinyxml2::XMLElement* child = append("BonusUpgrade");
        child->SetAttribute("num", UnsignedText(kind).c_str());
        child->SetAttribute("upgrade", UnsignedText(mUpgradeLevels[kind]).c_str());
    }
    // Ascending by id; entries that are false are written as "0".
    for (const auto& [id, complete] : mTutorials) {
        tinyxml2::XMLElement* child = append("Tutorial");
        child->SetAttribute("level", UnsignedText(id).c_str());
        child->SetAttribute("complete", complete ? "1" : "0");
    }
    // The volumes the game plays at; without a sound system (tools, tests)
    // the record keeps those it held.
    const SoundSystem* sound = SoundSystem::Peek();
    element->SetAttribute("sounds_volume", VolumeText(sound ? sound->GetSoundVolume() : mStoredSoundVolume).c_str());
    element->SetAttribute("music_volume", VolumeText(sound ? sound->GetMusicVolume() : mStoredMusicVolume).c_str());
    // The query gives the window's state at the moment of saving.
    const bool windowed = mWindowedQuery ? mWindowedQuery() : mStoredWindowed;
    element->SetAttribute("is_windowed", windowed ? "1" : "0");
    // The store's result is the result of Save.
    return mStore->Save();
}

// The depth counts nested batches; only the outermost one writes.
GameProfile::Batch::Batch(GameProfile& profile) : mProfile(profile) { ++mProfile.mBatchDepth; }

GameProfile::Batch::~Batch() {
    // An inner batch, or an outermost batch with no change, returns without writing.
    if (--mProfile.mBatchDepth > 0 || !mProfile.mBatchChanged) return;
    // Cleared first, so that the next batch starts clean whatever the save returns.
    mProfile.mBatchChanged = false;
    mProfile.SaveChange();
}

void GameProfile::SaveChange() {
    // Inside a batch, the change is only marked; the outermost Batch destructor saves it.
    if (mBatchDepth > 0) {
        mBatchChanged = true;
        return;
    }
    if (Save() != QN_OK) {
        // Logged by the store; the change is in memory and the next save writes it.
    }
}

int GameProfile::GetLevelStars(int level) const {
    // A negative level, or one past the table, reads as 0 stars.
    if (level < 0 || static_cast<std::size_t>(level) >= mStars.size()) return 0;
    return mStars[static_cast<std::size_t>(level)];
}

void GameProfile::SetLevelStars(int level, int stars) {
    // The same 0..9999 bound that Load applies to "Level" nums.
    if (level < 0 || level >= kMaxLevels) {
        QN_LOG_ERROR(L"Stars for level %s ignored: outside 0..9999\n") % std::to_wstring(level);
        return;
    }
    if (mStars.size() <= static_cast<std::size_t>(level)) mStars.resize(static_cast<std::size_t>(level) + 1, 0);
    mStars[static_cast<std::size_t>(level)] = std::clamp(stars, 0, kMaxStars);
    SaveChange();
}

int GameProfile::GetClusterStars(int cluster) const {
    int sum = 0;
    // Cluster c covers levels c*20 to c*20+19; for cluster 1 that is levels 20 to 39. Levels past
    // the table add 0.
    for (int level = cluster * kClusterSize; level < (cluster + 1) * kClusterSize; ++level) {
        sum += GetLevelStars(level);
    }
    return sum;
}

bool GameProfile::IsClusterLocked(int cluster, const GameConfig& config) const {
    if (cluster == 0) return false;
    if (cluster < 0 || cluster >= kClusterCount) return true;
    // With starsToUnlock 35, cluster 2 opens once levels 20 to 39 hold at least 35 stars and the
    // table has at least 40 entries, that is, an entry at level 39 or later.
    return GetClusterStars(cluster - 1) < config.starsToUnlock || GetLevelCount() < kClusterSize * cluster;
}

void GameProfile::SetCrystals(int crystals) {
    mCrystals = std::clamp(crystals, 0, kMaxCrystals);
    SaveChange();
}

void GameProfile::AddCrystals(int amount) {
    // In 64 bits, so no amount overflows on the way to the clamp.
    SetCrystals(static_cast<int>(
        std::clamp(static_cast<int64_t>(mCrystals) + amount, int64_t{0}, static_cast<int64_t>(kMaxCrystals))));
}

void GameProfile::SetLastCluster(int cluster) {
    // For example, 12 becomes 7.
    mLastCluster = std::clamp(cluster, 0, kClusterCount - 1);
    SaveChange();
}

void GameProfile::AddSlotReel(int level) {
    // The level is not range-checked here, unlike in SetLevelStars.
    mSlotReels.insert(level);
    SaveChange();
}

int GameProfile::GetUpgradeLevel(int kind) const {
    if (kind < 0 || kind >= kUpgradeKindCount) return 0;
    return mUpgradeLevels[kind];
}

void GameProfile::SetUpgradeLevel(int kind, int level) {
    if (kind < 0 || kind >= kUpgradeKindCount) return;
    // For example, 9 becomes 5 and -1 becomes 0.
    mUpgradeLevels[kind] = std::clamp(level, 0, kUpgradeMaxLevel);
    SaveChange();
}

bool GameProfile::IsTutorialComplete(int id) const {
    const auto found = mTutorials.find(id);
    // An id with no entry and an id stored as false both count as not complete.
    return found != mTutorials.end() && found->second;
}

void GameProfile::SetTutorialComplete(int id) {
    mTutorials[id] = true;
    SaveChange();
}
