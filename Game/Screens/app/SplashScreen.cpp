/*
 * Shows the logo pictures named by a list file, each fading in, holding and fading out. When no
 * logo is left, the screen removes itself from its frame manager and calls the finish callback.
 * The constructor parses the list into fixed slots, creates an image for each named slot and shows
 * the present one. OnUpdate advances the time and index and refreshes the shown layer through
 * ShowPresent, and the destructor releases and deletes the images.
 */
#include "Game/Screens/app/SplashScreen.h"

#include <algorithm>
#include <utility>

#include "Core/Base/Log.h"
#include "Core/Base/NameRecorder.h"
#include "Core/Base/Strings.h"
#include "Core/File/FileManager.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Math/MathUtil.h"
#include "Core/Render/Image.h"
#include "Core/Render/Render.h"
#include "Core/Widget/FrameManager.h"
#include "Game/Play/ui/GameShared.h"

namespace {

constexpr const wchar_t* kListFile = L"logo/logo.ini";

}  // namespace

SplashScreen::Slots SplashScreen::ReadLogoList(const std::string& text) {
    Slots slots;
    base::Tokenizer tokens(text, ';', false);
    std::string token;
    while (tokens.Next(&token)) {
        if (token == "LogoList") continue;
        base::Tokenizer pieces(token, ',', false);
        std::string name;
        std::size_t slot = 0;
        // Pieces beyond the slot count are ignored. Each ';' token starts again at slot zero and
        // overwrites earlier names, so "a,b;c" leaves c in the first slot and b in the second.
        while (slot < slots.size() && pieces.Next(&name)) {
            while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
            // An empty name (a trailing ";" or ",") must not end the logos.
            if (name.empty()) continue;
            slots[slot++] = name;
        }
    }
    return slots;
}

float SplashScreen::Alpha(float t) {
    if (t < 0.5f) return 2.0f * t;
    if (t <= 1.5f) return 1.0f;
    return 1.0f - 2.0f * (t - 1.5f);
}

SplashScreen::SplashScreen(std::function<void()> onFinished) : mOnFinished(std::move(onFinished)) {
    SetListener(this, true);
    // The frame takes every click over the screen, and nothing happens.
    SetHitRect(game::gBoardRect);
    mShown = new layer::ImageLayer();
    mShown->SetHitTestable(false);
    GetLayer()->AddChild(mShown);

    const std::string text = file::LoadTextFile(kListFile);
    const Slots names = ReadLogoList(text);
    if (std::all_of(names.begin(), names.end(), [](const std::string& name) { return name.empty(); })) {
        // The game goes on to the menu, but a data set that should have
        // logos says why it has none.
        QN_LOG_WARNING(L"%s %s: no logos are shown\n") % kListFile %
            (text.empty() ? L"is missing, empty or cannot be read" : L"names no logo");
    }
    // The pictures are named by the list file, which the data check follows.
    base::NameRecorder::Pause pause;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Empty slots are skipped, and so is every slot when there is no renderer; a failed image
        // is logged and its slot skipped too.
        if (names[i].empty() || !game::gRender) continue;
        const std::wstring path = L"logo/" + base::ToWide(names[i], base::ENCODING_UTF8);
        render::Image* image = nullptr;
        if (game::gRender->CreateImage(path, nullptr, image, nullptr) != QN_OK) {
            QN_LOG_ERROR(L"The logo \"%s\" cannot be shown\n") % path;
            continue;
        }
        mLogos[i] = image;
    }
    ShowPresent();
}

SplashScreen::~SplashScreen() {
    if (mShown) {
        layer::Layer::RemoveFromParent(mShown);
        delete mShown;
    }
    for (render::Image*& image : mLogos) {
        if (!image) continue;
        image->Release();
        delete image;
        image = nullptr;
    }
}

void SplashScreen::ShowPresent() {
    if (!mShown) return;
    if (!HasLogo()) {
        mShown->SetVisible(false);
        return;
    }
    mShown->SetVisible(true);
    mShown->SetImage(mLogos[static_cast<std::size_t>(mIndex)], false);
    mShown->SetOpacity(Alpha(mTime));
}

QNResultEnum SplashScreen::OnUpdate(float dt) {
    // Once finished, updates do nothing, so the removal and the callback each happen once.
    if (mFinished) return QN_OK;
    if (!HasLogo()) {
        mFinished = true;
        if (widget::FrameManager* manager = GetFrameManager())
            // A deferred removal of a frame in the manager is always taken.
            static_cast<void>(manager->RemoveFrame(this, true, true));
        if (mOnFinished) mOnFinished();
        return QN_OK;
    }
    if (!mAnnounced) {
        mAnnounced = true;
        QN_LOG(L"The logos are shown\n").SetStyle(base::LogStyle::Default());
    }
    // When StepTowards returns true, the next logo starts from time zero.
    if (math::StepTowards(mTime, dt, kLogoTime)) {
        ++mIndex;
        mTime = 0.0f;
    }
    ShowPresent();
    return QN_OK;
}
