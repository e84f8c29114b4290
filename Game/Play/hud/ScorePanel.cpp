/*
 * Shows the level's running score as grouped digits, centred in a box taken from the interface
 * picture. Init adds the background and a centred text layer as the background's child, placed
 * relative to the background. AddPoints and SetNumber rewrite the text through Grouped. Only
 * AddPoints changes mScore; SetNumber changes the display alone.
 */
#include "Game/Play/hud/ScorePanel.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "Core/Base/Log.h"
#include "Core/File/ImageContainer.h"
#include "Core/File/ImageInfo.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Layer/TextLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Game/Play/ui/DestroyLayerPairs.h"
#include "Game/Play/ui/GameShared.h"
#include "Game/Play/ui/LayerBuilders.h"

ScorePanel::ScorePanel() = default;

ScorePanel::~ScorePanel() {
    DestroyLayer(mText);
    DestroyLayer(mBackground);
}

QNResultEnum ScorePanel::Init(file::ImageContainer* interfacePicture) {
    mBackground = CreateRequiredImageLayer(interfacePicture, L"time_score/score_back");
    if (!mBackground) return QN_FAIL;
    AddChild(mBackground);
    const base::ImageInfo* box = interfacePicture->GetImageInfo(L"time_score/score");
    if (!box) {
        QN_LOG_ERROR(L"No picture entry \"time_score/score\"\n");
        return QN_FAIL;
    }
    const math::Vector3& at = mBackground->GetPosition();
    // The box centre is taken relative to the background, because the text is the background's
    // child. Integer halving makes a 101-wide box give 50.
    mCounter = math::Vector3{static_cast<float>(box->rect.x + box->rect.width / 2) - at.x,
                             static_cast<float>(box->rect.y + box->rect.height / 2) - at.y, 0.0f};
    mText = CreateCentredText(game::FONT_MEDIUM);
    mBackground->AddChild(mText);
    SetNumber(mScore);
    return QN_OK;
}

void ScorePanel::AddPoints(int points) {
    // A negative amount, once converted to unsigned, subtracts modulo 2^32.
    mScore += static_cast<unsigned>(points);
    SetNumber(mScore);
}

std::wstring ScorePanel::Grouped(unsigned number) {
    std::wstring text;
    do {
        // Example: 1002003 gives the groups 3, 2 and 1, and every group but the leading one is
        // zero-padded, so the text is "1 002 003". Because the loop runs at least once, 0 gives
        // "0".
        const unsigned group = number % 1000;
        number /= 1000;
        wchar_t digits[8];
        std::swprintf(digits, std::size(digits), number > 0 ? L"%03u" : L"%u", group);
        text = text.empty() ? std::wstring(digits) : std::wstring(digits) + L" " + text;
    } while (number > 0);
    return text;
}

void ScorePanel::SetNumber(unsigned number) {
    // Before Init there is no text layer and nothing is shown.
    if (!mText) return;
    mText->SetText(Grouped(number));
    mText->SetPosition(mCounter);
    mText->SnapToPixel();
}
