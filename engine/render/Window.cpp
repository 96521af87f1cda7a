/*
 * Opens an SDL window with an OpenGL ES 3 context and runs the main loop that drives a World
 * inside it. Each pass drains pending SDL events into the world's Input, advances the world by the
 * measured time, then renders and swaps buffers. Pointer positions and the screen size are both
 * given in drawable pixels, so they stay comparable on high-DPI displays. Pause state lives in the
 * event pump, which tells the world of changes and makes the loop skip frames. Video, window,
 * context and renderer are acquired in that order and released in reverse.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"

namespace engine::render {

namespace {

constexpr double kShortestFrame = 1.0 / 60.0;
// Pointer id of the mouse. Finger ids start at 1, so the two never collide.
constexpr int kMouse = 0;

// Keys without a mapping give nullopt, and the pump drops them. Escape is an ordinary game key
// here and does not close the window.
std::optional<Key> KeyOf(SDL_Keycode code) {
    switch (code) {
        case SDLK_a:
            return Key::A;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_p:
            return Key::P;
        default:
            return std::nullopt;
    }
}

// Holds one reference on SDL's video subsystem. SDL counts these, so a nested init and quit leaves
// an outer user's video running; a failed init is not paired with a quit.
struct SdlVideo {
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ~SdlVideo() {
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Feeds one window's events into the world; remembers fingers as small pointer ids.
class EventPump {
  public:
    EventPump(World& world, SDL_Window* window) : _world(world), _window(window) {}

    // False once the window should close.
    bool Poll() {
        // Drains the whole queue so a frame sees all input that has arrived. A quit event stops at
        // once and leaves later events unread.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (!Handle(e)) return false;
        }
        return true;
    }
    bool Paused() const { return _paused; }

  private:
    // Looked up again for each event, and may be null. Pointer and key events are then dropped,
    // while quit, pause and F11 still work.
    Input* TheInput() const { return Input::Of(_world); }

    // Mouse events come in window points, so they are scaled by drawable size over window size.
    // With a 540-point window and a 1080-pixel drawable, x = 270 becomes 270 * 1080 / 540 = 540.
    Vec2 MousePixels(int x, int y) const {
        int w = 1, h = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(_window, &w, &h);
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        return {x * static_cast<float>(dw) / w, y * static_cast<float>(dh) / h};
    }
    // SDL gives finger positions as fractions of the window, so only the drawable size is needed:
    // 0.5 on a 1080-pixel width is 540, the same pixel the mouse example reaches.
    Vec2 FingerPixels(float x, float y) const {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(_window, &dw, &dh);
        return {x * dw, y * dh};
    }
    // Returns the finger's id, assigning the next number on first sight. Ids are not reused: if
    // finger 1 lifts and touches again, it comes back under a new id.
    int FingerId(SDL_FingerID finger) {
        auto it = _fingers.find(finger);
        if (it != _fingers.end()) return it->second;
        int id = _nextFinger++;
        _fingers.emplace(finger, id);
        return id;
    }
    // Passes on changes only. Minimizing can raise both a focus-lost and a minimized event, and
    // the world should hear of one pause.
    void SetPaused(bool paused) {
        if (paused == _paused) return;
        _paused = paused;
        _world.SetAppPaused(paused);
    }

    bool Handle(const SDL_Event& e) {
        Input* input = TheInput();
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_KEYDOWN:
                // Holding F11 sends repeats, which would flip the mode back and forth, so only the
                // first press counts.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                    const bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                if (auto key = KeyOf(e.key.keysym.sym); key && input && !e.key.repeat) {
                    input->KeyDown(*key);
                }
                break;
            case SDL_KEYUP:
                if (auto key = KeyOf(e.key.keysym.sym); key && input) input->KeyUp(*key);
                break;
            // Touches arrive as fingers; the mouse copies SDL makes of them are dropped.
            case SDL_MOUSEBUTTONDOWN:
                if (input && e.button.which != SDL_TOUCH_MOUSEID &&
                    e.button.button == SDL_BUTTON_LEFT) {
                    input->PointerDown(kMouse, MousePixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (input && e.button.which != SDL_TOUCH_MOUSEID &&
                    e.button.button == SDL_BUTTON_LEFT) {
                    input->PointerUp(kMouse, MousePixels(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (input && e.motion.which != SDL_TOUCH_MOUSEID) {
                    input->PointerMove(kMouse, MousePixels(e.motion.x, e.motion.y));
                }
                break;
            case SDL_FINGERDOWN:
                if (input) {
                    input->PointerDown(FingerId(e.tfinger.fingerId),
                                       FingerPixels(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERMOTION:
                if (input) {
                    input->PointerMove(FingerId(e.tfinger.fingerId),
                                       FingerPixels(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_FINGERUP:
                if (input) {
                    input->PointerUp(FingerId(e.tfinger.fingerId),
                                     FingerPixels(e.tfinger.x, e.tfinger.y));
                }
                // Must follow PointerUp, which still needs the old id; erasing first would make
                // FingerId hand out a fresh one. It runs even without an Input so no stale mapping
                // remains.
                _fingers.erase(e.tfinger.fingerId);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    SetPaused(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    SetPaused(false);
                }
                break;
            default:
                break;
        }
        return true;
    }

    World& _world;
    SDL_Window* _window;
    std::map<SDL_FingerID, int> _fingers;
    int _nextFinger = 1;
    bool _paused = false;
};

}  // namespace

// Starts video just long enough to ask which driver SDL chose. The offscreen and dummy drivers
// initialize successfully but show nothing, so they count as no display.
bool CanOpenWindow() {
    SdlVideo video;
    if (!video.ok) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

int RunWindow(World& world, const WindowOptions& options, std::string* error) {
    // Copies the message out if the caller wants it and yields the exit code 1, so each failure is
    // a single return.
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return 1;
    };
    SdlVideo video;
    if (!video.ok) return fail(std::string("no video: ") + SDL_GetError());

    // SDL reads these attributes when the window and context are created, so they must be set
    // before open() runs.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Silhouettes draw each hidden pixel once, counted in the stencil.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Shared by both attempts below, which differ only in the multisample attributes set
    // beforehand.
    auto open = [&] {
        return SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    };
    // Smooth edges where the display offers them; a plain window where it does not.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    SDL_Window* window = open();
    if (!window) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window = open();
    }
    if (!window) return fail(std::string("no window: ") + SDL_GetError());
    // Declared before the context's owner so that it is destroyed after it, on early returns too.
    std::unique_ptr<SDL_Window, void (*)(SDL_Window*)> windowOwner(window, SDL_DestroyWindow);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return fail(std::string("no OpenGL ES 3 context: ") + SDL_GetError());
    std::unique_ptr<void, void (*)(void*)> contextOwner(context, SDL_GL_DeleteContext);
    // Where vsync is refused, the sleep at the end of the loop still limits the frame rate.
    if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);

    auto renderer = std::make_unique<Renderer>(options.render);
    if (!renderer->Ok()) return fail("renderer: " + renderer->Error());

    using Clock = std::chrono::steady_clock;
    EventPump pump(world, window);
    auto last = Clock::now();
    while (pump.Poll()) {
        const auto frameStart = Clock::now();
        int width = 1, height = 1;
        SDL_GL_GetDrawableSize(window, &width, &height);
        if (pump.Paused()) {
            // A paused app runs no frames; time spent away is not played on return.
            SDL_WaitEventTimeout(nullptr, 100);
            // Without this reset, 30 seconds away would reach world.Frame as one delta of about
            // 30.
            last = Clock::now();
            continue;
        }
        // Set before the hook and the frame, so both see the current size after a resize.
        if (Input* input = Input::Of(world)) input->SetScreenSize({width, height});
        if (options.beforeFrame) options.beforeFrame(world);
        // Measured from start to start, so it includes the previous frame's drawing, swap and
        // sleep.
        const double delta = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        world.Frame(delta);
        if (options.afterFrame) options.afterFrame(world);
        if (world.QuitRequested()) break;
        // Checked after the frame has run, so a limit of 0 still plays one frame; the last frame
        // is not drawn.
        if (options.seconds >= 0.0 && world.Time().UnscaledTime() >= options.seconds) break;

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer->Render(world, width, height);
        SDL_GL_SwapWindow(window);

        // Sleeps off the rest of the 1/60 second. A frame that took 5 ms leaves about 11.67 ms,
        // cut to 11 whole milliseconds; one already slowed by vsync may need no sleep.
        const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
        if (spent < kShortestFrame) {
            SDL_Delay(static_cast<Uint32>((kShortestFrame - spent) * 1000.0));
        }
    }
    // Destroyed while the GL context still exists, ahead of the owners above.
    renderer.reset();
    return 0;
}

}  // namespace engine::render
