#include "game/ashgrove/look/Models.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Trigonometry.h"
#include "engine/view/MeshData.h"

namespace game {
namespace {

using engine::Color;
using engine::MeshData;
using engine::Vec3;

// Vertex tints multiply the material colour: white keeps it, the rest are details that stay
// darker than the part they sit on.
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kShade{0.72f, 0.72f, 0.72f, 1.0f};
constexpr Color kDark{0.3f, 0.3f, 0.32f, 1.0f};
constexpr Color kBlack{0.08f, 0.08f, 0.1f, 1.0f};

const MeshData& Cube() {
    static const MeshData cube = engine::primitives::Cube();
    return cube;
}
const MeshData& Ball() {
    static const MeshData ball = engine::primitives::Sphere(10, 7);
    return ball;
}
const MeshData& Tube() {
    static const MeshData tube = engine::primitives::Cylinder(10);
    return tube;
}
const MeshData& Pyramid() {
    static const MeshData pyramid = engine::primitives::Cone(4);
    return pyramid;
}
const MeshData& Spike() {
    static const MeshData spike = engine::primitives::Cone(8);
    return spike;
}

engine::Mat4 Place(Vec3 at, Vec3 size, Vec3 degrees = Vec3(0.0f)) {
    return glm::translate(engine::Mat4(1.0f), at) *
           glm::mat4_cast(engine::math::Euler(degrees.x, degrees.y, degrees.z)) *
           glm::scale(engine::Mat4(1.0f), size);
}

struct Builder {
    MeshData mesh;
    int slot = 0;

