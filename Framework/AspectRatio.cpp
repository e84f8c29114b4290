#include "Framework/AspectRatio.h"

namespace framework {

void AspectRatio::Set(unsigned w, unsigned h) {
    unsigned a = w, b = h;
    while (b != 0) {
        const unsigned r = a % b;
        a = b;
        b = r;
    }
    // a is 0 only for (0, 0), which has no ratio.
    width = a ? w / a : 0;
    height = a ? h / a : 0;
}

}  // namespace framework
