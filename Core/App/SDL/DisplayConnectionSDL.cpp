#include "Core/App/SDL/DisplayConnectionSDL.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Core/App/AbruptEnd.h"
#include "Core/App/Application.h"
#include "Core/App/SDL/WindowSDL.h"
#include "Core/Base/Log.h"
#include "Core/Base/Strings.h"

namespace app {

namespace {

std::atomic<bool> gLost{false};

// Says it on the given log.
void SayDisplayLost(base::Log& log, const char* display) {
    base::LogMessage(log, L"The display \"%s\" went away; the game ends\n", __FILE__, __DATE__ " " __TIME__,
                     __PRETTY_FUNCTION__, __LINE__)
            .SetStyle(base::LogStyle::Error()) %
        base::ToWide(display ? display : "", base::ENCODING_UTF8);
}

// Keeps the last text the log handed it.
class KeptText : public base::LogOutput {
public:
    explicit KeptText(std::wstring& text) : mText(text) {}
    void Write(const std::wstring& text) override { mText = text; }

private:
    std::wstring& mText;
};

// The line as the game's log file and standard error would take it, said
// on a log of its own, whose outputs keep the texts.
void SayDisplayLostTexts(const char* display, std::string& logText, std::string& errorText) {
    std::wstring fileText;
    std::wstring plainText;
    base::Log log;
    log.AddHtmlOutput(new KeptText(fileText));
    log.AddOutput(new KeptText(plainText));
    SayDisplayLost(log, display);
    logText = base::ToNarrow(fileText, base::ENCODING_UTF8);
    errorText = base::ToNarrow(plainText, base::ENCODING_UTF8);
}

// The game's log file as the system names it; empty before there is one.
std::string LogFilePath() {
    const Application* application = Application::Peek();
    return application ? base::ToNarrow(application->GetLogFilePath(), base::ENCODING_ANSI) : std::string();
}

int OpenLogFile(const std::string& path) {
    return path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
}

#if defined(SDL_VIDEO_DRIVER_X11)
bool gHandlersSet = false;
bool gHandlersMissing = false;
std::atomic<Display*> gWatched{nullptr};
std::atomic<bool> gInsideVideoCall{false};

// Xlib's handlers, declared here rather than taken from its headers: the
// exit handler's setter only exists from libX11 1.7 on and is looked up
// when the handlers are set.
using IOErrorHandler = int (*)(Display*);
using IOErrorExitHandler = void (*)(Display*, void*);
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
using SetIOErrorExitHandler = void (*)(Display*, IOErrorExitHandler, void*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using EventsQueued = int (*)(Display*, int);
constexpr int kQueuedAfterReading = 1;

SetIOErrorExitHandler gSetExitHandler = nullptr;
EventsQueued gEventsQueued = nullptr;
ErrorHandler gPreviousErrorHandler = nullptr;

// The server's end of the connection is closed: a read would find its end.
// Asked of the socket itself, so that it needs no request and no lock.
bool IsConnectionClosed(Display* display) {
    pollfd socket{ConnectionNumber(display), POLLIN | POLLRDHUP, 0};
    if (poll(&socket, 1, 0) < 0) return false;
    return (socket.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

// Xlib goes on from a handler that returns with a connection it can no
// longer write to, and its next request from SDL's own sequence (making the
// window, say) faults. Inside such a call, and on a connection whose exit
// handler is still Xlib's (which would end the process from inside it, with
// every destructor calling into the half-done SDL), the game saves what a
// normal close saves, says why and ends at once with the failure's exit code.
// Between those calls it ends in its normal order.
void EndAtOnceIfTheGameCannotGoOn(Display* display) {
    if (!gInsideVideoCall && display == gWatched.load()) return;
    EndForLostDisplay();
}

// Looked up once, the first time a size is asked: the foundation does not
// link Xlib, SDL loads it for its driver.
decltype(&XGetGeometry) LookUpGetGeometry() {
    void* xlib = SDL_LoadObject("libX11.so.6");
    return xlib ? reinterpret_cast<decltype(&XGetGeometry)>(SDL_LoadFunction(xlib, "XGetGeometry")) : nullptr;
}

// Called first for any broken connection. The default prints and exits.
int OnConnectionBroken(Display* display) {
    gLost = true;
    EndAtOnceIfTheGameCannotGoOn(display);
    return 0;
}

// Called next for the watched connection. The default exits; returning
// leaves the connection marked dead, and Xlib's calls on it return at once.
void OnConnectionBrokenExit(Display*, void*) { gLost = true; }

// A protocol error. One that comes from a display that is gone (the GL
// driver's own GLXBadDrawable at a swap, say) must not end the game from
// inside the call: the loss ends it as a broken connection does. Any other
// goes on to the handler that was there before (SDL's temporary ones catch
// the errors SDL expects before they come here; Xlib's default prints and
// exits).
int OnProtocolError(Display* display, XErrorEvent* error) {
    if (!gLost && !IsConnectionClosed(display))
        return gPreviousErrorHandler ? gPreviousErrorHandler(display, error) : 0;
    gLost = true;
    EndAtOnceIfTheGameCannotGoOn(display);
    return 0;
}

#endif

}  // namespace

void WatchDisplayConnections() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gHandlersSet || gHandlersMissing) return;
    // SDL loaded Xlib for its driver; this takes one more reference to the
    // same library, kept for the process's life.
    void* xlib = SDL_LoadObject("libX11.so.6");
    auto find = [xlib](const char* name) { return xlib ? SDL_LoadFunction(xlib, name) : nullptr; };
    auto setHandler = reinterpret_cast<SetIOErrorHandler>(find("XSetIOErrorHandler"));
    auto setErrorHandler = reinterpret_cast<SetErrorHandler>(find("XSetErrorHandler"));
    gSetExitHandler = reinterpret_cast<SetIOErrorExitHandler>(find("XSetIOErrorExitHandler"));
    gEventsQueued = reinterpret_cast<EventsQueued>(find("XEventsQueued"));
    if (!setHandler || !setErrorHandler || !gSetExitHandler || !gEventsQueued) {
        // An older Xlib always ends the program after the handler.
        gHandlersMissing = true;
        QN_LOG(L"This Xlib ends the program itself when the display goes away\n").SetStyle(base::LogStyle::Default());
        return;
    }
    setHandler(OnConnectionBroken);
    gPreviousErrorHandler = setErrorHandler(OnProtocolError);
    gHandlersSet = true;
#endif
}

void WatchDisplayConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    WatchDisplayConnections();
    if (!gHandlersSet || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return;
    // Each window's: SDL connects again after its video part was shut down.
    gSetExitHandler(info.info.x11.display, OnConnectionBrokenExit, nullptr);
    gWatched = info.info.x11.display;
#else
    // Only an X11 connection is watched.
    (void)window;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The X11 driver runs, or is the one asked for or tried first.
bool IsX11Driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !driver || std::strcmp(driver, "x11") == 0;
}

// The guard stays armed between video calls while this is set.
bool gKeepGuardArmed = false;

// The log file's own descriptor for the guard, opened once a file and kept
// open for the process's life: a handler still running on another thread
// as the guard is disarmed or armed anew must never write its line into a
// file opened since under the same number.
int GuardLogDescriptor() {
    static std::string opened;
    static int descriptor = -1;
    const std::string logFile = LogFilePath();
    if (logFile.empty()) return -1;
    if (logFile != opened || descriptor < 0) {
        opened = logFile;
        descriptor = OpenLogFile(logFile);
    }
    return descriptor;
}

// Arms it with what it says now: the log's file, and the display's socket
// and connections as they are. Armed already, the handler stays in place
// and takes the new guard whole.
void ArmGuard() {
    // Whatever was logged comes before the line the guard writes.
    base::MainLog::Get().FlushQueued();
    DisplayFaultGuard guard = DisplayLostFaultGuard(std::getenv("DISPLAY"), kDisplaySocketFolder, GuardLogDescriptor());
    // Another window system's fault is never a lost X display's.
    if (!IsX11Driver()) guard.socket = DisplaySocket();
    ArmDisplayFaultGuard(std::move(guard));
}

}  // namespace

#endif

void SetInsideVideoCall(bool inside) {
#if defined(SDL_VIDEO_DRIVER_X11)
    gInsideVideoCall = inside;
    // Armed for the window's life, the guard made when the window was made
    // stands: a call made then only needs the flag (the close's calls come
    // exactly when a log-out kills the server).
    if (gKeepGuardArmed) return;
    if (inside)
        ArmGuard();
    else
        DisarmDisplayFaultGuard();
#else
    // Only the X11 watch needs to know.
    (void)inside;
#endif
}

void KeepDisplayFaultGuardArmed(bool keep) {
#if defined(SDL_VIDEO_DRIVER_X11)
    gKeepGuardArmed = keep;
    if (keep)
        ArmGuard();
    else if (!gInsideVideoCall)
        DisarmDisplayFaultGuard();
#else
    // Only an X11 display has a guard.
    (void)keep;
#endif
}

bool IsDisplayConnectionLost() { return gLost; }

bool CheckDisplayConnectionLost(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gLost || !gHandlersSet || !window) return gLost;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A read that finds the server's end closed calls the handlers above.
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        gEventsQueued(info.info.x11.display, kQueuedAfterReading);
#else
    // Only an X11 connection is read for its loss.
    (void)window;
#endif
    return gLost;
}

