// The CPU half of a frame: the world's active view and UI components, found by type without
// walking the scenes, become the draw list.

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "engine/view/Camera.h"
#include "engine/view/MeshData.h"
#include "engine/view/Particles.h"
#include "engine/view/Renderers.h"

namespace engine::render {

namespace {

struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};

    // The model matrix's first three rows.
    void Rows(Vec4 (&rows)[3]) const {
        const glm::mat3 r = glm::mat3_cast(rotation);
        rows[0] = {r[0].x * scale.x, r[1].x * scale.y, r[2].x * scale.z, position.x};
        rows[1] = {r[0].y * scale.x, r[1].y * scale.y, r[2].y * scale.z, position.y};
        rows[2] = {r[0].z * scale.x, r[1].z * scale.y, r[2].z * scale.z, position.z};
    }
};

constexpr float kEdgesReach = 0.22f;

// The built-in pictures: a soft disc, a ring, a glow along the edges, an arrow head; anything
// else is the plain rectangle.
void Shape(std::string_view picture, QuadInstance& q) {
    if (picture == "arrow") {
        q.SetMode(QuadMode::Arrow);
        return;
    }
    if (picture == "edges") {
        q.SetMode(QuadMode::Edges);
        q.SetUv({kEdgesReach, 0.0f, kEdgesReach, 0.0f});
        return;
    }
    if (picture != "circle" && picture != "ring") return;
    const float hole = picture == "ring" ? 0.8f : 0.0f;
    q.SetMode(QuadMode::Disc);
    q.SetUv({0.04f, hole, 0.04f, hole});
}

Vec4 ToVec4(Color c) {
    return {c.r, c.g, c.b, c.a};
}

// A reproducible number in 0..1 for particle `i` of a burst.
float Hash01(unsigned seed, unsigned i, unsigned channel) {
    unsigned h = seed ^ (i * 0x9E3779B9u) ^ (channel * 0x85EBCA6Bu);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

constexpr float kShadowAlpha = 0.6f;
constexpr float kShadowLift = 0.03f;  // above the feet, so the ground does not hide it
constexpr float kParticleSoftness = 0.6f;

// Every blob shadow looks the same; only where it lies and its size differ.
QuadInstance ShadowLook() {
    QuadInstance q;
    q.SetMode(QuadMode::Disc);
    q.SetColor({0.0f, 0.0f, 0.0f, kShadowAlpha});
    q.SetUv({0.7f, 0.0f, 0.7f, 0.0f});
    return q;
}

}  // namespace

Kind SceneCache::Classify(const Component& c) {
    if (dynamic_cast<const SkinnedMesh*>(&c)) return Kind::Skinned;
    if (dynamic_cast<const MeshRenderer*>(&c)) return Kind::Mesh;
    if (dynamic_cast<const Sprite*>(&c)) return Kind::Sprite;
    if (dynamic_cast<const ParticleEffect*>(&c)) return Kind::Particles;
    if (dynamic_cast<const Light*>(&c)) return Kind::Light;
    if (dynamic_cast<const Image*>(&c)) return Kind::Image;
    if (dynamic_cast<const Text*>(&c)) return Kind::Text;
    if (dynamic_cast<const UiRect*>(&c)) return Kind::UiRect;
    if (dynamic_cast<const Canvas*>(&c)) return Kind::Canvas;
    return Kind::Other;
}

Kind SceneCache::Learn(const Component& c) {
    const TypeInfo* type = c.Type();
    if (!type) return Classify(c);
    Kind k = Kind::Other;
    const auto known = std::find_if(_kinds.begin(), _kinds.end(),
                                    [type](const auto& entry) { return entry.first == type; });
    if (known != _kinds.end()) {
        k = known->second;
    } else {
        k = Classify(c);
        _kinds.emplace_back(type, k);
    }
    _seen[Slot(type)] = {type, k};
    return k;
}

