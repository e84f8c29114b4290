#pragma once

#include <cstdint>

namespace widget {

// A class identity that replaces run-time type information: one byte per
// level below the root (level 1 in the lowest byte), at most four levels
// and 255 sub-classes per class. Every widget class keeps one static id,
// derived from its parent class's on first use, so codes depend on the
// order classes are first asked and mean something only within one run.
class WidgetTypeId {
public:
    // The root: code 0, depth 0.
    WidgetTypeId() = default;

    // Becomes the next sub-class id of parent (whose count goes up).
    void Derive(WidgetTypeId& parent);
    // A new id derived from parent: a class's static id, made on first use.
    static WidgetTypeId DerivedFrom(WidgetTypeId& parent) {
        WidgetTypeId id;
        id.Derive(parent);
        return id;
    }
    // This id is other or below it.
    bool IsKindOf(const WidgetTypeId& other) const;

    uint32_t GetCode() const { return mCode; }
    uint32_t GetDepth() const { return mDepth; }

private:
    uint32_t mCode = 0;
    uint32_t mDepth = 0;
    uint8_t mDerivedCount = 0;
};

}  // namespace widget
