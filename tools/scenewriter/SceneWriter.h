#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Core/Animation/AnimChannel.h"
#include "Core/Animation/AnimRecord.h"
#include "Core/Base/Result.h"

namespace base {
class Stream;
}

namespace tools {

// One key-framed curve of a scene object, written as the scene reader reads
// it. Keys are added in time order.
struct SceneChannel {
    uint32_t preBehaviour = animation::BEHAVIOUR_CONSTANT;
    uint32_t postBehaviour = animation::BEHAVIOUR_CONSTANT;
    std::vector<animation::AnimKey> keys;

    // One key at time 0.
    static SceneChannel Constant(float value);
    // Appends a key; shape applies to the span that ends at it.
    SceneChannel& Key(float time, float value, uint32_t shape = animation::SHAPE_LINEAR);
    // Appends a key with its shape's parameters (p0 to p5).
    SceneChannel& Key(float time, float value, uint32_t shape, const std::array<float, 6>& params);
};

// One object: a mesh from a library beside the scene (or none), a parent,
// flags and its curves. The curves start at rest: position, rotation and
// dissolve 0, scale 1.
struct SceneObject {
    SceneObject();
    explicit SceneObject(std::string name);

    SceneChannel& Channel(animation::AnimRecord::Channel channel) { return channels[channel]; }

    std::string name;
    std::string library = "null";  // file name without ".lib"; "null" for none
    std::string mesh = "null";
    int parent = -1;  // index of the parent object in the scene; -1: the scene itself
    bool additive = false;
    bool noOpacityInheritance = false;
    bool hasColour = false;
    // Red, green, blue and tint amount, written only with hasColour.
    std::array<SceneChannel, animation::AnimRecord::COLOUR_CHANNEL_COUNT> colour;
    std::array<SceneChannel, animation::AnimRecord::CHANNEL_COUNT> channels;
};

struct Scene {
    std::string name;
    float startTime = 0.0f;
    float endTime = 0.0f;
    std::vector<SceneObject> objects;

    // Appends the object and returns its index, for the parents of later ones.
    int Add(SceneObject object);
};

// Writes the scene as it stands, checking nothing: tests write damaged
// scenes with it too.
QNResultEnum WriteScene(const Scene& scene, base::Stream& stream);

// What the game relies on: parents name another object and form no cycle;
// every channel has a key at time 0 first and key times strictly increasing.
// 1 with the first fault in error.
QNResultEnum CheckScene(const Scene& scene, std::string& error);

// CheckScene, then the file at path (folders made as needed).
QNResultEnum SaveScene(const Scene& scene, const std::string& path, std::string& error);

}  // namespace tools
