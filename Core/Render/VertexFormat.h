#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

class BufferDoubleCacheCreator;

// One named part of a vertex.
struct VertexElement {
    std::string name;
    int components;
    int size;    // bytes
    int offset;  // bytes from the vertex's start
};

struct TexCoordSet {
    int components;
    int offset;
};

// What an element means to the device; decides its bits of the device code.
enum VertexElementKind {
    VERTEX_POSITION,    // x, y, z
    VERTEX_POSITION_W,  // x, y, z, w
    VERTEX_NORMAL,
    VERTEX_DIFFUSE,   // packed 0xAARRGGBB
    VERTEX_SPECULAR,  // packed 0xAARRGGBB
    VERTEX_TEXCOORD,
};

// The description of a vertex layout and the sizes of the buffers that hold
// it. The first element is the position.
class VertexFormat {
public:
    VertexFormat() = default;
    VertexFormat(int index, int vertexCapacity, int overflowCapacity, int stride);

    // Appends an element at the given offset and adds its device bits.
    void AddElement(const std::string& name, VertexElementKind kind, int components, int size, int offset);

    // The element of that name, or null.
    const VertexElement* FindElement(const std::string& name) const;

    int index = 0;
    int vertexCapacity = 0;    // vertices per main buffer of the cache (0: no cache)
    int overflowCapacity = 0;  // vertices per overflow buffer
    int stride = 0;
    // The fixed-function vertex format bits of the original device; kept as
    // the format's fingerprint. GL derives its attributes from the elements.
    uint32_t deviceCode = 0;
    std::string positionName;
    int positionComponents = 0;
    int positionSize = 0;
    int positionOffset = 0;
    std::vector<VertexElement> elements;
    std::vector<TexCoordSet> texCoordSets;
};

// The built-in vertex layouts. Their format indices are fixed: the registry
// holds them in this order before anything else is registered.
struct SVertex2D {
    float x, y, z, w;
    uint32_t diffuse;   // 0xAARRGGBB
    uint32_t specular;  // the tint: green t, blue 255 - t
    float u, v;
    static constexpr int kFormatIndex = 0;
};

struct SVertexGeom {
    float x, y, z;
    uint32_t diffuse;
    static constexpr int kFormatIndex = 1;
};

struct SVertexRT {
    float x, y, z, w;
    float u, v;
    static constexpr int kFormatIndex = 2;
};

static_assert(sizeof(SVertex2D) == 32, "SVertex2D is 32 bytes");
static_assert(sizeof(SVertexGeom) == 16, "SVertexGeom is 16 bytes");
static_assert(sizeof(SVertexRT) == 24, "SVertexRT is 24 bytes");

// The global registry, filled before main with the built-in formats. A
// registration grows the registry to the format's index and takes ownership
// of the creator.
void RegisterVertexFormat(const VertexFormat& format, BufferDoubleCacheCreator* creator);
int GetVertexFormatCount();
// Null for an index that holds nothing.
const VertexFormat* GetVertexFormat(int index);
BufferDoubleCacheCreator* GetBufferDoubleCacheCreator(int index);

template <class T>
const VertexFormat& GetVertexFormatOf() {
    return *GetVertexFormat(T::kFormatIndex);
}

}  // namespace render
