/*
 * Draws a DrawList with OpenGL ES 3 using two instanced programs, one for meshes and one for flat
 * rectangles. Init has to succeed first, as it makes the programs, the shared instance buffers and
 * a placeholder letter texture that UploadGlyphs later replaces. Draw brings the mesh buffers up
 * to date through SyncMeshes, streams the instance records into the shared buffers and points the
 * vertex attributes at the part wanted for each draw call. Solid meshes come first, then
 * silhouettes, see-through meshes, world rectangles and screen rectangles. The calls work on the
 * current GL context.
 */
#include "engine/render/Gpu.h"

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Gl.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/view/MeshData.h"

namespace engine::render {

namespace {

// Attribute locations shared by the programs and the vertex arrays.
enum MeshAttribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kColor = 2,
    kMorph0 = 3,  // position and normal offsets of blend shapes 0 and 1: locations 3 to 6
    kModel = 7,   // three rows: locations 7 to 9
    kLook = 10,
    kLook2 = 11,
    kParams = 12,
};
// Two shapes with a position and a normal offset each fill locations 3 to 6. Raising this would
// run into kModel at 7 and needs new inputs and weights in the vertex shader.
constexpr int kMorphsOnGpu = 2;

// These numbers must match the layout locations in kQuadVertex. Init walks from kOrigin to kStyle
// as one unbroken run of per-instance attributes, so the corner has to stay outside that run.
enum QuadAttribute : GLuint {
    kCorner = 0,
    kOrigin = 1,
    kAxisX = 2,
    kAxisY = 3,
    kQuadColor = 4,
    kUv = 5,
    kStyle = 6,
};

// aParams arrives as 0 to 1: x blends aLook into aLook2, y and z weigh the two blend shapes, and w
// is the flash handed to the fragment shader. The model matrix comes as three rows, so a dot
// product with each row gives one world coordinate. vNormal is not unit length here; the fragment
// shader normalises it.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aMorphPosition0;
layout(location = 4) in vec3 aMorphNormal0;
layout(location = 5) in vec3 aMorphPosition1;
layout(location = 6) in vec3 aMorphNormal1;
layout(location = 7) in vec4 aModel0;
layout(location = 8) in vec4 aModel1;
layout(location = 9) in vec4 aModel2;
layout(location = 10) in vec4 aLook;
layout(location = 11) in vec4 aLook2;
layout(location = 12) in vec4 aParams;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out float vFlash;
void main() {
    vFlash = aParams.w;
    vec3 p = aPosition + aMorphPosition0 * aParams.y + aMorphPosition1 * aParams.z;
    vec3 n = aNormal + aMorphNormal0 * aParams.y + aMorphNormal1 * aParams.z;
    // The rows as columns make the transpose of the model's linear part, whose inverse is the
    // matrix that carries normals.
    vNormal = inverse(mat3(aModel0.xyz, aModel1.xyz, aModel2.xyz)) * n;
    vColor = aColor * mix(aLook, aLook2, aParams.x);
    vec4 local = vec4(p, 1.0);
    vec3 world = vec3(dot(aModel0, local), dot(aModel1, local), dot(aModel2, local));
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The ambient light follows the normal's height: n.y of 1 takes the sky colour, -1 the ground
// colour and 0 an even mix. uTowardLight is used as given, so its length scales the direct light.
// The flash pulls the lit colour towards white and leaves alpha alone.
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
in float vFlash;
uniform vec3 uTowardLight;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
// A silhouette's flat colour; alpha 0 draws the lit look.
uniform vec4 uFlat;
out vec4 outColor;
void main() {
    if (uFlat.a > 0.0) {
        outColor = uFlat;
        return;
    }
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, uTowardLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = vColor.rgb * (ambient + uLightColor * direct);
    outColor = vec4(mix(lit, vec3(1.0), vFlash), vColor.a);
}
)";

// A corner of 0 or 1 along each axis spans the rectangle from its origin, and aUv.xy belongs to
// corner (0,0), aUv.zw to (1,1). The style is reordered on its way out: mode stays in x, the fill
// amount from aStyle.z lands in y as 0 to 1, and the fill method from aStyle.y lands in z. vSize
// carries the side lengths so that edges can be softened in the rectangle's own units.
const char* kQuadVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aOrigin;
layout(location = 2) in vec3 aAxisX;
layout(location = 3) in vec3 aAxisY;
layout(location = 4) in vec4 aColor;
layout(location = 5) in vec4 aUv;
layout(location = 6) in vec4 aStyle;
uniform mat4 uViewProjection;
out vec2 vCorner;
out vec2 vUv;
out vec4 vColor;
out vec2 vSize;
flat out vec3 vStyle;
void main() {
    vec3 p = aOrigin + aAxisX * aCorner.x + aAxisY * aCorner.y;
    vCorner = aCorner;
    vSize = vec2(length(aAxisX), length(aAxisY));
    vUv = mix(aUv.xy, aUv.zw, aCorner);
    vColor = aColor;
    vStyle = vec3(aStyle.x, aStyle.z / 65535.0, aStyle.y);
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

// Style: x mode (0 solid, 1 letter, 2 disc, 3 edges, 4 arrow head), y fill amount, z fill method
// (QuadFill; radial fills add their starting side, and 4 when they turn counter-clockwise).
const char* kQuadFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uGlyphs;
in vec2 vCorner;
in vec2 vUv;
in vec4 vColor;
in vec2 vSize;
flat in vec3 vStyle;
out vec4 outColor;
void main() {
    float method = vStyle.z;
    if (method > 0.5) {
        float along;
        if (method < 1.5) along = vCorner.x;
        else if (method < 2.5) along = 1.0 - vCorner.x;
        else if (method < 3.5) along = vCorner.y;
        else if (method < 4.5) along = 1.0 - vCorner.y;
        else {
            float k = method - 5.0;
            float counter = step(3.5, k);
            float turn = fract(atan(vCorner.x - 0.5, vCorner.y - 0.5) / 6.2831853 + 1.0);
            along = fract(turn - (k - 4.0 * counter) * 0.25 + 1.0);
            if (counter > 0.5) along = fract(1.0 - along);
        }
        if (along > vStyle.y) discard;
    }
    float alpha = 1.0;
    if (vStyle.x > 3.5) {
        // A triangle from the whole bottom edge to the middle of the top, softened at its rim.
        float across = abs(vCorner.x - 0.5) * 2.0;
        alpha = clamp((1.0 - vCorner.y - across) * 0.5 * min(vSize.x, vSize.y) / 1.5, 0.0, 1.0);
    } else if (vStyle.x > 2.5) {
        vec2 inward = min(vCorner, 1.0 - vCorner) * vSize;
        float reach = max(vUv.x, 0.01) * min(vSize.x, vSize.y);
        alpha = 1.0 - smoothstep(0.0, reach, min(inward.x, inward.y));
    } else if (vStyle.x > 1.5) {
        float r = length(vCorner - 0.5) * 2.0;
        float soft = max(vUv.x, 0.01);
        alpha = 1.0 - smoothstep(1.0 - soft, 1.0, r);
        if (vUv.y > 0.0) alpha *= smoothstep(vUv.y - soft * 0.5, vUv.y, r);
    } else if (vStyle.x > 0.5) {
        alpha = texture(uGlyphs, vUv).r;
    }
    if (alpha <= 0.0) discard;
    outColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// Returns 0 on failure, with the shader deleted and the log, cut to 1023 characters, in the error
// when one is wanted. On success the caller owns the shader.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 on failure and leaves no shader or program behind, so the caller has nothing to free.
GLuint Link(const char* vertex, const char* fragment, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
const void* Offset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

// Points the instance attributes at the records starting at byte `base`. The mesh's vertex array
// and the instance buffer must both be bound, since GL stores the bound buffer with each pointer.
// ES 3 draws have no first-instance argument, so moving the pointers is how a batch is chosen:
// base 720 starts at record 10, with 72 bytes a record.
void PointMeshInstances(std::size_t base) {
    const GLsizei stride = sizeof(MeshInstance);
    for (GLuint r = 0; r < 3; ++r) {
        glVertexAttribPointer(kModel + r, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(MeshInstance, rows) + r * sizeof(Vec4)));
    }
    glVertexAttribPointer(kLook, 4, GL_HALF_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(MeshInstance, look)));
    glVertexAttribPointer(kLook2, 4, GL_HALF_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(MeshInstance, look2)));
    // Normalised on reading: 0 becomes 0.0 and 65535 becomes 1.0, the range the shader expects for
    // blends and weights.
    glVertexAttribPointer(kParams, 4, GL_UNSIGNED_SHORT, GL_TRUE, stride,
                          Offset(base + offsetof(MeshInstance, params)));
}

// Needs the quad vertex array and the quad instance buffer bound, for the same reason as
// PointMeshInstances. The corner attribute is left alone because it reads from its own buffer.
void PointQuadInstances(std::size_t base) {
    const GLsizei stride = sizeof(QuadInstance);
    glVertexAttribPointer(kOrigin, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(QuadInstance, origin)));
    glVertexAttribPointer(kAxisX, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(QuadInstance, axisX)));
    glVertexAttribPointer(kAxisY, 3, GL_FLOAT, GL_FALSE, stride,
                          Offset(base + offsetof(QuadInstance, axisY)));
    glVertexAttribPointer(kQuadColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(base + offsetof(QuadInstance, color)));
    glVertexAttribPointer(kUv, 4, GL_UNSIGNED_SHORT, GL_TRUE, stride,
                          Offset(base + offsetof(QuadInstance, uv)));
    // Whole numbers, read as they are (the fill is scaled down in the shader).
    glVertexAttribPointer(kStyle, 4, GL_UNSIGNED_SHORT, GL_FALSE, stride,
                          Offset(base + offsetof(QuadInstance, style)));
}

