#pragma once

#include <vector>

#include "Core/Base/Result.h"

namespace animation {

class Anim;
class TimeController;

// Applies a list of anims at the time a time controller keeps. Owns neither
// the anims (see DeleteAnims) nor the time controller.
class AnimController {
public:
    AnimController() = default;
    virtual ~AnimController() = default;
    AnimController(const AnimController&) = delete;
    AnimController& operator=(const AnimController&) = delete;

    void AddAnim(Anim* anim) { mAnims.push_back(anim); }
    // Every anim in order at the controller's time; the first error stops
    // and is returned. 1 without a time controller.
    virtual QNResultEnum Apply();
    // Deletes every anim and empties the list, so no deleted anim can be
    // applied.
    void DeleteAnims();

    void SetTimeController(TimeController* timeController) { mTimeController = timeController; }
    const std::vector<Anim*>& GetAnims() const { return mAnims; }

private:
    std::vector<Anim*> mAnims;
    TimeController* mTimeController = nullptr;
};

}  // namespace animation
