/*
 * Builds and compares byte-packed class codes: each level puts its sibling number one byte higher,
 * and IsKindOf compares only as many low bytes as the ancestor is deep.
 */
#include "Core/Widget/WidgetTypeId.h"

namespace widget {

void WidgetTypeId::Derive(WidgetTypeId& parent) {
    mDepth = parent.mDepth + 1;
    mDerivedCount = 0;
    const uint32_t n = ++parent.mDerivedCount;
    // Example: a parent at depth 1 with code 3 gets its second sub-class: n is 2, the depth is 2,
    // and the code is 3 | 2 << 8, which is 0x0203.
    if (mDepth == 1)
        mCode = n;
    else if (mDepth <= 4)
        mCode = parent.mCode | (n << (8 * (mDepth - 1)));
    else
        mCode = 0;
}

bool WidgetTypeId::IsKindOf(const WidgetTypeId& other) const {
    if (mDepth < other.mDepth) return false;
    switch (other.mDepth) {
        case 0:
            return true;
        case 1:
            return (mCode & 0xFFu) == (other.mCode & 0xFFu);
        case 2:
            return (mCode & 0xFFFFu) == (other.mCode & 0xFFFFu);
        case 3:
            return (mCode & 0xFFFFFFu) == (other.mCode & 0xFFFFFFu);
        case 4:
            return mCode == other.mCode;
        default:
            return false;
    }
}

}  // namespace widget
