/*
 * Lays out up to kSlots quest slots over a background and counts each slot's done against its
 * required. Init builds each slot's icon, tick and counter text and places them from picture
 * entries. Each On or Add method sends its event through Advance with a match function.
 * RefreshCell then clamps progress, shows the tick, plays the done sound and rewrites the counter.
 * Update fades the tick in and the counter out once a slot is done, and runs a short scale pulse
 * after each change. The destructor deletes only the layers this panel created.
 */
#include "Game/Play/hud/QuestPanel.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Math/Random.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Image.h"
#include "Game/Play/board/SoundSink.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

namespace {

// Indexed by quest kind. kEmptySlot (17) is one past the last entry, so an unused slot's kind has
// no icon.
const wchar_t* const kIconEntries[] = {
    L"quest_icon/any_chips",   L"quest_icon/red_chip",    L"quest_icon/blue_chip",   L"quest_icon/green_chip",
    L"quest_icon/yellow_chip", L"quest_icon/any_figures", L"quest_icon/g_figure",    L"quest_icon/line_figure",
    L"quest_icon/z_figure",    L"quest_icon/bomb_figure", L"quest_icon/any_bonus",   L"quest_icon/bomb",
    L"quest_icon/lightning",   L"quest_icon/chain_bomb",  L"quest_icon/chain_light", L"quest_icon/scores",
    L"quest_icon/slot",
};

bool MatchesChip(int quest, int colour) {
    // Colour 0 matches nothing, not even the any-chips quest.
    if (colour == 0) return false;
    // A single-colour quest matches only when its kind value equals the colour value itself.
    return quest == QUEST_ANY_CHIPS || (quest >= QUEST_CHIPS_1 && quest <= QUEST_CHIPS_4 && quest == colour);
}
bool MatchesFigure(int quest, int figure) {
    // Figure quests are offset by 5, so a quest kind of 6 can only match figure kind 1.
    return quest == QUEST_ANY_FIGURE || (quest >= QUEST_FIGURE_1 && quest <= QUEST_FIGURE_4 && quest - 5 == figure);
}
bool MatchesBonus(int quest, int bonus) {
    // Bonus quests are offset by 10 in the same way.
    return quest == QUEST_ANY_BONUS || (quest >= QUEST_BONUS_1 && quest <= QUEST_BONUS_4 && quest - 10 == bonus);
}
// The value is ignored; only the quest kind decides.
bool MatchesScore(int quest, int) { return quest == QUEST_SCORE; }
bool MatchesSlotWin(int quest, int) { return quest == QUEST_SLOT_WINS; }

float CeilOf(float value) { return std::ceil(value); }

float ImageWidth(const layer::ImageLayer* image) { return static_cast<float>(image->GetImage()->GetWidth()); }
float ImageHeight(const layer::ImageLayer* image) { return static_cast<float>(image->GetImage()->GetHeight()); }

}  // namespace

const wchar_t* QuestIconEntry(int kind) {
    // An out-of-range kind gives null, which Init logs and treats as failure.
    if (kind < 0 || kind >= static_cast<int>(std::size(kIconEntries))) return nullptr;
    return kIconEntries[kind];
}

QuestPanel::QuestPanel(SoundSink* sounds) : mSounds(sounds) {}

QuestPanel::~QuestPanel() {
    DeleteChild(mBackground);
    for (Slot& slot : mQuests) {
        DeleteChild(slot.icon);
        DeleteChild(slot.tick);
        DeleteChild(slot.text);
    }
}

void QuestPanel::DeleteChild(layer::Layer* child) {
    if (!child) return;
    // The child is detached first, so its parent does not keep a pointer to the deleted layer.
    layer::Layer::RemoveFromParent(child);
    delete child;
}

