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

void Input::PointerDown(int id, Vec2 position) {
    Touch* t = FindTouch(id);
    if (!t) {
        _touches.push_back({id, position, true, false});
    } else {
        t->position = position;
        t->down = true;
        t->up = false;
    }
    if (_primaryId < 0 || !_primaryHeld) {
        _primaryId = id;
        _primaryDown = true;
        _primaryHeld = true;
        _primaryUp = false;
        _primaryPosition = position;
    }
}

void Input::PointerMove(int id, Vec2 position) {
    if (Touch* t = FindTouch(id)) t->position = position;
    if (id == _primaryId) _primaryPosition = position;
}

void Input::PointerUp(int id, Vec2 position) {
    if (Touch* t = FindTouch(id)) {
        t->position = position;
        t->up = true;
    }
    if (id == _primaryId && _primaryHeld) {
        _primaryHeld = false;
        _primaryUp = true;
        _primaryPosition = position;
    }
}

void Input::KeyDown(Key key) {
    if (!_keyHeld[Index(key)]) _keyDown[Index(key)] = true;
    _keyHeld[Index(key)] = true;
    _keyUpPending[Index(key)] = false;
}

void Input::KeyUp(Key key) {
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
    if (!_primaryHeld) _primaryId = -1;
}

}  // namespace engine
