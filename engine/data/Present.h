#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"

namespace bistro {

class ValidationReport;

namespace detail {
/// Logs "<Type>: <field> is not set" (plus "; <consequence>") once per component and field; the field's name comes
/// from the owner type's field table, found by the field's address.
void ReportMissingField(const Component& owner, const void* field, std::string_view consequence);
/// The same for entry `index` of an array field ("<Type>: <field>[<index>] is not set"), once per component and
/// array, whichever entry is missing first.
void ReportMissingEntry(const Component& owner, const void* field, size_t index, std::string_view consequence);
/// Adds "<field> is not set" (plus "; <consequence>") to a data check's report.
void ReportUnsetField(const Component& owner, const void* field, ValidationReport& report,
                      std::string_view consequence);
} // namespace detail

/// The declared name of `field`, a member of `owner`, from the owner type's field table; "(unlisted field)" when
/// the table does not list it. For messages that name a field in other words than "is not set".
std::string FieldName(const Component& owner, const void* field);

/// True when the reference (or any value that tests as set) `field`, a member of `owner`, is set. Otherwise it warns
/// once for this component and field with the field's own name, and returns false, so a step can skip:
///     if (!Present(*this, mainCamera)) return;
template <class F> bool Present(const Component& owner, const F& field, std::string_view consequence = {}) {
    static_assert(std::is_constructible_v<bool, const F&>, "Present tests values that convert to bool (Ref<T>...)");
    if (static_cast<bool>(field)) {
        return true;
    }
    detail::ReportMissingField(owner, &field, consequence);
    return false;
}

/// Present for entry `index` of the array field `field`: false, with one warning per component and array, when the
/// index is past the end or the entry is not set.
template <class E>
bool PresentAt(const Component& owner, const std::vector<E>& field, size_t index, std::string_view consequence = {}) {
    static_assert(std::is_constructible_v<bool, const E&>, "PresentAt tests entries that convert to bool (Ref<T>...)");
    if (index < field.size() && static_cast<bool>(field[index])) {
        return true;
    }
    detail::ReportMissingEntry(owner, &field, index, consequence);
    return false;
}

/// For data checks: reports "<field> is not set" when `field` of `owner` is empty; true when it is set.
template <class F>
bool CheckSet(const Component& owner, const F& field, ValidationReport& report, std::string_view consequence = {}) {
    static_assert(std::is_constructible_v<bool, const F&>, "CheckSet tests values that convert to bool (Ref<T>...)");
    if (static_cast<bool>(field)) {
        return true;
    }
    detail::ReportUnsetField(owner, &field, report, consequence);
    return false;
}

} // namespace bistro
