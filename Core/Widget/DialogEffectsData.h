#pragma once

#include <memory>

#include "Core/Base/Result.h"

namespace tinyxml2 {
class XMLElement;
}

namespace widget {

class Dialog;
class DialogEffects;

// One named effect of the "DialogEffects" configuration, read from its
// element; it makes the effects object of each dialog that uses it.
class DialogEffectsData {
public:
    virtual ~DialogEffectsData() = default;

    virtual QNResultEnum Read(const tinyxml2::XMLElement& element) = 0;
    virtual QNResultEnum CreateEffects(Dialog* dialog, std::unique_ptr<DialogEffects>& out) = 0;
};

// Makes the data objects of one data type (the element's name).
class DialogEffectsDataCreatorBase {
public:
    virtual ~DialogEffectsDataCreatorBase() = default;
    virtual std::unique_ptr<DialogEffectsData> Create() const = 0;
};

template <class T>
class DialogEffectsDataCreator : public DialogEffectsDataCreatorBase {
public:
    std::unique_ptr<DialogEffectsData> Create() const override { return std::make_unique<T>(); }
};

}  // namespace widget
