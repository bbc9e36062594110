#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {

TEST(FieldTableTest, NamedOnceFieldsCarryTheirMemberNamesInDeclaredOrder) {
    Types::Register<Gadget>();
    const ComponentReflection* table = Types::Find("Gadget");
    ASSERT_NE(table, nullptr);
    std::vector<std::string> names;
    for (const FieldInfo& f : table->fields) {
        names.push_back(f.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"count", "speed", "on", "label", "offset", "turn", "tint", "flavour",
                                               "mask", "target", "anchor", "partner", "numbers", "lines", "onPress",
                                               "onNamed", "spawn", "secret"}));
    EXPECT_NE(table->type->FindMethod("PressWith"), nullptr);
}

TEST(FieldTableTest, PresentWarnsOncePerComponentAndFieldWithTheFieldsOwnName) {
    Types::Register<Gadget>();
    World world;
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    Gadget& first = a.AddComponent<Gadget>();
    Gadget& second = b.AddComponent<Gadget>();

    LogCapture capture;
    EXPECT_FALSE(Present(first, first.target));
    EXPECT_FALSE(Present(first, first.target));
    EXPECT_FALSE(Present(first, first.partner, "nothing to follow"));
    EXPECT_FALSE(Present(second, second.target));
    first.target = Ref<GameObject>(&b);
    EXPECT_TRUE(Present(first, first.target));

    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Gadget: target is not set", "Gadget: partner is not set; nothing to follow",
                                        "Gadget: target is not set"}));
}

} // namespace bistro::testing
