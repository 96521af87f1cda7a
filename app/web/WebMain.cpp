// The browser driver: the page's canvas as the window, WebGL 2 for drawing, the page's touch,
// mouse, keyboard and visibility for input and app pause; one world frame per animation frame.
// Every game is recorded from its start (window.ashgrove.replay()). A test query
// (?bot=good&seed=1&level=1&seconds=60) plays a test game instead: the bot at the controls of
// a 540x960 screen, a save held in memory, frames of 1/60 s as fast as the page can.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/Replay.h"
#include "app/Runtime.h"
#include "app/UiDump.h"
#include "engine/audio/OpenAlOutput.h"
#include "engine/core/Digest.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphics.h"
#include "game/ashgrove/StateHash.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/player/PlayerMove.h"
#include "game/bot/Bot.h"
#include "game/bot/PlayReport.h"
#include "game/tollwick/panel/GamePanel.h"
#include "game/tollwick/panel/PanelBase.h"
#include "game/tollwick/panel/PausePanel.h"
#include "game/tollwick/scene/LoadScene.h"

namespace {

constexpr const char* kCanvas = "#canvas";
// Where the page's virtual file system holds what --preload-file packed (app/web/CMakeLists.txt).
constexpr const char* kContentDir = "/content";
constexpr int kMouse = 0;

// The page's query string ("?bot=good&seed=1"), written into `out`; its length in bytes.
EM_JS(int, ashgrove_query, (char* out, int size), {
    const query = window.location.search || "";
    stringToUTF8(query, out, size);
    return lengthBytesUTF8(query);
});

// A test game, asked for by the page's query: the bot plays from a fresh save held in memory on
// the desktop's default screen, and the page runs its frames at 1/60 s as fast as it can.
struct TestGame {
    static constexpr float kWidth = 540.0f, kHeight = 960.0f;
    std::string profile;  // the bot's; empty: no test game
    std::uint64_t seed = 1;
    int level = 0;  // > 0: start from this level
    double seconds = 60.0;
    long long hashEvery = 0;  // the state hash every this many frames, into state().test.hashes
};

template <class T>
bool Whole(const std::string& text, T& out) {
    if (text.empty()) return false;
    T value = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || value > (static_cast<T>(-1) / 2 - 9) / 10) return false;
        value = static_cast<T>(value * 10 + (c - '0'));
    }
    out = value;
    return true;
}

// The test game the query asks for (none without bot=); false and why when a value is wrong.
bool ReadTestQuery(const std::string& query, TestGame& game, std::string& error) {
    std::size_t at = query.empty() || query[0] != '?' ? 0 : 1;
    while (at < query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = pair.find('=');
        const std::string key = pair.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
        bool ok = true;
        std::uint64_t n = 0;
        if (key == "bot") {
            ok = game::bot::ParseProfile(value).has_value();
            game.profile = value;
        } else if (key == "seed") {
            ok = Whole(value, game.seed);
        } else if (key == "level") {
            ok = Whole(value, n) && n >= 1 && n <= 1000000;
            game.level = static_cast<int>(n);
        } else if (key == "seconds") {
            ok = Whole(value, n) && n <= 86400;
            game.seconds = static_cast<double>(n);
        } else if (key == "hashEvery") {
            ok = Whole(value, n) && n >= 1;
            game.hashEvery = static_cast<long long>(n);
        }
        if (!ok) {
            error = "the test query's " + key + " '" + value + "' is not one the game takes";
            return false;
        }
    }
    return true;
}

// The page knows when the first frame was drawn (the time to first frame is measured there).
EM_JS(void, ashgrove_first_frame_drawn, (), {
    if (window.ashgrove && window.ashgrove.onFirstFrame) window.ashgrove.onFirstFrame();
});

// A page that cannot play says why where the player looks, not only on the console.
EM_JS(void, ashgrove_show_failure, (const char* message), {
    const status = document.getElementById("status");
    if (status) status.textContent = "Ashgrove could not start: " + UTF8ToString(message);
});

