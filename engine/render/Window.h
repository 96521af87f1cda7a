#pragma once
// The desktop window driver: an SDL2 window with an OpenGL ES 3 context that feeds pointer,
// touch and keys into the input layer, turns focus into app pause, and draws every frame.

#include <functional>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {
class World;
}

namespace engine::render {

struct WindowOptions {
    std::string title;
    int width = 540;  // window points; the drawable may have more pixels on a high-DPI screen
    int height = 960;
    bool fullscreen = false;
    double seconds = -1.0;  // stop after this much unscaled time; < 0 plays until closed
    RenderOptions render;
    // Runs before every frame (a bot's input, say).
    std::function<void(World&)> beforeFrame;
    // Runs after every frame, before it is drawn.
    std::function<void(World&)> afterFrame;
};

// True when a window can open here (a display exists).
bool CanOpenWindow();

// Plays the world in a window until it is closed or the game asks to quit; F11 toggles
// fullscreen.
// Frames follow the clock (vsync, at most 60 a second). Returns 0, or 1 with a message when
// the window or the renderer could not start.
int RunWindow(World& world, const WindowOptions& options, std::string* error = nullptr);

}  // namespace engine::render
