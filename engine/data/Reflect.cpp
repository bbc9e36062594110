/*
 * Keeps the registry of reflected component types and looks up field tables by name. Add appends
 * an entry without fields and indexes it by type name and by TypeInfo address; Types::Register
 * then fills it by running the type's Reflect. Both Find overloads return pointers into the same
 * entries.
 */
#include "engine/data/Reflect.h"

#include <deque>
#include <map>

namespace bistro {
namespace {
struct Registry {
    std::deque<ComponentReflection> entries; // stable addresses
    // The transparent comparator lets Find search with a string_view without building a
    // std::string first.
    std::map<std::string, ComponentReflection*, std::less<>> byName;
    std::map<const TypeInfo*, ComponentReflection*> byType;
};
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}
} // namespace

const FieldInfo* FindField(const std::vector<FieldInfo>& fields, std::string_view name) {
    for (const FieldInfo& f : fields) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

const FieldInfo* ComponentReflection::FindField(std::string_view name) const { return bistro::FindField(fields, name); }

const ComponentReflection* Types::Find(std::string_view name) {
    auto& byName = TheRegistry().byName;
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second;
}

ComponentReflection* Types::Find(const TypeInfo& type) {
    auto& byType = TheRegistry().byType;
    // Matches by address: a type is found only through the very TypeInfo it was registered with.
    auto it = byType.find(&type);
    return it == byType.end() ? nullptr : it->second;
}

std::vector<const ComponentReflection*> Types::All() {
    std::vector<const ComponentReflection*> out;
    for (const ComponentReflection& r : TheRegistry().entries) {
        out.push_back(&r);
    }
    return out;
}

ComponentReflection& Types::Add(TypeInfo& type) {
    Registry& reg = TheRegistry();
    ComponentReflection& r = reg.entries.emplace_back();
    r.type = &type;
    reg.byName[type.name] = &r;
    reg.byType[&type] = &r;
    return r;
}

} // namespace bistro
