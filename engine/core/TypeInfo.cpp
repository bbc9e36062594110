#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>

namespace bistro {

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods) {
        if (m.name == methodName) {
            return &m;
        }
    }
    return nullptr;
}

void TypeInfo::AddOrReplace(MethodInfo m) {
    // A derived type's Reflect runs its base's first; a method it registers again under the same name wins.
    for (MethodInfo& existing : methods) {
        if (existing.name == m.name) {
            existing = std::move(m);
            return;
        }
    }
    methods.push_back(std::move(m));
}

namespace detail {
std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    // Scene data names a type by its class name alone: "bistro::Seat" -> "Seat".
    if (size_t last = name.rfind("::"); last != std::string::npos && name.find('<') == std::string::npos) {
        name.erase(0, last + 2);
    }
    return name;
}
} // namespace detail

} // namespace bistro