// A mesh record is 48 bytes of rows, 8 for each look and 8 of params; a quad record is 36 bytes of
// vectors, 4 of colour, 8 of uv and 8 of style. A new field needs an attribute pointer above as
// well as a new sum here.
static_assert(sizeof(MeshInstance) == 72 && sizeof(QuadInstance) == 56,
              "instance records are packed without gaps");

}  // namespace

// After Abandon the mesh list is empty and the other names are zero, which the GL delete calls
// ignore.
Gpu::~Gpu() {
    for (MeshBuffers& m : _meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    glDeleteVertexArrays(1, &_quadVao);
    glDeleteBuffers(1, &_quadCorners);
    glDeleteBuffers(1, &_quadInstances);
    glDeleteBuffers(1, &_meshInstances);
    glDeleteTextures(1, &_glyphTexture);
    glDeleteProgram(_meshProgram);
    glDeleteProgram(_quadProgram);
}

// Forgets the GL names without a single GL call, for when the context that owned them is gone. The
// mesh revision stays as it was, but the emptied list no longer matches the library's count, so
// SyncMeshes uploads the meshes again once Init has made new programs and buffers.
void Gpu::Abandon() {
    _meshes.clear();
    _quadVao = _quadCorners = _quadInstances = _meshInstances = _glyphTexture = 0;
    _meshProgram = _quadProgram = 0;
}

// Has to run before the first Draw, because UploadMesh ties each vertex array to the instance
// buffer made here. If the second program fails, the first stays in its member for the destructor
// to delete.
bool Gpu::Init(std::string* error) {
    _meshProgram = Link(kMeshVertex, kMeshFragment, error);
    if (!_meshProgram) return false;
    _quadProgram = Link(kQuadVertex, kQuadFragment, error);
    if (!_quadProgram) return false;
    // Locations belong to one linked program, so uViewProjection is looked up once in each of the
    // two.
    _meshViewProjection = glGetUniformLocation(_meshProgram, "uViewProjection");
    _towardLight = glGetUniformLocation(_meshProgram, "uTowardLight");
    _lightColor = glGetUniformLocation(_meshProgram, "uLightColor");
    _ambientSky = glGetUniformLocation(_meshProgram, "uAmbientSky");
    _ambientGround = glGetUniformLocation(_meshProgram, "uAmbientGround");
    _flat = glGetUniformLocation(_meshProgram, "uFlat");
    _quadViewProjection = glGetUniformLocation(_quadProgram, "uViewProjection");
    _glyphSampler = glGetUniformLocation(_quadProgram, "uGlyphs");

    glGenBuffers(1, &_meshInstances);
    glGenBuffers(1, &_quadInstances);
    glGenBuffers(1, &_quadCorners);
    // The order (0,0), (1,0), (0,1), (1,1) makes a triangle strip of four vertices cover the whole
    // square.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, _quadCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);

    glGenVertexArrays(1, &_quadVao);
    glBindVertexArray(_quadVao);
    glEnableVertexAttribArray(kCorner);
    // Must come while the corner buffer is bound: the pointer remembers that buffer, and the
    // binding changes right after.
    glVertexAttribPointer(kCorner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, _quadInstances);
    for (GLuint a = kOrigin; a <= kStyle; ++a) {
        glEnableVertexAttribArray(a);
        // A divisor of 1 steps the attribute once per instance. The corner keeps the default 0 and
        // steps once per vertex.
        glVertexAttribDivisor(a, 1);
    }
    PointQuadInstances(0);
    glBindVertexArray(0);

    // A mesh without blend shapes reads zero offsets from the disabled attributes.
    for (GLuint a = kMorph0; a < kMorph0 + 2 * kMorphsOnGpu; ++a) glVertexAttrib4f(a, 0, 0, 0, 0);
    glVertexAttrib4f(kColor, 1, 1, 1, 1);

    // Letters sample an empty atlas until one is uploaded.
    glGenTextures(1, &_glyphTexture);
    glBindTexture(GL_TEXTURE_2D, _glyphTexture);
    const std::uint8_t none = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
    // The default filter expects smaller copies, and a texture with only one level would then
    // count as incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// Refills the same texture name, so nothing that refers to it has to change. An atlas that is not
// loaded leaves the texture as it was.
void Gpu::UploadGlyphs(const GlyphAtlas& atlas) {
    if (!atlas.Loaded()) return;
    glBindTexture(GL_TEXTURE_2D, _glyphTexture);
    // Rows are tightly packed single bytes, while GL by default expects rows to start at multiples
    // of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, atlas.Pixels().data());
    // Text far below the baked size reads from smaller copies instead of skipping pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 2);
    // With the last level at 2, the smallest copy is a quarter of the size, where the four-pixel
    // gaps baked between letters are still one pixel wide. Even smaller copies would blend
    // neighbouring letters.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
}

// Cheap when nothing changed, so Draw can call it each time. A new revision or a different count
// uploads the whole library again, not just the mesh that changed.
void Gpu::SyncMeshes() {
    if (_meshRevision == MeshLibrary::Revision() &&
        static_cast<int>(_meshes.size()) == MeshLibrary::Count()) {
        return;
    }
    _meshRevision = MeshLibrary::Revision();
    _meshes.resize(MeshLibrary::Count());
    for (int id = 0; id < MeshLibrary::Count(); ++id) UploadMesh(id);
}

// Interleaves the mesh into one vertex buffer and records its layout in a vertex array, reusing
// the GL names when the mesh was uploaded before. Blend shapes beyond the first two are left out.
void Gpu::UploadMesh(int id) {
    const MeshData& mesh = *MeshLibrary::Get(id);
    MeshBuffers& m = _meshes[id];
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertices);
        glGenBuffers(1, &m.indices);
    }
    const int morphs = std::min<int>(kMorphsOnGpu, static_cast<int>(mesh.morphTargets.size()));
    // Position, normal and colour take 10 floats and a blend shape takes 6 more, so two shapes
    // make 22 floats, a stride of 88 bytes.
    const int floats = 10 + 6 * morphs;
    std::vector<float> data;
    data.reserve(mesh.VertexCount() * floats);
    for (std::size_t i = 0; i < mesh.VertexCount(); ++i) {
        // Positions and normals are read for each vertex without a check, as are a blend shape's
        // positions, so these arrays must cover the vertex count. Colours and blend shape normals
        // may be shorter and fall back to defaults.
        const Vec3 p = mesh.positions[i], n = mesh.normals[i];
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
        for (int t = 0; t < morphs; ++t) {
            const MorphTarget& target = mesh.morphTargets[t];
            const Vec3 dp = target.positions[i];
            const Vec3 dn = i < target.normals.size() ? target.normals[i] : Vec3(0.0f);
            data.insert(data.end(), {dp.x, dp.y, dp.z, dn.x, dn.y, dn.z});
        }
    }
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so the array has to be bound by now
    // and unbound before other index buffers are touched.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = floats * sizeof(float);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
    for (int a = 0; a < 2 * kMorphsOnGpu; ++a) {
        const GLuint location = kMorph0 + a;
        // An even `a` is a position offset and an odd one a normal offset. For a = 2 the location
        // is 5 and the offset 16 floats, or 64 bytes, the start of the second shape.
        if (a < 2 * morphs) {
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, stride,
                                  Offset((10 + 3 * a) * sizeof(float)));
        } else {
            // Needed because the vertex array may be reused from an upload with more shapes. A
            // disabled location reads the constant zero set in Init, which is context state and
            // not part of the vertex array.
            glDisableVertexAttribArray(location);
        }
    }
    // Bound before the pointers are set, so that the instance attributes read the shared buffer
    // and not the mesh's vertices.
    glBindBuffer(GL_ARRAY_BUFFER, _meshInstances);
    for (GLuint a = kModel; a <= kParams; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    PointMeshInstances(0);
    glBindVertexArray(0);
    // Rebuilt from scratch so that a second upload does not append to old ranges. A pair holds the
    // first index and the index count.
    m.slots.clear();
    for (std::size_t s = 0; s < mesh.SlotCount(); ++s) {
        MeshData::Slot range = mesh.SlotRange(s);
        m.slots.emplace_back(range.first, range.count);
    }
}

