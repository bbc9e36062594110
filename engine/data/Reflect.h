#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/data/Asset.h"
#include "engine/data/Binding.h"

namespace bistro {

/// The kinds of value a field table can describe.
enum class ValueKind {
    Int,
    Float,
    Bool,
    String,
    Vec2,
    Vec3,
    Quat, ///< written as Euler degrees [x, y, z]
    Color,
    Enum,
    LayerMask,
    ObjectRef,    ///< Ref<GameObject>: "Path"
    TransformRef, ///< Ref<Transform>: "Path"
    ComponentRef, ///< Ref<T>: "Path:Type" (or "Path", taking the first T there)
    Asset,        ///< AssetRef<T>: {"asset": "audio/Mixer.json"}
    Prefab,       ///< PrefabRef: {"prefab": "prefabs/Customer_01.json"}
    Record,       ///< a value struct with its own field table
    Array,        ///< std::vector<E>
    Binding,      ///< Bindings<A...>: [{"target": "Path:Type", "method": "Name", "arg": 3}]
};

struct FieldInfo;

/// A value struct's field table (GameManager::Menu, Seat::Order...).
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

/// Everything the data layer needs to read, copy, remap and check one C++ value type, type-erased.
/// Pointers passed to these functions point at the value itself.
struct ValueType {
    ValueKind kind = ValueKind::Int;
    std::string name; ///< for messages: "int", "float", "Ref<Seat>", "Menu[]"

    void (*copy)(void* dst, const void* src) = nullptr;

    // Enum
    const EnumInfo* enumInfo = nullptr;
    int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int64_t) = nullptr;

    // Record
    const RecordInfo* record = nullptr;

    // Array
    const ValueType* element = nullptr;
    size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, size_t) = nullptr;
    void* (*at)(void*, size_t) = nullptr;

    // References: the target type's record for component references (null for objects and transforms).
    const TypeInfo* componentType = nullptr;
    ObjectId (*getRef)(const void*) = nullptr;
    /// Points the reference at an object of the right kind; false when the object does not fit the type.
    bool (*setRef)(void*, Object*) = nullptr;

    // Assets
    std::type_index assetType = typeid(void);
    void (*setAsset)(void*, std::shared_ptr<void>, const std::string& path) = nullptr;

    // Bindings
    std::type_index signature = typeid(void());
    std::vector<BindingCall>* (*calls)(void*) = nullptr;
};

/// One entry of a field table: a declared name, its value type and where the value lives in its owner.
struct FieldInfo {
    std::string name;
    const ValueType* type = nullptr;
    /// The field inside its owner: a Component* for component tables, the record itself for records.
    std::function<void*(void*)> address;
};

class ValidationReport;

/// A data limit a component type sets on its scene data, checked by `bistro --validate` after loading.
using DataCheck = std::function<void(const Component&, ValidationReport&)>;

/// What the data layer knows of a registered component type beyond its engine record.
struct ComponentReflection {
    TypeInfo* type = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<DataCheck> checks;
    /// The field of this name, or null.
    const FieldInfo* FindField(std::string_view name) const;
};

template <class V> const ValueType& ValueTypeOf();

