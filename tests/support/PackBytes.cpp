/*
 * Builds little-endian byte strings for hand-made fixtures: U16 and U32 write the low byte first,
 * Words and Name16 chain U32 pieces, and PackBytes lays out a whole pack from them.
 */
#include "support/PackBytes.h"

namespace support {

std::string U16(uint32_t value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string U32(uint32_t value) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return s;
}

std::string Words(const std::vector<uint32_t>& values) {
    std::string s;
    for (uint32_t value : values) s += U32(value);
    return s;
}

std::string Name16(const std::u16string& units) {
    std::string s = U32(static_cast<uint32_t>(units.size()));
    for (char16_t u : units) {
        s.push_back(static_cast<char>(u & 0xFF));
        s.push_back(static_cast<char>(u >> 8));
    }
    return s;
}

std::string PackBytes(const std::vector<std::pair<std::u16string, std::string>>& entries) {
    // The header is 14 bytes (length 6, the magic, the count); each entry adds 4 + 2 per name unit
    // + 13 (size, offset, a zero byte, a zero word). So one entry u"a" holding "xy" puts its
    // content at offset 33.
    uint32_t directory = 4 + 6 + 4;
    for (const auto& [name, content] : entries) directory += 4 + 2 * static_cast<uint32_t>(name.size()) + 13;
    std::string out = U32(6) + "qnpack" + U32(static_cast<uint32_t>(entries.size()));
    uint32_t offset = directory;
    std::string contents;
    for (const auto& [name, content] : entries) {
        out += Name16(name) + U32(static_cast<uint32_t>(content.size())) + U32(offset) + std::string(1, '\0') + U32(0);
        offset += static_cast<uint32_t>(content.size());
        contents += content;
    }
    return out + contents;
}

}  // namespace support
