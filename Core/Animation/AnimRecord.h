#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Animation/AnimChannel.h"
#include "Core/Base/NoCopy.h"
#include "Core/Base/Result.h"

namespace base {
class Stream;
}
namespace lightwave {
class Mesh;
}

namespace animation {

class AnimData;

// One animated object of a scene: its names, its place in the scene's
// hierarchy, its flags and its curves.
class AnimRecord : public base::NoCopy {
public:
    // The curves every record has, in file order.
    enum Channel {
        CHANNEL_POSITION_X = 0,
        CHANNEL_POSITION_Y,
        CHANNEL_POSITION_Z,
        CHANNEL_HEADING,
        CHANNEL_PITCH,
        CHANNEL_BANK,
        CHANNEL_SCALE_X,
        CHANNEL_SCALE_Y,
        CHANNEL_SCALE_Z,
        CHANNEL_DISSOLVE,
        CHANNEL_COUNT
    };
    // The curves of a record with colour, in file order, before the others.
    enum ColourChannel { COLOUR_RED = 0, COLOUR_GREEN, COLOUR_BLUE, COLOUR_TINT, COLOUR_CHANNEL_COUNT };

    using Channels = std::array<AnimChannel, CHANNEL_COUNT>;
    using ColourChannels = std::array<AnimChannel, COLOUR_CHANNEL_COUNT>;

    explicit AnimRecord(AnimData* scene) : owner(scene) {}

    // The parent index is checked against the scene by the scene's Read.
    QNResultEnum Read(base::Stream& stream);

    bool HasColour() const { return colour != nullptr; }

    AnimData* owner;
    std::string objectName;
    std::string libraryName;
    std::string meshName;
    bool hasParent = false;
    uint32_t parentIndex = 0;  // 0-based, when hasParent
    bool additive = false;
    bool noOpacityInheritance = false;
    std::unique_ptr<ColourChannels> colour;  // null: the record has no colour
    Channels channels;
    lightwave::Mesh* mesh = nullptr;  // the library's; null when the record has none
};

}  // namespace animation