void SceneCache::BeginFrame() {
    if (_meshRevision != MeshLibrary::Revision()) {
        _meshIds.clear();
        _lastId = -2;
        _meshRevision = MeshLibrary::Revision();
        meshMin.assign(MeshLibrary::Count(), Vec3(0.0f));
        meshMax.assign(MeshLibrary::Count(), Vec3(0.0f));
        meshSlots.assign(MeshLibrary::Count(), 1);
        for (int id = 0; id < MeshLibrary::Count(); ++id) {
            const MeshData& mesh = *MeshLibrary::Get(id);
            mesh.Bounds(meshMin[id], meshMax[id]);
            meshSlots[id] = mesh.SlotCount();
        }
    }
}

int SceneCache::MeshId(const MeshRenderer& r) {
    // Crowds share a few meshes: the name just met is the likeliest one.
    if (_lastId >= -1 && r.mesh == _lastMesh) return _lastId;
    auto it = _meshIds.find(r.mesh);
    if (it != _meshIds.end()) {
        _lastMesh = it->first;
        _lastId = it->second;
        return it->second;
    }
    int id = MeshLibrary::Id(r.mesh);
    if (id < 0 && _reported.insert(r.mesh).second) {
        Log::Error("renderer of '" + r.Object().PathInScene() + "': no mesh named '" + r.mesh +
                   "'; it is not drawn");
    }
    _meshIds.emplace(r.mesh, id);
    return id;
}

namespace {

// Where a user-interface element sits, carried from parent to child: its rectangle in its
// parent's space, the map from that space to canvas units, and its own scale about its pivot
// (the layout of engine/ui, one step at a time).
struct Affine2 {
    Vec2 scale{1.0f};
    Vec2 offset{0.0f};

    Vec2 Apply(Vec2 p) const { return p * scale + offset; }
    Vec2 Invert(Vec2 q) const {
        return {scale.x != 0.0f ? (q.x - offset.x) / scale.x : 0.0f,
                scale.y != 0.0f ? (q.y - offset.y) / scale.y : 0.0f};
    }
    Affine2 After(const Affine2& inner) const {
        return {scale * inner.scale, scale * inner.offset + offset};
    }
    static Affine2 ScaleAround(Vec2 centre, Vec2 s) { return {s, centre * (Vec2(1.0f) - s)}; }
};

struct Placement {
    Box2 rect;
    Affine2 parentToCanvas;
    Affine2 own;