/// The builder a type's static Reflect receives. A component type declares its scene fields, methods and checks:
///     static void Reflect(Reflector<Seat>& r) {
///         r.Field("orders", &Seat::orders);
///         r.Method("OnTakingOrder", &Seat::OnTakingOrder);
///         r.Check([](const Seat& s, ValidationReport& v) { if (s.orders.size() != 2) v.Error("..."); });
///     }
/// A value struct declares its fields the same way. Private members may be named from inside the class.
template <class T> class Reflector {
public:
    Reflector(TypeInfo* type, std::vector<FieldInfo>& fields, std::vector<DataCheck>* checks)
        : type_(type), fields_(fields), checks_(checks) {}

    /// A loadable field; its default is the class's own initial value.
    template <class C, class V>
    requires std::is_base_of_v<C, T> Reflector& Field(std::string name, V C::*member) {
        fields_.push_back(FieldInfo{std::move(name), &ValueTypeOf<V>(), [member](void* owner) -> void* {
                                        return &(static_cast<C*>(Owner(owner))->*member);
                                    }});
        return *this;
    }

    /// A method callable by name (bindings, clip events, delayed calls); private methods too.
    template <class M> Reflector& Method(std::string name, M method) {
        static_assert(std::is_base_of_v<Component, T>, "only components have methods callable by name");
        type_->AddMethod(std::move(name), method);
        return *this;
    }

    /// A data limit checked on every loaded instance by validation.
    template <class F> Reflector& Check(F check) {
        static_assert(std::is_base_of_v<Component, T>, "checks belong to component types");
        checks_->push_back(
            [check](const Component& c, ValidationReport& report) { check(static_cast<const T&>(c), report); });
        return *this;
    }

    /// Declares the fields, methods and checks of a base class (call it first).
    template <class B>
    requires std::is_base_of_v<B, T> Reflector& Inherit() {
        Reflector<B> base(type_, fields_, checks_);
        B::Reflect(base);
        return *this;
    }

private:
    static T* Owner(void* owner) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(static_cast<Component*>(owner));
        } else {
            return static_cast<T*>(owner);
        }
    }
    template <class> friend class Reflector;

    TypeInfo* type_;
    std::vector<FieldInfo>& fields_;
    std::vector<DataCheck>* checks_;
};

/// The registry of component types that scene data can name.
class Types {
public:
    /// Registers T (and runs T::Reflect when it has one); registering twice does nothing.
    template <class T> static TypeInfo& Register() {
        TypeInfo& type = TypeOf<T>();
        if (ComponentReflection* existing = Find(type)) {
            return *existing->type;
        }
        ComponentReflection& r = Add(type);
        if constexpr (requires(Reflector<T> & reflector) { T::Reflect(reflector); }) {
            Reflector<T> reflector(&type, r.fields, &r.checks);
            T::Reflect(reflector);
        }
        return type;
    }
    /// The registered type with this name (as scene data writes it), or null.
    static const ComponentReflection* Find(std::string_view name);
    static ComponentReflection* Find(const TypeInfo& type);
    /// Every registered type, in registration order.
    static std::vector<const ComponentReflection*> All();

private:
    static ComponentReflection& Add(TypeInfo& type);
};

// ---- value types ------------------------------------------------------------------------------------------------

