#pragma once

#include "Core/Layer/Layer.h"

// For each {layer, owned object} pair of the range (pointers, or anything
// with first and second like them): the layer leaves its parent and is
// deleted, the second object is deleted through its own destructor, and
// both pointers are cleared, so a second call finds nothing to delete. The
// container itself stays with its owner.
template <typename Iterator>
void DestroyLayerPairs(Iterator begin, Iterator end) {
    for (; begin != end; ++begin) {
        layer::Layer::RemoveFromParent(begin->first);
        delete begin->first;
        begin->first = nullptr;
        delete begin->second;
        begin->second = nullptr;
    }
}
