#pragma once

#include <tinyxml2.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Core/App/Application.h"
#include "Core/Base/DeferredDelete.h"
#include "Core/Base/SwitchScreenModeMessage.h"
#include "Core/Input/CoordConverter.h"
#include "Core/Input/Input.h"
#include "Core/Input/InputListener.h"
#include "Core/Math/Rect.h"
#include "Core/Resource/ResourcePtr.h"
#include "Framework/GameWindow.h"
#include "Framework/MonitorList.h"
#include "Framework/ScreenLayout.h"

namespace base {
class ImageInfo;
}
namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
}
namespace render {
class BMFont;
class Graphics;
class Image;
class Render;
}  // namespace render
namespace widget {
class BaseBoard;
class FrameManager;
}  // namespace widget

namespace framework {

// The engine's application for a game with a fixed design space: it owns the
// window, the renderer, the input and the frame manager, starts them in
// order, lays the design space out on the output (letterbox bars, scale, an
// off-screen target when the output is taller than the design), runs the
// frames and switches between windowed and full screen. Input reaches the
// frame manager unchanged, in design space.
class GameApplication : public app::Application,
                        public input::InputListener,
                        public input::CoordConverter,
                        public base::DeferredDeleteManager {
public:
    GameApplication();
    explicit GameApplication(base::SingletoneRegistry& registry);
    ~GameApplication() override;

    // Data folder and pack mode from the arguments, per-user folder and log,
    // Configure, layout, window, renderer, frame manager, then the pack
    // screen or the game (its data file, the dialog effects, InitGame).
    QNResultEnum Init() override;
    virtual QNResultEnum DrawLetterbox(render::Graphics* graphics);
    // One turn: input, the game's Update, the frames, drawing.
    virtual QNResultEnum Frame(float dt);
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    // Between windowed and full screen (Alt+Enter); nothing when the other
    // mode does not fit.
    virtual QNResultEnum SwitchScreenMode();

    // The layout for the mode on the chosen monitor.
    QNResultEnum ComputeScreenLayout(bool windowed, ScreenLayout& layout);
    // The same window, with the design fitted to an output of that size (the
    // size the window really has) instead of the one it asks for.
    QNResultEnum ComputeScreenLayout(bool windowed, unsigned outputWidth, unsigned outputHeight, ScreenLayout& layout);
    // The layout's input mapping, bars, visible area and target drawing
    // become the application's.
    void ApplyLayout(const ScreenLayout& layout);
    // The off-screen target the layout asks for (none otherwise).
    QNResultEnum CreateScreenTarget(const ScreenLayout& layout);

    // The current board leaves (destroyed, deferred; its pictures are let
    // go at once unless the new board has its name); the new one gets the
    // board rectangle, its Init, and is added. On a failed Init it is not
    // added and the error is returned.
    QNResultEnum SetBoard(std::unique_ptr<widget::BaseBoard> board);
    // An image layer owning the entry's image; placed at the entry's
    // position in the picture when asked.
    static QNResultEnum CreateImageLayer(render::Render* render, const std::wstring& entry,
                                         file::ImageContainer* picture, layer::ImageLayer** out, bool placeAtEntry,
                                         base::ImageInfo* info);
    QNResultEnum CreateImageLayer(const std::wstring& entry, file::ImageContainer* picture, layer::ImageLayer** out,
                                  bool placeAtEntry, base::ImageInfo* info);
    // The entry's image, or null.
    render::Image* GetTexture(const std::wstring& entry, file::ImageContainer* picture);
    void ShowCursor(bool visible);
    // The font of that path, loaded, with its pen moved by spacing. 1 when
    // there is no such font. The last handle unloads it.
    QNResultEnum LoadFont(const std::wstring& path, float spacing, resource::ResourcePtr<render::BMFont>& out);
    static void SendSwitchScreenModeMessage(const SwitchScreenModeMessage& message);

    // InputListener: everything to the frame manager.
    QNResultEnum OnMouseDown(const input::Point& point, int button) override;
    QNResultEnum OnMouseUp(const input::Point& point, int button) override;
    QNResultEnum OnMouseDoubleClick(const input::Point& point, int button) override;
    QNResultEnum OnMouseMove(const input::Point& point) override;
    QNResultEnum OnMouseDrag(const input::Point& point) override;
    QNResultEnum OnMouseWheel(const input::Point& point, int delta) override;
    QNResultEnum OnMouseLeave(const input::Point& point) override;
    QNResultEnum OnKeyDown(int key) override;
    QNResultEnum OnKeyUp(int key) override;
    QNResultEnum OnChar(wchar_t character) override;
    QNResultEnum OnTouchBegin(const input::TouchPoint* points, int count) override;
    QNResultEnum OnTouchMove(const input::TouchPoint* points, int count) override;
    QNResultEnum OnTouchEnd(const input::TouchPoint* points, int count) override;
    QNResultEnum OnTouchCancel(const input::TouchPoint* points, int count) override;

    // CoordConverter.
    input::Point ToGame(const input::Point& client) override;
    input::Point ApplyOrientation(const input::Point& point, int orientation) override;

    // "--data_path" <folder> or "--pack" <anything>, only as the first of
    // exactly two arguments. 1 for either with another count.
    enum class StartMode { Game, DataPath, Pack };
    static QNResultEnum ParseArguments(const std::vector<std::wstring>& arguments, StartMode& mode,
                                       std::wstring& value);

    GameWindow* GetWindow() const { return mWindow.get(); }
    render::Render* GetRender() const { return mRender.get(); }
    widget::FrameManager* GetFrameManager() const { return mFrameManager.get(); }
    widget::BaseBoard* GetBoard() const { return mBoard; }
    render::Image* GetScreenTarget() const { return mScreenTarget; }
    // "data/game.xml": empty when it is missing or unreadable, empty with
    // its error set when it is not well-formed.
    tinyxml2::XMLDocument& GetGameDocument() { return mGameDocument; }
    MonitorList& GetMonitors() { return mMonitors; }
    const math::Rect& GetVisibleArea() const { return mVisible; }
    const math::Rect& GetBoardRect() const { return mBoardRect; }

protected:
    virtual QNResultEnum InitGame() = 0;
    virtual QNResultEnum Update(float dt) = 0;
    // Before anything opens: names, design size, mounts, wanted mode.
    virtual QNResultEnum Configure() { return QN_OK; }
    // The platform's window and renderer; a test brings its own.
    virtual std::unique_ptr<GameWindow> CreateGameWindow();
    virtual std::unique_ptr<render::Render> CreateRender();
    virtual void EnumerateMonitors();

    // The board rectangle: the widest design width, centred on the design.
    void ComputeBoardRect();
    // Window, renderer, layout and frame manager, as Init makes them after
    // the folders and Configure; tests start here.
    QNResultEnum StartScreen();

    std::wstring mCompanyName;
    std::wstring mGameName;
    std::wstring mCaption;
    unsigned mDesignWidth = 0;
    unsigned mDesignHeight = 0;
    unsigned mWideDesignWidth = 0;
    bool mWindowed = true;
    bool mSideBarsAllowed = true;

private:
    void DeleteScreenTarget();
    // The layout fitted to the size the window has, where that is not the
    // size it asked for (a full-screen request no window manager carried out).
    void FitShownWindow(ScreenLayout& layout);
    // After a switch, and whenever the window says its size may have
    // changed: a window of another size than the layout's output gets a
    // layout for its own size, and the renderer is switched to it.
    void FollowWindowSize();

    // Declared in reverse of the order they go in.
    std::unique_ptr<GameWindow> mWindow;
    std::unique_ptr<render::Render> mRender;
    std::unique_ptr<widget::FrameManager> mFrameManager;
    std::unique_ptr<input::Input> mInput;
    render::Image* mScreenTarget = nullptr;

    MonitorList mMonitors;
    tinyxml2::XMLDocument mGameDocument;
    float mInputScaleX = 1.0f;
    float mInputScaleY = 1.0f;
    float mInputOffsetX = 0.0f;
    float mInputOffsetY = 0.0f;
    float mTargetScaleX = 1.0f;
    float mTargetScaleY = 1.0f;
    float mTargetCenterX = 0.0f;
    float mTargetCenterY = 0.0f;
    math::Rect mVisible{};
    math::Rect mBoardRect{};
    bool mWiderThanDesign = false;
    bool mBarsActive = false;
    math::Rect mBar1{};
    math::Rect mBar2{};
    widget::BaseBoard* mBoard = nullptr;
    // The output the applied layout is for.
    unsigned mOutputWidth = 0;
    unsigned mOutputHeight = 0;
    uint64_t mSizeChangesSeen = 0;
    bool mSizeCheckDue = false;
    // A screen was changed: the heap gives back its free pages once the
    // screen it replaced has been deleted.
    bool mHeapTrimDue = false;
};

}  // namespace framework