namespace detail {

template <class V> struct IsVector : std::false_type {};
template <class E> struct IsVector<std::vector<E>> : std::true_type { using Element = E; };
template <class V> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class V> struct IsAssetRef : std::false_type {};
template <class T> struct IsAssetRef<AssetRef<T>> : std::true_type { using Asset = T; };
template <class V> struct IsBindings : std::false_type {};
template <class... A> struct IsBindings<Bindings<A...>> : std::true_type {
    static std::type_index Signature() { return typeid(void(A...)); }
};

template <class V> void CopyValue(void* dst, const void* src) { *static_cast<V*>(dst) = *static_cast<const V*>(src); }

template <class R> const RecordInfo& RecordInfoOf() {
    static const RecordInfo info = [] {
        RecordInfo r{DemangledTypeName(typeid(R)), {}};
        Reflector<R> reflector(nullptr, r.fields, nullptr);
        R::Reflect(reflector);
        return r;
    }();
    return info;
}

template <class V> ValueType MakeValueType() {
    ValueType t;
    t.copy = &CopyValue<V>;
    if constexpr (std::is_same_v<V, int> || std::is_same_v<V, int32_t>) {
        t.kind = ValueKind::Int;
        t.name = "int";
    } else if constexpr (std::is_same_v<V, float>) {
        t.kind = ValueKind::Float;
        t.name = "float";
    } else if constexpr (std::is_same_v<V, bool>) {
        t.kind = ValueKind::Bool;
        t.name = "bool";
    } else if constexpr (std::is_same_v<V, std::string>) {
        t.kind = ValueKind::String;
        t.name = "string";
    } else if constexpr (std::is_same_v<V, Vec2>) {
        t.kind = ValueKind::Vec2;
        t.name = "Vec2";
    } else if constexpr (std::is_same_v<V, Vec3>) {
        t.kind = ValueKind::Vec3;
        t.name = "Vec3";
    } else if constexpr (std::is_same_v<V, Quat>) {
        t.kind = ValueKind::Quat;
        t.name = "rotation";
    } else if constexpr (std::is_same_v<V, Color>) {
        t.kind = ValueKind::Color;
        t.name = "Color";
    } else if constexpr (std::is_same_v<V, LayerMask>) {
        t.kind = ValueKind::LayerMask;
        t.name = "LayerMask";
    } else if constexpr (ReflectedEnum<V>) {
        t.kind = ValueKind::Enum;
        t.enumInfo = &EnumInfoOf<V>();
        t.name = t.enumInfo->name;
        t.getEnum = [](const void* v) { return static_cast<int64_t>(*static_cast<const V*>(v)); };
        t.setEnum = [](void* v, int64_t value) { *static_cast<V*>(v) = static_cast<V>(value); };
    } else if constexpr (IsRef<V>::value) {
        using Target = typename IsRef<V>::Target;
        t.getRef = [](const void* v) { return static_cast<const V*>(v)->Id(); };
        if constexpr (std::is_same_v<Target, GameObject>) {
            t.kind = ValueKind::ObjectRef;
            t.name = "GameObject";
            t.setRef = [](void* v, Object* o) {
                auto* go = dynamic_cast<GameObject*>(o);
                *static_cast<V*>(v) = Ref<GameObject>(go);
                return go != nullptr || o == nullptr;
            };
        } else if constexpr (std::is_same_v<Target, Transform>) {
            t.kind = ValueKind::TransformRef;
            t.name = "Transform";
            t.setRef = [](void* v, Object* o) {
                Transform* tr = nullptr;
                if (auto* go = dynamic_cast<GameObject*>(o)) {
                    tr = &go->transform();
                } else {
                    tr = dynamic_cast<Transform*>(o);
                }
                *static_cast<V*>(v) = Ref<Transform>(tr);
                return tr != nullptr || o == nullptr;
            };
        } else {
            static_assert(std::is_base_of_v<Component, Target>, "Ref fields name objects, transforms or components");
            t.kind = ValueKind::ComponentRef;
            t.componentType = &TypeOf<Target>();
            t.name = "Ref<" + t.componentType->name + ">";
            t.setRef = [](void* v, Object* o) {
                auto* c = dynamic_cast<Target*>(o);
                *static_cast<V*>(v) = Ref<Target>(c);
                return c != nullptr || o == nullptr;
            };
        }
    } else if constexpr (IsAssetRef<V>::value) {
        using A = typename IsAssetRef<V>::Asset;
        t.kind = ValueKind::Asset;
        t.assetType = typeid(A);
        t.name = "asset " + DemangledTypeName(typeid(A));
        t.setAsset = [](void* v, std::shared_ptr<void> asset, const std::string& path) {
            *static_cast<V*>(v) = AssetRef<A>(std::static_pointer_cast<A>(std::move(asset)), path);
        };
    } else if constexpr (std::is_same_v<V, PrefabRef>) {
        t.kind = ValueKind::Prefab;
        t.name = "prefab";
    } else if constexpr (IsBindings<V>::value) {
        t.kind = ValueKind::Binding;
        t.name = "binding";
        t.signature = IsBindings<V>::Signature();
        t.calls = [](void* v) { return &static_cast<V*>(v)->calls; };
    } else if constexpr (IsVector<V>::value) {
        using E = typename IsVector<V>::Element;
        t.kind = ValueKind::Array;
        t.element = &ValueTypeOf<E>();
        t.name = t.element->name + "[]";
        t.size = [](const void* v) { return static_cast<const V*>(v)->size(); };
        t.resize = [](void* v, size_t n) { static_cast<V*>(v)->resize(n); };
        t.at = [](void* v, size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
    } else {
        static_assert(
            requires(Reflector<V> & r) { V::Reflect(r); },
            "a field's type must be a value the data layer knows or a struct with a static Reflect");
        t.kind = ValueKind::Record;
        t.record = &RecordInfoOf<V>();
        t.name = t.record->name;
    }
    return t;
}

} // namespace detail

/// The value type record of V, made once.
template <class V> const ValueType& ValueTypeOf() {
    static const ValueType type = detail::MakeValueType<V>();
    return type;
}

} // namespace bistro