    Affine2 ChildToCanvas() const { return parentToCanvas.After(own); }
    Box2 InCanvas() const {
        const Affine2 m = ChildToCanvas();
        return {m.Apply(rect.min), m.Apply(rect.max)};
    }
    // `safe`: the canvas's safe area in canvas units.
    Placement Child(const SceneObject& o, const UiRect* r, const Box2& safe) const {
        Placement out;
        out.parentToCanvas = ChildToCanvas();
        const Vec3 s = o.GetTransform().LocalScale();
        if (r) {
            Box2 within = rect;
            if (r->safeArea) {
                const Vec2 a = out.parentToCanvas.Invert(safe.min);
                const Vec2 b = out.parentToCanvas.Invert(safe.max);
                within = {glm::max(rect.min, glm::min(a, b)), glm::min(rect.max, glm::max(a, b))};
                within.max = glm::max(within.max, within.min);
            }
            const Vec2 span = within.Size();
            const Vec2 lo = within.min + r->anchorMin * span;
            const Vec2 hi = within.min + r->anchorMax * span;
            const Vec2 size = hi - lo + r->size;
            const Vec2 pivotAt = glm::mix(lo, hi, r->pivot) + r->anchoredPosition;
            out.rect = {pivotAt - r->pivot * size, pivotAt - r->pivot * size + size};
            out.own = Affine2::ScaleAround(pivotAt, {s.x, s.y});
        } else {
            out.rect = rect;
            out.own = Affine2::ScaleAround(rect.Center(), {s.x, s.y});
        }
        return out;
    }
};

// A canvas being drawn: where its quads go and how a canvas point (units, y down) reaches the
// screen or the world: origin + ex * x + ey * y.
struct CanvasTarget {
    std::vector<QuadInstance>* out = nullptr;
    Vec3 origin{0.0f}, ex{1.0f, 0.0f, 0.0f}, ey{0.0f, 1.0f, 0.0f};
    Box2 safe;  // the canvas's safe area, in canvas units
};

Pose PoseOf(const SceneObject& o) {
    const engine::WorldPose& w = o.GetTransform().World();
    return {w.position, w.rotation, w.scale};
}

// An object's pose and its parent link span two cache lines. Inlined by force: the compiler
// counts a prefetch as no effect and drops calls to a function that only prefetches.
[[gnu::always_inline]] inline void FetchPose(const SceneObject& o) {
    const char* at = reinterpret_cast<const char*>(&o.GetTransform());
    __builtin_prefetch(at);
    __builtin_prefetch(at + 64);
}

// Every cache line of a part of `bytes` bytes.
[[gnu::always_inline]] inline void FetchBytes(const void* part, std::size_t bytes) {
    const char* at = static_cast<const char*>(part);
    for (std::size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
    __builtin_prefetch(at + bytes - 1);
}

// A group's parts lie scattered over the heap, and each part's pose reads its object and that
// object's parent: asking for those a few parts ahead keeps several fetches in flight at once
// instead of waiting on each in turn (what a crowd's frame costs is mostly this waiting).
// `bytes`: the size of the group's parts.
[[gnu::always_inline]] inline void FetchAhead(const std::vector<Component*>& list, std::size_t i,
                                              std::size_t bytes) {
    const std::size_t n = list.size();
    if (i + 16 < n) FetchBytes(list[i + 16], bytes);
    if (i + 8 < n) FetchPose(list[i + 8]->Object());
    if (i + 4 < n) {
        if (const SceneObject* p = list[i + 4]->Object().Parent()) FetchPose(*p);
    }
}

// An element's active flag and pose, its children and its components.
[[gnu::always_inline]] inline void FetchObject(const SceneObject& o) {
    __builtin_prefetch(&o.GetTransform());
    __builtin_prefetch(&o.Children());
    __builtin_prefetch(&o.Components());
}

// A world canvas is a small tree (a health bar: the canvas object, its parent, two children with
// an image each), and every link in it is another fetch from memory. Each level of the trees a
// few canvases ahead is asked for once the level above it has had time to arrive (the farther
// ahead, the higher the level), so the walk keeps many fetches in flight.
[[gnu::always_inline]] inline void FetchCanvasAhead(const std::vector<Component*>& list,
                                                    std::size_t i) {
    const std::size_t n = list.size();
    if (i + 20 < n) FetchBytes(list[i + 20], sizeof(Canvas));
    if (i + 14 < n) FetchObject(list[i + 14]->Object());
    if (i + 10 < n) {
        const SceneObject& o = list[i + 10]->Object();
        if (const SceneObject* p = o.Parent()) FetchPose(*p);
        __builtin_prefetch(o.Children().data());
        __builtin_prefetch(o.Components().data());
    }
    if (i + 6 < n) {
        for (const auto& child : list[i + 6]->Object().Children()) FetchObject(*child);
    }
    if (i + 3 < n) {
        for (const auto& child : list[i + 3]->Object().Children()) {
            __builtin_prefetch(child->Components().data());
        }
    }
    if (i + 1 < n) {
        for (const auto& child : list[i + 1]->Object().Children()) {
            for (const auto& c : child->Components()) FetchBytes(c.get(), sizeof(engine::Image));
        }
    }
}

class FrameBuild {
  public:
    FrameBuild(DrawList& list, SceneCache& cache, const GlyphAtlas& glyphs)
        : _list(list), _cache(cache), _glyphs(glyphs) {}

    bool LightFound() const { return _lightFound; }

    // Every active component the world holds of a drawn kind.
    void World(engine::World& world, bool drawWorld) {
        _screenCanvases.clear();
        for (const auto& group : world.ActiveByType()) {
            if (group.components.empty()) continue;
            const Kind kind = _cache.KindOf(*group.components.front());
            if (kind == Kind::Canvas) {
                for (std::size_t i = 0; i < group.components.size(); ++i) {
                    FetchCanvasAhead(group.components, i);
                    auto& canvas = static_cast<const Canvas&>(*group.components[i]);
                    if (canvas.mode == CanvasMode::Screen) {
                        _screenCanvases.push_back(&canvas);
                    } else if (drawWorld) {
                        WorldCanvas(canvas);
                    }
                }
            }
            if (!drawWorld) continue;
            const auto& list = group.components;
            switch (kind) {
                case Kind::Mesh:
                case Kind::Skinned:
                    Meshes(list, kind == Kind::Skinned);
                    break;
                case Kind::Sprite:
                    Sprites(list);
                    break;
                case Kind::Particles:
                    Effects(list);
                    break;
                case Kind::Light:
                    for (const Component* c : list) {
                        Light(static_cast<const engine::Light&>(*c), PoseOf(c->Object()));
                    }
                    break;
                default:
                    break;
            }
        }
        // Screen canvases in the order the pointer meets them, the topmost last.
        // Canvases of one order go by when they came up, which only the canvases' own list
        // knows; it holds every canvas of the world, so it is asked only when orders tie.
        auto byOrder = [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; };
        std::sort(_screenCanvases.begin(), _screenCanvases.end(), byOrder);
        const bool tie = std::adjacent_find(_screenCanvases.begin(), _screenCanvases.end(),
                                            [](const Canvas* a, const Canvas* b) {
                                                return a->sortOrder == b->sortOrder;
                                            }) != _screenCanvases.end();
        if (tie) {
            for (Canvas* canvas : Canvas::Active(world, CanvasMode::Screen)) ScreenCanvas(*canvas);
        } else {
            for (const Canvas* canvas : _screenCanvases) ScreenCanvas(*canvas);
        }
    }

  private:
    void Meshes(const std::vector<Component*>& list, bool skinned) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            FetchAhead(list, i, sizeof(SkinnedMesh));
            if (i + 8 < list.size()) {
                const auto* ahead = static_cast<const MeshRenderer*>(list[i + 8]);
                FetchBytes(ahead->materials.data(), sizeof(Material));
            }
            const auto& r = static_cast<const MeshRenderer&>(*list[i]);
            Mesh(r, PoseOf(r.Object()), skinned ? &static_cast<const SkinnedMesh&>(r) : nullptr);
        }
    }

