#include "engine/data/SceneSplit.h"

namespace bistro {
namespace {

/// Skips white space and comments from `i`; false on a comment left open.
bool SkipSpace(std::string_view text, size_t& i) {
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') {
                ++i;
            }
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) {
                return false;
            }
            i = end + 2;
        } else {
            return true;
        }
    }
    return true;
}

bool Expect(std::string_view text, size_t& i, std::string_view token) {
    if (!SkipSpace(text, i) || text.substr(i, token.size()) != token) {
        return false;
    }
    i += token.size();
    return true;
}

/// Moves `i` past one list element or member value, to the ',' or `close` that ends it; false when the text ends
/// first or a bracket closes what the value did not open.
bool SkipElement(std::string_view text, size_t& i, char close = ']') {
    const size_t n = text.size();
    int depth = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < n && text[i] != '"'; ++i) {
                if (text[i] == '\\') {
                    ++i;
                }
            }
            if (i >= n) {
                return false;
            }
        } else if (c == '/' && i + 1 < n && (text[i + 1] == '/' || text[i + 1] == '*')) {
            if (!SkipSpace(text, i)) {
                return false;
            }
            continue;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (depth == 0) {
                return c == close;
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            return true;
        }
        ++i;
    }
    return false;
}

/// Moves `i` past a string that holds no escape; false for any other string.
bool SkipPlainString(std::string_view text, size_t& i) {
    const size_t end = text.find_first_of("\"\\", i + 1);
    if (end == std::string_view::npos || text[end] != '"') {
        return false;
    }
    i = end + 1;
    return true;
}

/// Collects the elements of an array whose "[" ends just before `i`, leaving `i` past its "]"; false when the array
/// is cut short.
bool ArrayElements(std::string_view text, size_t& i, std::vector<std::string_view>& out) {
    size_t start = i;
    if (!SkipSpace(text, start)) {
        return false;
    }
    if (start < text.size() && text[start] == ']') {
        i = start + 1;
    } else {
        for (;;) {
            start = i;
            if (!SkipElement(text, i)) {
                return false;
            }
            out.push_back(text.substr(start, i - start));
            if (text[i++] == ']') {
                break;
            }
        }
    }
    return true;
}

} // namespace

bool SceneSplit::ListElements(std::string_view list, std::vector<std::string_view>& out) {
    out.clear();
    size_t i = 0;
    return Expect(list, i, "[") && ArrayElements(list, i, out) && SkipSpace(list, i) && i == list.size();
}

bool SceneSplit::ChildrenList(std::string_view object, size_t& begin, size_t& end) {
    size_t i = 0;
    bool found = false;
    if (!Expect(object, i, "{") || !SkipSpace(object, i)) {
        return false;
    }
    if (i < object.size() && object[i] == '}') {
        return false;
    }
    for (;;) {
        // Keys are taken only as written: an escape could spell "children" a second time.
        if (!SkipSpace(object, i) || i >= object.size() || object[i] != '"') {
            return false;
        }
        const size_t keyStart = i;
        if (!SkipPlainString(object, i)) {
            return false;
        }
        const bool children = object.substr(keyStart, i - keyStart) == "\"children\"";
        if (!Expect(object, i, ":") || !SkipSpace(object, i)) {
            return false;
        }
        const size_t valueStart = i;
        if (!SkipElement(object, i, '}')) {
            return false;
        }
        if (children) {
            if (found || object[valueStart] != '[') {
                return false;
            }
            found = true;
            begin = valueStart;
            end = i;
        }
        if (object[i++] == '}') {
            break;
        }
    }
    return found;
}

bool SceneSplit::RootObjects(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    size_t i = 0;
    return Expect(text, i, "{") && Expect(text, i, "\"objects\"") && Expect(text, i, ":") && Expect(text, i, "[") &&
           ArrayElements(text, i, out) && Expect(text, i, "}") && SkipSpace(text, i) && i == text.size();
}

} // namespace bistro
