/*
 * Holds the pointer, touch and key state that game code reads during a frame, and journals what
 * was fed while the journal is on. Feeding changes the state at once, while EndFrame clears the
 * one-frame flags, so a frame's readers belong between the two. Feed replays a recorded event
 * through the same methods a driver calls, so live and replayed input take one path and both reach
 * the journal.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

Input* Input::Of(World& world) {
    return world.GetSystem<Input>();
}

Touch* Input::FindTouch(int id) {
    for (auto& t : _touches)
        if (t.id == id) return &t;
    return nullptr;
}

// Carries one position only; safe insets need four numbers, so their events are pushed without it.
void Input::Note(InputEventKind kind, std::int32_t code, Vec2 position) {
    if (_journaling) _journal.push_back({kind, code, position});
}

void Input::StartJournal() {
    _journal.clear();
    _journaling = true;
    // The setters skip unchanged values, so the size and insets already in force are written here;
    // without them a replay would run on whatever its own Input held.
    Note(InputEventKind::ScreenSize, 0, _screen);
    _journal.push_back(
        {InputEventKind::SafeInsets, 0, {_safe.top, _safe.right}, {_safe.bottom, _safe.left}});
}

std::vector<InputEvent> Input::TakeJournal() {
    std::vector<InputEvent> taken;
    // The swap empties the journal but leaves it on, so the next events start a new batch.
    taken.swap(_journal);
    return taken;
}

void Input::SetScreenSize(Vec2 pixels) {
    if (pixels == _screen) return;
    _screen = pixels;
    Note(InputEventKind::ScreenSize, 0, pixels);
}

void Input::SetSafeInsets(SafeInsets insets) {
    if (insets.top == _safe.top && insets.right == _safe.right && insets.bottom == _safe.bottom &&
        insets.left == _safe.left)
        return;
    _safe = insets;
    if (_journaling)
        _journal.push_back({InputEventKind::SafeInsets,
                            0,
                            {insets.top, insets.right},
                            {insets.bottom, insets.left}});
}

void Input::FocusLost() {
    Note(InputEventKind::FocusLost);
    if (_onFocusLost) _onFocusLost();
}

void Input::AppPaused(bool paused) {
    // Only notes the change; the pausing itself is the world's, which is why Feed sends these two
    // kinds there.
    Note(paused ? InputEventKind::AppPause : InputEventKind::AppResume);
}

void Input::Feed(World& world, const InputEvent& e) {
    // The code becomes an array index in KeyDown and KeyUp, so one outside the key range is
    // dropped here.
    const bool isKey = e.code >= 0 && e.code < static_cast<std::int32_t>(Key::Count);
    switch (e.kind) {
        case InputEventKind::PointerDown:
            PointerDown(e.code, e.position);
            break;
        case InputEventKind::PointerMove:
            PointerMove(e.code, e.position);
            break;
        case InputEventKind::PointerUp:
            PointerUp(e.code, e.position);
            break;
        case InputEventKind::KeyDown:
            if (isKey) KeyDown(static_cast<Key>(e.code));
            break;
        case InputEventKind::KeyUp:
            if (isKey) KeyUp(static_cast<Key>(e.code));
            break;
        case InputEventKind::ScreenSize:
            SetScreenSize(e.position);
            break;
        case InputEventKind::SafeInsets:
            SetSafeInsets({e.position.x, e.position.y, e.second.x, e.second.y});
            break;
        case InputEventKind::AppPause:
        case InputEventKind::AppResume:
            world.SetAppPaused(e.kind == InputEventKind::AppPause);
            break;
        case InputEventKind::FocusLost:
            FocusLost();
            break;
    }
}

void Input::PointerDown(int id, Vec2 position) {
    Note(InputEventKind::PointerDown, id, position);
    Touch* t = FindTouch(id);
    if (!t) {
        _touches.push_back({id, position, true, false});
    } else {
        t->position = position;
        t->down = true;
        t->up = false;
    }
    // A second finger cannot take over while the primary is held: with pointer 3 held, a press of
    // 5 only joins the touches.
    if (_primaryId < 0 || !_primaryHeld) {
        _primaryId = id;
        _primaryDown = true;
        _primaryHeld = true;
        _primaryUp = false;
        _primaryPosition = position;
    }
}

void Input::PointerMove(int id, Vec2 position) {
    Note(InputEventKind::PointerMove, id, position);
    if (Touch* t = FindTouch(id)) t->position = position;
    if (id == _primaryId) _primaryPosition = position;
}

void Input::PointerUp(int id, Vec2 position) {
    Note(InputEventKind::PointerUp, id, position);
    if (Touch* t = FindTouch(id)) {
        t->position = position;
        // The lifted touch stays listed until EndFrame, so the frame can still see the release.
        t->up = true;
    }
    if (id == _primaryId && _primaryHeld) {
        _primaryHeld = false;
        _primaryUp = true;
        _primaryPosition = position;
    }
}

void Input::KeyDown(Key key) {
    Note(InputEventKind::KeyDown, static_cast<std::int32_t>(key));
    // A repeated press of a held key is not a new press.
    if (!_keyHeld[Index(key)]) _keyDown[Index(key)] = true;
    _keyHeld[Index(key)] = true;
    _keyUpPending[Index(key)] = false;
}

void Input::KeyUp(Key key) {
    Note(InputEventKind::KeyUp, static_cast<std::int32_t>(key));
    // The key stays held until EndFrame; a new press before then cancels the release.
    _keyUpPending[Index(key)] = true;
}

void Input::EndFrame() {
    // A press and release inside one frame still counts as a press for that frame.
    for (std::size_t k = 0; k < _keyDown.size(); ++k) {
        _keyDown[k] = false;
        if (_keyUpPending[k]) _keyHeld[k] = false;
        _keyUpPending[k] = false;
    }
    std::erase_if(_touches, [](const Touch& t) { return t.up; });
    for (auto& t : _touches) t.down = false;
    _primaryDown = false;
    _primaryUp = false;
    // The id outlives the release by one frame, so PrimaryId still names the pointer while
    // PrimaryUp is true.
    if (!_primaryHeld) _primaryId = -1;
}

}  // namespace engine
