#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Core/Base/Stream.h"

namespace render {

// The commands of a recorded frame. Every opcode is 4 bytes.
enum Opcode : uint32_t {
    OPCODE_CLEAR = 0,
    OPCODE_BEGIN_SCENE = 1,
    OPCODE_END_SCENE = 2,
    OPCODE_PRESENT = 3,
    OPCODE_SET_RENDER_TARGET = 4,
    OPCODE_SET_BACK_BUFFER = 5,
    OPCODE_SET_SHADER_IMPL = 6,
    OPCODE_SHADER_CONSTANTS = 7,
    OPCODE_SET_VERTEX_FORMAT = 8,
    OPCODE_SET_VERTEX_BUFFER = 9,
    OPCODE_SET_INDEX_BUFFER = 10,
    OPCODE_SET_BLEND_MODE = 11,
    OPCODE_SCISSOR_ENABLE = 12,
    OPCODE_SCISSOR_RECT = 13,
    OPCODE_DEPTH = 14,
    OPCODE_RESERVED = 15,
    OPCODE_DRAW = 16,
    OPCODE_DRAW_INDEXED = 17,
    OPCODE_END = 18,
};

// The recording of one frame: a memory stream that grows by half its size at
// a time and is reused from frame to frame. Its size is its capacity; the
// recorded frame ends at OPCODE_END.
class CommandBuffer : public base::MemoryStream {
public:
    // Growth during a write: 1.5 x the current size when that is enough,
    // else what is needed plus 1024 (so the first write makes 1028 bytes).
    void Resize(uint32_t newSize, bool keep) override;
};

// Operands are stored as they lie in memory (little-endian on every target).
// Pointers take 8 bytes: they are valid only until the frame is replayed.
template <class T>
[[nodiscard]] bool WriteOperand(base::Stream& stream, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "operands are plain values");
    return stream.Write(&value, sizeof(T)) == sizeof(T);
}

template <class T>
[[nodiscard]] bool ReadOperand(base::Stream& stream, T& value) {
    static_assert(std::is_trivially_copyable_v<T>, "operands are plain values");
    return stream.Read(&value, sizeof(T)) == sizeof(T);
}

[[nodiscard]] inline bool WriteBool(base::Stream& stream, bool value) {
    return WriteOperand<uint8_t>(stream, value ? 1 : 0);
}

[[nodiscard]] inline bool ReadBool(base::Stream& stream, bool& value) {
    uint8_t byte = 0;
    if (!ReadOperand(stream, byte)) return false;
    value = byte != 0;
    return true;
}

[[nodiscard]] inline bool WritePointer(base::Stream& stream, const void* pointer) {
    return WriteOperand<uint64_t>(stream, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)));
}

template <class T>
[[nodiscard]] bool ReadPointer(base::Stream& stream, T*& pointer) {
    uint64_t value = 0;
    if (!ReadOperand(stream, value)) return false;
    pointer = reinterpret_cast<T*>(static_cast<uintptr_t>(value));
    return true;
}

}  // namespace render
