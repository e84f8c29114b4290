#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"
#include "Game/Play/data/UpgradesTable.h"

namespace file {
class Profiles;
}

namespace tinyxml2 {
class XMLElement;
}

class GameConfig;

// The current player's progress: stars per level, bought slot reels, finished
// tutorials, upgrade levels, crystals and the last cluster the map showed.
// Kept as the "GameProfile" element of the current profile in the profiles
// store; every change is saved at once.
class GameProfile : base::NoCopy {
public:
    static constexpr int kMaxStars = 3;
    // Far above any level table; a larger "Level" num in an edited file would
    // only make a huge table.
    static constexpr int kMaxLevels = 10000;
    // The levels of a cluster and the clusters of the map: the map, the
    // level screens, the labels and the data tools all count by these.
    static constexpr int kClusterSize = 20;
    static constexpr int kClusterCount = 8;
    static constexpr float kDefaultVolume = 0.5f;
    // Far above anything play pays, and low enough that no prize added to it
    // overflows.
    static constexpr int kMaxCrystals = 999999999;

    // Changes made while a batch lives are saved once, when the outermost
    // batch ends, so a payment and what it pays for reach the file together
    // or not at all. Without a change nothing is written.
    class Batch : base::NoCopy {
    public:
        explicit Batch(GameProfile& profile);
        ~Batch();

    private:
        GameProfile& mProfile;
    };

    // The store is not owned and must outlive the record.
    explicit GameProfile(file::Profiles& store);

    // Reads the current profile's element afresh, starting from the reset
    // state so nothing of another player stays. Elements and values that do
    // not make sense are skipped or clamped, each with a log line, and the
    // rest is kept: an edited file never costs a player valid progress.
    QNResultEnum Load();
    // Replaces the current profile's element and saves the store; the
    // volumes written are the sound system's. Without a current profile
    // nothing is written and the result is 0; a store that cannot write fails
    // (the store logs it) and the progress stays in memory.
    QNResultEnum Save();
    // Everything empty or 0, in memory only.
    void Reset();

    // The one way the current player changes. The store makes the named
    // profile current (appending it when new), the record is read afresh from
    // it and the store is saved, so one player's progress is never written
    // under another player's name.
    QNResultEnum SwitchTo(const std::wstring& name);
    // Removes the named profile. When it was the current one, the store makes
    // another current and the record is read afresh from that one.
    QNResultEnum Remove(const std::wstring& name);
    // While the placeholder is current and a named player exists, the first
    // named player becomes current. 0 when nothing had to change.
    QNResultEnum LeavePlaceholder();
    // The players in file order, without the placeholder.
    std::vector<std::wstring> GetPlayerNames() const;
    // Whether the current profile is a named player.
    bool HasPlayer() const;
    // The current named player; empty while the placeholder (or nothing) is
    // current.
    std::wstring GetPlayerName() const;
    // The sum of the stars in the named player's saved record, read from the
    // store (the player need not be current) and counted as Load reads them:
    // a level without a usable "num" is skipped, stars are clamped to 0..3
    // and a level listed twice counts once, with its last value. 0 without a
    // record, -1 when there is no such profile.
    int GetStoredStars(const std::wstring& name) const;

    // 0 for a level without an entry.
    int GetLevelStars(int level) const;
    // Grows the table to the level; stars are clamped to 0..3.
    void SetLevelStars(int level, int stars);
    // The number of levels with an entry (the highest level with one, plus 1).
    int GetLevelCount() const { return static_cast<int>(mStars.size()); }
    // The sum over the existing entries of the cluster's twenty levels.
    int GetClusterStars(int cluster) const;
    // Cluster 0 is always open and clusters from 8 on always locked. Cluster c
    // opens when cluster c - 1 holds the configured stars and every level
    // before c has an entry.
    bool IsClusterLocked(int cluster, const GameConfig& config) const;

    int GetCrystals() const { return mCrystals; }
    // Held at 0..kMaxCrystals.
    void SetCrystals(int crystals);
    // Adds (or takes, when negative), saturating at 0 and kMaxCrystals.
    void AddCrystals(int amount);
    int GetLastCluster() const { return mLastCluster; }
    // Held at the map's clusters, 0..7.
    void SetLastCluster(int cluster);

    bool IsSlotReelBought(int level) const { return mSlotReels.count(level) != 0; }
    void AddSlotReel(int level);

    // 0..5.
    int GetUpgradeLevel(int kind) const;
    // Levels outside 0..5 are clamped.
    void SetUpgradeLevel(int kind, int level);

    bool IsTutorialComplete(int id) const;
    void SetTutorialComplete(int id);

    // Asked for when the window is deactivated; not stored.
    void RequestPause() { mPauseRequested = true; }
    void ClearPauseRequest() { mPauseRequested = false; }
    bool IsPauseRequested() const { return mPauseRequested; }

    // The settings other layers own, as the record held them when it was last
    // loaded (volumes 0.5 and full screen without a record); the game applies
    // them at start-up.
    float GetStoredSoundVolume() const { return mStoredSoundVolume; }
    float GetStoredMusicVolume() const { return mStoredMusicVolume; }
    bool IsStoredWindowed() const { return mStoredWindowed; }
    // Save writes the window's windowed flag as this reports it at that
    // moment; without it, the flag the record held is written back.
    void SetWindowedQuery(std::function<bool()> query) { mWindowedQuery = std::move(query); }

private:
    // Every setter saves at once, or at the end of the batch it is made in; a
    // failed save is logged by the store and the next one writes the change
    // again.
    void SaveChange();
    // Logs one value of the record that cannot be used as it stands.
    void Warn(const std::wstring& what) const;
    void ReadLevel(const tinyxml2::XMLElement& element);
    void ReadSlotMachine(const tinyxml2::XMLElement& element);
    void ReadBonusUpgrade(const tinyxml2::XMLElement& element);
    void ReadTutorial(const tinyxml2::XMLElement& element);
    void ReadSettings(const tinyxml2::XMLElement& element);

    file::Profiles* mStore;
    std::vector<int> mStars;
    std::set<int> mSlotReels;
    std::map<int, bool> mTutorials;
    int mUpgradeLevels[kUpgradeKindCount] = {};
    int mCrystals = 0;
    int mLastCluster = 0;
    bool mPauseRequested = false;
    int mBatchDepth = 0;
    bool mBatchChanged = false;

    float mStoredSoundVolume = kDefaultVolume;
    float mStoredMusicVolume = kDefaultVolume;
    bool mStoredWindowed = false;
    std::function<bool()> mWindowedQuery;
};
