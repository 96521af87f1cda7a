#pragma once
// Pointer, touch and keyboard state of the current frame, fed by a driver or by a script.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class World;

// Keys the game reads; a recording stores them by their number here, so new keys go last.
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

// One thing fed to the input layer, as a recording keeps it.
enum class InputEventKind : std::uint8_t {
    PointerDown = 1,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    ScreenSize,  // `position` holds the new width and height
    SafeInsets,
    AppPause,
    AppResume,
    FocusLost,
};

struct InputEvent {
    InputEventKind kind = InputEventKind::PointerMove;
    std::int32_t code = 0;  // the pointer's id or the key's number
    Vec2 position{0.0f};    // screen pixels
    Vec2 second{0.0f};      // SafeInsets: bottom and left (position: top and right)
    friend bool operator==(const InputEvent&, const InputEvent&) = default;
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
    void SetScreenSize(Vec2 pixels);
    void SetSafeInsets(SafeInsets insets);
    // The page or window lost the keyboard's focus while staying in view; what the game does
    // about it is the handler's (a pause screen, say).
    void FocusLost();
    void SetFocusLostHandler(std::function<void()> handler) { _onFocusLost = std::move(handler); }
    // Hears the app's pause and resume (World::SetAppPaused), for the journal.
    void AppPaused(bool paused) override;
    // Feeds one recorded event as a driver would have: pause and resume through the world.
    void Feed(World& world, const InputEvent& event);

    // The journal: while it is on, every event fed is kept, in order, until taken. Starting it
    // keeps the screen's size first.
    void StartJournal();
    bool Journaling() const { return _journaling; }
    std::vector<InputEvent> TakeJournal();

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
    void Note(InputEventKind kind, std::int32_t code = 0, Vec2 position = Vec2(0.0f));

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
    std::function<void()> _onFocusLost;
    bool _journaling = false;
    std::vector<InputEvent> _journal;
};

}  // namespace engine
