#pragma once

#include <vector>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"
#include "Game/Play/data/LevelConfig.h"
#include "Game/Play/data/LevelResult.h"

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer
class SoundSink;

// The entry of a quest kind's icon in "data/gui/quest_icons"; null for a
// kind without one.
const wchar_t* QuestIconEntry(int kind);

// The HUD's quests: up to three slots with an icon, a done-of-required
// counter and a tick once done. It counts progress by kind.
class QuestPanel : public layer::Layer {
public:
    static constexpr int kEmptySlot = 17;
    static constexpr int kSlots = LevelConfig::kMaxQuests;

    // sounds: where "game_quest_done" goes (null plays nothing).
    explicit QuestPanel(SoundSink* sounds = nullptr);
    ~QuestPanel() override;

    // The background from "interface", then each quest's icon from
    // "quest_icons" and its tick and counter box from "interface"; more
    // than three quests are cut to three. A missing entry fails, logged.
    QNResultEnum Init(file::ImageContainer* interfacePicture, file::ImageContainer* icons,
                      const std::vector<LevelQuest>& quests);

    // Chip colour 1 to 5 (0 counts for nothing), figure and bonus kinds 1 to
    // 4, points, slot-machine wins.
    int OnChipCollected(int kind);
    void OnFigureCollected(int kind);
    int OnBonusCollected(int kind);
    int AddScore(int points);
    void OnSlotWin();
    // A random unfinished quest that is not a score quest advances.
    void AddLuck(int amount);

    bool AreAllDone() const;
    bool IsOnlyScoreLeft() const;
    void FillResult(LevelResult* result) const;
    void RefreshCell(int index);
    void Update(float dt);

    int GetCount() const { return mCount; }
    int GetKind(int index) const { return mQuests[index].kind; }
    unsigned GetDone(int index) const { return mQuests[index].done; }
    unsigned GetRequired(int index) const { return mQuests[index].required; }
    layer::TextLayer* GetCounter(int index) const { return mQuests[index].text; }
    layer::ImageLayer* GetTick(int index) const { return mQuests[index].tick; }
    layer::ImageLayer* GetIcon(int index) const { return mQuests[index].icon; }

private:
    struct Slot {
        layer::ImageLayer* icon = nullptr;
        layer::ImageLayer* tick = nullptr;
        layer::TextLayer* text = nullptr;
        math::Vector3 counter{0.0f, 0.0f, 0.0f};
        int kind = kEmptySlot;
        unsigned required = 0;
        unsigned done = 0;
        float pulse = 0.0f;
    };

    // Adds to every quest in use that matches, then refreshes it.
    int Advance(bool (*matches)(int questKind, int value), int value, unsigned amount);
    void DeleteChild(layer::Layer* child);

    SoundSink* mSounds;
    layer::ImageLayer* mBackground = nullptr;
    Slot mQuests[kSlots];
    int mCount = 0;
};
