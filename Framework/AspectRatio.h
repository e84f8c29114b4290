#pragma once

namespace framework {

// A width:height ratio in lowest terms.
class AspectRatio {
public:
    AspectRatio() = default;
    AspectRatio(unsigned w, unsigned h) { Set(w, h); }

    // Both divided by their greatest common divisor; (0, 0) stays (0, 0).
    void Set(unsigned width, unsigned height);

    unsigned width = 0;
    unsigned height = 0;
};

}  // namespace framework
