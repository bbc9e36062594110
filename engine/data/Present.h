#pragma once

#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"

namespace bistro {

namespace detail {
/// Logs "<Type>: <field> is not set" (plus "; <consequence>") once per component and field; the field's name comes
/// from the owner type's field table, found by the field's address.
void ReportMissingField(const Component& owner, const void* field, std::string_view consequence);
} // namespace detail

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

} // namespace bistro
