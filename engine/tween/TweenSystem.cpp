/*
 * Keeps the tweens and sequences of a world as records in one flat array, while handles hold only
 * a slot number and a generation that Find turns back into a record. Each frame Update adds the
 * delta to the clock of every running record no sequence drives; Advance then settles the start
 * value once, works out the eased value and lets Put write it to the target. A sequence hands its
 * children a local time instead. Ending or killing a tween only marks its record, and Compact
 * removes marked records after the pass, so indices hold while callbacks run.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The values index the table in KindName, so a new kind needs its name at the same position there,
// and its own cases in FromWidth, Capture and Put.
enum Kind : std::uint8_t {
    kMove,
    kMoveY,
    kJump,
    kScale,
    kRotate,
    kLookAt,
    kFloat,
    kColor,
    kSequence
};
enum State : std::uint8_t { kRunning, kDone, kKilled };

const char* KindName(int kind) {
    static const char* const names[] = {"move",    "height", "jump",   "scale",   "rotation",
                                        "look-at", "float",  "colour", "sequence"};
    return names[kind];
}

// How many values From takes for each kind of tween.
int FromWidth(int kind) {
    switch (kind) {
        case kMoveY:
        case kFloat:
            return 1;
        case kMove:
        case kJump:
        case kScale:
            return 3;
        case kColor:
            return 4;
        case kRotate:
        case kLookAt:
            return 5;  // a rotation, told apart from a colour
        default:
            return 0;
    }
}

void StoreVec3(float* out, Vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
Vec3 LoadVec3(const float* v) {
    return {v[0], v[1], v[2]};
}
void StoreQuat(float* out, Quat q) {
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}
Quat LoadQuat(const float* v) {
    return Quat(v[0], v[1], v[2], v[3]);
}

}  // namespace

// One entry of a sequence's timeline, either a tween or a callback. Slot generations start at 1,
// which leaves 0 free to mark a callback.
struct TweenSystem::Item {
    float at = 0.0f;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: a callback
    bool fired = false;
    std::function<void()> action;
};

// The state of one tween or sequence. Add may reallocate the array and Compact moves records down,
// so a Record pointer or reference must not be kept across either.
struct TweenSystem::Record {
    std::uint32_t slot = 0;
    std::uint8_t kind = kMove;
    std::uint8_t state = kRunning;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    // Set once the start value is settled; for a look-at it also means that `to` now holds a
    // rotation instead of a point.
    bool captured = false;
    bool fromSet = false;
    bool owned = false;  // placed in a sequence, which drives it
    int loops = 1;
    int jumps = 1;
    float delay = 0.0f;
    float duration = 0.0f;
    // Summed in double, as the clock is, so a tween ends on the frame a wait of its length does.
    double elapsed = 0.0;
    float power = 0.0f;
    // Filled from the front: one value for a height or float, three for a position or scale, four
    // for a colour or rotation. Unused entries stay 0 in both arrays.
    float from[4] = {};
    float to[4] = {};
    Vec3 up{0.0f};
    // Null for floats, colours and sequences. It is not owned, so it is followed only after
    // Alive() has returned true.
    Transform* transform = nullptr;
    std::shared_ptr<Lifetime> life;
    std::function<void(float*)> read;
    std::function<void(const float*)> write;
    std::function<void()> onComplete;
    // Sequences only: the timeline and where the last tween was placed.
    std::vector<Item> items;
    // Moved by tweens only, not by callbacks or intervals: after an Append of 2 s and an
    // AppendInterval of 1 s, Join still starts at 0 while the length is 3.
    float lastAt = 0.0f;

    // A null lifetime counts as alive, which is how sequences and unwatched values run without a
    // target.
    bool Alive() const { return !life || life->alive; }
    bool Infinite() const { return loops < 0; }
    // Seconds it takes inside a sequence, where an endless loop runs once.
    float PlacedLength() const {
        if (kind == kSequence) return delay + duration;
        // With a delay of 0.5, a duration of 1 and 3 loops this is 3.5; an endless loop gives 1.5.
        return delay + duration * static_cast<float>(loops < 1 ? 1 : loops);
    }
};

// ---- handles ----------------------------------------------------------------------------------

bool Tween::IsActive() const {
    if (!_system) return false;
    const TweenSystem::Record* r = _system->Find(_slot, _generation);
    // A finished record can still be found until Compact runs, so finding it is not enough.
    return r && r->state == kRunning;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = _system ? _system->Find(*this) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    auto* r = _system ? _system->Find(*this) : nullptr;
    if (!r) return *this;
    if (r->kind == kSequence) {
        Log::Error("tween: a sequence runs once; its loops are not set");
        return *this;
    }
    r->loops = loops < 0 ? -1 : std::max(loops, 1);
    r->loopType = type;
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* r = _system ? _system->Find(*this) : nullptr) r->unscaled = unscaled;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* r = _system ? _system->Find(*this) : nullptr) r->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> action) {
    if (auto* r = _system ? _system->Find(*this) : nullptr) r->onComplete = std::move(action);
    return *this;
}

Tween& Tween::From(float value) {
    if (_system) _system->SetFrom(*this, &value, 1);
    return *this;
}

Tween& Tween::From(Vec3 value) {
    float v[3];
    StoreVec3(v, value);
    if (_system) _system->SetFrom(*this, v, 3);
    return *this;
}

Tween& Tween::From(Color value) {
    float v[4] = {value.r, value.g, value.b, value.a};
    if (_system) _system->SetFrom(*this, v, 4);
    return *this;
}

Tween& Tween::From(Quat value) {
    float v[4];
    StoreQuat(v, value);
    // 5 is a tag rather than a length: it keeps a colour tween from accepting a rotation, and
    // SetFrom still copies four values.
    if (_system) _system->SetFrom(*this, v, 5);
    return *this;
}

void Tween::Kill() {
    if (auto* r = _system ? _system->Find(*this) : nullptr) _system->KillRecord(*r);
}

Sequence& Sequence::Append(Tween tween) {
    if (_system) _system->Adopt(*this, tween, -1.0f, true);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (auto* r = _system ? _system->Find(*this) : nullptr)
        _system->Adopt(*this, tween, r->lastAt, false);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    if (_system) _system->Adopt(*this, tween, std::max(atSeconds, 0.0f), false);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* r = _system ? _system->Find(*this) : nullptr) r->duration += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> action) {
    if (_system) _system->AddCallback(*this, std::move(action), 0.0f, true);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> action) {
    if (_system) _system->AddCallback(*this, std::move(action), std::max(atSeconds, 0.0f), false);
    return *this;
}

float Sequence::Duration() const {
    const TweenSystem::Record* r = _system ? _system->Find(_slot, _generation) : nullptr;
    return r ? r->duration : 0.0f;
}

WaitUntil WaitForTween(Tween tween) {
    // The handle is copied into the condition. Once its slot is reused the generation no longer
    // matches, so it goes on reading inactive; an empty handle reads inactive from the start.
    return WaitUntil{[tween] { return !tween.IsActive(); }};
}

// ---- the system -------------------------------------------------------------------------------

TweenSystem& TweenSystem::Of(World& world) {
    if (auto* system = world.GetSystem<TweenSystem>()) return *system;
    return world.AddSystem<TweenSystem>();
}

// Defined here, where Record and Item are complete types, because destroying the vector of records
// needs their full definition.
TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem::Record* TweenSystem::Find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= _slots.size()) return nullptr;
    const Slot& s = _slots[slot];
    // A reused slot carries a newer generation and a freed one has index -1, so a stale handle
    // resolves to nothing.
    if (s.generation != generation || s.index < 0) return nullptr;
    return &_records[static_cast<std::size_t>(s.index)];
}

const TweenSystem::Record* TweenSystem::Find(std::uint32_t slot, std::uint32_t generation) const {
    return const_cast<TweenSystem*>(this)->Find(slot, generation);
}

Tween TweenSystem::Add(int kind, Transform* transform, std::shared_ptr<Lifetime> watched,
                       float seconds) {
    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Record& r = _records.emplace_back();
    r.slot = slot;
    r.kind = static_cast<std::uint8_t>(kind);
    r.duration = std::max(seconds, 0.0f);
    r.transform = transform;
    r.life = std::move(watched);
    _slots[slot].index = static_cast<std::int32_t>(_records.size() - 1);
    return Tween(this, slot, _slots[slot].generation);
}

Tween TweenSystem::Move(Transform& target, Vec3 worldPosition, float seconds) {
    Tween t = Add(kMove, &target, target.Life(), seconds);
    StoreVec3(Find(t)->to, worldPosition);
    return t;
}

Tween TweenSystem::MoveY(Transform& target, float worldHeight, float seconds) {
    Tween t = Add(kMoveY, &target, target.Life(), seconds);
    Find(t)->to[0] = worldHeight;
    return t;
}

Tween TweenSystem::Jump(Transform& target, Vec3 worldPosition, float power, int jumps,
                        float seconds) {
    Tween t = Add(kJump, &target, target.Life(), seconds);
    Record* r = Find(t);
    StoreVec3(r->to, worldPosition);
    r->power = power;
    r->jumps = std::max(jumps, 1);
    return t;
}

Tween TweenSystem::Scale(Transform& target, Vec3 localScale, float seconds) {
    Tween t = Add(kScale, &target, target.Life(), seconds);
    StoreVec3(Find(t)->to, localScale);
    return t;
}

Tween TweenSystem::Scale(Transform& target, float uniformScale, float seconds) {
    return Scale(target, Vec3(uniformScale), seconds);
}

Tween TweenSystem::Rotate(Transform& target, Quat worldRotation, float seconds) {
    Tween t = Add(kRotate, &target, target.Life(), seconds);
    StoreQuat(Find(t)->to, worldRotation);
    return t;
}

Tween TweenSystem::LookAt(Transform& target, Vec3 worldPoint, float seconds, Vec3 up) {
    Tween t = Add(kLookAt, &target, target.Life(), seconds);
    Record* r = Find(t);
    StoreVec3(r->to, worldPoint);
    r->up = up;
    return t;
}

Tween TweenSystem::TweenFloat(std::shared_ptr<Lifetime> watched, std::function<float()> get,
                              std::function<void(float)> set, float to, float seconds) {
    Tween t = Add(kFloat, nullptr, std::move(watched), seconds);
    Record* r = Find(t);
    r->to[0] = to;
    r->read = [get = std::move(get)](float* v) { v[0] = get ? get() : 0.0f; };
    r->write = [set = std::move(set)](const float* v) {
        if (set) set(v[0]);
    };
    return t;
}

Tween TweenSystem::TweenColor(std::shared_ptr<Lifetime> watched, std::function<Color()> get,
                              std::function<void(Color)> set, Color to, float seconds) {
    Tween t = Add(kColor, nullptr, std::move(watched), seconds);
    Record* r = Find(t);
    r->to[0] = to.r;
    r->to[1] = to.g;
    r->to[2] = to.b;
    r->to[3] = to.a;
    r->read = [get = std::move(get)](float* v) {
        Color c = get ? get() : Color{};
        v[0] = c.r;
        v[1] = c.g;
        v[2] = c.b;
        v[3] = c.a;
    };
    r->write = [set = std::move(set)](const float* v) {
        if (set) set(Color{v[0], v[1], v[2], v[3]});
    };
    return t;
}

Sequence TweenSystem::NewSequence() {
    Tween t = Add(kSequence, nullptr, nullptr, 0.0f);
    Sequence s;
    s._system = this;
    s._slot = t._slot;
    s._generation = t._generation;
    return s;
}

void TweenSystem::SetFrom(const Tween& handle, const float* value, int width) {
    Record* r = Find(handle);
    if (!r || r->state != kRunning) return;
    if (FromWidth(r->kind) != width) {
        Log::Error(std::string("tween: a ") + KindName(r->kind) +
                   " tween cannot start from a value of this kind");
        return;
    }
    std::copy(value, value + (width == 5 ? 4 : width), r->from);
    r->fromSet = true;
    if (r->Alive()) Put(*r, r->from);
}

void TweenSystem::Adopt(const Tween& sequence, const Tween& child, float at, bool append) {
    Record* s = Find(sequence);
    Record* c = Find(child);
    if (!s || s->state != kRunning) return;
    if (!c || c->state != kRunning) {
        Log::Error("tween: a sequence was handed a tween that has already ended");
        return;
    }
    if (c == s || c->owned) {
        Log::Error("tween: a tween can be placed in one sequence only");
        return;
    }
    if (append) at = s->duration;
    // Update skips owned records, so from here on only the sequence's local time drives this
    // tween.
    c->owned = true;
    c->elapsed = 0.0;
    float length = c->PlacedLength();
    s->items.push_back(Item{at, child._slot, child._generation, false, {}});
    s->lastAt = at;
    // The end moves only when the child reaches past it: on a 2 s timeline, a 3 s tween at 1 makes
    // it 4, while a 1 s tween at 0 leaves it at 2.
    s->duration = std::max(s->duration, at + length);
}

void TweenSystem::AddCallback(const Tween& sequence, std::function<void()> action, float at,
                              bool append) {
    Record* s = Find(sequence);
    if (!s || s->state != kRunning) return;
    if (append) at = s->duration;
    s->items.push_back(Item{at, 0, 0, false, std::move(action)});
    s->duration = std::max(s->duration, at);
}

void TweenSystem::KillRecord(Record& r) {
    if (r.state != kRunning) return;
    // Set before the children are visited. The record stays in place until Compact, so a kill from
    // inside a callback leaves the indices of the running pass intact.
    r.state = kKilled;
    ++_finished;
    if (r.kind != kSequence) return;
    // Index by index: killing a child never moves records, but the timeline is re-read.
    for (std::size_t k = 0; k < r.items.size(); ++k) {
        const Item& item = r.items[k];
        if (!item.generation) continue;
        if (Record* c = Find(item.slot, item.generation)) KillRecord(*c);
    }
}

void TweenSystem::KillAll() {
    for (auto& r : _records) {
        if (r.state != kRunning) continue;
        r.state = kKilled;
        ++_finished;
    }
}

int TweenSystem::KillTarget(const Tracked& target) {
    return KillWatching(target.Life().get());
}

int TweenSystem::KillWatching(const Lifetime* watched) {
    // Sequences and unwatched tweens hold a null lifetime; without this check a null argument
    // would match them and kill them all.
    if (!watched) return 0;
    int killed = 0;
    for (std::size_t i = 0; i < _records.size(); ++i) {
        Record& r = _records[i];
        if (r.state != kRunning || r.life.get() != watched) continue;
        KillRecord(r);
        ++killed;
    }
    return killed;
}

// A tween placed in a sequence counts beside it: a running sequence with two running tweens gives
// 3.
int TweenSystem::ActiveCount() const {
    return static_cast<int>(std::count_if(_records.begin(), _records.end(),
                                          [](const Record& r) { return r.state == kRunning; }));
}

// ---- advancing --------------------------------------------------------------------------------

void TweenSystem::AfterRoutines(float scaledDelta, float unscaledDelta) {
    Update(scaledDelta, unscaledDelta);
}

void TweenSystem::Update(float scaledDelta, float unscaledDelta) {
    // A callback may call Update again; the nested call does nothing, so records are neither
    // advanced twice nor compacted under the running loop.
    if (_updating) return;
    ++_updating;
    // Tweens started by a completion action wait for the next frame.
    std::size_t count = _records.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = _records[i];
        if (r.state != kRunning || r.owned) continue;
        if (!r.Alive()) {
            r.state = kKilled;
            ++_finished;
            continue;
        }
        r.elapsed += r.unscaled ? unscaledDelta : scaledDelta;
        // An endless loop keeps its clock within two loops, so precision holds for hours;
        // two keeps a back-and-forth on the same leg.
        if (r.Infinite() && r.duration > 0.0f) {
            // With a delay of 1 and a duration of 2, a clock of 9.5 drops by 4 twice to 1.5. It
            // never falls below the delay, so the tween does not wait again.
            double twoLoops = 2.0 * r.duration;
            while (r.elapsed - r.delay >= twoLoops) r.elapsed -= twoLoops;
        }
        if (Advance(i, static_cast<float>(r.elapsed))) Finish(i);
    }
    --_updating;
    if (_finished) Compact();
}

bool TweenSystem::Advance(std::size_t index, float local) {
    Record& r = _records[index];
    if (r.kind == kSequence) return AdvanceSequence(index, local);
    if (local < r.delay) return false;
    if (!r.captured) Capture(r);
    float t = local - r.delay;
    // -1 skips the end test below, so an endless tween outside a sequence keeps looping.
    int loops = r.Infinite() ? (r.owned ? 1 : -1) : r.loops;
    // Avoids dividing by a zero duration; even an endless tween goes straight to its end value
    // here and finishes.
    if (r.duration <= 0.0f) {
        Apply(r, 1.0f, 1.0f);
        return true;
    }
    if (loops > 0 && t >= r.duration * static_cast<float>(loops)) {
        // An even number of back-and-forth loops ends at the start value: 2 loops finish at 0, 3
        // loops at 1.
        bool back = r.loopType == LoopType::Yoyo && loops % 2 == 0;
        Apply(r, back ? 0.0f : 1.0f, back ? 0.0f : 1.0f);
        return true;
    }
    float cycles = std::floor(t / r.duration);
    float u = (t - cycles * r.duration) / r.duration;
    // Mirrored before easing, so the way back retraces the same curve: t of 2.5 with a duration of
    // 2 is one full loop and u 0.25, which becomes 0.75.
    if (r.loopType == LoopType::Yoyo && std::fmod(cycles, 2.0f) >= 1.0f) u = 1.0f - u;
    Apply(r, Evaluate(r.ease, u), u);
    return false;
}

bool TweenSystem::AdvanceSequence(std::size_t index, float local) {
    Record& s = _records[index];
    if (local < s.delay) return false;
    float t = local - s.delay;
    const std::uint32_t slot = s.slot;
    const std::uint32_t generation = _slots[slot].generation;
    // At its end every tween placed in it ends too, whatever rounding the placement picked up.
    const bool ending = t >= s.duration;
    // Callbacks may add tweens (moving the records) or kill this sequence: re-find it each time.
    for (std::size_t k = 0;; ++k) {
        Record* seq = Find(slot, generation);
        if (!seq || seq->state != kRunning) return false;
        // Items are visited in the order they were placed, not by time, so two callbacks that fall
        // due in the same frame run in that order. The size is read again each turn because a
        // callback may add items.
        if (k >= seq->items.size()) break;
        Item& item = seq->items[k];
        if (t < item.at) continue;
        if (!item.generation) {
            if (item.fired) continue;
            item.fired = true;
            // Moved out before the call: the action may add items and so reallocate the vector its
            // std::function sits in.
            std::function<void()> action = std::move(item.action);
            if (action) action();
            continue;
        }
        Record* c = Find(item.slot, item.generation);
        if (!c || c->state != kRunning) continue;
        // Update does not check owned tweens, so a destroyed target is caught here; its share of
        // the timeline remains.
        if (!c->Alive()) {
            c->state = kKilled;
            ++_finished;
            continue;
        }
        auto childIndex = static_cast<std::size_t>(_slots[item.slot].index);
        // The largest float makes the child's own end test hold; a nested sequence then counts as
        // ending too and passes the same value on to its children.
        float childLocal = ending ? std::numeric_limits<float>::max() : t - item.at;
        if (Advance(childIndex, childLocal)) Finish(childIndex);
    }
    return ending;
}

void TweenSystem::Finish(std::size_t index) {
    Record& r = _records[index];
    // A setter or callback may have killed the tween during this very step, and a killed tween
    // runs no completion action.
    if (r.state != kRunning) return;
    // Marked before the action runs, so the tween already reads inactive inside it. The action is
    // moved to a local because it may add tweens and reallocate the records.
    r.state = kDone;
    ++_finished;
    std::function<void()> action = std::move(r.onComplete);
    if (action) action();
}

void TweenSystem::Capture(Record& r) {
    r.captured = true;
    Transform* tr = r.transform;
    if (r.kind == kLookAt) {
        if (!r.fromSet) StoreQuat(r.from, tr->Rotation());
        Vec3 direction = LoadVec3(r.to) - tr->Position();
        // Within a millionth of a unit of the point there is no usable direction, so the end
        // equals the start and nothing turns. `from` must therefore be filled first.
        Quat end = glm::dot(direction, direction) < 1e-12f ? LoadQuat(r.from)
                                                           : math::LookRotation(direction, r.up);
        StoreQuat(r.to, end);
        return;
    }
    if (r.fromSet) return;
    switch (r.kind) {
        case kMove:
        case kJump:
            StoreVec3(r.from, tr->Position());
            break;
        case kMoveY:
            r.from[0] = tr->Position().y;
            break;
        case kScale:
            StoreVec3(r.from, tr->LocalScale());
            break;
        case kRotate:
            StoreQuat(r.from, tr->Rotation());
            break;
        case kFloat:
        case kColor:
            r.read(r.from);
            break;
        default:
            break;
    }
}

void TweenSystem::Apply(Record& r, float eased, float linear) {
    float v[4];
    switch (r.kind) {
        case kRotate:
        case kLookAt:
            StoreQuat(v, math::SlerpUnclamped(LoadQuat(r.from), LoadQuat(r.to), eased));
            break;
        case kJump: {
            for (int i = 0; i < 3; ++i) v[i] = r.from[i] + (r.to[i] - r.from[i]) * eased;
            // Each arc is a parabola over its share of the (uneased) time.
            float arcs = linear * static_cast<float>(r.jumps);
            float f = linear >= 1.0f || linear <= 0.0f ? 0.0f : arcs - std::floor(arcs);
            // The factor 4 * f * (1 - f) peaks at 1 when f is 0.5: with 2 jumps and a power of 3,
            // a linear progress of 0.25 gives f 0.5 and lifts y by 3.
            v[1] += r.power * 4.0f * f * (1.0f - f);
            break;
        }
        default:
            for (int i = 0; i < 4; ++i) v[i] = r.from[i] + (r.to[i] - r.from[i]) * eased;
            break;
    }
    Put(r, v);
}

void TweenSystem::Put(Record& r, const float* v) {
    Transform* tr = r.transform;
    switch (r.kind) {
        case kMove:
        case kJump:
            tr->SetPosition(LoadVec3(v));
            break;
        case kMoveY: {
            // Read again on each step, so x and z stay free for other tweens or code to move.
            Vec3 p = tr->Position();
            p.y = v[0];
            tr->SetPosition(p);
            break;
        }
        case kScale:
            tr->SetLocalScale(LoadVec3(v));
            break;
        case kRotate:
        case kLookAt:
            tr->SetRotation(LoadQuat(v));
            break;
        case kFloat:
        case kColor:
            r.write(v);
            break;
        default:
            break;
    }
}

void TweenSystem::Compact() {
    // Closes the gaps in place and keeps the order: of three records with the second one ended,
    // the third moves to index 1.
    std::size_t out = 0;
    for (std::size_t i = 0; i < _records.size(); ++i) {
        Record& r = _records[i];
        Slot& slot = _slots[r.slot];
        if (r.state != kRunning) {
            slot.index = -1;
            // Cuts off the handles and timeline items that still name this slot before it is
            // handed out again.
            ++slot.generation;
            _freeSlots.push_back(r.slot);
            continue;
        }
        if (out != i) _records[out] = std::move(r);
        slot.index = static_cast<std::int32_t>(out);
        ++out;
    }
    _records.erase(_records.begin() + static_cast<std::ptrdiff_t>(out), _records.end());
    _finished = 0;
}

}  // namespace engine