    Builder& Box(Vec3 at, Vec3 size, Color tint = kWhite, Vec3 degrees = Vec3(0.0f)) {
        mesh.Append(Cube(), Place(at, size, degrees), tint, slot);
        return *this;
    }
    Builder& Sphere(Vec3 at, Vec3 size, Color tint = kWhite) {
        mesh.Append(Ball(), Place(at, size), tint, slot);
        return *this;
    }
    // Cylinder primitives are two high; `size.y` is the height wanted.
    Builder& Cylinder(Vec3 at, Vec3 size, Color tint = kWhite, Vec3 degrees = Vec3(0.0f)) {
        mesh.Append(Tube(), Place(at, {size.x, size.y * 0.5f, size.z}, degrees), tint, slot);
        return *this;
    }
    // A four-sided roof standing on `at`, its edges along the axes.
    Builder& Roof(Vec3 at, Vec3 size, Color tint = kWhite) {
        const float side = 1.41421356f;
        mesh.Append(Pyramid(),
                    Place(at + Vec3(0.0f, size.y * 0.5f, 0.0f),
                          {size.x * side, size.y, size.z * side}, {0.0f, 45.0f, 0.0f}),
                    tint, slot);
        return *this;
    }
    Builder& Cone(Vec3 at, Vec3 size, Color tint = kWhite) {
        mesh.Append(Spike(), Place(at + Vec3(0.0f, size.y * 0.5f, 0.0f), size), tint, slot);
        return *this;
    }
    Builder& Slot(int s) {
        slot = s;
        return *this;
    }
};

// Characters stand about 1.8 high. Every part's origin is its joint: the torso at the hips, the
// head at the neck, arms at the shoulder and legs at the hip, hanging down.
MeshData Torso() {
    Builder b;
    b.Box({0.0f, 0.34f, 0.0f}, {0.56f, 0.62f, 0.34f});
    b.Box({0.0f, 0.06f, 0.0f}, {0.58f, 0.12f, 0.36f}, kDark);
    b.Box({0.0f, 0.5f, 0.175f}, {0.2f, 0.16f, 0.02f}, kShade);
    return b.mesh;
}

MeshData Arm() {
    Builder b;
    b.Box({0.0f, -0.27f, 0.0f}, {0.17f, 0.56f, 0.19f});
    b.Box({0.0f, -0.6f, 0.0f}, {0.15f, 0.14f, 0.16f}, kShade);
    return b.mesh;
}

MeshData Leg() {
    Builder b;
    b.Box({0.0f, -0.36f, 0.0f}, {0.22f, 0.72f, 0.24f});
    b.Box({0.0f, -0.76f, 0.05f}, {0.24f, 0.1f, 0.36f}, kDark);
    return b.mesh;
}

void Eyes(Builder& b, float y, Color tint) {
    b.Box({-0.09f, y, 0.205f}, {0.07f, 0.08f, 0.02f}, tint);
    b.Box({0.09f, y, 0.205f}, {0.07f, 0.08f, 0.02f}, tint);
}

// The player: a round head under a cap with a peak.
MeshData HeadPlayer() {
    Builder b;
    b.Box({0.0f, 0.06f, 0.0f}, {0.16f, 0.12f, 0.16f}, kShade);
    b.Box({0.0f, 0.3f, 0.0f}, {0.4f, 0.38f, 0.4f});
    Eyes(b, 0.3f, kBlack);
    b.Box({0.0f, 0.5f, 0.0f}, {0.44f, 0.12f, 0.44f}, {0.25f, 0.3f, 0.85f, 1.0f});
    b.Box({0.0f, 0.46f, 0.3f}, {0.4f, 0.04f, 0.2f}, {0.25f, 0.3f, 0.85f, 1.0f});
    return b.mesh;
}

// A person: hair on top and down the back.
MeshData HeadPerson() {
    Builder b;
    b.Box({0.0f, 0.06f, 0.0f}, {0.16f, 0.12f, 0.16f}, kShade);
    b.Box({0.0f, 0.3f, 0.0f}, {0.38f, 0.38f, 0.38f});
    Eyes(b, 0.3f, kBlack);
    const Color hair{0.45f, 0.28f, 0.15f, 1.0f};
    b.Box({0.0f, 0.51f, -0.02f}, {0.42f, 0.1f, 0.42f}, hair);
    b.Box({0.0f, 0.32f, -0.2f}, {0.42f, 0.36f, 0.06f}, hair);
    return b.mesh;
}

// A zombie: a lopsided head with glowing eyes and an open jaw.
MeshData HeadZombie() {
    Builder b;
    b.Box({0.0f, 0.06f, 0.0f}, {0.16f, 0.12f, 0.16f}, kShade);
    b.Box({0.02f, 0.3f, 0.0f}, {0.4f, 0.4f, 0.38f}, kWhite, {0.0f, 0.0f, 8.0f});
    b.Box({-0.09f, 0.34f, 0.2f}, {0.09f, 0.07f, 0.02f}, {1.6f, 0.2f, 0.2f, 1.0f});
    b.Box({0.1f, 0.31f, 0.2f}, {0.07f, 0.09f, 0.02f}, {1.6f, 0.2f, 0.2f, 1.0f});
    b.Box({0.0f, 0.16f, 0.19f}, {0.24f, 0.08f, 0.04f}, kBlack);
    b.Box({-0.14f, 0.48f, 0.05f}, {0.1f, 0.06f, 0.2f}, kDark);
    return b.mesh;
}

// Held in the right hand; the barrel runs along +z.
MeshData Gun() {
    Builder b;
    b.Box({0.0f, 0.0f, 0.12f}, {0.1f, 0.12f, 0.44f}, {0.25f, 0.25f, 0.28f, 1.0f});
    b.Box({0.0f, -0.1f, 0.0f}, {0.08f, 0.16f, 0.08f}, {0.2f, 0.2f, 0.22f, 1.0f});
    b.Box({0.0f, 0.0f, 0.36f}, {0.06f, 0.06f, 0.06f}, {1.0f, 0.75f, 0.2f, 1.0f});
    return b.mesh;
}

// The houses' building levels: walls, windows, a door toward -z (where the drop zone is) and a
// flat roof with a parapet for the shooters. Each is wider and taller than the one before.
constexpr Color kWall{0.98f, 0.94f, 0.86f, 1.0f};
constexpr Color kTrim{0.62f, 0.42f, 0.3f, 1.0f};
constexpr Color kGlass{0.45f, 0.7f, 0.95f, 1.0f};
constexpr Color kRoof{0.86f, 0.32f, 0.26f, 1.0f};

void Windows(Builder& b, float half, float y, int across) {
    for (int i = 0; i < across; ++i) {
        const float x = across == 1 ? 0.0f : -half * 0.6f + 1.2f * half * i / (across - 1);
        b.Box({x, y, -half - 0.02f}, {0.55f, 0.6f, 0.05f}, kGlass);
        b.Box({x, y - 0.36f, -half - 0.05f}, {0.7f, 0.08f, 0.1f}, kTrim);
        b.Box({-half - 0.02f, y, x}, {0.05f, 0.6f, 0.55f}, kGlass);
        b.Box({half + 0.02f, y, x}, {0.05f, 0.6f, 0.55f}, kGlass);
    }
}

MeshData Building(int level) {
    const float half = 1.5f + 0.35f * level;
    const float storey = 1.5f;
    const float height = storey * (level + 1) + 0.3f;
    Builder b;
    b.Box({0.0f, 0.1f, 0.0f}, {2.0f * half + 0.4f, 0.2f, 2.0f * half + 0.4f}, kTrim);
    b.Box({0.0f, height * 0.5f, 0.0f}, {2.0f * half, height, 2.0f * half}, kWall);
    for (int s = 0; s <= level; ++s) {
        const float y = storey * s + 0.9f;
        if (s > 0)
            b.Box({0.0f, storey * s + 0.2f, 0.0f}, {2.0f * half + 0.1f, 0.12f, 2.0f * half + 0.1f},
                  kTrim);
        Windows(b, half, y, level + 2);
    }
    b.Box({0.0f, 0.8f, -half - 0.03f}, {0.9f, 1.4f, 0.06f}, kTrim);
    b.Box({0.0f, 1.62f, -half - 0.25f}, {1.4f, 0.1f, 0.5f}, kRoof);
    // Roof: a coloured slab and a parapet round it.
    b.Box({0.0f, height + 0.05f, 0.0f}, {2.0f * half + 0.2f, 0.12f, 2.0f * half + 0.2f}, kRoof);
    for (int side = -1; side <= 1; side += 2) {
        b.Box({0.0f, height + 0.3f, side * half}, {2.0f * half + 0.2f, 0.4f, 0.2f}, kRoof);
        b.Box({side * half, height + 0.3f, 0.0f}, {0.2f, 0.4f, 2.0f * half + 0.2f}, kRoof);
    }
    if (level > 0) b.Box({half * 0.55f, height + 0.6f, half * 0.55f}, {0.5f, 1.0f, 0.5f}, kTrim);
    if (level > 1) {
        b.Cylinder({-half * 0.55f, height + 0.7f, half * 0.5f}, {0.9f, 1.2f, 0.9f}, kGlass);
        b.Cone({-half * 0.55f, height + 1.3f, half * 0.5f}, {1.1f, 0.7f, 1.1f}, kRoof);
    }
    return b.mesh;
}

// The zombie house: a tidy cottage (the people's look) that blend shape 0 at full weight bends
// into a ruin with a sunken roof, a leaning chimney and boarded windows. Its material blends
// the zombies' colour into the people's through "_TexLerp".
MeshData ZombieHouse(bool ruined) {
    const float lean = ruined ? 1.0f : 0.0f;
    Builder b;
    b.Box({0.0f, 0.1f, 0.0f}, {4.4f, 0.2f, 4.4f}, kDark);
    b.Box({0.0f, 1.4f, 0.0f}, {3.8f, 2.6f, 3.8f}, kWhite, {0.0f, 0.0f, 3.0f * lean});
    b.Box({0.0f, 0.8f, -1.93f}, {0.9f, 1.4f, 0.06f}, kDark);
    for (int side = -1; side <= 1; side += 2) {
        b.Box({side * 1.1f, 1.6f, -1.93f}, {0.7f, 0.7f, 0.05f}, ruined ? kBlack : kGlass);
        b.Box({side * 1.1f, 1.6f + 0.1f * lean, -1.97f}, {0.85f, 0.12f, 0.05f}, kTrim,
              {0.0f, 0.0f, 25.0f * lean * side});
    }
    b.Roof({0.3f * lean, 2.7f - 0.5f * lean, 0.0f}, {4.4f, 1.8f - 0.9f * lean, 4.4f}, kShade);
    b.Box({1.0f + 0.2f * lean, 3.4f - 0.3f * lean, 0.8f}, {0.45f, 1.2f, 0.45f}, kTrim,
          {0.0f, 0.0f, -20.0f * lean});
    return b.mesh;
}

// The player's house: a wide home with a blue roof, a porch and a flag pole.
MeshData PlayerHouse() {
    Builder b;
    const Color roof{0.2f, 0.45f, 0.95f, 1.0f};
    b.Box({0.0f, 0.1f, 0.0f}, {5.6f, 0.2f, 5.2f}, kTrim);
    b.Box({0.0f, 1.5f, 0.0f}, {5.0f, 2.8f, 4.6f}, kWall);
    b.Roof({0.0f, 2.9f, 0.0f}, {5.8f, 2.0f, 5.4f}, roof);
    b.Box({0.0f, 0.95f, -2.33f}, {1.1f, 1.7f, 0.06f}, kTrim);
    for (int side = -1; side <= 1; side += 2) {
        b.Box({side * 1.6f, 1.7f, -2.33f}, {0.8f, 0.8f, 0.05f}, kGlass);
        b.Box({side * 1.0f, 1.2f, -3.0f}, {0.14f, 2.2f, 0.14f}, kTrim);
    }
    b.Box({0.0f, 2.35f, -2.9f}, {2.6f, 0.12f, 1.3f}, roof);
    b.Cylinder({2.2f, 4.0f, 1.6f}, {0.1f, 3.0f, 0.1f}, kDark);
    b.Box({2.6f, 5.1f, 1.6f}, {0.8f, 0.5f, 0.05f}, {1.0f, 0.8f, 0.15f, 1.0f});
    return b.mesh;
}

// Turrets: every part sits in its own material slot, so the locked greys and the unlocked
// colours of the defense variants reach it. House turret: 5 slots.
MeshData HouseTurret() {
    Builder b;
    b.Slot(0).Cylinder({0.0f, 0.15f, 0.0f}, {1.0f, 0.3f, 1.0f});
    b.Slot(1).Cylinder({0.0f, 0.45f, 0.0f}, {0.7f, 0.3f, 0.7f});
    b.Slot(2).Box({0.0f, 0.75f, 0.0f}, {0.6f, 0.4f, 0.7f});
    b.Slot(3).Cylinder({0.0f, 0.78f, -0.55f}, {0.16f, 0.6f, 0.16f}, kWhite, {90.0f, 0.0f, 0.0f});
    b.Slot(4).Sphere({0.0f, 1.02f, 0.1f}, {0.22f, 0.22f, 0.22f});
    return b.mesh;
}

// Tower turret: a stone tower with a lookout and a pennant; 4 slots.
MeshData TowerTurret() {
    Builder b;
    b.Slot(0).Cylinder({0.0f, 0.9f, 0.0f}, {0.9f, 1.8f, 0.9f});
    b.Slot(1).Cylinder({0.0f, 1.95f, 0.0f}, {1.2f, 0.3f, 1.2f});
    for (int i = 0; i < 4; ++i) {
        const float a = 1.5707963f * i;
        b.Box({0.45f * engine::math::Cos(a), 2.25f, 0.45f * engine::math::Sin(a)},
              {0.25f, 0.3f, 0.25f});
    }
    b.Slot(2).Cone({0.0f, 2.1f, 0.0f}, {0.9f, 0.9f, 0.9f});
    b.Slot(3).Box({0.15f, 3.15f, 0.0f}, {0.3f, 0.2f, 0.03f});
    b.Box({0.0f, 3.0f, 0.0f}, {0.04f, 0.5f, 0.04f});
    return b.mesh;
}

// Car turret: a pick-up with a gun on its bed; 6 slots (body, wheels, tyres, glass, bumpers,
// lights).
MeshData CarTurret() {
    Builder b;
    b.Slot(0).Box({0.0f, 0.55f, 0.0f}, {1.1f, 0.4f, 2.2f});
    b.Box({0.0f, 0.95f, -0.35f}, {1.0f, 0.45f, 0.9f});
    b.Slot(1);
    for (int x = -1; x <= 1; x += 2)
        for (int z = -1; z <= 1; z += 2)
            b.Cylinder({0.55f * x, 0.3f, 0.7f * z}, {0.5f, 0.2f, 0.5f}, kWhite,
                       {0.0f, 0.0f, 90.0f});
    b.Slot(2);
    for (int x = -1; x <= 1; x += 2)
        for (int z = -1; z <= 1; z += 2)
            b.Cylinder({0.61f * x, 0.3f, 0.7f * z}, {0.3f, 0.05f, 0.3f}, kWhite,
                       {0.0f, 0.0f, 90.0f});
    b.Slot(3).Box({0.0f, 1.0f, -0.81f}, {0.9f, 0.32f, 0.03f});
    b.Box({0.0f, 1.0f, 0.11f}, {0.9f, 0.32f, 0.03f});
    b.Slot(4).Box({0.0f, 0.4f, -1.12f}, {1.15f, 0.16f, 0.08f});
    b.Box({0.0f, 0.4f, 1.12f}, {1.15f, 0.16f, 0.08f});
    b.Slot(5).Box({-0.35f, 0.6f, -1.11f}, {0.22f, 0.12f, 0.04f});
    b.Box({0.35f, 0.6f, -1.11f}, {0.22f, 0.12f, 0.04f});
    return b.mesh;
}

// Pickups: each kind has its own shape, so they read apart even without colour.
MeshData BoosterSpeed() {
    Builder b;
    b.Box({0.1f, 0.35f, 0.0f}, {0.25f, 0.55f, 0.18f}, kWhite, {0.0f, 0.0f, -20.0f});
    b.Box({0.0f, 0.0f, 0.0f}, {0.5f, 0.14f, 0.18f}, kWhite, {0.0f, 0.0f, -20.0f});
    b.Box({-0.1f, -0.35f, 0.0f}, {0.25f, 0.55f, 0.18f}, kWhite, {0.0f, 0.0f, -20.0f});
    return b.mesh;
}

MeshData BoosterFireRate() {
    Builder b;
    for (int i = -1; i <= 1; ++i) {
        b.Cylinder({0.26f * i, -0.05f, 0.0f}, {0.18f, 0.5f, 0.18f});
        b.Cone({0.26f * i, 0.2f, 0.0f}, {0.18f, 0.22f, 0.18f}, kShade);
    }
    return b.mesh;
}

MeshData BoosterBulletPower() {
    Builder b;
    b.Sphere({0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    for (int i = 0; i < 6; ++i) {
        const float a = 1.0471976f * i;
        b.Box({0.32f * engine::math::Cos(a), 0.32f * engine::math::Sin(a), 0.0f},
              {0.18f, 0.18f, 0.18f}, kShade, {0.0f, 0.0f, 45.0f + 60.0f * i});
    }
    return b.mesh;
}

MeshData Bullet() {
    Builder b;
    b.Sphere({0.0f, 0.0f, 0.0f}, {0.16f, 0.16f, 0.34f});
    return b.mesh;
}

// Ground tiles of 10 x 10 in two shades, so speed and distance read on screen.
MeshData Ground(int across, int along) {
    Builder b;
    const Color light{1.0f, 1.0f, 1.0f, 1.0f}, dark{0.9f, 0.93f, 0.88f, 1.0f};
    const MeshData plane = engine::primitives::Plane();
    for (int i = 0; i < across; ++i)
        for (int j = 0; j < along; ++j) {
            const Vec3 at{(i - 0.5f * (across - 1)) * 10.0f, 0.0f,
                          (j - 0.5f * (along - 1)) * 10.0f};
            b.mesh.Append(plane, Place(at, Vec3(1.0f)), (i + j) % 2 ? dark : light);
        }
    return b.mesh;
}

// Props: fence for the bounds, trees, rocks, crates and a wrecked car.
MeshData Fence() {
    Builder b;
    for (int i = 0; i <= 4; ++i) b.Box({-2.0f + i, 0.5f, 0.0f}, {0.14f, 1.0f, 0.14f}, kShade);
    b.Box({0.0f, 0.75f, 0.0f}, {4.1f, 0.12f, 0.08f});
    b.Box({0.0f, 0.4f, 0.0f}, {4.1f, 0.12f, 0.08f});
    return b.mesh;
}

// The fence round a level of `width` x `depth`, centred on the origin.
MeshData Bounds(float width, float depth) {
    Builder b;
    const float hx = width * 0.5f, hz = depth * 0.5f, gap = 2.5f;
    for (int side = -1; side <= 1; side += 2) {
        for (float x = -hx; x <= hx + 0.01f; x += gap)
            b.Box({x, 0.5f, side * hz}, {0.18f, 1.0f, 0.18f}, kShade);
        for (float z = -hz + gap; z < hz - 0.01f; z += gap)
            b.Box({side * hx, 0.5f, z}, {0.18f, 1.0f, 0.18f}, kShade);
        for (float y : {0.4f, 0.78f}) {
            b.Box({0.0f, y, side * hz}, {width, 0.12f, 0.08f});
            b.Box({side * hx, y, 0.0f}, {0.08f, 0.12f, depth});
        }
    }
    return b.mesh;
}

MeshData Tree() {
    Builder b;
    const Color trunk{0.55f, 0.38f, 0.25f, 1.0f}, leaves{0.35f, 0.72f, 0.35f, 1.0f};
    b.Cylinder({0.0f, 0.6f, 0.0f}, {0.35f, 1.2f, 0.35f}, trunk);
    b.Cone({0.0f, 1.0f, 0.0f}, {2.0f, 1.6f, 2.0f}, leaves);
    b.Cone({0.0f, 2.0f, 0.0f}, {1.5f, 1.4f, 1.5f}, leaves);
    b.Cone({0.0f, 2.9f, 0.0f}, {1.0f, 1.1f, 1.0f}, leaves);
    return b.mesh;
}

MeshData Rock() {
    Builder b;
    b.Box({0.0f, 0.4f, 0.0f}, {1.6f, 0.8f, 1.3f}, kWhite, {8.0f, 20.0f, 5.0f});
    b.Box({0.5f, 0.3f, 0.4f}, {0.8f, 0.6f, 0.8f}, kShade, {0.0f, 40.0f, 12.0f});
    return b.mesh;
}

MeshData Crate() {
    Builder b;
    b.Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    b.Box({0.0f, 0.5f, -0.51f}, {0.9f, 0.12f, 0.02f}, kShade, {0.0f, 0.0f, 45.0f});
    b.Box({0.0f, 0.5f, 0.51f}, {0.9f, 0.12f, 0.02f}, kShade, {0.0f, 0.0f, 45.0f});
    b.Box({0.0f, 1.0f, 0.0f}, {1.04f, 0.08f, 1.04f}, kShade);
    return b.mesh;
}

MeshData Wreck() {
    Builder b;
    b.Box({0.0f, 0.5f, 0.0f}, {1.8f, 0.6f, 3.6f}, kWhite, {0.0f, 0.0f, 4.0f});
    b.Box({0.0f, 1.05f, 0.2f}, {1.6f, 0.55f, 1.8f}, kShade, {0.0f, 0.0f, 4.0f});
    b.Box({0.0f, 1.05f, -0.71f}, {1.4f, 0.4f, 0.03f}, kBlack, {0.0f, 0.0f, 4.0f});
    for (int x = -1; x <= 1; x += 2)
        for (int z = -1; z <= 1; z += 2)
            b.Cylinder({0.85f * x, 0.3f, 1.15f * z}, {0.6f, 0.25f, 0.6f}, kBlack,
                       {0.0f, 0.0f, 90.0f});
    return b.mesh;
}

// A flat ring lying on the ground (a drop zone's outline), radius 1.
MeshData Ring() {
    Builder b;
    const int segments = 24;
    for (int i = 0; i < segments; ++i) {
        const float a = 6.2831853f * i / segments;
        b.Box({engine::math::Cos(a), 0.02f, engine::math::Sin(a)}, {0.1f, 0.04f, 0.28f}, kWhite,
              {0.0f, -a * engine::math::kRad2Deg, 0.0f});
    }
    return b.mesh;
}

void AddAll() {
    using engine::MeshLibrary;
    MeshLibrary::Add("char_torso", Torso());
    MeshLibrary::Add("char_arm", Arm());
    MeshLibrary::Add("char_leg", Leg());
    MeshLibrary::Add("char_head_player", HeadPlayer());
    MeshLibrary::Add("char_head_person", HeadPerson());
    MeshLibrary::Add("char_head_zombie", HeadZombie());
    MeshLibrary::Add("gun", Gun());
    MeshLibrary::Add("house_level1", Building(0));
    MeshLibrary::Add("house_level2", Building(1));
    MeshLibrary::Add("house_level3", Building(2));
    MeshData zombieHouse = ZombieHouse(false);
    zombieHouse.AddMorphTarget("Ruined", ZombieHouse(true));
    MeshLibrary::Add("zombie_house", std::move(zombieHouse));
    MeshLibrary::Add("player_house", PlayerHouse());
    MeshLibrary::Add("turret_house", HouseTurret());
    MeshLibrary::Add("turret_tower", TowerTurret());
    MeshLibrary::Add("turret_car", CarTurret());
    MeshLibrary::Add("booster_speed", BoosterSpeed());
    MeshLibrary::Add("booster_fire_rate", BoosterFireRate());
    MeshLibrary::Add("booster_bullet_power", BoosterBulletPower());
    MeshLibrary::Add("bullet", Bullet());
    MeshLibrary::Add("ground", Ground(11, 15));
    MeshLibrary::Add("fence", Fence());
    MeshLibrary::Add("bounds", Bounds(60.0f, 100.0f));
    MeshLibrary::Add("tree", Tree());
    MeshLibrary::Add("rock", Rock());
    MeshLibrary::Add("crate", Crate());
    MeshLibrary::Add("wreck", Wreck());
    MeshLibrary::Add("ring", Ring());
}

}  // namespace

void RegisterModels() {
    // Models are built once per program; later registrations find them in place.
    static const bool added = (AddAll(), true);
    (void)added;
}

}  // namespace game
