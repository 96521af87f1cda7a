/*
 * Binds a class's members to names, so that code holding just a Reflected can read, check and copy
 * them. RegisterType fills the type's registry entry and returns a TypeBuilder, whose Field calls
 * each append an object that remembers a member pointer. On reading, MemberField casts the
 * Reflected to the declaring class, lets FieldTraits turn the JSON into the member, then has
 * FieldNumbers hold it to the limits. On copying, FieldTraits asks the CloneMap where references
 * should point. Read returns nothing, so faults go to the FieldReader.
 */
#pragma once
// How each kind of field reads from a scene file and carries over into a copy. Included only by
// the code that registers types.

#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// Declared without a body, so registering a member of a type that has no specialization fails to
// compile. The second parameter is there for the enable_if conditions below.
template <class M, class = void>
struct FieldTraits;

namespace detail {
// A number that `M` can hold: whole for whole types, within the type's range.
bool ReadNumber(const nlohmann::json& v, double& out, FieldReader& r, bool whole, double lowest,
                double highest, const char* typeName);
// Writes `count` floats in a row from `out`. The vector readers pass the address of `x`, so their
// components must lie one after another in memory.
bool ReadFloats(const nlohmann::json& v, float* out, int count, FieldReader& r);
// A whole number from `lowest` to `highest`, whatever JSON number kind holds it.
bool WholeNumber(const nlohmann::json& v, long long lowest, long long highest, long long& out);
}  // namespace detail

// Integers and floats alike. bool is arithmetic to the language as well, and is kept out so that
// it does not match here and read as a number.
template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static void Read(M& m, const nlohmann::json& v, FieldReader& r) {
        // Unset until ReadNumber succeeds, so it must not be used after a failure.
        double d;
        constexpr bool whole = std::is_integral_v<M>;
        // For a floating type numeric_limits::min is the smallest positive value, not the lowest
        // one, so the negated maximum is used.
        constexpr double lowest = whole ? static_cast<double>(std::numeric_limits<M>::min())
                                        : -static_cast<double>(std::numeric_limits<M>::max());
        constexpr double highest = static_cast<double>(std::numeric_limits<M>::max());
        if (!detail::ReadNumber(v, d, r, whole, lowest, highest, TypeName())) return;
        // The range was checked above; without that, casting an oversized double to M would be
        // undefined.
        m = static_cast<M>(d);
    }
    static void Copy(const M& from, M& to, const CloneMap&) { to = from; }

  private:
    // Ends the message of a value out of range: -1 for an unsigned member gives "-1 does not fit a
    // whole number from 0".
    static const char* TypeName() {
        if constexpr (std::is_floating_point_v<M>) {
            return sizeof(M) == 4 ? "32-bit number" : "64-bit number";
        } else if constexpr (std::is_signed_v<M>) {
            return sizeof(M) == 8   ? "64-bit whole number"
                   : sizeof(M) == 4 ? "32-bit whole number"
                                    : "small whole number";
        } else {
            return "whole number from 0";
        }
    }
};

// Takes just the JSON words true and false; 0 and 1 are refused.
template <>
struct FieldTraits<bool> {
    static void Read(bool& m, const nlohmann::json& v, FieldReader& r) {
        if (!v.is_boolean()) return r.Fail("expected true or false");
        m = v.get<bool>();
    }
    static void Copy(const bool& from, bool& to, const CloneMap&) { to = from; }
};

