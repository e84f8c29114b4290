#pragma once

#include "Core/Base/Result.h"

namespace animation {

// Something driven by a scene's time.
class Anim {
public:
    Anim() = default;
    virtual ~Anim() = default;
    Anim(const Anim&) = delete;
    Anim& operator=(const Anim&) = delete;

    virtual QNResultEnum Apply(float time) = 0;
};

}  // namespace animation
