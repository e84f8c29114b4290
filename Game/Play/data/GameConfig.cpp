#include "Game/Play/data/GameConfig.h"

#include <tinyxml2.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"
#include "Core/Data/GameData.h"
#include "Core/Data/GameDataRecord.h"
#include "Core/Data/GameDataSheet.h"
#include "Game/Play/data/GameProfile.h"

namespace {

// Crystals for a level's first n stars: 5, 10 and 15 for the first, second
// and third.
int StarCrystals(int n) { return 5 * n * (n + 1) / 2; }

}  // namespace

GameConfig::GameConfig() = default;

GameConfig::~GameConfig() = default;

QNResultEnum GameConfig::Load(const tinyxml2::XMLDocument& gameXml) {
    data::GameData* bookOut = nullptr;
    if (data::LoadGameData(L"levels", bookOut) != QN_OK) {
        QN_LOG_ERROR(L"data/levels.xml cannot be read\n");
        return QN_FAIL;
    }
    std::unique_ptr<data::GameData> book(bookOut);
    if (QNResultEnum r = LoadLevels(*book)) return r;

    // Figure kind k exists from the first level that asks for figures of kind k.
    for (int figureKind = 1; figureKind <= LevelConfig::kMaxFigureKinds; ++figureKind) {
        EnableFigureForQuest(figureKind, QUEST_FIGURE_1 + figureKind - 1);
    }

    if (QNResultEnum r = upgrades.Load(*book)) return r;
    if (QNResultEnum r = slotRewards.Load(*book)) return r;

    const tinyxml2::XMLElement* root = gameXml.RootElement();
    if (!root) {
        // A document that did not parse was reported where it was read.
        if (!gameXml.Error()) QN_LOG_ERROR(L"data/game.xml is missing, empty or cannot be read\n");
        return QN_FAIL;
    }
    const tinyxml2::XMLElement* zorvek = root->FirstChildElement("Zorvek");
    const char* stars = zorvek ? zorvek->Attribute("stars_count_to_unlock_cluster") : nullptr;
    if (!stars) {
        QN_LOG_ERROR(L"data/game.xml has no \"Zorvek\" element with \"stars_count_to_unlock_cluster\"\n");
        return QN_FAIL;
    }
    base::StringToInt(stars, starsToUnlock);
    return QN_OK;
}

QNResultEnum GameConfig::LoadLevels(data::GameData& book) {
    std::unique_ptr<data::GameDataSheet> sheet;
    std::unique_ptr<data::GameDataRecord> record;
    if (data::OpenSheetRecords(book, L"levels", sheet, record) != QN_OK) {
        QN_LOG_ERROR(L"data/levels.xml has no \"levels\" sheet\n");
        return QN_FAIL;
    }

    levels.clear();
    for (int index = 0; record->IsValid(); record->Next(), ++index) {
        LevelConfig level;
        if (QNResultEnum r = level.Read(*record, index)) return r;
        const auto at = static_cast<std::size_t>(level.number);
        while (levels.size() <= at) {
            // A gap's row is empty, numbered as its place.
            levels.emplace_back();
            levels.back().number = static_cast<int>(levels.size()) - 1;
        }
        levels[at] = std::move(level);
    }
    return QN_OK;
}

const LevelConfig* GameConfig::FindLevel(int level) const {
    if (level < 0 || level >= static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<std::size_t>(level)];
}

int GameConfig::RecordLevelStars(GameProfile& profile, int level, int stars) const {
    stars = std::clamp(stars, 0, GameProfile::kMaxStars);
    const int best = profile.GetLevelStars(level);
    const int earned = StarCrystals(stars) - StarCrystals(best);
    if (earned <= 0) return 0;
    profile.SetLevelStars(level, stars);
    return earned;
}

// One price for every level; callers name the level so that a price per
// level would change none of them.
int GameConfig::GetSlotReelPrice(int) const { return kSlotReelPrice; }

void GameConfig::EnableFigureForQuest(int figureKind, int questKind) {
    bool enabled = false;
    for (LevelConfig& level : levels) {
        if (!enabled && level.HasQuest(questKind)) enabled = true;
        if (enabled) level.AddFigureKind(figureKind);
    }
}
