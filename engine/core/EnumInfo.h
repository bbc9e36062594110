#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace bistro {

/// The declared names of an enumeration's values: scene data writes enums by name and text forms print them.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int64_t>> entries;

    /// Values 0, 1, 2... named by a comma-separated list as the enum declares them ("none, rollingPin, ...").
    static EnumInfo Sequential(std::string enumName, std::string_view commaSeparatedNames);

    /// The value with this name, if any.
    std::optional<int64_t> ValueOf(std::string_view entryName) const;
    /// The name of a value, or its decimal number when it has none.
    std::string NameOf(int64_t value) const;
};

/// True when `ReflectEnum(E*)` names E's values (declare it with BISTRO_ENUM next to the enum).
template <class E>
concept ReflectedEnum = std::is_enum_v<E> && requires(E* e) {
    { ReflectEnum(e) } -> std::same_as<const EnumInfo&>;
};

/// The names of a reflected enumeration.
template <ReflectedEnum E> const EnumInfo& EnumInfoOf() { return ReflectEnum(static_cast<E*>(nullptr)); }

/// The text form of an enum value: its declared name ("rollingPin"), or its number when it has none.
template <ReflectedEnum E> std::string ToText(E value) { return EnumInfoOf<E>().NameOf(static_cast<int64_t>(value)); }

} // namespace bistro

/// Names the values of an enumeration whose values are 0, 1, 2... in declaration order. Place it right after the
/// enum at namespace scope: `enum class Ease { Linear, OutQuad }; BISTRO_ENUM(Ease, Linear, OutQuad)`.
#define BISTRO_ENUM(E, ...)                                                                                            \
    inline const ::bistro::EnumInfo& ReflectEnum(E*) {                                                                 \
        static const ::bistro::EnumInfo info = ::bistro::EnumInfo::Sequential(#E, #__VA_ARGS__);                       \
        return info;                                                                                                   \
    }

/// The same for an enumeration declared inside a class (place it inside the class, after the enum).
#define BISTRO_NESTED_ENUM(E, ...)                                                                                     \
    friend const ::bistro::EnumInfo& ReflectEnum(E*) {                                                                 \
        static const ::bistro::EnumInfo info = ::bistro::EnumInfo::Sequential(#E, #__VA_ARGS__);                       \
        return info;                                                                                                   \
    }
