/*
 * Teaches the field system to read the view layer's data from JSON. Two FieldTraits
 * specialisations handle the values with a form of their own, a map of named floats and a
 * material, and RegisterViewTypes lists the fields of the material and the components. The halves
 * meet in Material: its reader looks names up in the entry that RegisterViewTypes makes, so
 * registration has to come before a material written in place is read.
 */
#include "engine/view/ViewTypes.h"

#include "engine/core/Fields.h"
#include "engine/view/Camera.h"
#include "engine/view/Material.h"
#include "engine/view/Particles.h"
#include "engine/view/Renderers.h"

namespace engine {

// Named floats are written as an object: {"_TexLerp": 0.5}.
template <>
struct FieldTraits<std::map<std::string, float, std::less<>>> {
    using Map = std::map<std::string, float, std::less<>>;
    // Replaces the whole map rather than merging into it. A value that is not an object leaves the
    // old entries alone, because the clear comes after that check; a bad entry stops the loop with
    // the entries before it already stored.
    static void Read(Map& m, const nlohmann::json& v, FieldReader& r) {
        if (!v.is_object()) return r.Fail("expected an object of named numbers");
        m.clear();
        for (auto& [name, value] : v.items()) {
            if (!value.is_number()) return r.Fail("float '" + name + "' is not a number");
            FieldTraits<float>::Read(m[name], value, r);
        }
    }
    static void Copy(const Map& from, Map& to, const CloneMap&) { to = from; }
};

// A renderer's material is a path to a material asset, copied for this object, or the
// material's fields written in place.
template <>
struct FieldTraits<Material> {
    // Takes either form a material may have in a file. A string loads the asset and copies it
    // whole, so later changes to this object's material do not reach the asset. An object sets
    // just the fields it names, over whatever m already holds: {"color": ...} leaves image and
    // floats as they were.
    static void Read(Material& m, const nlohmann::json& v, FieldReader& r) {
        if (v.is_string()) {
            auto asset = r.LoadAsset(v.get<std::string>());
            // An asset that does not load leaves m untouched.
            if (!asset) return;
            // Any data asset can sit at the path, so its real type is checked before the copy.
            auto* material = dynamic_cast<Material*>(asset.get());
            if (!material)
                return r.Fail("data asset '" + v.get<std::string>() + "' is not a Material");
            m = *material;
            return;
        }
        if (!v.is_object()) return r.Fail("expected a material asset path or a material's fields");
        const TypeInfo& info = TypeRegistry::Entry(typeid(Material));
        for (auto& [name, value] : v.items()) {
            const FieldInfo* field = info.FindField(name);
            if (!field) return r.Fail("material has no field '" + name + "'");
            // The field's own reader does the work, so "floats" arrives at the map reader above
            // with its rule that the whole map is replaced.
            field->ops->Read(m, value, r);
        }
    }
    static void Copy(const Material& from, Material& to, const CloneMap&) { to = from; }
};

void RegisterViewTypes() {
    RegisterType<Material>("Material")
        .Field("color", &Material::color)
        .Field("secondColor", &Material::secondColor)
        .Field("image", &Material::image)
        .Field("floats", &Material::floats, Range(-1000, 1000).Items(64));

    // The flash value is not among the fields, so a scene file cannot name it; it is for running
    // code to set.
    RegisterType<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("materials", &MeshRenderer::materials)
        .Field("visible", &MeshRenderer::visible)
        .Field("castShadow", &MeshRenderer::castShadow)
        .Field("silhouette", &MeshRenderer::silhouette);
    RegisterType<SkinnedMesh>("SkinnedMesh")
        .Base<MeshRenderer>()
        .Field("blendShapeWeights", &SkinnedMesh::blendShapeWeights,
               Range(0, 100, "percent").Items(64));
    RegisterType<Sprite>("Sprite")
        .Field("size", &Sprite::size, Range(0, 1000, "units"))
        .Field("color", &Sprite::color)
        .Field("image", &Sprite::image)
        .Field("visible", &Sprite::visible);
    RegisterType<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity, Range(0, 100));

    // A lifetime of 0 is within the range: a play that does not loop then ends on its first frame,
    // since the age is already at or past 0.
    RegisterType<ParticleEffect>("ParticleEffect")
        .Field("burstCount", &ParticleEffect::burstCount, Range(0, 1000, "particles"))
        .Field("lifetime", &ParticleEffect::lifetime, Range(0, 60, "s"))
        .Field("startColor", &ParticleEffect::startColor)
        .Field("endColor", &ParticleEffect::endColor)
        .Field("speed", &ParticleEffect::speed, Range(0, 1000, "units/s"))
        .Field("size", &ParticleEffect::size, Range(0, 100, "units"))
        .Field("gravity", &ParticleEffect::gravity, Range(-1000, 1000, "units/s/s"))
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnActivate", &ParticleEffect::playOnActivate);

    // Field of view stays clear of 0 and 180 degrees and the near clip clear of 0, where a
    // perspective projection breaks down.
    RegisterType<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView, Range(1, 179, "degrees"))
        .Field("minAspect", &Camera::minAspect, Range(0, 10, "width over height"))
        .Field("nearClip", &Camera::nearClip, Range(0.001, 1000, "units"))
        .Field("farClip", &Camera::farClip, Range(0.01, 100000, "units"))
        .Field("clearColor", &Camera::clearColor)
        .Field("main", &Camera::main);
    RegisterType<VirtualCamera>("VirtualCamera")
        .Field("priority", &VirtualCamera::priority, Range(-1000, 1000))
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("offset", &VirtualCamera::offset, Range(-1000, 1000, "units"));
    RegisterType<CameraBrain>("CameraBrain")
        .Field("blendSeconds", &CameraBrain::blendSeconds, Range(0, 60, "s"));
}

}  // namespace engine
