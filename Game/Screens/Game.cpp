#include "Game/Screens/Game.h"

#include "Core/Base/Log.h"
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Sound/SoundUpdateTask.h"

const wchar_t* const Game::kCompanyName = L"Velquor";
const wchar_t* const Game::kTitle = L"Quenzar";

namespace {

const int kClientWidth = 800;
const int kClientHeight = 600;
const int kWindowX = 64;
const int kWindowY = 64;
// A calm dark blue until the screens draw over it.
const uint32_t kBackground = 0xFF1B2838u;

}  // namespace

Game::Game() : app::Application(true, false) {}

Game::~Game() = default;

QNResultEnum Game::Init() {
    const std::wstring folder = GetUserDataBaseFolder() + kCompanyName + L"/" + kTitle + L"/";
    if (QNResultEnum r = file::UserDataFileContainer::Instance()->SetRootPath(folder)) return r;

    // Before the log: opening "log.html" truncates it, and it may be the
    // running instance's.
    bool first = false;
    if (QNResultEnum r = mInstanceLock.Acquire(folder, first)) return r;
    if (!first) {
        SetSecondInstance(true);
        // The running instance owns "profiles.xml"; this one must not write it at exit.
        file::Profiles::Instance()->SetSaveAtExit(false);
        const bool asked = app::InstanceLock::SendRaiseRequest(folder);
        QN_LOG(L"Quenzar is already running%s\n").SetStyle(base::LogStyle::Default())
            % (asked ? L"; asked it to come to the front" : L"");
        FinishAll();
        return QN_OK;
    }
    mInstanceLock.KeepUntilExit();

    if (QNResultEnum r = InitLogFile(folder)) return r;
    QN_LOG(L"Quenzar started\n").SetStyle(base::LogStyle::Default());
    file::Profiles::Instance()->Load();
    if (QNResultEnum r = app::Application::Init()) return r;

    mInput = std::make_unique<input::Input>(this, this);
    // Not owned by the task tree; it keeps the application alive while open.
    mWindow = std::make_unique<app::Window>(mInput.get(), false, false, true);
    mWindow->SetInstanceLock(&mInstanceLock);
    int width = 0, height = 0;
    mWindow->GetWindowSizeForClient(kClientWidth, kClientHeight, width, height);
    const QNResultEnum created =
        mWindow->Create(kWindowX, kWindowY, width, height, kClientWidth, kClientHeight, true, kTitle);
    if (created != QN_OK) return created;
    AddChild(mWindow.get());
    // The audio layer starts with the system (silent when no device opens);
    // its notifications are handled once per turn.
    SoundSystem::Instance();
    AddChild(new SoundUpdateTask());
    QN_LOG(L"Window opened\n").SetStyle(base::LogStyle::Default());
    return StartRender();
}

QNResultEnum Game::StartRender() {
    mRender = std::make_unique<render::RenderGL>();
    render::RenderInitParam param;
    param.width = kClientWidth;
    param.height = kClientHeight;
    param.windowed = true;
    if (QNResultEnum r = mRender->InitRender(mWindow.get(), param)) {
        // The message box at exit tells the player; the window closes.
        QN_LOG(L"The renderer could not start\n").SetStyle(base::LogStyle(L"error"));
        mRender.reset();
        SetRenderInitFailed(true);
        FinishAll();
        return r;
    }
    // Waiting for the display keeps the loop from spinning a core; a driver
    // that refuses just presents at once.
    mRender->SetSwapInterval(1);
    return QN_OK;
}

QNResultEnum Game::OnUpdate(float dt) {
    if (QNResultEnum r = app::Application::OnUpdate(dt)) return r;
    DrawFrame();
    return QN_OK;
}

void Game::DrawFrame() {
    // Skipped while the device cannot draw (minimised, lost, window gone).
    if (!mRender || !mRender->CheckDevice()) return;
    math::Color background{};
    background.SetArgb(kBackground);
    static_cast<void>(mRender->BeginScene());
    static_cast<void>(mRender->Clear(render::CLEAR_TARGET | render::CLEAR_DEPTH, &background, 1.0f, 0));
    static_cast<void>(mRender->EndScene());
    static_cast<void>(mRender->Present());
    // A frame's result is not looked at: the next one checks the device.
    static_cast<void>(mRender->ExecuteCommands());
}
