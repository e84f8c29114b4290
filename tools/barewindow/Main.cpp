// The reference the performance scripts measure the game against: a bare
// SDL window of the game's size with an OpenGL 3.3 core context like the
// game's, cleared and presented at the game's pace (60 frames a second,
// slept for where the swap does not wait) until it is closed or terminated.
// It prints "first frame presented" once the first frame is swapped, and,
// with QN_PRESENT_COUNT_FILE set, keeps the number of presents in that file
// as the game does. With "full-screen" it covers the screen as the game does
// by default (SDL's desktop full screen), for start-up measured like for like.
//   qnbarewindow [WIDTH HEIGHT] [full-screen]
#include <SDL.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

volatile std::sig_atomic_t gStop = 0;

void Stop(int) { gStop = 1; }

}  // namespace

int main(int argc, char** argv) {
    const bool fullScreen = argc > 1 && std::strcmp(argv[argc - 1], "full-screen") == 0;
    const int sizeArgs = fullScreen ? argc - 1 : argc;
    const int width = sizeArgs > 2 ? std::atoi(argv[1]) : 1366;
    const int height = sizeArgs > 2 ? std::atoi(argv[2]) : 768;
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | (fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "no GL window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    int counter = -1;
    if (const char* path = std::getenv("QN_PRESENT_COUNT_FILE"); path && *path)
        counter = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);

    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    auto next = Clock::now();
    unsigned long long presents = 0;
    bool running = true;
    while (running && !gStop) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) running = false;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (++presents == 1) {
            std::printf("first frame presented\n");
            std::fflush(stdout);
        }
        if (counter >= 0) {
            char text[24];
            const int length = std::snprintf(text, sizeof text, "%20llu\n", presents);
            if (pwrite(counter, text, static_cast<size_t>(length), 0) != length) {
                close(counter);
                counter = -1;
            }
        }
        next += interval;
        const auto now = Clock::now();
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
    if (counter >= 0) close(counter);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
