/*
 * Gives a test a uniquely named directory under the system's temporary folder, with helpers to
 * write and read files in it, and deletes the tree on destruction.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace bistro::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bistro-test-XXXXXX").string();
    // mkdtemp replaces the six X characters inside `pattern` itself, so the string holds the real
    // path only after this call.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a temporary directory from " << pattern;
        throw std::runtime_error("cannot make a temporary directory");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal without a filesystem_error, which must not
    // escape a destructor; the code is then ignored.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::filesystem::path& relative, std::string_view text) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        ADD_FAILURE() << "cannot write " << file;
    }
    return file;
}

std::string TempDir::Read(const std::filesystem::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace bistro::testing