QNResultEnum QuestPanel::Init(file::ImageContainer* interfacePicture, file::ImageContainer* icons,
                              const std::vector<LevelQuest>& quests) {
    mBackground = CreateRequiredImageLayer(interfacePicture, L"quests/quests_back");
    if (!mBackground) return QN_FAIL;
    AddChild(mBackground);
    // Three slots, whatever the list holds.
    mCount = static_cast<int>(quests.size() < kSlots ? quests.size() : kSlots);
    for (int i = 0; i < mCount; ++i) {
        Slot& slot = mQuests[i];
        const LevelQuest& quest = quests[static_cast<std::size_t>(i)];
        const wchar_t* iconEntry = QuestIconEntry(quest.kind);
        if (!iconEntry) {
            QN_LOG_ERROR(L"Quest %d has no kind %d\n") % (i + 1) % quest.kind;
            return QN_FAIL;
        }
        slot.kind = quest.kind;
        // A required count of zero or less becomes 0. Such a slot counts as done at once in
        // RefreshCell, so during Init it shows its tick and plays the sound.
        slot.required = quest.required > 0 ? static_cast<unsigned>(quest.required) : 0u;
        wchar_t prefix[32];
        // For example, "quests/quest2/" for the second slot.
        std::swprintf(prefix, std::size(prefix), L"quests/quest%d/", i + 1);

        slot.icon = CreateRequiredImageLayer(icons, iconEntry);
        if (!slot.icon) return QN_FAIL;
        AddChild(slot.icon);
        slot.tick = CreateRequiredImageLayer(interfacePicture, std::wstring(prefix) + L"galka");
        if (!slot.tick) return QN_FAIL;
        // The tick stays hidden and transparent until RefreshCell shows it; Update then fades it
        // in.
        slot.tick->SetVisible(false);
        slot.tick->SetOpacity(0.0f);
        AddChild(slot.tick);

        // The icon centred on the tick's entry, the tick on the icon's lower
        // right corner.
        const math::Vector3 tickAt = slot.tick->GetPosition();
        const float tickW = ImageWidth(slot.tick);
        const float tickH = ImageHeight(slot.tick);
        const float iconW = ImageWidth(slot.icon);
        const float iconH = ImageHeight(slot.icon);
        // Example: a tick at x 100 and 40 wide with a 64-wide icon gives iconX = ceil(100 + 20 -
        // 32) = 88. The tick then moves to ceil(88 + 64 - 20) = 132.
        const float iconX = CeilOf(tickAt.x + tickW / 2.0f - iconW / 2.0f);
        const float iconY = CeilOf(tickAt.y + tickH / 2.0f - iconH / 2.0f);
        slot.icon->SetPosition(math::Vector3{iconX, iconY, 0.0f});
        slot.tick->SetPosition(
            math::Vector3{CeilOf(iconX + iconW - tickW / 2.0f), CeilOf(iconY + iconH - tickH / 2.0f), 0.0f});

        slot.text = new layer::TextLayer(game::PublishedFont(game::FONT_SMALL), L"");
        slot.text->SetHorizontalAnchor(render::TEXT_ANCHOR_H_CENTER);
        slot.text->SetVerticalAnchor(render::TEXT_ANCHOR_MIDDLE);
        AddChild(slot.text);

        // Only this entry's rectangle is used: its centre becomes the counter's position.
        const base::ImageInfo* box = interfacePicture->GetImageInfo(std::wstring(prefix) + L"90_90");
        if (!box) {
            QN_LOG_ERROR(L"No picture entry \"%s90_90\"\n") % prefix;
            return QN_FAIL;
        }
        slot.counter =
            math::Vector3{static_cast<float>(box->rect.x) + static_cast<float>(box->rect.width) / 2.0f,
                          static_cast<float>(box->rect.y) + static_cast<float>(box->rect.height) / 2.0f, 0.0f};
        // This writes the first counter, such as "0/5".
        RefreshCell(i);
    }
    return QN_OK;
}

void QuestPanel::RefreshCell(int index) {
    if (index < 0 || index >= mCount) return;
    Slot& slot = mQuests[index];
    // Done is clamped to required. The tick and the sound fire on every refresh of a finished
    // slot, not only the first.
    if (slot.done >= slot.required) {
        slot.done = slot.required;
        if (slot.tick) slot.tick->SetVisible(true);
        if (mSounds) mSounds->Play(L"game_quest_done");
    }
    // The counter changes only while its text is visible. Once Update has faded it out after
    // completion, it stays as it was.
    if (slot.text && slot.text->IsVisible()) {
        // Half a second of enlarged scale, counted down in Update.
        slot.pulse = 0.5f;
        wchar_t text[32];
        std::swprintf(text, std::size(text), L"%u/%u", slot.done, slot.required);
        slot.text->SetText(text);
        slot.text->SetPosition(slot.counter);
        slot.text->SnapToPixel();
    }
}

