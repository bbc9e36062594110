#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace bistro {

/// A customer's list of wishes, fixed in code (unread).
class CustomerOrder : public Component {
public:
    /// The wishes: "coffee, pastry", "tea", "pizza".
    const std::vector<std::string>& CustomerOrderList() const { return customerOrderList; }

private:
    std::vector<std::string> customerOrderList{"coffee, pastry", "tea", "pizza"};
};

} // namespace bistro