// Fullscreen and a portrait lock need a user's gesture; browsers that refuse either keep the
// page as it is.
EM_JS(void, ashgrove_request_fullscreen, (), {
    const root = document.documentElement;
    if (!document.fullscreenEnabled || document.fullscreenElement || !root.requestFullscreen)
        return;
    const ignore = function(){};
    root.requestFullscreen({navigationUI : "hide"})
        .then(function() {
            if (screen.orientation && screen.orientation.lock) {
                screen.orientation.lock("portrait").catch(ignore);
            }
        })
        .catch(ignore);
});

// Browsers start a page's audio suspended until the player touches, clicks or types; each of
// those gestures lets it run again, unless the game has suspended it (a hidden tab).
EM_JS(void, ashgrove_resume_audio, (), {
    if (typeof AL == "undefined" || !AL.currentCtx || AL.paused) return;
    const context = AL.currentCtx.audioCtx;
    if (context.state != "running" && context.state != "closed") context.resume();
});

// The page's audio context: 0 none, 1 running, 2 suspended, 3 any other state.
EM_JS(int, ashgrove_audio_state, (), {
    if (typeof AL == "undefined" || !AL.currentCtx) return 0;
    const state = AL.currentCtx.audioCtx.state;
    return state == "running" ? 1 : state == "suspended" ? 2 : 3;
});

// Where the canvas sits in the page's viewport, in CSS pixels.
EM_JS(void, ashgrove_canvas_origin, (double* x, double* y), {
    const rect = document.getElementById("canvas").getBoundingClientRect();
    HEAPF64[x >> 3] = rect.left;
    HEAPF64[y >> 3] = rect.top;
});

