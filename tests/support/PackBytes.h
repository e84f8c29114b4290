#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace support {

// Little-endian pieces for building binary fixtures by hand.
std::string U16(uint32_t value);
std::string U32(uint32_t value);
// The values as U32 pieces back to back, e.g. 0xAARRGGBB pixels as stored.
std::string Words(const std::vector<uint32_t>& values);
// A UTF-16LE name with its u32 length prefix; the text is ASCII or given as
// UTF-16 units.
std::string Name16(const std::u16string& units);

// A pack as the format defines it, built independently of the engine's
// writer: entries in the order given, contents back to back.
std::string PackBytes(const std::vector<std::pair<std::u16string, std::string>>& entries);

}  // namespace support
