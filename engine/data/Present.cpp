/*
 * Turns the address of a component's member into its declared name and builds the 'is not set'
 * messages from it. Lookup searches the type's field table and yields a name and a slot. The two
 * warning functions pass that slot to FirstNotice and log only if it returns true, while
 * ReportUnsetField adds to the report on each call.
 */
#include "engine/data/Present.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validation.h"

namespace bistro {
namespace {

constexpr unsigned kUnlistedSlot = 64; // a field outside the table is reported every time: better noisy than silent

struct FieldEntry {
    std::string name = "(unlisted field)";
    unsigned slot = kUnlistedSlot;
};

FieldEntry Lookup(const Component& owner, const void* field) {
    FieldEntry entry;
    const ComponentReflection* reflection = Types::Find(owner.Type());
    if (reflection == nullptr) {
        return entry;
    }
    // The table's address functions take a non-const pointer; here the result is only compared
    // with field.
    auto* self = const_cast<void*>(static_cast<const void*>(&owner));
    for (size_t i = 0; i < reflection->fields.size(); ++i) {
        // Matches by address, so field must point at the member itself; the address of a copy
        // finds no entry.
        if (reflection->fields[i].address(static_cast<Component*>(self)) == field) {
            entry.name = reflection->fields[i].name;
            entry.slot = static_cast<unsigned>(i);
            break;
        }
    }
    return entry;
}

std::string NotSet(std::string subject, std::string_view consequence) {
    subject += " is not set";
    if (!consequence.empty()) {
        subject += "; ";
        subject += consequence;
    }
    return subject;
}

} // namespace

std::string FieldName(const Component& owner, const void* field) { return Lookup(owner, field).name; }

namespace detail {

void ReportMissingField(const Component& owner, const void* field, std::string_view consequence) {
    const FieldEntry entry = Lookup(owner, field);
    if (!owner.FirstNotice(entry.slot)) {
        return;
    }
    Log::Warning(NotSet(owner.Type().name + ": " + entry.name, consequence));
}

void ReportMissingEntry(const Component& owner, const void* field, size_t index, std::string_view consequence) {
    const FieldEntry entry = Lookup(owner, field);
    // The slot is the array's, not the entry's: if entries 2 and 5 of a listed array are both
    // missing, only the one reported first is named.
    if (!owner.FirstNotice(entry.slot)) {
        return;
    }
    Log::Warning(NotSet(owner.Type().name + ": " + entry.name + "[" + std::to_string(index) + "]", consequence));
}

void ReportUnsetField(const Component& owner, const void* field, ValidationReport& report,
                      std::string_view consequence) {
    report.Error(NotSet(Lookup(owner, field).name, consequence));
}

} // namespace detail
} // namespace bistro