// Every matching slot advances, so one chip can count toward both an any-chips quest and a colour
// quest. The return value is the number of slots that matched.
int QuestPanel::Advance(bool (*matches)(int questKind, int value), int value, unsigned amount) {
    int counted = 0;
    for (int i = 0; i < mCount; ++i) {
        if (!matches(mQuests[i].kind, value)) continue;
        mQuests[i].done += amount;
        ++counted;
        RefreshCell(i);
    }
    return counted;
}

int QuestPanel::OnChipCollected(int kind) { return Advance(MatchesChip, kind, 1); }
void QuestPanel::OnFigureCollected(int kind) { Advance(MatchesFigure, kind, 1); }
int QuestPanel::OnBonusCollected(int kind) { return Advance(MatchesBonus, kind, 1); }
int QuestPanel::AddScore(int points) {
    // Points of zero or less are ignored; the value 0 is passed because MatchesScore ignores it.
    return points > 0 ? Advance(MatchesScore, 0, static_cast<unsigned>(points)) : 0;
}
void QuestPanel::OnSlotWin() { Advance(MatchesSlotWin, 0, 1); }

void QuestPanel::AddLuck(int amount) {
    int open[kSlots];
    int count = 0;
    for (int i = 0; i < mCount; ++i) {
        // open collects the indexes of unfinished slots, skipping score quests.
        if (mQuests[i].done < mQuests[i].required && mQuests[i].kind != QUEST_SCORE) open[count++] = i;
    }
    if (count == 0 || amount <= 0) return;
    // The shared seed is advanced and hashed, and the result modulo count picks one of the open
    // slots.
    const int pick = open[math::RandomHash(++math::RandomSeed()) % static_cast<uint32_t>(count)];
    mQuests[pick].done += static_cast<unsigned>(amount);
    RefreshCell(pick);
}

bool QuestPanel::AreAllDone() const {
    for (int i = 0; i < mCount; ++i) {
        // With no slots in use this reports true.
        if (mQuests[i].done < mQuests[i].required) return false;
    }
    return true;
}

// True only when at least one slot is unfinished and every unfinished slot is a score quest. A
// panel with all quests finished gives false.
bool QuestPanel::IsOnlyScoreLeft() const {
    bool unfinished = false;
    for (int i = 0; i < mCount; ++i) {
        if (mQuests[i].done >= mQuests[i].required) continue;
        if (mQuests[i].kind != QUEST_SCORE) return false;
        unfinished = true;
    }
    return unfinished;
}

void QuestPanel::FillResult(LevelResult* result) const {
    if (!result) return;
    // One entry per slot in use, in slot order.
    for (int i = 0; i < mCount; ++i) result->AddQuest(mQuests[i].kind, mQuests[i].required, mQuests[i].done);
}

void QuestPanel::Update(float dt) {
    for (int i = 0; i < mCount; ++i) {
        Slot& slot = mQuests[i];
        // Once the tick is visible, it reaches full opacity in half a second while the counter
        // fades out and is then hidden.
        if (slot.tick && slot.tick->IsVisible()) {
            float tick = slot.tick->GetOpacity();
            math::StepTowards(tick, 2.0f * dt, 1.0f);
            slot.tick->SetOpacity(tick);
            if (slot.text) {
                float text = slot.text->GetOpacity();
                math::StepTowards(text, 2.0f * dt, 0.0f);
                slot.text->SetOpacity(text);
                if (text <= 0.0f) slot.text->SetVisible(false);
            }
        }
        // While pulse is positive, the scale moves toward 1.2 at 1 per second, and afterwards back
        // toward 1. A 0.5 s pulse grows the text for 0.2 s, holds it, then shrinks it over 0.2 s.
        math::StepTowards(slot.pulse, dt, 0.0f);
        if (!slot.text) continue;
        const float target = slot.pulse > 0.0f ? 1.2f : 1.0f;
        float scale = slot.text->GetScale().x;
        math::StepTowards(scale, dt, target);
        // The z scale is kept as it was.
        slot.text->SetScale(math::Vector3{scale, scale, slot.text->GetScale().z});
    }
}