// An enum registered without names is written as its number. The number is checked against the
// underlying type, not against the enumerators; NamedEnumField is the stricter choice.
template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_enum_v<M>>> {
    static void Read(M& m, const nlohmann::json& v, FieldReader& r) {
        using U = std::underlying_type_t<M>;
        long long n = 0;
        if (!detail::WholeNumber(v, std::numeric_limits<U>::min(),
                                 static_cast<long long>(std::numeric_limits<U>::max()), n))
            return r.Fail("expected a whole number");
        m = static_cast<M>(n);
    }
    static void Copy(const M& from, M& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<std::string> {
    static void Read(std::string& m, const nlohmann::json& v, FieldReader& r) {
        if (!v.is_string()) return r.Fail("expected a text");
        m = v.get<std::string>();
    }
    static void Copy(const std::string& from, std::string& to, const CloneMap&) { to = from; }
};

// A list that fails on its second entry has already replaced `x`.
template <>
struct FieldTraits<Vec2> {
    static void Read(Vec2& m, const nlohmann::json& v, FieldReader& r) {
        detail::ReadFloats(v, &m.x, 2, r);
    }
    static void Copy(const Vec2& from, Vec2& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<Vec3> {
    static void Read(Vec3& m, const nlohmann::json& v, FieldReader& r) {
        detail::ReadFloats(v, &m.x, 3, r);
    }
    static void Copy(const Vec3& from, Vec3& to, const CloneMap&) { to = from; }
};

// A rotation is written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
    static void Read(Quat& m, const nlohmann::json& v, FieldReader& r) {
        // Read into a local first, so a bad list leaves the old rotation whole.
        float e[3];
        if (detail::ReadFloats(v, e, 3, r)) m = math::Euler(e[0], e[1], e[2]);
    }
    static void Copy(const Quat& from, Quat& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<Color> {
    static void Read(Color& m, const nlohmann::json& v, FieldReader& r);
    static void Copy(const Color& from, Color& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<Color32> {
    static void Read(Color32& m, const nlohmann::json& v, FieldReader& r);
    static void Copy(const Color32& from, Color32& to, const CloneMap&) { to = from; }
};

template <>
struct FieldTraits<Ref<SceneObject>> {
    static void Read(Ref<SceneObject>& m, const nlohmann::json& v, FieldReader& r) {
        if (v.is_null()) return m.Reset();
        if (!v.is_string()) return r.Fail("expected a path to an object");
        // The callback holds the field by reference, so the object that owns the field must stay
        // in place until the reader has made the call.
        r.ResolveObject(v.get<std::string>(), [&m](SceneObject& o) { m = &o; });
    }
    static void Copy(const Ref<SceneObject>& from, Ref<SceneObject>& to, const CloneMap& map) {
        SceneObject* o = from.Get();
        // A target that was copied along is replaced by its copy; one outside the copied tree
        // stays shared with the original. Copy a door whose field names its own handle and the new
        // door names the new handle, while a field naming the room still names the same room.
        SceneObject* mapped = map.Map(o);
        to = mapped ? mapped : o;
    }
};

template <>
struct FieldTraits<Ref<Transform>> {
    static void Read(Ref<Transform>& m, const nlohmann::json& v, FieldReader& r) {
        if (v.is_null()) return m.Reset();
        if (!v.is_string()) return r.Fail("expected a path to an object");
        r.ResolveObject(v.get<std::string>(), [&m](SceneObject& o) { m = &o.GetTransform(); });
    }
    static void Copy(const Ref<Transform>& from, Ref<Transform>& to, const CloneMap& map) {
        Transform* t = from.Get();
        // The map is asked for the owning object, and the transform is then taken from the copy.
        // An empty reference is tested first, since there is no object to ask for.
        SceneObject* mapped = t ? map.Map(&t->Object()) : nullptr;
        to = mapped ? &mapped->GetTransform() : t;
    }
};

// A component reference names the object; the field's type picks the component on it.
template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(Ref<T>& m, const nlohmann::json& v, FieldReader& r) {
        if (v.is_null()) return m.Reset();
        if (!v.is_string()) return r.Fail("expected a path to an object");
        std::string path = v.get<std::string>();
        // `path` is captured by value because the message may be built after this function has
        // returned; `m` and `r` are references and must still be alive then.
        r.ResolveObject(path, [&m, &r, path](SceneObject& o) {
            T* c = o.GetComponent<T>();
            // The object was found but lacks the component: the fault is reported and the field
            // keeps its earlier value.
            if (!c) return r.Fail("object '" + path + "' has no component of the field's type");
            m = c;
        });
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
        T* c = from.Get();
        Component* mapped = c ? map.Map(static_cast<const Component*>(c)) : nullptr;
        // The cast down to T is unchecked, so the map must pair a component with a copy of the
        // same type.
        to = mapped ? static_cast<T*>(mapped) : c;
    }
};

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static void Read(std::shared_ptr<T>& m, const nlohmann::json& v, FieldReader& r) {
        if (v.is_null()) return m.reset();
        if (!v.is_string()) return r.Fail("expected a path to a data asset");
        auto asset = r.LoadAsset(v.get<std::string>());
        // Without an asset the field stays as it was. An asset of another type, below, leaves it
        // empty and is reported.
        if (!asset) return;
        m = std::dynamic_pointer_cast<T>(asset);
        if (!m) r.Fail("data asset '" + v.get<std::string>() + "' is of another type");
    }
    static void Copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, const CloneMap&) {
        // Copies share the asset itself; it is not duplicated.
        to = from;
    }
};

template <>
struct FieldTraits<TemplateRef> {
    static void Read(TemplateRef& m, const nlohmann::json& v, FieldReader& r) {
        if (v.is_null()) return m.reset();
        if (!v.is_string()) return r.Fail("expected a path to a template");
        // Whatever the reader returns is stored, an empty result included, so here a failed load
        // can clear the field.
        m = r.LoadTemplate(v.get<std::string>());
    }
    static void Copy(const TemplateRef& from, TemplateRef& to, const CloneMap&) { to = from; }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static void Read(std::vector<E>& m, const nlohmann::json& v, FieldReader& r) {
        if (!v.is_array()) return r.Fail("expected a list");
        // Clearing first makes the elements start from their defaults. With resize alone, an entry
        // that fails to read would keep the value from the earlier list.
        m.clear();
        // The full size is set before the first element is read, because reference elements hand
        // out callbacks that hold their address. Growing the list entry by entry would move them.
        m.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) FieldTraits<E>::Read(m[i], v[i], r);
    }
    // Goes element by element rather than assigning the list, so that references inside it are
    // mapped to their copies.
    static void Copy(const std::vector<E>& from, std::vector<E>& to, const CloneMap& map) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldTraits<E>::Copy(from[i], to[i], map);
    }
};

// Which numbers a field's value holds, for its limits; a type without numbers holds none.
template <class M, class = void>
struct FieldNumbers {
    // Stored with the field's registry entry, where it tells whether numeric limits can mean
    // anything for the field.
    static constexpr bool kAny = false;
    static void Check(const M&, const FieldLimits&, FieldReader&) {}
};

namespace detail {
// Declared this late because just the FieldNumbers templates below call them.
void CheckNumber(double value, const FieldLimits& limits, FieldReader& r);
void CheckItems(std::size_t count, const FieldLimits& limits, FieldReader& r);
}  // namespace detail

template <class M>
struct FieldNumbers<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static constexpr bool kAny = true;
    // The comparison is made in double, whatever the member's type.
    static void Check(const M& m, const FieldLimits& l, FieldReader& r) {
        detail::CheckNumber(static_cast<double>(m), l, r);
    }
};

template <class V>
struct FieldNumbers<V, std::enable_if_t<std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3>>> {
    static constexpr bool kAny = true;
    static void Check(const V& m, const FieldLimits& l, FieldReader& r) {
        // The limits apply to each axis on its own, not to the vector's length: with a maximum of
        // 10, (1, 20, 30) is reported twice.
        for (int i = 0; i < V::length(); ++i) detail::CheckNumber(m[i], l, r);
    }
};

// One set of limits serves twice: maxItems bounds the count and min and max bound the elements. A
// list of lists is held to maxItems at both levels. The count is checked even when the elements
// hold no numbers.
template <class E>
struct FieldNumbers<std::vector<E>> {
    static constexpr bool kAny = FieldNumbers<E>::kAny;
    static void Check(const std::vector<E>& m, const FieldLimits& l, FieldReader& r) {
        detail::CheckItems(m.size(), l, r);
        for (const E& e : m) FieldNumbers<E>::Check(e, l, r);
    }
};

template <class K, class V, class C>
struct FieldNumbers<std::map<K, V, C>> {
    static constexpr bool kAny = FieldNumbers<V>::kAny;
    static void Check(const std::map<K, V, C>& m, const FieldLimits& l, FieldReader& r) {
        detail::CheckItems(m.size(), l, r);
        // Values are checked; keys are not.
        for (const auto& [key, value] : m) FieldNumbers<V>::Check(value, l, r);
    }
};

// One registered member. B is the class that declares it, which may be a base of the registered
// type. The casts from Reflected are unchecked, so `target`, `from` and `to` must really be B
// objects.
template <class B, class M>
class MemberField final : public FieldOps {
  public:
    MemberField(M B::*member, std::optional<FieldLimits> limits)
        : _member(member), _limits(limits) {}
    void Read(Reflected& target, const nlohmann::json& value, FieldReader& reader) const override {
        M& m = static_cast<B&>(target).*_member;
        FieldTraits<M>::Read(m, value, reader);
        // Tests what the field holds now. After a failed read that is whatever the read left
        // there, and a value outside the limits is reported but not put back.
        if (_limits) FieldNumbers<M>::Check(m, *_limits, reader);
    }
    void Copy(const Reflected& from, Reflected& to, const CloneMap& map) const override {
        FieldTraits<M>::Copy(static_cast<const B&>(from).*_member, static_cast<B&>(to).*_member,
                             map);
    }

  private:
    M B::*_member;
    std::optional<FieldLimits> _limits;
};

// Reads an enum from one of its names or its number.
template <class B, class M>
class NamedEnumField final : public FieldOps {
  public:
    // A name's place in the list is its value, so the enumerators must run from 0 in the same
    // order as the names.
    NamedEnumField(M B::*member, std::vector<std::string> names)
        : _member(member), _names(std::move(names)) {}
    void Read(Reflected& target, const nlohmann::json& value, FieldReader& reader) const override {
        auto& m = static_cast<B&>(target).*_member;
        // A number stands for the name at that place; one past the names is a bad value.
        if (value.is_number_integer()) {
            // With the names Off and On, 1 and "On" both give the value 1, while 2 falls through
            // to "expected one of: Off, On".
            long long number = value.get<long long>();
            if (number >= 0 && number < static_cast<long long>(_names.size())) {
                m = static_cast<M>(number);
                return;
            }
        }
        if (value.is_string()) {
            for (std::size_t i = 0; i < _names.size(); ++i) {
                if (_names[i] == value.get<std::string>()) {
                    m = static_cast<M>(i);
                    return;
                }
            }
        }
        // Reached by a wrong kind of value as well as by an unknown name or number; the field is
        // left unchanged.
        std::string all;
        for (auto& n : _names) all += (all.empty() ? "" : ", ") + n;
        reader.Fail("expected one of: " + all);
    }
    void Copy(const Reflected& from, Reflected& to, const CloneMap&) const override {
        static_cast<B&>(to).*_member = static_cast<const B&>(from).*_member;
    }

  private:
    M B::*_member;
    std::vector<std::string> _names;
};

// Appends to a TypeInfo it does not own, so the entry must outlive the builder. Each call returns
// the builder, and fields are listed in the order of the calls.
template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    template <class B, class M>
    TypeBuilder& Field(const char* name, M B::*member) {
        // The member may come from a base of T, but not from an unrelated class, for which
        // MemberField's cast would be invalid.
        static_assert(std::is_base_of_v<B, T>);
        _info.fields.push_back({name, std::make_shared<MemberField<B, M>>(member, std::nullopt),
                                FieldNumbers<M>::kAny, std::nullopt});
        return *this;
    }
    // A field with its unit and limits, which the loader holds every authored value to.
    template <class B, class M>
    TypeBuilder& Field(const char* name, M B::*member, FieldLimits limits) {
        static_assert(std::is_base_of_v<B, T>);
        // The limits are kept twice: in the MemberField, which enforces them, and in the entry,
        // where they can be read without touching an object.
        _info.fields.push_back({name, std::make_shared<MemberField<B, M>>(member, limits),
                                FieldNumbers<M>::kAny, limits});
        return *this;
    }
    template <class B, class M>
    TypeBuilder& Field(const char* name, M B::*member, std::vector<std::string> enumNames) {
        // Names are for enum members; a list of names on another type stops the build.
        static_assert(std::is_enum_v<M>);
        _info.fields.push_back(
            {name, std::make_shared<NamedEnumField<B, M>>(member, std::move(enumNames))});
        return *this;
    }
    // A field whose reading and copying is written by hand.
    TypeBuilder& Custom(const char* name, std::shared_ptr<const FieldOps> ops) {
        _info.fields.push_back({name, std::move(ops)});
        return *this;
    }
    // Takes over the fields of a registered base type.
    template <class B>
    TypeBuilder& Base() {
        // The base's fields are copied now, so B must be registered with its fields complete
        // before this call; fields added to it later do not arrive here. The entry's address is
        // kept too, so it must not move.
        const TypeInfo& base = TypeRegistry::Entry(typeid(B));
        _info.base = &base;
        // Inserted at the front: inherited fields come before T's own, even if Base is called
        // after Field.
        _info.fields.insert(_info.fields.begin(), base.fields.begin(), base.fields.end());
        return *this;
    }

  private:
    TypeInfo& _info;
};

// Registers T under `name`; a second registration of the same type changes nothing.
template <class T>
TypeBuilder<T> RegisterType(const char* name, bool* alreadyRegistered = nullptr) {
    TypeInfo& info = TypeRegistry::Entry(typeid(T));
    // Noted before the flag is set below, since the return value depends on the earlier state.
    bool again = info.registered;
    if (alreadyRegistered) *alreadyRegistered = again;
    if (!again) {
        info.isComponent = std::is_base_of_v<Component, T>;
        // An abstract type cannot be created, so its `make` is left unset; it can still serve as a
        // Base.
        if constexpr (!std::is_abstract_v<T>) {
            info.make = [] { return std::unique_ptr<Reflected>(std::make_unique<T>()); };
        }
        TypeRegistry::Name(info, name);
        info.fields.clear();
        info.registered = true;
    }
    // A repeated registration still runs its chain of Field calls. They land in this spare entry,
    // one for each T, so the real one does not get its fields twice. It is static because the
    // returned builder refers to it.
    static TypeInfo discard;
    return TypeBuilder<T>(again ? discard : info);
}

}  // namespace engine
