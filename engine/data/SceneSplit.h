#pragma once

#include <string_view>
#include <vector>

namespace bistro {

/// Cuts a scene's text into the texts of its root objects, so that they can be parsed apart (on several threads).
class SceneSplit {
public:
    /// Fills `out` with the text of each element of the scene's "objects" list, when the text is exactly
    /// `{"objects": [...]}` (white space and comments aside) and its strings, comments and brackets are closed. False
    /// otherwise, and the text must be parsed whole. The elements themselves are not checked: each is valid JSON
    /// exactly when the whole text is.
    static bool RootObjects(std::string_view text, std::vector<std::string_view>& out);
    /// Fills `out` with the text of each element of a list (`[...]`, white space and comments allowed after it).
    /// False when the list does not split cleanly.
    static bool ListElements(std::string_view list, std::vector<std::string_view>& out);
    /// Finds the value of an object's one "children" member when it starts as a list: [begin, end) of `object`, up to
    /// the ',' or '}' after it. False when there is no such member, more than one, or a key holding an escape.
    static bool ChildrenList(std::string_view object, size_t& begin, size_t& end);
};

} // namespace bistro