// The safe insets over the canvas in CSS pixels (top, right, bottom, left), as the page's CSS
// reads them.
EM_JS(void, ashgrove_canvas_safe_insets, (double* out), {
    const insets = window.ashgrove && window.ashgrove.canvasSafeInsets
                       ? window.ashgrove.canvasSafeInsets()
                       : [ 0, 0, 0, 0 ];
    for (let i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = insets[i];
});

std::optional<engine::Key> KeyOf(const EmscriptenKeyboardEvent& e) {
    static const std::map<std::string, engine::Key, std::less<>> keys = {
        {"KeyA", engine::Key::A},           {"ArrowLeft", engine::Key::Left},
        {"ArrowRight", engine::Key::Right}, {"ArrowUp", engine::Key::Up},
        {"ArrowDown", engine::Key::Down},   {"Space", engine::Key::Space},
        {"Enter", engine::Key::Enter},      {"NumpadEnter", engine::Key::Enter},
        {"Escape", engine::Key::Escape},    {"KeyP", engine::Key::P},
    };
    auto it = keys.find(std::string_view(e.code));
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

// The running page: the game, its drawing and what the page's events fed it.
class Page {
  public:
    Page(std::unique_ptr<ashgrove::Runtime> runtime, TestGame test)
        : _runtime(std::move(runtime)), _test(std::move(test)) {}

    // The bot and its report for a test game, the recorder for every game; before Start.
    bool Prepare(const ashgrove::RuntimeSettings& settings, std::string& error) {
        auto& world = _runtime->World();
        if (!_test.profile.empty()) {
            if (_test.level > 0)
                _runtime->Services().Save().SetInt(game::SaveKeys::Level, _test.level + 1);
            world.AddSystem<game::bot::Bot>(world, *game::bot::ParseProfile(_test.profile),
                                            _test.seed);
            world.AddSystem<game::bot::PlayReport>(world, [this, &world](const std::string& line) {
                char at[32];
                std::snprintf(at, sizeof at, "[%7.2fs] ", world.Time().UnscaledTime());
                _lines.push_back(at + line);
            });
        }
        const std::string content = ashgrove::ContentDigestText(settings.contentDir, error);
        if (content.empty()) return false;
        _recorder = &world.AddSystem<engine::InputRecorder>(world);
        ashgrove::TagStart(_recorder->Recording(), settings, content, *_runtime, -1);
        return true;
    }

    bool Start(std::string& error) {
        EmscriptenWebGLContextAttributes attributes;
        emscripten_webgl_init_context_attributes(&attributes);
        attributes.majorVersion = 2;
        attributes.minorVersion = 0;
        attributes.alpha = false;
        attributes.depth = true;
        // Silhouettes draw each hidden pixel once, counted in the stencil.
        attributes.stencil = true;
        attributes.antialias = true;
        _context = emscripten_webgl_create_context(kCanvas, &attributes);
        if (_context <= 0) {
            error = "this browser offers no WebGL 2";
            return false;
        }
        emscripten_webgl_make_context_current(_context);
        Resize();

        _renderer = std::make_unique<engine::render::Renderer>();
        if (!_renderer->Ok()) {
            error = "renderer: " + _renderer->Error();
            return false;
        }
        _runtime->Audio()->SetOutput(engine::OpenSoundDevice());
        if (!_runtime->Start(error)) return false;
        Listen();
        _last = emscripten_get_now();
        return true;
    }

    void Tick() {
        const double now = emscripten_get_now();
        if (_paused) {
            _last = now;
            return;
        }
        Resize();
        auto& world = _runtime->World();
        if (!_test.profile.empty()) {
            // As many frames as fit in a short slice of the page's time, then one drawing.
            while (!TestDone() && emscripten_get_now() - now < 25.0) {
                world.Frame(1.0 / 60.0);
                AfterFrame();
            }
        } else {
            // A hidden tab gets no animation frames; the first one back is a plain frame, and
            // the core clamps any longer gap to its longest frame.
            world.Frame((now - _last) / 1000.0);
            AfterFrame();
        }
        _last = now;
        // Without a context the game plays on undrawn until the browser gives it back.
        if (_contextLost) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _renderer->Render(world, _width, _height);
        if (!_firstFrameDrawn) {
            _firstFrameDrawn = true;
            ashgrove_first_frame_drawn();
        }
    }

    // The game recorded so far, as a replay file's bytes; it ends with the state now.
    const std::string& Replay() {
        _recorder->AfterFrame([this] { return game::StateHash(_runtime->World()); }, true);
        _replay = ashgrove::ReplayBytes(_recorder->Recording());
        return _replay;
    }

    std::string State() const {
        auto& world = _runtime->World();
        nlohmann::json state;
        state["frames"] = world.Time().FrameCount();
        state["stateHash"] = engine::Digest::Hex(game::StateHash(world));
        state["test"] = nullptr;
        if (!_test.profile.empty()) {
            nlohmann::json hashes = nlohmann::json::array();
            for (const auto& [frame, hash] : _hashes)
                hashes.push_back({{"frame", frame}, {"stateHash", hash}});
            state["test"] = {{"done", TestDone()}, {"lines", _lines}, {"hashes", hashes}};
        }
        state["time"] = world.Time().UnscaledTime();
        state["paused"] = _paused;
        static const char* const kAudioStates[] = {"none", "running", "suspended", "other"};
        state["audio"] = kAudioStates[ashgrove_audio_state()];
        const auto stream = _runtime->Audio()->Output().Health();
        state["audioQueueMs"] = std::lround(stream.queuedSeconds * 1000.0);
        state["audioUnderruns"] = stream.underruns;
        state["contextLost"] = _contextLost;
        state["gpuRebuilds"] = _gpuRebuilds;
        state["drawCalls"] = _renderer->Stats().drawCalls;
        state["canvas"] = {{"width", _width}, {"height", _height}, {"pixelRatio", _pixelRatio}};
        state["savedLevel"] = game::LoadScene::SavedLevel(_runtime->Services().Save());
        nlohmann::json scenes = nlohmann::json::array();
        for (const auto& scene : world.Scenes()) scenes.push_back(scene->Name());
        state["scenes"] = scenes;
        state["player"] = nullptr;
        if (auto* player = world.FindFirst<game::PlayerMove>()) {
            auto p = player->GetTransform().Position();
            state["player"] = {{"x", p.x}, {"y", p.y}, {"z", p.z}};
        }
        // Open panels by object name, with the texts each shows.
        nlohmann::json panels = nlohmann::json::object();
        for (auto* panel : world.FindAll<game::PanelBase>()) {
            panels[panel->Object().Name()] = nlohmann::json::array();
        }
        world.ForEachActiveComponent([&](engine::Component& c) {
            auto* text = dynamic_cast<engine::Text*>(&c);
            if (!text) return;
            for (auto* t = &text->GetTransform(); t; t = t->Parent()) {
                if (!t->Object().GetComponent<game::PanelBase>()) continue;
                auto it = panels.find(t->Object().Name());
                if (it != panels.end()) it->push_back(text->text);
                break;
            }
        });
        state["panels"] = panels;
        auto* pause = world.FindFirst<game::PausePanel>();
        state["pausePanel"] = pause && pause->IsOpen();
        state["timeScale"] = world.Time().TimeScale();
        state["gamePanel"] = nullptr;
        if (auto* gamePanel = world.FindFirst<game::GamePanel>()) {
            state["gamePanel"] = {
                {"level", gamePanel->levelText ? gamePanel->levelText->text : std::string()},
                {"money", gamePanel->moneyText ? gamePanel->moneyText->text : std::string()}};
        }
        return state.dump();
    }

    std::string Ui() const { return ashgrove::UiDumpJson(_runtime->World()); }

  private:
    engine::Input* TheInput() const { return engine::Input::Of(_runtime->World()); }

    bool TestDone() const {
        return _runtime->World().Time().UnscaledTime() >= _test.seconds - 1e-9;
    }

    void AfterFrame() {
        const auto& world = _runtime->World();
        _recorder->AfterFrame([&world] { return game::StateHash(world); });
        const long long frame = world.Time().FrameCount();
        if (_test.hashEvery > 0 && frame % _test.hashEvery == 0)
            _hashes.emplace_back(frame, engine::Digest::Hex(game::StateHash(world)));
    }

    // The canvas's backing store follows its size on the page times the device pixel ratio, so
    // a phone's screen is drawn pixel for pixel; layout and the pointer work in those pixels.
    // The safe insets and the canvas's place on the page are read again only when the page
    // was resized or turned, or the canvas's size changed: the CSS behind them costs a style
    // and layout query each time.
    void Resize() {
        double cssWidth = 0.0, cssHeight = 0.0;
        emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
        _pixelRatio = emscripten_get_device_pixel_ratio();
        int width = std::max(1, static_cast<int>(std::lround(cssWidth * _pixelRatio)));
        int height = std::max(1, static_cast<int>(std::lround(cssHeight * _pixelRatio)));
        // A test game plays and draws the screen a desktop run has, whatever the page's size.
        if (!_test.profile.empty()) {
            width = static_cast<int>(TestGame::kWidth);
            height = static_cast<int>(TestGame::kHeight);
        }
        if (width != _width || height != _height) {
            _width = width;
            _height = height;
            emscripten_set_canvas_element_size(kCanvas, _width, _height);
            _layoutChanged = true;
        }
        if (_layoutChanged) {
            _layoutChanged = false;
            ashgrove_canvas_safe_insets(_safe);
            ashgrove_canvas_origin(&_originX, &_originY);
        }
        if (auto* input = TheInput()) {
            input->SetScreenSize({static_cast<float>(_width), static_cast<float>(_height)});
            auto pixels = [this](double css) { return static_cast<float>(css * _pixelRatio); };
            if (_test.profile.empty()) {
                input->SetSafeInsets(
                    {pixels(_safe[0]), pixels(_safe[1]), pixels(_safe[2]), pixels(_safe[3])});
            }
        }
    }

    engine::Vec2 Pixels(double cssX, double cssY) const {
        return {static_cast<float>(cssX * _pixelRatio), static_cast<float>(cssY * _pixelRatio)};
    }

    // Fingers get small pointer ids from 1 up (0 is the mouse), kept while they touch.
    int FingerId(long identifier) {
        auto it = _fingers.find(identifier);
        if (it != _fingers.end()) return it->second;
        int id = 1;
        while (std::any_of(_fingers.begin(), _fingers.end(),
                           [id](const auto& finger) { return finger.second == id; })) {
            ++id;
        }
        _fingers.emplace(identifier, id);
        return id;
    }

    bool OnTouch(int type, const EmscriptenTouchEvent& e) {
        auto* input = TheInput();
        for (int i = 0; i < e.numTouches; ++i) {
            const auto& touch = e.touches[i];
            if (!touch.isChanged) continue;
            const int id = FingerId(touch.identifier);
            const auto at = Pixels(touch.targetX, touch.targetY);
            switch (type) {
                case EMSCRIPTEN_EVENT_TOUCHSTART:
                    if (input) input->PointerDown(id, at);
                    break;
                case EMSCRIPTEN_EVENT_TOUCHMOVE:
                    if (input) input->PointerMove(id, at);
                    break;
                default:
                    if (input) input->PointerUp(id, at);
                    _fingers.erase(touch.identifier);
                    break;
            }
        }
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            ashgrove_resume_audio();
            if (!_fullscreenAsked) {
                _fullscreenAsked = true;
                ashgrove_request_fullscreen();
            }
        }
        // Handled here: no scrolling, zooming or mouse events made from the touch.
        return true;
    }

    bool OnMouse(int type, const EmscriptenMouseEvent& e) {
        auto* input = TheInput();
        if (!input) return false;
        // Moves and releases are heard on the whole document, so positions are taken from the
        // viewport rather than from the element that heard them.
        const auto at = Pixels(e.clientX - _originX, e.clientY - _originY);
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                ashgrove_resume_audio();
                if (e.button == 0) input->PointerDown(kMouse, at);
                break;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (e.button == 0) input->PointerUp(kMouse, at);
                break;
            default:
                input->PointerMove(kMouse, at);
                break;
        }
        return true;
    }

    bool OnKey(int type, const EmscriptenKeyboardEvent& e) {
        auto key = KeyOf(e);
        auto* input = TheInput();
        if (!key || !input) return false;
        if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
            ashgrove_resume_audio();
            if (!e.repeat) input->KeyDown(*key);
        } else {
            input->KeyUp(*key);
        }
        return true;
    }

    void OnBlur() {
        if (auto* input = TheInput()) input->FocusLost();
    }

    void SetPaused(bool paused) {
        if (paused == _paused) return;
        _paused = paused;
        _runtime->World().SetAppPaused(paused);
        _last = emscripten_get_now();
    }

    // A phone's browser drops the WebGL context when the screen locks or memory runs short, and
    // gives it back empty: every program, buffer and texture is made again.
    void OnContextRestored() {
        emscripten_webgl_make_context_current(_context);
        if (!_renderer->RecreateGpuObjects()) {
            engine::Log::Error("the drawing could not start again: " + _renderer->Error());
            return;
        }
        ++_gpuRebuilds;
        _contextLost = false;
    }

    void Listen() {
        auto touch = [](int type, const EmscriptenTouchEvent* e, void* page) -> EM_BOOL {
            return static_cast<Page*>(page)->OnTouch(type, *e);
        };
        emscripten_set_touchstart_callback(kCanvas, this, true, touch);
        emscripten_set_touchmove_callback(kCanvas, this, true, touch);
        emscripten_set_touchend_callback(kCanvas, this, true, touch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, touch);

        auto mouse = [](int type, const EmscriptenMouseEvent* e, void* page) -> EM_BOOL {
            return static_cast<Page*>(page)->OnMouse(type, *e);
        };
        emscripten_set_mousedown_callback(kCanvas, this, true, mouse);
        // A drag that leaves the canvas still moves and lets go.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, mouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, mouse);

        auto key = [](int type, const EmscriptenKeyboardEvent* e, void* page) -> EM_BOOL {
            return static_cast<Page*>(page)->OnKey(type, *e);
        };
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key);
        emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, key);

        auto visibility = [](int, const EmscriptenVisibilityChangeEvent* e, void* page) -> EM_BOOL {
            static_cast<Page*>(page)->SetPaused(e->hidden);
            return false;
        };
        emscripten_set_visibilitychange_callback(this, true, visibility);

        auto resized = [](int, const EmscriptenUiEvent*, void* page) -> EM_BOOL {
            static_cast<Page*>(page)->_layoutChanged = true;
            return false;
        };
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, resized);
        auto turned = [](int, const EmscriptenOrientationChangeEvent*, void* page) -> EM_BOOL {
            static_cast<Page*>(page)->_layoutChanged = true;
            return false;
        };
        emscripten_set_orientationchange_callback(this, true, turned);

        // A page that loses the focus stays in view and keeps drawing; the game pauses itself.
        auto blur = [](int, const EmscriptenFocusEvent*, void* page) -> EM_BOOL {
            static_cast<Page*>(page)->OnBlur();
            return false;
        };
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, blur);

        // Handled (true) asks the browser to give the context back when it can.
        auto lost = [](int, const void*, void* page) -> EM_BOOL {
            static_cast<Page*>(page)->_contextLost = true;
            return true;
        };
        emscripten_set_webglcontextlost_callback(kCanvas, this, true, lost);
        auto restored = [](int, const void*, void* page) -> EM_BOOL {
            static_cast<Page*>(page)->OnContextRestored();
            return true;
        };
        emscripten_set_webglcontextrestored_callback(kCanvas, this, true, restored);
    }

    std::unique_ptr<ashgrove::Runtime> _runtime;
    TestGame _test;
    engine::InputRecorder* _recorder = nullptr;
    std::vector<std::string> _lines;
    std::vector<std::pair<long long, std::string>> _hashes;
    std::string _replay;
    std::unique_ptr<engine::render::Renderer> _renderer;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE _context = 0;
    std::map<long, int> _fingers;
    int _width = 0, _height = 0;
    double _pixelRatio = 1.0;
    double _originX = 0.0, _originY = 0.0;
    double _safe[4] = {};  // CSS pixels: top, right, bottom, left
    bool _layoutChanged = true;
    double _last = 0.0;
    bool _paused = false;
    bool _firstFrameDrawn = false;
    bool _contextLost = false;
    int _gpuRebuilds = 0;
    bool _fullscreenAsked = false;
};

