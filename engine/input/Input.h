#pragma once
// Pointer, touch and keyboard state of the current frame, fed by a driver or by a script.

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class World;

enum class Key {
    A,
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Escape,
    P,
    F11,
    Count,
};

// How far in from each edge of the screen the part that nothing covers (a notch, rounded
// corners, the system's bars) begins, in pixels.
struct SafeInsets {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
};

struct Touch {
    int id = 0;
    Vec2 position{0.0f};  // screen pixels, origin top-left
    bool down = false;    // went down this frame
    bool up = false;      // went up this frame
};

class Input final : public System {
  public:
    static Input* Of(World& world);

    // Feeding, from a driver or a script, between frames.
    void PointerDown(int id, Vec2 position);
    void PointerMove(int id, Vec2 position);
    void PointerUp(int id, Vec2 position);
    void KeyDown(Key key);
    void KeyUp(Key key);
    void SetScreenSize(Vec2 pixels) { _screen = pixels; }
    void SetSafeInsets(SafeInsets insets) { _safe = insets; }

    // The primary pointer: the mouse, or the first finger on the screen.
    bool PrimaryDown() const { return _primaryDown; }
    bool PrimaryHeld() const { return _primaryHeld; }
    bool PrimaryUp() const { return _primaryUp; }
    Vec2 PrimaryPosition() const { return _primaryPosition; }
    int PrimaryId() const { return _primaryId; }

    const std::vector<Touch>& Touches() const { return _touches; }
    bool KeyWentDown(Key key) const { return _keyDown[Index(key)]; }
    bool KeyHeld(Key key) const { return _keyHeld[Index(key)]; }
    Vec2 ScreenSize() const { return _screen; }
    const SafeInsets& Safe() const { return _safe; }

    void EndFrame() override;

  private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }
    Touch* FindTouch(int id);

    std::vector<Touch> _touches;
    int _primaryId = -1;
    bool _primaryDown = false;
    bool _primaryHeld = false;
    bool _primaryUp = false;
    Vec2 _primaryPosition{0.0f};
    std::array<bool, static_cast<std::size_t>(Key::Count)> _keyDown{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> _keyHeld{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> _keyUpPending{};
    Vec2 _screen{1080.0f, 1920.0f};
    SafeInsets _safe;
};

}  // namespace engine
