/*
 * Keeps the process-wide table of vertex formats and their buffer-cache creators, indexed by
 * format index, and builds each format element by element. The table lives in a function-local
 * static. GetRegistry seeds it once with the three built-in layouts at indices 0 to 2, and a
 * namespace-scope initializer forces that seeding before main. AddElement takes the first element
 * as the position and adds a device code for each element's kind.
 */
#include "Core/Render/VertexFormat.h"

#include <memory>

#include "Core/Render/BufferDoubleCache.h"

namespace render {

namespace {

// Both vectors grow together, so slot i of each belongs to format index i. A default-made format,
// with stride 0, marks an index that holds nothing.
struct Registry {
    std::vector<VertexFormat> formats;
    std::vector<std::unique_ptr<BufferDoubleCacheCreator>> creators;
};

// The storage is kept apart from GetRegistry so that RegisterVertexFormat can reach it while
// GetRegistry's one-time initializer is still running. Calling GetRegistry from there would
// re-enter the initialization of builtIn.
Registry& GetRegistryStorage() {
    static Registry registry;
    return registry;
}

VertexFormat MakeFormat2D() {
    // The cache holds 40960 vertices per main buffer and 10240 per overflow buffer. The element
    // offsets below follow SVertex2D's fields: position at 0 to 15, diffuse at 16, specular at 20
    // and texture coordinates at 24, for 32 bytes in all.
    VertexFormat f(SVertex2D::kFormatIndex, 40960, 10240, sizeof(SVertex2D));
    f.AddElement("pos", VERTEX_POSITION_W, 4, 16, 0);
    f.AddElement("diff", VERTEX_DIFFUSE, 4, 4, 16);
    f.AddElement("spec", VERTEX_SPECULAR, 4, 4, 20);
    f.AddElement("tutv", VERTEX_TEXCOORD, 2, 8, 24);
    return f;
}

VertexFormat MakeFormatGeom() {
    VertexFormat f(SVertexGeom::kFormatIndex, 5120, 1024, sizeof(SVertexGeom));
    f.AddElement("pos", VERTEX_POSITION, 3, 12, 0);
    f.AddElement("diff", VERTEX_DIFFUSE, 4, 4, 12);
    return f;
}

VertexFormat MakeFormatRT() {
    // Capacity 0 means this format gets no buffer cache.
    VertexFormat f(SVertexRT::kFormatIndex, 0, 0, sizeof(SVertexRT));
    f.AddElement("pos", VERTEX_POSITION_W, 4, 16, 0);
    f.AddElement("tutv", VERTEX_TEXCOORD, 2, 8, 16);
    return f;
}

// The built-in formats, in index order, whatever asks first.
Registry& GetRegistry() {
    Registry& registry = GetRegistryStorage();
    // A function-local static is initialized exactly once, even when several threads call at the
    // same time.
    static const bool builtIn = [] {
        RegisterVertexFormat(MakeFormat2D(), new BufferDoubleCacheCreatorConcrete<SVertex2D>());
        RegisterVertexFormat(MakeFormatGeom(), new BufferDoubleCacheCreatorConcrete<SVertexGeom>());
        RegisterVertexFormat(MakeFormatRT(), new BufferDoubleCacheCreatorConcrete<SVertexRT>());
        return true;
    }();
    // Only the registration matters: the flag makes it run once, at the first call.
    (void)builtIn;
    return registry;
}

// Filled before main, as the engine expects.
[[maybe_unused]] const bool kRegisteredAtStart = (GetRegistry(), true);

// Size bits of the n-th texture-coordinate set, by component count.
uint32_t TexCoordSizeBits(int components) {
    // Two components, like any count not listed, give 0 size bits. For SVertex2D the code is
    // 0x4002 + 0x40 + 0x80 = 0x40C2, and its two-component texture set then only sets the count,
    // giving 0x41C2.
    switch (components) {
        case 1:
            return 3;
        case 3:
            return 1;
        case 4:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

// Elements, texture sets and the device code start empty or 0.
VertexFormat::VertexFormat(int index_, int vertexCapacity_, int overflowCapacity_, int stride_)
    : index(index_), vertexCapacity(vertexCapacity_), overflowCapacity(overflowCapacity_), stride(stride_) {}

void VertexFormat::AddElement(const std::string& name, VertexElementKind kind, int components, int size, int offset) {
    // The position fields come from whichever element is added first, whatever its kind, so
    // callers add the position first.
    if (elements.empty()) {
        positionName = name;
        positionComponents = components;
        positionSize = size;
        positionOffset = offset;
    }
    elements.push_back(VertexElement{name, components, size, offset});
    switch (kind) {
        case VERTEX_POSITION:
            deviceCode += 0x2;
            break;
        case VERTEX_POSITION_W:
            deviceCode += 0x4002;
            break;
        case VERTEX_NORMAL:
            deviceCode += 0x10;
            break;
        case VERTEX_DIFFUSE:
            deviceCode += 0x40;
            break;
        case VERTEX_SPECULAR:
            deviceCode += 0x80;
            break;
        case VERTEX_TEXCOORD: {
            // n is the new set's index, taken before the push_back. A second set's size bits
            // therefore start at bit 18.
            const uint32_t n = static_cast<uint32_t>(texCoordSets.size());
            deviceCode += TexCoordSizeBits(components) << (16 + 2 * n);
            // The set count lives in bits 8-11; replace it rather than add.
            deviceCode = (deviceCode & ~0xF00u) | ((n + 1) << 8);
            texCoordSets.push_back(TexCoordSet{components, offset});
            break;
        }
    }
}

// Linear search; with duplicate names, the earliest element wins.
const VertexElement* VertexFormat::FindElement(const std::string& name) const {
    for (const VertexElement& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

// Registering at an index already in use replaces the format and deletes the previous creator.
void RegisterVertexFormat(const VertexFormat& format, BufferDoubleCacheCreator* creator) {
    Registry& registry = GetRegistryStorage();
    const std::size_t slot = static_cast<std::size_t>(format.index);
    if (registry.formats.size() < slot + 1) {
        registry.formats.resize(slot + 1);
        registry.creators.resize(slot + 1);
    }
    registry.formats[slot] = format;
    registry.creators[slot].reset(creator);
}

// Counts empty slots too, so this is one past the highest registered index.
int GetVertexFormatCount() { return static_cast<int>(GetRegistry().formats.size()); }

const VertexFormat* GetVertexFormat(int index) {
    Registry& registry = GetRegistry();
    if (index < 0 || static_cast<std::size_t>(index) >= registry.formats.size()) return nullptr;
    const VertexFormat& f = registry.formats[static_cast<std::size_t>(index)];
    return f.stride > 0 ? &f : nullptr;
}

// The returned pointer is not owned by the caller. It is null for an index beyond the table.
BufferDoubleCacheCreator* GetBufferDoubleCacheCreator(int index) {
    Registry& registry = GetRegistry();
    if (index < 0 || static_cast<std::size_t>(index) >= registry.creators.size()) return nullptr;
    return registry.creators[static_cast<std::size_t>(index)].get();
}

}  // namespace render
