#include "engine/nav/NavBake.h"

#include <cstring>

#include <fmt/format.h>

namespace bistro::NavBake {
namespace {

constexpr char kMagic[4] = {'B', 'N', 'A', 'V'};
constexpr uint32_t kVersion = 1;

/// The fixed part before the tile data: magic, version, key, data size (host byte order: a bake is read by the
/// machine type that made it, and any other fails the key check and builds).
struct Header {
    char magic[4];
    uint32_t version;
    uint64_t key;
    uint64_t size;
    uint64_t checksum; ///< of the data, so a file damaged on disk is refused rather than handed to Detour
};
static_assert(sizeof(Header) == 32);

uint64_t Checksum(const unsigned char* bytes, size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    }
    return hash;
}

} // namespace

std::string FileName(uint64_t key) { return fmt::format("{}/{:016x}.navmesh", kFolder, key); }

std::string Encode(uint64_t key, const std::vector<unsigned char>& data) {
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.key = key;
    header.size = data.size();
    header.checksum = Checksum(data.data(), data.size());
    std::string text(sizeof header + data.size(), '\0');
    std::memcpy(text.data(), &header, sizeof header);
    if (!data.empty()) {
        std::memcpy(text.data() + sizeof header, data.data(), data.size());
    }
    return text;
}

bool Decode(const std::string& text, uint64_t key, std::vector<unsigned char>& data, std::string& error) {
    Header header{};
    if (text.size() < sizeof header) {
        error = "shorter than its header";
        return false;
    }
    std::memcpy(&header, text.data(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0) {
        error = "not a baked navigation mesh";
        return false;
    }
    if (header.version != kVersion) {
        error = fmt::format("format {} (this build reads {})", header.version, kVersion);
        return false;
    }
    if (header.key != key) {
        error = fmt::format("baked for key {:016x}", header.key);
        return false;
    }
    if (header.size != text.size() - sizeof header || header.size == 0) {
        error =
            fmt::format("holds {} bytes of mesh where its header says {}", text.size() - sizeof header, header.size);
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + sizeof header;
    if (Checksum(bytes, header.size) != header.checksum) {
        error = "damaged: its mesh does not match its checksum";
        return false;
    }
    data.assign(bytes, bytes + header.size);
    return true;
}

} // namespace bistro::NavBake
