/*
 * Checks that the table built from Gadget::Reflect is the one source of field names for lookups,
 * log warnings and validation messages. Present and PresentAt answer whether a field is set and
 * warn in the log, while CheckSet answers the same question but writes into a ValidationReport.
 * The tests need no fixture: they register Gadget themselves and add it to objects in a local
 * World.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {

TEST(FieldTableTest, NamedOnceFieldsCarryTheirMemberNamesInDeclaredOrder) {
    // Other tests in the same process may have registered Gadget already. The exact list below
    // then also requires that a repeat does not append the fields twice.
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
    // Same field as the first call but another component, so it warns again. Four failed calls
    // thus give three warnings, because only the second one repeats a pair.
    EXPECT_FALSE(Present(second, second.target));
    first.target = Ref<GameObject>(&b);
    EXPECT_TRUE(Present(first, first.target));

    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Gadget: target is not set", "Gadget: partner is not set; nothing to follow",
                                        "Gadget: target is not set"}));
}

TEST(FieldTableTest, ArrayEntriesDataChecksAndMessagesTakeTheNameFromTheTable) {
    Types::Register<Gadget>();
    World world;
    GameObject& a = world.CreateObject("A");
    Gadget& g = a.AddComponent<Gadget>();
    // A local vector lies outside Gadget, so its address matches no listed member and yields the
    // placeholder name.
    std::vector<Ref<GameObject>> unlisted(2);

    EXPECT_EQ(FieldName(g, &g.numbers), "numbers");
    EXPECT_EQ(FieldName(g, &unlisted), "(unlisted field)");

    ValidationReport report;
    report.SetContext("scenes/Test.json", "A:Gadget");
    EXPECT_FALSE(CheckSet(g, g.partner, report, "nothing to follow"));
    g.target = Ref<GameObject>(&a);
    EXPECT_TRUE(CheckSet(g, g.target, report));
    EXPECT_EQ(report.Lines(),
              (std::vector<std::string>{"scenes/Test.json: A:Gadget: partner is not set; nothing to follow"}));

    // An entry past the end and an entry that is not set are both missing; the array warns once, naming the first.
    LogCapture capture;
    // Index 0 holds 4 and is present; index 1 exists but holds 0, which counts as not set. Index 3
    // is asked for first, so the single warning names it and the later miss stays silent.
    g.numbers = {4, 0};
    EXPECT_TRUE(PresentAt(g, g.numbers, 0));
    EXPECT_FALSE(PresentAt(g, g.numbers, 3));
    EXPECT_FALSE(PresentAt(g, g.numbers, 1));
    EXPECT_EQ(capture.Texts(LogLevel::Warning), (std::vector<std::string>{"Gadget: numbers[3] is not set"}));
}

} // namespace bistro::testing