// The page lives as long as the tab; the main loop and the exported calls reach it here.
std::unique_ptr<Page> thePage;
std::string theState;
std::string theReplay;

}  // namespace

extern "C" {

// The page's state as JSON for tests and the console: window.ashgrove.state().
EMSCRIPTEN_KEEPALIVE const char* ashgrove_state() {
    theState = thePage ? thePage->State() : std::string("null");
    return theState.c_str();
}

// The game recorded so far as a replay file, for window.ashgrove.replay(): where its bytes
// begin, and how many there are.
EMSCRIPTEN_KEEPALIVE const char* ashgrove_replay() {
    theReplay = thePage ? thePage->Replay() : std::string();
    return theReplay.data();
}
EMSCRIPTEN_KEEPALIVE int ashgrove_replay_size() {
    return static_cast<int>(theReplay.size());
}

// The screen's elements for tests and the console: window.ashgrove.ui().
EMSCRIPTEN_KEEPALIVE const char* ashgrove_ui() {
    theState = thePage ? thePage->Ui() : std::string("null");
    return theState.c_str();
}

}  // extern "C"

int main() {
    ashgrove::RuntimeSettings settings;
    settings.contentDir = kContentDir;
    std::string error;
    std::string query(4096, '\0');
    query.resize(static_cast<std::size_t>(
        std::clamp(ashgrove_query(query.data(), static_cast<int>(query.size())), 0, 4095)));
    TestGame test;
    if (!ReadTestQuery(query, test, error)) {
        std::fprintf(stderr, "ashgrove: %s\n", error.c_str());
        ashgrove_show_failure(error.c_str());
        return 1;
    }
    if (!test.profile.empty()) {
        settings.seed = test.seed;
        settings.memorySave = ashgrove::MemorySave{{}, false, engine::Platform::Browser};
    }
    auto runtime = ashgrove::Runtime::Create(settings, error);
    if (!runtime) {
        std::fprintf(stderr, "ashgrove: the content could not be loaded: %s\n", error.c_str());
        ashgrove_show_failure(("the content could not be loaded: " + error).c_str());
        return 1;
    }
    thePage = std::make_unique<Page>(std::move(runtime), test);
    if (!thePage->Prepare(settings, error) || !thePage->Start(error)) {
        std::fprintf(stderr, "ashgrove: %s\n", error.c_str());
        ashgrove_show_failure(error.c_str());
        return 1;
    }
    emscripten_set_main_loop([] { thePage->Tick(); }, 0, false);
    return 0;
}