bool ReadServerWindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (gLost || !window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
    static const decltype(&XGetGeometry) getGeometry = LookUpGetGeometry();
    if (!getGeometry) return false;
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!getGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth) || gLost)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
#else
    // Only an X11 server can be asked.
    (void)window;
    (void)width;
    (void)height;
    return false;
#endif
}

void SetDisplayConnectionLost(bool lost) { gLost = lost; }

void LogDisplayLost() { SayDisplayLost(base::MainLog::Get(), std::getenv("DISPLAY")); }

void EndForLostDisplay() {
    // The save writes files only: it asks nothing of the display that is gone.
    RunCloseSave();
    if (base::MainLog::Get().IsLogThread()) {
        LogDisplayLost();
    } else {
        // Queued for the log's own thread, the line would never go out: it
        // is written to the log's file and standard error here, as the
        // fault guard writes it.
        std::string logText;
        std::string errorText;
        SayDisplayLostTexts(std::getenv("DISPLAY"), logText, errorText);
        WriteWhole(OpenLogFile(LogFilePath()), logText);
        WriteWhole(STDERR_FILENO, errorText);
    }
    std::_Exit(Application::kFailureExitCode);
}

DisplayFaultGuard DisplayLostFaultGuard(const char* display, const char* socketFolder, int logDescriptor) {
    DisplayFaultGuard guard;
    guard.socket = FindDisplaySocket(display, socketFolder);
    guard.logDescriptor = logDescriptor;
    guard.exitCode = Application::kFailureExitCode;
    SayDisplayLostTexts(display, guard.logText, guard.errorText);
    return guard;
}

bool IsHeadlessDriver(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

std::wstring DescribeDisplayFailure(const char* display, const char* waylandDisplay, const char* driverAsked,
                                    const std::string& reason) {
    const std::wstring why = base::ToWide(reason, base::ENCODING_UTF8);
    if (IsHeadlessDriver(driverAsked)) return L"Video initialisation failed: " + why;
    const bool hasDisplay = display && *display;
    const char* named = hasDisplay ? display : waylandDisplay;
    if (!named || !*named) return WindowSDL::kNoDisplayText;
    return L"The display \"" + base::ToWide(named, base::ENCODING_UTF8) + L"\" (" +
           (hasDisplay ? L"DISPLAY" : L"WAYLAND_DISPLAY") + L") could not be opened: " + why;
}

}  // namespace app
