#include "engine/data/Present.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"

namespace bistro::detail {

void ReportMissingField(const Component& owner, const void* field, std::string_view consequence) {
    const ComponentReflection* reflection = Types::Find(owner.Type());
    std::string name = "(unlisted field)";
    unsigned slot = 64; // a field outside the table is reported every time: better noisy than silent
    if (reflection != nullptr) {
        auto* self = const_cast<void*>(static_cast<const void*>(&owner));
        for (size_t i = 0; i < reflection->fields.size(); ++i) {
            if (reflection->fields[i].address(static_cast<Component*>(self)) == field) {
                name = reflection->fields[i].name;
                slot = static_cast<unsigned>(i);
                break;
            }
        }
    }
    if (!owner.FirstNotice(slot)) {
        return;
    }
    std::string line = owner.Type().name + ": " + name + " is not set";
    if (!consequence.empty()) {
        line += "; ";
        line += consequence;
    }
    Log::Warning(line);
}

} // namespace bistro::detail
