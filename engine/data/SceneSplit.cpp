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

/// Moves `i` past one list element, to the ',' or ']' that ends it; false when the text ends first or a bracket
/// closes what the element did not open.
bool SkipElement(std::string_view text, size_t& i) {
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
                return c == ']';
            }
            --depth;
        } else if (c == ',' && depth == 0) {
            return true;
        }
        ++i;
    }
    return false;
}

} // namespace

bool SceneSplit::RootObjects(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    size_t i = 0;
    if (!Expect(text, i, "{") || !Expect(text, i, "\"objects\"") || !Expect(text, i, ":") || !Expect(text, i, "[")) {
        return false;
    }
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
    if (!Expect(text, i, "}") || !SkipSpace(text, i)) {
        return false;
    }
    return i == text.size();
}

} // namespace bistro
