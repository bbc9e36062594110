#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "game/Scripts/Chair.h"

namespace bistro {

/// A dining table's data: its chairs (unread).
class Table : public Component {
public:
    /// The table's chairs.
    std::vector<Ref<Chair>> currentTableChairs;

    static void Reflect(Reflector<Table>& r) { BISTRO_FIELDS(r, currentTableChairs); }
};

} // namespace bistro
