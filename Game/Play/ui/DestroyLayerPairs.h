#pragma once

#include <utility>

#include "Core/Layer/Layer.h"
#include "Game/Play/ui/LayerBuilders.h"

// One {layer, owned object} pair: the layer leaves its parent and is
// deleted, the object is deleted through its own destructor, and both are
// cleared, so a second call finds nothing to delete.
template <class L>
void DestroyLayerPair(BuiltLayer<L>& pair) {
    layer::Layer::RemoveFromParent(pair.layer);
    delete pair.layer;
    pair.layer = nullptr;
    pair.info.reset();
}

template <class L, class T>
void DestroyLayerPair(std::pair<L*, T*>& pair) {
    layer::Layer::RemoveFromParent(pair.first);
    delete pair.first;
    pair.first = nullptr;
    delete pair.second;
    pair.second = nullptr;
}

// Every pair of the range; the container itself stays with its owner.
template <typename Iterator>
void DestroyLayerPairs(Iterator begin, Iterator end) {
    for (; begin != end; ++begin) DestroyLayerPair(*begin);
}

// One layer the caller built and owns: it leaves its parent, is deleted and
// cleared; a null one is left alone.
template <class L>
void DestroyLayer(L*& layer) {
    if (!layer) return;
    layer::Layer::RemoveFromParent(layer);
    delete layer;
    layer = nullptr;
}
