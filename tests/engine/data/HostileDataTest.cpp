/*
 * Feeds oversized, over-deep and out-of-range data to the scene loader and the asset validator and
 * compares the problems they report. Small helpers generate the JSON, since inputs such as 200,000
 * objects are too large to write out. The table-driven test passes each text to BuildSceneFromText
 * and expects one line; the prefab tests write linked files and run ValidateAssets over the
 * folder. A further test loads values right at the limits, so that tightening a check too far also
 * fails.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/data/Asset.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "tests/engine/data/DataFixture.h"

namespace bistro::testing {
namespace {

std::string Repeat(const std::string& piece, int n) {
    std::string s;
    // Reserving up front avoids regrowing the string while up to 100,000 pieces are appended. A
    // negative n would turn into a huge size here, so callers pass 0 or more.
    s.reserve(piece.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        s += piece;
    }
    return s;
}

/// `depth` objects, each the only child of the one before.
std::string NestedChildren(int depth) {
    // The openings come first and the closings after them, so depth 2 gives one N inside the
    // children of another, with an empty children array in the innermost.
    return R"({"objects": [)" + Repeat(R"({"name": "N", "children": [)", depth) + Repeat("]}", depth) + "]}";
}

/// One object named A with one Gadget whose field `field` holds an array nested `depth` deep.
std::string DeepField(const std::string& field, int depth) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Gadget", ")" + field + "\": " + Repeat("[", depth) +
           Repeat("]", depth) + "}]}]}";
}

std::string ManyObjects(int count) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < count; ++i) {
        // The comma goes before every object but the first, because JSON allows none after the
        // last. Names count from O0, so O50000 is the 50,001st object.
        s += (i ? ",{\"name\": \"O" : "{\"name\": \"O") + std::to_string(i) + "\"}";
    }
    return s + "]}";
}

std::string OneObject(const std::string& keys) { return R"({"objects": [{"name": "A", )" + keys + "}]}"; }

// Takes the raw text of one or more Gadget keys. Object and type are fixed, which is why the
// expected messages for these cases start with "A" and "Gadget".
std::string WithGadget(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "Gadget", )" + fields + "}]}]}";
}

// Every hostile scene ends in one line naming the file, and the object and field where there is one; none crashes,
// none runs out of stack, time or memory.
TEST_F(DataTest, HostileScenesEndInOneErrorNamingFileObjectAndField) {
    struct Case {
        const char* name;
        // A function rather than a string, so each large text exists only while its own case runs.
        std::function<std::string()> text;
        const char* expected;
    };
    // Two depth limits apply. Each nested child adds an object and an array, so 70 children make 2
    // + 2 * 70 = 142 JSON levels: that passes the limit of 256 but breaks the limit of 64 nested
    // objects. With 10,000 children the JSON limit is hit first, and no object path can be named.
    // Among the numbers, 1e39 is a valid double but exceeds the largest float, about 3.4e38, while
    // a scale of 1e30 fits a float and fails only the tighter bound of 1000000.
    const Case cases[] = {
        {"10,000 nested children", [] { return NestedChildren(10000); },
         "scenes/Test.json: nested deeper than 256 levels"},
        {"70 nested children", [] { return NestedChildren(70); },
         "scenes/Test.json: "
         "N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/"
         "N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N/N: objects nested deeper than 64 levels; the deeper ones are not built"},
        {"a 100,000-deep array in a text field", [] { return DeepField("label", 100000); },
         "scenes/Test.json: nested deeper than 256 levels"},
        {"a 100,000-deep array in a record field", [] { return DeepField("lines", 100000); },
         "scenes/Test.json: nested deeper than 256 levels"},
        {"a 100,000-deep array in a binding field", [] { return DeepField("onPress", 100000); },
         "scenes/Test.json: nested deeper than 256 levels"},
        {"200,000 objects", [] { return ManyObjects(200000); },
         "scenes/Test.json: O50000: the file builds more than 50000 objects (prefab instances included); the rest "
         "is not built"},
        {"a position infinite as a float", [] { return OneObject(R"("position": [0, 1e39, 0])"); },
         "scenes/Test.json: A: \"position\" expects [x, y, z] within the 32-bit float range, got [0,1e+39,0]"},
        {"a rotation of 1e308", [] { return OneObject(R"("rotation": [1e308, 0, 0])"); },
         "scenes/Test.json: A: \"rotation\" expects Euler angles [x, y, z] within the 32-bit float range, got "
         "[1e+308,0,0]"},
        {"an absurd scale", [] { return OneObject(R"("scale": [1, 1e30, 1])"); },
         "scenes/Test.json: A: \"scale\" expects [x, y, z] within +-1000000, got [1,1e+30,1]"},
        {"a speed of 1e308", [] { return WithGadget(R"("speed": 1e308)"); },
         "scenes/Test.json: A:Gadget.speed: expects a number within the 32-bit float range, got 1e+308"},
        {"a vector of 1e39", [] { return WithGadget(R"("offset": [1e39, 0, 0])"); },
         "scenes/Test.json: A:Gadget.offset: expects [x, y, z] within the 32-bit float range, got [1e+39,0,0]"},
        {"a float inside a record", [] { return WithGadget(R"("lines": [{"id": 1, "price": -1e39}])"); },
         "scenes/Test.json: A:Gadget.lines[0].price: expects a number within the 32-bit float range, got -1e+39"},
        {"an int of 2^31", [] { return WithGadget(R"("count": 2147483648)"); },
         "scenes/Test.json: A:Gadget.count: expects an int, got 2147483648"},
        {"an int binding argument of 2^31",
         [] { return WithGadget(R"("onPress": [{"target": "A:Gadget", "method": "PressWith", "arg": 2147483648}])"); },
         "scenes/Test.json: A:Gadget.onPress: binding to 'PressWith' needs an int \"arg\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationReport report;
        // A new world for each case keeps the objects of one from showing up in the next.
        World w;
        SceneLoader::BuildSceneFromText(w, *assets, c.text(), "scenes/Test.json", &report);
        // Exactly one line is required before it is read: a follow-up error for the same input
        // would fail here, and an empty report would leave no element 0.
        ASSERT_EQ(report.Lines().size(), 1u) << ::testing::PrintToString(report.Lines());
        EXPECT_EQ(report.Lines()[0], c.expected);
    }
}

TEST_F(DataTest, ValuesAtTheEdgeOfTheirTypesStillLoad) {
    auto roots = Load(R"({"objects": [{"name": "A", "position": [-1000000, 0, 1000000],
        "components": [{"type": "Gadget", "count": -2147483648, "speed": 3.4028235e38, "offset": [-3.4e38, 0, 1e-45],
                        "onPress": [{"target": "A:Gadget", "method": "PressWith", "arg": 2147483647}]}]}]})",
                      nullptr);
    ASSERT_EQ(roots.size(), 1u);
    const Gadget& g = Get<Gadget>("A");
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not be an int expression.
    EXPECT_EQ(g.count, -2147483647 - 1);
    EXPECT_EQ(g.speed, 3.4028235e38f);
    EXPECT_EQ(g.offset.x, -3.4e38f);
    g.onPress.Invoke();
    EXPECT_EQ(g.lastArg, 2147483647);
}

/// Prefab files `prefabs/P<i>.json` for i < count, each holding `copies` instances of the next one.
void WritePrefabChain(const TempDir& folder, int count, int copies) {
    for (int i = 0; i < count; ++i) {
        std::string children;
        // The last file gets an empty children array, which ends the chain. With count 3 and
        // copies 2, P0 holds two P1, P1 holds two P2, and P2 holds nothing.
        for (int c = 0; i + 1 < count && c < copies; ++c) {
            children += std::string(c ? ", " : "") + R"({"prefab": "prefabs/P)" + std::to_string(i + 1) +
                        R"(.json", "name": "C)" + std::to_string(c) + "\"}";
        }
        folder.Write("prefabs/P" + std::to_string(i) + ".json",
                     R"({"name": "P)" + std::to_string(i) + R"(", "children": [)" + children + "]}");
    }
}

// Looks for a part of a line, so a test need not fix the whole report or its order.
bool Has(const ValidationReport& report, const std::string& text) {
    for (const std::string& line : report.Lines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(DataTest, ALongChainOfPrefabsIsCutAtItsLimitAndNamed) {
    folder.Write("project.json", R"({"scenes": ["Boot"]})");
    folder.Write("scenes/Boot.json", R"({"objects": [{"prefab": "prefabs/P0.json", "name": "Chain"}]})");
    WritePrefabChain(folder, 3000, 1);
    const ValidationReport report = ValidateAssets(folder.path());
    EXPECT_TRUE(Has(report, "objects nested deeper than 64 levels")) << report.Lines().front();
    // Each file is built at most once, so the report stays one line per file at most.
    EXPECT_LE(report.Lines().size(), 3002u);
}

TEST_F(DataTest, PrefabsThatMultiplyAreRefusedBeforeTheyFillMemory) {
    folder.Write("project.json", R"({"scenes": ["Boot"]})");
    folder.Write("scenes/Boot.json", R"({"objects": [{"prefab": "prefabs/P0.json", "name": "Swarm"}]})");
    // From the end of the chain, P8 is 1 object, P7 is 11, P6 is 111, P5 is 1111 and P4 is 11,111.
    // P3 has its root and C0 to C3, 44,445 objects, when C4 would bring it to 55,556, past the
    // limit of 50,000. That is why the message below names P3/C4.
    WritePrefabChain(folder, 9, 10); // P0 would hold 10^8 objects
    const ValidationReport report = ValidateAssets(folder.path());
    EXPECT_TRUE(Has(report, "prefabs/P3.json: P3/C4: the file builds more than 50000 objects"))
        << ::testing::PrintToString(report.Lines());
    // The refusal carries on upwards: a file holding instances of P3 reports the reference as
    // unresolved instead of trying to multiply it further.
    EXPECT_TRUE(
        Has(report, "unresolved prefab reference 'prefabs/P3.json': prefab 'prefabs/P3.json' could not be built"));
    EXPECT_FALSE(report.ok());
}

} // namespace
} // namespace bistro::testing
