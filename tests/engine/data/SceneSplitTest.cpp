#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/data/SceneLoader.h"
#include "engine/data/SceneSplit.h"

namespace bistro::testing {
namespace {

std::string Nested(int levels) {
    std::string inner = "1";
    for (int i = 0; i < levels; ++i) {
        inner = "[" + inner + "]";
    }
    return R"({"objects": [{"name": "A"}, {"name": "B", "deep": )" + inner + "}]}";
}

/// The parse in parts must read every text exactly as the whole-text parse does, failures included.
void ExpectSameAsWhole(const std::string& text) {
    const SceneLoader::Parsed whole = SceneLoader::Parse(text);
    const SceneLoader::Parsed parts = SceneLoader::ParseScene(text, 3);
    EXPECT_EQ(parts.tooDeep, whole.tooDeep) << text;
    ASSERT_EQ(parts.doc != nullptr, whole.doc != nullptr) << text;
    if (whole.doc) {
        EXPECT_EQ(*parts.doc, *whole.doc) << text;
    }
}

TEST(SceneSplitTest, ParsingInPartsReadsEveryTextAsTheWholeParseDoes) {
    struct Case {
        std::string text;
        int parts; ///< root objects found by the split; -1 when the text must be parsed whole
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}, {"name": "D"}]})", 3},
        // Brackets, commas and comment marks inside strings; comments everywhere white space may be.
        {"// head\n{ /* a */ \"objects\" // b\n : [ {\"name\": \"x],}/*\\\"//\"}, // c\n {\"name\": \"y\"} /* d */ ] "
         "}\n//",
         2},
        {R"({"objects": []})", 0},
        {R"({"objects": [{"name": "A"}]})", 1},
        {R"({"objects": [1, "two", null, [3]]})", 4},
        // Not JSON: the split may succeed, but a part does not parse.
        {R"({"objects": [{"name": "A"}, {"name": "B"},]})", 3},  // trailing comma
        {R"({"objects": [{"name": "A"}, , {"name": "B"}]})", 3}, // empty element
        {R"({"objects": [{"name": "A"} {"name": "B"}]})", 1},    // missing comma
        {R"({"objects": [{"name": "A"}, {"name": "B"]})", -1},   // a bracket closes the wrong thing
        {R"({"objects": [{"name": "A"}, {"name": "B"}]} extra)", -1},
        {R"({"objects": [{"name": "A"}, {"name": "B}]})", -1}, // a string left open
        {R"({"objects": [{"name": "A"}, {"name": "B"} /* open ]})", -1},
        // JSON of another shape.
        {R"({"objects": [{"name": "A"}, {"name": "B"}], "more": 1})", -1},
        {R"({"objects": [{"name": "A"}, {"name": "B"}], "objects": [{"name": "C"}]})", -1},
        {R"([{"name": "A"}, {"name": "B"}])", -1},
        // Big root objects are parsed apart from their children.
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, /* ] */ {"name": "C", "children": [{"name": "D"}]}],
                          "active": true}, {"name": "E"}]})",
         2},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}],
                          "children": [{"name": "X"}, {"name": "Y"}]}, {"name": "E"}]})",
         2},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}],
                          "childr\u0065n": [{"name": "X"}, {"name": "Y"}]}, {"name": "E"}]})",
         2},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"},]}, {"name": "E"}]})", 2},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}] [1]}, {"name": "E"}]})", 2},
        {R"({"objects": [{"name": "A", "children": {"name": [{"name": "B"}, {"name": "C"}]}}, {"name": "E"}]})", 2},
        {R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "C"}]} x, {"name": "E"}]})", 2},
        {Nested(250), 2},
        {Nested(260), 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> parts;
        const bool split = SceneSplit::RootObjects(c.text, parts);
        EXPECT_EQ(split ? static_cast<int>(parts.size()) : -1, c.parts) << c.text;
        ExpectSameAsWhole(c.text);
    }
}

TEST(SceneSplitTest, FindsTheOneChildrenListOfAnObjectAsWritten) {
    struct Case {
        const char* object;
        const char* list; ///< the text found as the children list; null when none may be taken
    };
    const Case cases[] = {
        {R"({"name": "A", "children": [{"name": "B"}, {"name": "C"}], "active": true})",
         R"([{"name": "B"}, {"name": "C"}])"},
        {R"({"children" /* c */ : [1, "]"] // d
            })",
         "[1, \"]\"] // d\n            "},
        {R"({"name": "A"})", nullptr},
        {R"({})", nullptr},
        {R"({"children": {"a": 1}})", nullptr},
        {R"({"children": [1], "children": [2]})", nullptr},
        {R"({"children": [1], "childr\u0065n": [2]})", nullptr},
        {R"({"children": [1)", nullptr},
    };
    for (const Case& c : cases) {
        size_t begin = 0;
        size_t end = 0;
        const std::string_view object(c.object);
        const bool found = SceneSplit::ChildrenList(object, begin, end);
        EXPECT_EQ(found, c.list != nullptr) << c.object;
        if (found && c.list) {
            EXPECT_EQ(object.substr(begin, end - begin), c.list) << c.object;
        }
    }
}

TEST(SceneSplitTest, TheShippedGameSceneSplitsAndParsesAsAWhole) {
    std::ifstream in(BISTRO_SOURCE_DIR "/assets/scenes/Gameplay.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string_view> parts;
    ASSERT_TRUE(SceneSplit::RootObjects(text.str(), parts));
    EXPECT_GT(parts.size(), 1u);
    ExpectSameAsWhole(text.str());
}

} // namespace
} // namespace bistro::testing
