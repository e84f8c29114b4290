#include "Framework/GameApplication.h"

#include "Core/App/StartHeap.h"
#include "Core/Base/Log.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageInfo.h"
#include "Core/File/UserDataFileContainer.h"
#include "Core/Layer/ImageLayer.h"
#include "Core/Render/BMFont.h"
#include "Core/Render/GL/RenderGL.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Resource/ResourceManager.h"
#include "Core/Sound/SoundSystem.h"
#include "Core/Widget/BaseBoard.h"
#include "Core/Widget/DialogEffectsManager.h"
#include "Core/Widget/FrameManager.h"
#include "Framework/PackScreen.h"

namespace framework {

namespace {

const wchar_t* const kGameDataFile = L"data/game.xml";

math::Color OpaqueBlack() { return math::Color{0.0f, 0.0f, 0.0f, 1.0f}; }

void LogLayout(const ScreenLayout& layout) {
    QN_LOG(L"Screen %ux%u %s, visible design width %d, target %dx%d\n").SetStyle(base::LogStyle::Default()) %
        layout.render.width % layout.render.height % (layout.render.windowed ? L"windowed" : L"full screen") %
        static_cast<int>(layout.visible.width) % layout.targetWidth % layout.targetHeight;
}

}  // namespace

GameApplication::GameApplication() : app::Application(true, false) { resource::ResourceManager::Instance(); }

GameApplication::GameApplication(base::SingletoneRegistry& registry) : app::Application(true, false, registry) {}

GameApplication::~GameApplication() {
    // Teardown: the frames go whatever a listener answers.
    if (mFrameManager) static_cast<void>(mFrameManager->RemoveAllFrames(true, true));
    DeleteAll();
    DeleteScreenTarget();
    // The window goes last: the renderer's context lives on it. A close left
    // its platform window to here, after the game's own end has saved.
    mInput.reset();
    mFrameManager.reset();
    mRender.reset();
    mWindow.reset();
}

QNResultEnum GameApplication::ParseArguments(const std::vector<std::wstring>& arguments, StartMode& mode,
                                             std::wstring& value) {
    mode = StartMode::Game;
    value.clear();
    if (arguments.empty()) return QN_OK;
    if (arguments[0] == L"--data_path") {
        mode = StartMode::DataPath;
    } else if (arguments[0] == L"--pack") {
        mode = StartMode::Pack;
    } else {
        return QN_OK;
    }
    if (arguments.size() != 2) {
        QN_LOG_ERROR(L"%s needs exactly one further argument\n") % arguments[0];
        return QN_FAIL;
    }
    value = arguments[1];
    return QN_OK;
}

QNResultEnum GameApplication::Init() {
    StartMode mode = StartMode::Game;
    std::wstring value;
    if (QNResultEnum r = ParseArguments(GetArguments(), mode, value)) return r;
    // The game goes on from the folder it is in: the data it then misses is
    // logged file by file, this line says why.
    const std::wstring folder = mode == StartMode::DataPath ? value : GetExecutableFolder();
    if (!folder.empty() && file::FileManager::Instance()->SetCurrentDirectory(folder) != QN_OK)
        QN_LOG_ERROR(L"Cannot make %s the current folder\n") % folder;

    const std::wstring userFolder = GetUserDataBaseFolder() + mCompanyName + L"/" + mGameName + L"/";
    // A folder that cannot be made is logged there.
    static_cast<void>(file::UserDataFileContainer::Instance()->SetRootPath(userFolder));
    // A log file that cannot be opened is logged there, on standard error.
    static_cast<void>(InitLogFile(userFolder));

    // The base starts nothing of its own and cannot fail.
    static_cast<void>(app::Application::Init());
    if (QNResultEnum r = Configure()) return r;
    if (QNResultEnum r = StartScreen()) return r;
    // A second instance found the first: nothing more to start.
    if (IsFinishRequested() || IsFinished() || !mFrameManager) return QN_OK;

    if (mode == StartMode::Pack) return SetBoard(std::make_unique<gui::PackScreen>(value));

    // The data set may come without it; the game then runs without dialog
    // effects.
    mGameDocument.Clear();
    const std::string text = file::LoadTextFile(kGameDataFile);
    // A failed parse leaves the document empty with its error, so that its
    // readers can tell a damaged file from a missing one.
    if (!text.empty() && mGameDocument.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        QN_LOG_ERROR(L"\"%s\" is not well-formed XML\n") % kGameDataFile;
    }
    const tinyxml2::XMLElement* root = mGameDocument.FirstChildElement("Game");
    const tinyxml2::XMLElement* effects = root ? root->FirstChildElement("DialogEffects") : nullptr;
    if (effects) {
        widget::DialogEffectsManager::Instance()->SetRender(mRender.get());
        if (QNResultEnum r = widget::DialogEffectsManager::Instance()->Load(*effects)) return r;
    }
    return InitGame();
}

QNResultEnum GameApplication::StartScreen() {
    ComputeBoardRect();
    mInput = std::make_unique<input::Input>(this, this);
    mWindow = CreateGameWindow();
    EnumerateMonitors();
    mRender = CreateRender();

    ScreenLayout layout;
    if (QNResultEnum r = ComputeScreenLayout(mWindowed, layout)) return r;
    ApplyLayout(layout);
    if (QNResultEnum r = mWindow->Create(layout.windowX, layout.windowY, layout.windowWidth, layout.windowHeight,
                                         static_cast<int>(layout.render.width), static_cast<int>(layout.render.height),
                                         layout.render.windowed, mCaption)) {
        return r;
    }
    if (IsFinishRequested() || IsFinished()) return QN_OK;
    QN_LOG(L"Window opened\n").SetStyle(base::LogStyle::Default());
    LogLayout(layout);
    if (QNResultEnum r = mRender->InitRender(mWindow.get(), layout.render)) {
        // The application tells the player at exit; a display that went
        // away was said by the window.
        if (!mWindow->IsDisplayLost()) {
            QN_LOG_ERROR(L"The renderer could not start\n");
            SetRenderInitFailed(true);
        }
        FinishAll();
        return r;
    }
    if (mWindow->EndIfDisplayLost()) return QN_FAIL;
    // The worker has written the start's pages while the window was made:
    // the fonts' and the first screen's textures take them now. After the
    // renderer's start, whose buffers' blocks are mostly never written.
    app::StartHeap::Get().Release();
    // Waiting for the display keeps the loop from spinning a core; a driver
    // that refuses just presents at once.
    if (auto* gl = dynamic_cast<render::RenderGL*>(mRender.get())) static_cast<void>(gl->SetSwapInterval(1));
    // A screen that stands still costs no drawing: on software GL the fill
    // of an unchanged frame is most of an idle game's processor time.
    mRender->SetSkipUnchangedFrames(true);
    if (QNResultEnum r = CreateScreenTarget(layout)) return r;
    AddChild(mWindow.get());
    mFrameManager = std::make_unique<widget::FrameManager>();
    // The window the system gave may not be the one asked for.
    mSizeCheckDue = true;
    return QN_OK;
}

void GameApplication::EnumerateMonitors() {
    // Read over the window's own connection, opened here and kept: the
    // display then sees one client from the first question to the end.
    if (mWindow && mWindow->OpenDisplay() != QN_OK) return;
    if (!mMonitors.Enumerate()) QN_LOG(L"Using the displays read so far\n").SetStyle(base::LogStyle::Default());
}

std::unique_ptr<GameWindow> GameApplication::CreateGameWindow() {
    return std::make_unique<GameWindow>(this, mInput.get());
}

std::unique_ptr<render::Render> GameApplication::CreateRender() { return std::make_unique<render::RenderGL>(); }

void GameApplication::ComputeBoardRect() {
    mBoardRect.x = (static_cast<float>(mDesignWidth) - static_cast<float>(mWideDesignWidth)) / 2.0f;
    mBoardRect.y = 0.0f;
    mBoardRect.width = static_cast<float>(mWideDesignWidth);
    mBoardRect.height = static_cast<float>(mDesignHeight);
}

QNResultEnum GameApplication::ComputeScreenLayout(bool windowed, ScreenLayout& layout) {
    return ComputeScreenLayout(windowed, 0, 0, layout);
}

QNResultEnum GameApplication::ComputeScreenLayout(bool windowed, unsigned outputWidth, unsigned outputHeight,
                                                  ScreenLayout& layout) {
    LayoutRequest request;
    request.designWidth = mDesignWidth;
    request.designHeight = mDesignHeight;
    request.wideDesignWidth = mWideDesignWidth;
    request.sideBarsAllowed = mSideBarsAllowed;
    request.windowed = windowed;
    // The window's outer size around a client of the widest design.
    const int clientWidth = static_cast<int>(mWideDesignWidth);
    const int clientHeight = static_cast<int>(mDesignHeight);
    request.outerWidth = clientWidth;
    request.outerHeight = clientHeight;
    if (windowed && mWindow)
        mWindow->GetWindowSizeForClient(clientWidth, clientHeight, request.outerWidth, request.outerHeight);
    request.outputWidth = outputWidth;
    request.outputHeight = outputHeight;
    return LayOutScreen(request, mMonitors, mRender.get(), layout);
}

void GameApplication::ApplyLayout(const ScreenLayout& layout) {
    mOutputWidth = layout.render.width;
    mOutputHeight = layout.render.height;
    mInputScaleX = layout.inputScaleX;
    mInputScaleY = layout.inputScaleY;
    mInputOffsetX = layout.inputOffsetX;
    mInputOffsetY = layout.inputOffsetY;
    mTargetScaleX = layout.drawScaleX;
    mTargetScaleY = layout.drawScaleY;
    mTargetCenterX = layout.targetCenterX;
    mTargetCenterY = layout.targetCenterY;
    mVisible = layout.visible;
    mWiderThanDesign = layout.widerThanDesign;
    mBarsActive = layout.barsActive;
    mBar1 = layout.bar1;
    mBar2 = layout.bar2;
}

QNResultEnum GameApplication::CreateScreenTarget(const ScreenLayout& layout) {
    if (!layout.useTarget) return QN_OK;
    render::Image* target = nullptr;
    if (QNResultEnum r = mRender->CreateRenderTarget(layout.targetWidth, layout.targetHeight, target, false)) {
        QN_LOG_ERROR(L"The screen target %dx%d could not be made\n") % layout.targetWidth % layout.targetHeight;
        return r;
    }
    target->GetTargetProjection() = layout.targetMatrix;
    target->SetTargetScale(layout.targetScaleX, layout.targetScaleY);
    target->SetTargetOffset(layout.targetOffsetX, layout.targetOffsetY);
    mScreenTarget = target;
    mRender->SetFrameTarget(target);
    return QN_OK;
}

void GameApplication::DeleteScreenTarget() {
    if (mRender) mRender->SetFrameTarget(nullptr);
    delete mScreenTarget;
    mScreenTarget = nullptr;
}

QNResultEnum GameApplication::Frame(float dt) {
    if (!mRender) return QN_OK;
    FollowWindowSize();
    if (!mRender->CheckDevice()) return QN_OK;
    QNResultEnum result = QN_OK;
    auto keep = [&result](QNResultEnum r) {
        if (result == QN_OK) result = r;
    };
    if (mInput) keep(mInput->Update());
    // What the audio thread logged is written here.
    if (base::MainLog* log = base::MainLog::Peek()) log->FlushQueued();
    // The game starts the sound system; its notifications run on this thread.
    if (SoundSystem* sound = SoundSystem::Peek()) sound->Update();
    keep(Update(dt));
    if (mFrameManager) keep(mFrameManager->Update(dt));
    DeleteAll();
    if (mHeapTrimDue) {
        // The first screen ends the start. The start's pictures lie in the
        // heap, so what a change of screen freed there goes back, after the
        // frame manager's update has deleted the screen it replaced (the
        // logos are deleted after the menu is built).
        mHeapTrimDue = false;
        app::StartHeap::Get().End();
    }

    keep(mRender->BeginScene());
    const math::Color black = OpaqueBlack();
    {
        render::Graphics screen(mRender.get());
        keep(screen.Clear(render::CLEAR_TARGET | render::CLEAR_DEPTH | render::CLEAR_STENCIL, &black, 1.0f, 0));
        if (mScreenTarget) {
            {
                render::Graphics target(mScreenTarget);
                keep(target.Clear(render::CLEAR_TARGET | render::CLEAR_DEPTH | render::CLEAR_STENCIL, &black, 1.0f, 0));
                if (mFrameManager) keep(mFrameManager->Draw(&target));
            }
            auto request = screen.DrawImage(mScreenTarget);
            request->horizontalAnchor = render::IMAGE_ANCHOR_CENTER;
            request->verticalAnchor = render::IMAGE_ANCHOR_CENTER;
            auto placed = request.Scale(mTargetScaleX, mTargetScaleY);
            placed.GetTransform().Translate(mTargetCenterX, mTargetCenterY);
        } else if (mFrameManager) {
            keep(mFrameManager->Draw(&screen));
        }
        if (mBarsActive) keep(DrawLetterbox(&screen));
    }
    keep(mRender->EndScene());
    keep(mRender->Present());
    keep(mRender->ExecuteCommands());
    return result;
}

QNResultEnum GameApplication::DrawLetterbox(render::Graphics* graphics) {
    graphics->SetColor(OpaqueBlack());
    for (const math::Rect& bar : {mBar1, mBar2}) {
        auto request = graphics->DrawRect(bar.x, bar.y, bar.width, bar.height);
    }
    return QN_OK;
}

QNResultEnum GameApplication::SwitchScreenMode() {
    const bool wasWindowed = mWindow->IsWindowed();
    ScreenLayout layout;
    if (QNResultEnum r = ComputeScreenLayout(!wasWindowed, layout)) return r;
    if (layout.doesNotFit) return QN_OK;

    DeleteScreenTarget();
    // Whatever fails below, the next frame needs a target for the layout
    // the window is actually in.
    QNResultEnum result = QN_OK;
    QN_LOG(L"mRender->PrepareSwitchScreenMode()\n");
    result = mRender->PrepareSwitchScreenMode();
    if (result == QN_OK && wasWindowed) {
        QN_LOG(L"SwitchWindowMode(false)\n");
        result = mWindow->SwitchWindowMode(layout.windowWidth, layout.windowHeight, false);
        if (result == QN_OK) {
            FitShownWindow(layout);
            QN_LOG(L"mRender->SwitchScreenMode()\n");
            result = mRender->SwitchScreenMode(layout.render);
        }
    } else if (result == QN_OK) {
        QN_LOG(L"mWindow->SetWindowedSize()\n");
        if (mWindow->SetWindowedSize(layout.windowWidth, layout.windowHeight) != QN_OK)
            QN_LOG_ERROR(L"The window cannot take the size %dx%d\n") % layout.windowWidth % layout.windowHeight;
        QN_LOG(L"mRender->SwitchScreenMode()\n");
        result = mRender->SwitchScreenMode(layout.render);
        if (result == QN_OK) {
            QN_LOG(L"SwitchWindowMode(true)\n");
            if (mWindow->SwitchWindowMode(layout.windowWidth, layout.windowHeight, true) != QN_OK)
                QN_LOG_ERROR(L"The window cannot leave full screen\n");
        }
    }
    if (result != QN_OK) {
        QN_LOG_ERROR(L"The screen mode could not be switched\n");
        // Back to the layout of the mode the window is in.
        ScreenLayout current;
        if (ComputeScreenLayout(mWindow->IsWindowed(), current) == QN_OK) {
            if (mRender->SwitchScreenMode(current.render) != QN_OK)
                QN_LOG_ERROR(L"The renderer cannot return to the screen mode the window is in\n");
            ApplyLayout(current);
            // A target that cannot be made is logged there; frames then draw straight to the screen.
            static_cast<void>(CreateScreenTarget(current));
        }
        return result;
    }
    ApplyLayout(layout);
    LogLayout(layout);
    // A window manager may size the window later, or not as asked: the
    // next frame looks.
    mSizeCheckDue = true;
    if (QNResultEnum r = CreateScreenTarget(layout)) return r;
    if (mWindow->IsWindowed() != wasWindowed) {
        SwitchScreenModeMessage message;
        message.windowed = mWindow->IsWindowed();
        SendSwitchScreenModeMessage(message);
    }
    return QN_OK;
}

void GameApplication::FitShownWindow(ScreenLayout& layout) {
    int width = 0, height = 0;
    if (!mWindow->GetShownClientSize(width, height)) return;
    const auto shownWidth = static_cast<unsigned>(width), shownHeight = static_cast<unsigned>(height);
    if (shownWidth == layout.render.width && shownHeight == layout.render.height) return;
    ScreenLayout shown;
    if (ComputeScreenLayout(layout.render.windowed, shownWidth, shownHeight, shown) != QN_OK) return;
    QN_LOG(L"The window is %dx%d, not the %ux%u asked for\n").SetStyle(base::LogStyle::Default()) % width % height %
        layout.render.width % layout.render.height;
    shown.render.windowed = layout.render.windowed;
    layout = shown;
}

void GameApplication::FollowWindowSize() {
    if (!mWindow || mWindow->IsMinimized()) return;
    const uint64_t changes = mWindow->GetSizeChangeCount();
    if (!mSizeCheckDue && changes == mSizeChangesSeen) return;
    mSizeCheckDue = false;
    mSizeChangesSeen = changes;
    int width = 0, height = 0;
    if (!mWindow->GetShownClientSize(width, height)) return;
    const auto shownWidth = static_cast<unsigned>(width), shownHeight = static_cast<unsigned>(height);
    if (shownWidth == mOutputWidth && shownHeight == mOutputHeight) return;
    const bool windowed = mWindow->IsWindowed();
    ScreenLayout layout;
    if (ComputeScreenLayout(windowed, shownWidth, shownHeight, layout) != QN_OK) return;
    layout.render.windowed = windowed;
    QN_LOG(L"The window is now %dx%d\n").SetStyle(base::LogStyle::Default()) % width % height;
    DeleteScreenTarget();
    if (mRender->PrepareSwitchScreenMode() != QN_OK || mRender->SwitchScreenMode(layout.render) != QN_OK) {
        QN_LOG_ERROR(L"The renderer cannot take the window's size %dx%d\n") % width % height;
        // The layout it had stays; so does its target.
        ScreenLayout current;
        if (ComputeScreenLayout(windowed, mOutputWidth, mOutputHeight, current) == QN_OK) {
            current.render.windowed = windowed;
            static_cast<void>(mRender->SwitchScreenMode(current.render));
            // A target that cannot be made is logged there.
            static_cast<void>(CreateScreenTarget(current));
        }
        return;
    }
    ApplyLayout(layout);
    LogLayout(layout);
    // A target that cannot be made is logged there; frames then draw straight to the screen.
    static_cast<void>(CreateScreenTarget(layout));
}

void GameApplication::SendSwitchScreenModeMessage(const SwitchScreenModeMessage& message) {
    SwitchScreenModeMessage::Send(message);
}

QNResultEnum GameApplication::SetBoard(std::unique_ptr<widget::BaseBoard> board) {
    if (mBoard) {
        // The board is deleted at the next update, after the new one has
        // read its pictures: its own go now, so the two screens' pictures
        // are never held at once. A screen of the same name (a level after
        // a level) takes them over instead of reading them again.
        const std::string name = mBoard->GetName();
        layer::Layer* layer = mBoard->GetLayer();
        if (layer && (!board || name.empty() || board->GetName() != name)) layer->ReleasePictures();
        // Deferred, and with a frame to name: the removal cannot be refused.
        static_cast<void>(mFrameManager->RemoveFrame(mBoard, true, true));
        mBoard = nullptr;
    }
    if (!board) return QN_OK;
    board->SetHitRect(mBoardRect);
    // A failed Init deletes it with the pointer: it was never added.
    if (QNResultEnum r = board->Init()) return r;
    // The frame manager owns it from here (a deferred add takes any frame).
    mBoard = board.release();
    mHeapTrimDue = true;
    return mFrameManager->AddFrame(mBoard, false, true, true);
}

QNResultEnum GameApplication::CreateImageLayer(render::Render* render, const std::wstring& entry,
                                               file::ImageContainer* picture, layer::ImageLayer** out,
                                               bool placeAtEntry, base::ImageInfo* info) {
    *out = nullptr;
    base::ImageInfo description;
    render::Image* image = nullptr;
    if (QNResultEnum r = render->CreateImage(entry, picture, image, &description)) return r;
    auto imageLayer = std::make_unique<layer::ImageLayer>();
    imageLayer->SetImage(image, true);
    if (placeAtEntry) {
        imageLayer->SetX(description.rect.x);
        imageLayer->SetY(description.rect.y);
    }
    if (info) *info = description;
    *out = imageLayer.release();
    return QN_OK;
}

QNResultEnum GameApplication::CreateImageLayer(const std::wstring& entry, file::ImageContainer* picture,
                                               layer::ImageLayer** out, bool placeAtEntry, base::ImageInfo* info) {
    return CreateImageLayer(mRender.get(), entry, picture, out, placeAtEntry, info);
}

render::Image* GameApplication::GetTexture(const std::wstring& entry, file::ImageContainer* picture) {
    render::Image* image = nullptr;
    if (mRender->CreateImage(entry, picture, image, nullptr) != QN_OK) return nullptr;
    return image;
}

void GameApplication::ShowCursor(bool visible) {
    if (mWindow) mWindow->ShowSystemCursor(visible);
}

QNResultEnum GameApplication::LoadFont(const std::wstring& path, float spacing,
                                       resource::ResourcePtr<render::BMFont>& out) {
    out = resource::ResourcePtr<render::BMFont>();
    resource::ResourcePtr<render::BMFont> font = resource::ResourceManager::Instance()->Get<render::BMFont>(path);
    if (!font) {
        QN_LOG_ERROR(L"No font \"%s\"\n") % path;
        return QN_FAIL;
    }
    font->SetRender(mRender.get());
    if (!font->IsLoaded()) {
        if (QNResultEnum r = font->Load()) return r;
    }
    font->SetVerticalOffset(spacing);
    out = font;
    return QN_OK;
}

input::Point GameApplication::ToGame(const input::Point& client) {
    return input::Point{mInputScaleX * (mInputOffsetX + client.x), mInputScaleY * (mInputOffsetY + client.y)};
}

input::Point GameApplication::ApplyOrientation(const input::Point& point, int orientation) {
    const float width = mWindow ? static_cast<float>(mWindow->GetWidth()) : 0.0f;
    const float height = mWindow ? static_cast<float>(mWindow->GetHeight()) : 0.0f;
    if (orientation == 1) return input::Point{width - point.y, point.x};
    if (orientation == 3) return input::Point{point.y, height - point.x};
    return point;
}

QNResultEnum GameApplication::OnMouseDown(const input::Point& point, int button) {
    return mFrameManager ? mFrameManager->OnMouseDown(point, button) : QN_OK;
}
QNResultEnum GameApplication::OnMouseUp(const input::Point& point, int button) {
    return mFrameManager ? mFrameManager->OnMouseUp(point, button) : QN_OK;
}
QNResultEnum GameApplication::OnMouseDoubleClick(const input::Point& point, int button) {
    return mFrameManager ? mFrameManager->OnMouseDoubleClick(point, button) : QN_OK;
}
QNResultEnum GameApplication::OnMouseMove(const input::Point& point) {
    return mFrameManager ? mFrameManager->OnMouseMove(point) : QN_OK;
}
QNResultEnum GameApplication::OnMouseDrag(const input::Point& point) {
    return mFrameManager ? mFrameManager->OnMouseDrag(point) : QN_OK;
}
QNResultEnum GameApplication::OnMouseWheel(const input::Point& point, int delta) {
    return mFrameManager ? mFrameManager->OnMouseWheel(point, delta) : QN_OK;
}
// The frame manager takes no leave: nothing of the game answers the pointer
// leaving the window.
QNResultEnum GameApplication::OnMouseLeave(const input::Point&) { return QN_OK; }
QNResultEnum GameApplication::OnKeyDown(int key) { return mFrameManager ? mFrameManager->OnKeyDown(key) : QN_OK; }
QNResultEnum GameApplication::OnKeyUp(int key) { return mFrameManager ? mFrameManager->OnKeyUp(key) : QN_OK; }
QNResultEnum GameApplication::OnChar(wchar_t character) {
    return mFrameManager ? mFrameManager->OnChar(character) : QN_OK;
}
QNResultEnum GameApplication::OnTouchBegin(const input::TouchPoint* points, int count) {
    return mFrameManager ? mFrameManager->OnTouchBegin(points, count) : QN_OK;
}
QNResultEnum GameApplication::OnTouchMove(const input::TouchPoint* points, int count) {
    return mFrameManager ? mFrameManager->OnTouchMove(points, count) : QN_OK;
}
QNResultEnum GameApplication::OnTouchEnd(const input::TouchPoint* points, int count) {
    return mFrameManager ? mFrameManager->OnTouchEnd(points, count) : QN_OK;
}
QNResultEnum GameApplication::OnTouchCancel(const input::TouchPoint* points, int count) {
    return mFrameManager ? mFrameManager->OnTouchEnd(points, count) : QN_OK;
}

}  // namespace framework