// Returns the number of draw calls issued. The state it depends on, such as blending, depth test
// and masks, is set again at the start, so it does not rely on how the previous frame ended.
int Gpu::Draw(const DrawList& list, int width, int height) {
    SyncMeshes();
    int calls = 0;
    glViewport(0, 0, width, height);
    glClearColor(list.clear.r, list.clear.g, list.clear.b, 1.0f);
    // Clearing obeys the write masks, so depth and stencil must be writable before glClear.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque. Alpha 0.5 over 1.0 gives 0.5 +
    // 1.0 * 0.5 = 1.0, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    const Mat4 viewProjection = list.projection * list.view;

    // Meshes: every batch's instances go into one buffer, drawn slot by slot.
    std::size_t total = 0;
    // Also counts batches that are skipped below, so the buffer may be larger than needed but not
    // too small.
    for (const MeshBatch& b : list.batches) total += b.instances.size();
    if (total > 0) {
        glUseProgram(_meshProgram);
        glUniformMatrix4fv(_meshViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(_towardLight, 1, glm::value_ptr(list.towardLight));
        glUniform3fv(_lightColor, 1, glm::value_ptr(list.lightColor));
        glUniform3fv(_ambientSky, 1, glm::value_ptr(list.ambientSky));
        glUniform3fv(_ambientGround, 1, glm::value_ptr(list.ambientGround));
        // Uniforms keep their values between frames; alpha 0 selects the lit look for the first
        // pass.
        glUniform4f(_flat, 0.0f, 0.0f, 0.0f, 0.0f);
        glBindBuffer(GL_ARRAY_BUFFER, _meshInstances);
        // Null data only reserves storage, which lets the driver hand out fresh memory instead of
        // waiting for draws that still read the old contents.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(MeshInstance)),
                     nullptr, GL_STREAM_DRAW);
        // Every batch goes up once, since a silhouetted one is drawn twice.
        _batchAt.assign(list.batches.size(), kNotDrawn);
        // A byte offset, not a record count. Batches of 10 and 3 instances land at 0 and 720, and
        // `at` ends at 936.
        std::size_t at = 0;
        bool silhouettes = false;
        for (std::size_t i = 0; i < list.batches.size(); ++i) {
            const MeshBatch& b = list.batches[i];
            // A skipped batch keeps kNotDrawn as its offset, and the passes below leave it out.
            // This also covers a mesh id outside the library and, on the next check, a slot the
            // mesh lacks or one without indices.
            if (b.instances.empty() || b.mesh < 0 || b.mesh >= static_cast<int>(_meshes.size()))
                continue;
            const MeshBuffers& m = _meshes[b.mesh];
            if (b.slot >= static_cast<int>(m.slots.size()) || m.slots[b.slot].second == 0) continue;
            const std::size_t bytes = b.instances.size() * sizeof(MeshInstance);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at),
                            static_cast<GLsizeiptr>(bytes), b.instances.data());
            _batchAt[i] = at;
            at += bytes;
            silhouettes |= b.silhouette > 0;
        }
        // Expects the mesh program in use and _meshInstances still bound as the array buffer.
        // Binding a vertex array does not change that binding, so the pointers can be moved to
        // this batch's records.
        auto draw = [&](std::size_t i) {
            const MeshBatch& b = list.batches[i];
            const MeshBuffers& m = _meshes[b.mesh];
            glBindVertexArray(m.vao);
            PointMeshInstances(_batchAt[i]);
            // The slot's first index times 4 is its byte offset, as indices are 32-bit.
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(m.slots[b.slot].second),
                                    GL_UNSIGNED_INT, Offset(m.slots[b.slot].first * 4),
                                    static_cast<GLsizei>(b.instances.size()));
            ++calls;
        };
        // Runs `then` on the uploaded batches that pass `wanted`, in list order. Nothing is sorted
        // here, so see-through batches blend in the order the list gives them.
        auto each = [&](auto&& wanted, auto&& then) {
            for (std::size_t i = 0; i < list.batches.size(); ++i) {
                if (_batchAt[i] != kNotDrawn && wanted(list.batches[i])) then(i);
            }
        };
        // Solid looks without a silhouette first: they are what can hide a silhouetted one.
        each([](const MeshBatch& b) { return !b.seeThrough && b.silhouette == 0; }, draw);
        if (silhouettes) {
            // Where such a look lies behind what is drawn, its flat colour. The stencil lets
            // one surface colour a pixel, so that a see-through colour is laid on once however
            // many faces lie behind the wall there. What the look itself then covers, it
            // draws over.
            glDepthMask(GL_FALSE);
            // Passes only where the surface is farther away than the depth already drawn, which is
            // where something solid hides it. Depth writes are off, so the silhouettes do not
            // disturb that depth.
            glDepthFunc(GL_GREATER);
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            // The count rises only when both tests pass. The first hidden surface takes the pixel
            // from 0 to 1, and later ones then fail the test for 0, so where two silhouettes
            // overlap the earlier batch gives the colour.
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            each([](const MeshBatch& b) { return b.silhouette > 0; },
                 [&](std::size_t i) {
                     // Silhouette numbers start at 1 because 0 means none, so 3 reads entry 2. The
                     // colour needs an alpha above 0, or the shader draws the lit look instead.
                     const Color c = list.silhouettes[list.batches[i].silhouette - 1];
                     glUniform4f(_flat, c.r, c.g, c.b, c.a);
                     draw(i);
                 });
            // Back to the lit look, ordinary depth test and depth writes before the silhouetted
            // meshes themselves are drawn.
            glUniform4f(_flat, 0.0f, 0.0f, 0.0f, 0.0f);
            glDisable(GL_STENCIL_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
            each([](const MeshBatch& b) { return !b.seeThrough && b.silhouette > 0; }, draw);
        }
        // See-through looks over the solid ones, leaving the depth as it is.
        glDepthMask(GL_FALSE);
        // Takes in see-through batches with a silhouette too, which the solid pass above leaves
        // out.
        each([](const MeshBatch& b) { return b.seeThrough; }, draw);
        glDepthMask(GL_TRUE);
    }

    // Rectangles: world ones depth-tested against the meshes without hiding each other, then
    // the screen's over everything.
    const std::size_t shadows = list.shadows.size();
    // One buffer holds shadows, world quads and screen quads in that order. With 2, 3 and 4 of
    // them, world is 5 and the screen quads start at byte 5 * 56 = 280.
    const std::size_t world = shadows + list.worldQuads.size(), screen = list.screenQuads.size();
    if (world + screen > 0) {
        glUseProgram(_quadProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _glyphTexture);
        glUniform1i(_glyphSampler, 0);
        glBindVertexArray(_quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, _quadInstances);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>((world + screen) * sizeof(QuadInstance)), nullptr,
                     GL_STREAM_DRAW);
        // Without depth writes overlapping rectangles blend in list order, while the depth test
        // still lets meshes hide the world ones.
        glDepthMask(GL_FALSE);
        if (world > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0,
                            static_cast<GLsizeiptr>(shadows * sizeof(QuadInstance)),
                            list.shadows.data());
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(shadows * sizeof(QuadInstance)),
                            static_cast<GLsizeiptr>(list.worldQuads.size() * sizeof(QuadInstance)),
                            list.worldQuads.data());
            glUniformMatrix4fv(_quadViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
            PointQuadInstances(0);
            // Shadows and world quads share this call. Instances are drawn in buffer order, so
            // shadows end up beneath the world quads.
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(world));
            ++calls;
        }
        if (screen > 0) {
            const std::size_t at = world * sizeof(QuadInstance);
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at),
                            static_cast<GLsizeiptr>(screen * sizeof(QuadInstance)),
                            list.screenQuads.data());
            // Passing the height as the bottom and 0 as the top puts (0,0) at the top left with y
            // down, in pixels. Depths from -1 to 1 are kept.
            const Mat4 pixels = glm::ortho(0.0f, static_cast<float>(width),
                                           static_cast<float>(height), 0.0f, -1.0f, 1.0f);
            glUniformMatrix4fv(_quadViewProjection, 1, GL_FALSE, glm::value_ptr(pixels));
            glDisable(GL_DEPTH_TEST);
            // The pointers still name the start of the buffer from the world pass or Init, so they
            // move to the first screen quad.
            PointQuadInstances(at);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(screen));
            ++calls;
        }
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine::render