    void Sprites(const std::vector<Component*>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            FetchAhead(list, i, sizeof(engine::Sprite));
            const auto& s = static_cast<const engine::Sprite&>(*list[i]);
            Sprite(s, PoseOf(s.Object()));
        }
    }

    // Most effects wait unplayed: only whether an effect plays is read (it sits beside `loop`).
    void Effects(const std::vector<Component*>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i + 16 < list.size()) {
                __builtin_prefetch(&static_cast<const ParticleEffect*>(list[i + 16])->loop);
            }
            const auto& effect = static_cast<const ParticleEffect&>(*list[i]);
            if (effect.IsPlaying()) Particles(effect, PoseOf(effect.Object()));
        }
    }

    void WorldCanvas(const Canvas& canvas) {
        const Pose pose = PoseOf(canvas.Object());
        const Vec2 size = canvas.Size();
        const float reach = 0.75f * glm::length(size * Vec2(pose.scale));  // elements may overhang
        if (!_list.InView(pose.position, reach)) return;
        CanvasTarget target;
        target.out = &_list.worldQuads;
        // Two columns of the rotation's matrix cost less than turning two axes with it.
        const glm::mat3 turn = glm::mat3_cast(pose.rotation);
        target.ex = turn[0] * pose.scale.x;
        target.ey = turn[1] * -pose.scale.y;
        target.origin = pose.position - target.ex * (size.x * 0.5f) - target.ey * (size.y * 0.5f);
        // No inset covers a canvas in the world: its safe area is all of it.
        target.safe = {Vec2(0.0f), size};
        CanvasTree(canvas, target);
    }

    // Laid out for the input's screen, drawn into this frame's pixels.
    void ScreenCanvas(const Canvas& canvas) {
        const Vec2 layoutScreen = canvas.ScreenSize();
        const float s = canvas.ScaleFactor();
        const Vec2 f = layoutScreen.x > 0.0f && layoutScreen.y > 0.0f
                           ? _list.screen / layoutScreen * s
                           : Vec2(s);
        CanvasTarget target;
        target.out = &_list.screenQuads;
        target.ex = {f.x, 0.0f, 0.0f};
        target.ey = {0.0f, f.y, 0.0f};
        target.safe = canvas.SafeRect();
        CanvasTree(canvas, target);
    }

    // The canvas's elements in draw order: parents before children, later siblings on top.
    // Canvases further down are trees of their own. The target holds the canvas's safe area.
    void CanvasTree(const Canvas& canvas, const CanvasTarget& target) {
        Placement root;
        root.rect = {Vec2(0.0f), canvas.Size()};
        // The canvas's own object draws only what it holds besides the canvas (mostly nothing).
        if (canvas.Object().Components().size() > 1) Elements(canvas.Object(), root, target);
        for (const auto& child : canvas.Object().Children()) Element(*child, root, target);
    }

    void Element(const SceneObject& o, const Placement& parent, const CanvasTarget& target) {
        if (!o.ActiveSelf()) return;
        const UiRect* rect = nullptr;
        for (const auto& c : o.Components()) {
            const Kind kind = _cache.KindOf(*c);
            if (kind == Kind::Canvas) return;
            if (kind == Kind::UiRect) rect = static_cast<const UiRect*>(c.get());
        }
        const Placement place = parent.Child(o, rect, target.safe);
        Elements(o, place, target);
        for (const auto& child : o.Children()) Element(*child, place, target);
    }

    void Elements(const SceneObject& o, const Placement& place, const CanvasTarget& target) {
        for (const auto& c : o.Components()) {
            if (!c->IsActive()) continue;
            const Kind kind = _cache.KindOf(*c);
            if (kind == Kind::Image) {
                Picture(target, static_cast<const engine::Image&>(*c), place.InCanvas());
            } else if (kind == Kind::Text) {
                Letters(target, static_cast<const engine::Text&>(*c), place.InCanvas(),
                        place.ChildToCanvas().scale.y);
            }
        }
    }

    void Mesh(const MeshRenderer& r, const Pose& pose, const SkinnedMesh* skinned) {
        if (!r.visible || !r.IsActive()) return;
        const int id = _cache.MeshId(r);
        if (id < 0) return;
        const Vec3 lo = _cache.meshMin[id] * pose.scale, hi = _cache.meshMax[id] * pose.scale;
        if (!_list.InView(pose.position + pose.rotation * (0.5f * (lo + hi)),
                          0.5f * glm::length(hi - lo))) {
            return;
        }
        MeshInstance drawn;
        pose.Rows(drawn.rows);
        float shape0 = 0.0f, shape1 = 0.0f;
        if (skinned) {
            shape0 = skinned->GetBlendShapeWeight(0) / 100.0f;
            shape1 = skinned->GetBlendShapeWeight(1) / 100.0f;
        }
        if (r.flash > 0.0f) drawn.SetFlash(r.flash);
        const int silhouette = r.silhouette.a > 0.0f ? _list.Silhouette(r.silhouette) : 0;
        const std::size_t slots = _cache.meshSlots[id];
        for (std::size_t s = 0; s < slots; ++s) {
            // Slots past the renderer's materials repeat its last one; none at all is white.
            const Material* mat =
                r.materials.empty() ? nullptr : &r.materials[std::min(s, r.materials.size() - 1)];
            const bool seeThrough = mat && (mat->color.a < 1.0f || mat->secondColor.a < 1.0f);
            MeshInstance& m = _list.AddMesh(id, static_cast<int>(s), seeThrough, drawn, silhouette);
            if (mat) {
                Looks(*mat, m);
                // Most looks name no float at all: the search is left out.
                const float lerp = mat->floats.empty() ? 0.0f : mat->GetFloat("_TexLerp", 0.0f);
                m.SetBlends(lerp, shape0, shape1);
            } else {
                m.SetBlends(0.0f, shape0, shape1);
            }
        }
        if (r.castShadow && !r.Object().IsStatic()) Shadow(id, pose);
    }

    // A crowd wears a few looks: the last one met is kept in half floats.
    void Looks(const Material& mat, MeshInstance& m) {
        if (!_looksMet || mat.color != _lastLooks[0] || mat.secondColor != _lastLooks[1]) {
            _looksMet = true;
            _lastLooks[0] = mat.color;
            _lastLooks[1] = mat.secondColor;
            _lastHalves.SetLooks(ToVec4(mat.color), ToVec4(mat.secondColor));
        }
        std::copy(std::begin(_lastHalves.look), std::end(_lastHalves.look), m.look);
        std::copy(std::begin(_lastHalves.look2), std::end(_lastHalves.look2), m.look2);
    }

    void Shadow(int id, const Pose& pose) {
        const Vec3 min = _cache.meshMin[id] * pose.scale, max = _cache.meshMax[id] * pose.scale;
        const float radius = 0.8f * std::max(std::abs(max.x - min.x), std::abs(max.z - min.z));
        if (radius <= 0.0f) return;
        const Vec3 centre{pose.position.x, pose.position.y + std::min(min.y, max.y) + kShadowLift,
                          pose.position.z};
        static const QuadInstance look = ShadowLook();
        QuadInstance& q = _list.shadows.emplace_back(look);
        q.origin = centre - Vec3(radius, 0.0f, radius);
        q.axisX = {2.0f * radius, 0.0f, 0.0f};
        q.axisY = {0.0f, 0.0f, 2.0f * radius};
    }

    void Sprite(const engine::Sprite& s, const Pose& pose) {
        if (!s.visible || !s.IsActive()) return;
        if (!_list.InView(pose.position, 0.5f * glm::length(s.size * Vec2(pose.scale)))) return;
        const glm::mat3 turn = glm::mat3_cast(pose.rotation);
        const Vec3 x = turn[0] * (s.size.x * pose.scale.x);
        const Vec3 y = turn[1] * (s.size.y * pose.scale.y);
        QuadInstance& q = _list.worldQuads.emplace_back();
        q.origin = pose.position - 0.5f * (x + y);
        q.axisX = x;
        q.axisY = y;
        q.SetColor(ToVec4(s.color));
        Shape(s.image, q);
    }

    void Particles(const ParticleEffect& e, const Pose& pose) {
        if (!e.IsActive() || !e.IsPlaying() || e.lifetime <= 0.0f || e.burstCount <= 0) return;
        // A looping effect bursts anew every lifetime; only the newest burst is alive.
        const float age = e.Age();
        const float burst = e.loop ? std::floor(age / e.lifetime) : 0.0f;
        const float t = age - burst * e.lifetime;
        if (t < 0.0f || t >= e.lifetime) return;
        const float life = t / e.lifetime;
        const unsigned seed = e.Seed() ^ (static_cast<unsigned>(burst) * 0x27D4EB2Fu);
        const Color c = math::Lerp(e.startColor, e.endColor, life);
        const float size = e.size * (1.0f - life);
        if (size <= 0.0f) return;
        const float reach = e.speed * t + 0.5f * std::abs(e.gravity) * t * t + size;
        if (!_list.InView(pose.position, reach)) return;
        const Vec3 right = _list.cameraRight * size, up = _list.cameraUp * size;
        // A burst's particles share their look.
        QuadInstance look;
        look.axisX = right;
        look.axisY = up;
        look.SetMode(QuadMode::Disc);
        look.SetColor(ToVec4(c));
        look.SetUv({kParticleSoftness, 0.0f, kParticleSoftness, 0.0f});
        for (int i = 0; i < e.burstCount; ++i) {
            const auto n = static_cast<unsigned>(i);
            const float z = 2.0f * Hash01(seed, n, 0) - 1.0f;
            const float phi = 6.2831853f * Hash01(seed, n, 1);
            const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const Vec3 dir{ring * std::cos(phi), z, ring * std::sin(phi)};
            const float speed = e.speed * (0.6f + 0.4f * Hash01(seed, n, 2));
            Vec3 p = pose.position + dir * speed * t;
            p.y -= 0.5f * e.gravity * t * t;
            QuadInstance& q = _list.worldQuads.emplace_back(look);
            q.origin = p - 0.5f * (right + up);
        }
    }

    void Light(const engine::Light& l, const Pose& pose) {
        if (_lightFound || !l.IsActive()) return;
        _lightFound = true;
        _list.towardLight = glm::normalize(-(pose.rotation * math::kForward));
        _list.lightColor = Vec3(l.color.r, l.color.g, l.color.b) * l.intensity;
    }

    // A rectangle of the canvas, `min` its top-left corner.
    static QuadInstance& Rect(const CanvasTarget& canvas, Vec2 min, Vec2 max) {
        QuadInstance& q = canvas.out->emplace_back();
        q.origin = canvas.origin + canvas.ex * min.x + canvas.ey * max.y;
        q.axisX = canvas.ex * (max.x - min.x);
        q.axisY = canvas.ey * (min.y - max.y);
        return q;
    }

    // A rectangle of the canvas turned about `pivot` by `radians`, counter-clockwise as the
    // canvas is seen (its y grows downward).
    static void Turn(QuadInstance& q, const CanvasTarget& canvas, const Box2& rect, Vec2 pivot,
                     float radians) {
        const float c = std::cos(radians), s = std::sin(radians);
        auto turned = [&](Vec2 v) { return Vec2(c * v.x + s * v.y, -s * v.x + c * v.y); };
        const Vec2 origin = pivot + turned(Vec2(rect.min.x, rect.max.y) - pivot);
        const Vec2 x = turned({rect.max.x - rect.min.x, 0.0f});
        const Vec2 y = turned({0.0f, rect.min.y - rect.max.y});
        q.origin = canvas.origin + canvas.ex * origin.x + canvas.ey * origin.y;
        q.axisX = canvas.ex * x.x + canvas.ey * x.y;
        q.axisY = canvas.ex * y.x + canvas.ey * y.y;
    }

    void Picture(const CanvasTarget& canvas, const engine::Image& image, const Box2& rect) {
        const Color c = image.DrawnColor();
        if (c.a <= 0.0f) return;
        const float amount = image.FillAmount();
        if (image.fillMethod != FillMethod::None && amount <= 0.0f) return;
        QuadInstance& q = Rect(canvas, rect.min, rect.max);
        q.SetColor(ToVec4(c));
        Shape(image.sprite, q);
        // A fill that rounds to whole shows the whole picture, with no test of each pixel's
        // angle or place: at a phone's shader precision that test can leave a hairline where
        // a radial fill starts.
        const bool whole = amount >= 1.0f - 0.5f / 65535.0f;
        switch (whole ? FillMethod::None : image.fillMethod) {
            case FillMethod::None:
                break;
            case FillMethod::Horizontal:
                q.SetFill(static_cast<int>(image.fillOrigin == FillOrigin::Right
                                               ? QuadFill::HorizontalFromEnd
                                               : QuadFill::Horizontal),
                          amount);
                break;
            case FillMethod::Vertical:
                q.SetFill(
                    static_cast<int>(image.fillOrigin == FillOrigin::Top ? QuadFill::VerticalFromEnd
                                                                         : QuadFill::Vertical),
                    amount);
                break;
            case FillMethod::Radial: {
                const int side = image.fillOrigin == FillOrigin::Top      ? 0
                                 : image.fillOrigin == FillOrigin::Right  ? 1
                                 : image.fillOrigin == FillOrigin::Bottom ? 2
                                                                          : 3;
                q.SetFill(RadialFill(side, image.fillClockwise), amount);
                break;
            }
        }
        if (image.rotation != 0.0f) {
            // Turned pictures are few: their pivot is looked up only for them.
            const UiRect* r = image.Object().GetComponent<UiRect>();
            const Vec2 pivot = r ? r->pivot : Vec2(0.5f);
            Turn(q, canvas, rect, glm::mix(rect.min, rect.max, pivot),
                 image.rotation * math::kDeg2Rad);
        }
    }

    // `scale`: how the element and its parents are scaled, which grows or shrinks the letters
    // with their rectangle (a label on a button that grows in, a pulsing caption).
    void Letters(const CanvasTarget& canvas, const engine::Text& text, const Box2& rect,
                 float scale) {
        const Color c = text.DrawnColor();
        if (text.text.empty() || c.a <= 0.0f || !_glyphs.Loaded() || scale <= 0.0f) return;
        TextBox box;
        box.size = text.fontSize * scale;
        box.extent = rect.Size();
        const int align = static_cast<int>(text.alignment);
        const TextAlign along[3] = {TextAlign::Start, TextAlign::Centre, TextAlign::End};
        box.horizontal = along[align % 3];
        box.vertical = along[align / 3];
        _layout.clear();
        _glyphs.Layout(text.text, box, _layout);
        if (text.outlineWidth > 0.0f && text.outlineColor.a > 0.0f) {
            const float w = text.outlineWidth * scale;
            const Vec2 around[8] = {{-w, 0},  {w, 0},  {0, -w}, {0, w},
                                    {-w, -w}, {w, -w}, {-w, w}, {w, w}};
            const Color o = text.outlineColor;
            for (Vec2 d : around) Glyphs(canvas, rect.min + d, {o.r, o.g, o.b, o.a * c.a});
        }
        Glyphs(canvas, rect.min, ToVec4(c));
    }

    void Glyphs(const CanvasTarget& canvas, Vec2 at, Vec4 color) {
        for (const GlyphQuad& g : _layout) {
            QuadInstance& q = Rect(canvas, at + g.min, at + g.max);
            q.SetMode(QuadMode::Glyph);
            q.SetColor(color);
            q.SetUv({g.uvMin.x, g.uvMax.y, g.uvMax.x, g.uvMin.y});
        }
    }

    DrawList& _list;
    SceneCache& _cache;
    const GlyphAtlas& _glyphs;
    bool _lightFound = false;
    bool _looksMet = false;
    Color _lastLooks[2];
    MeshInstance _lastHalves;
    std::vector<GlyphQuad> _layout;
    std::vector<const Canvas*> _screenCanvases;
};

}  // namespace

void Renderer::Build(World& world, int width, int height) {
    if (!_scene) _scene = std::make_unique<SceneCache>();
    _scene->BeginFrame();
    _list.Clear();
    _list.screen = {static_cast<float>(width), static_cast<float>(height)};
    // Without a camera the world is not drawn; the screen's canvases still are.
    Camera* camera = Camera::Main(world);
    if (camera) {
        const Transform& t = camera->GetTransform();
        const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
        _list.SetCamera(t.Position(), t.Rotation(), camera->VerticalFieldOfView(aspect),
                        camera->nearClip, camera->farClip);
        _list.clear = camera->clearColor;
    }
    FrameBuild build(_list, *_scene, _glyphs);
    build.World(world, camera != nullptr);
    if (!build.LightFound()) {
        // A scene without a light is lit by a sun from behind the viewer's left shoulder.
        _list.towardLight = glm::normalize(Vec3(-0.4f, 0.8f, -0.45f));
        _list.lightColor = Vec3(0.8f);
    }
}

}  // namespace engine::render
