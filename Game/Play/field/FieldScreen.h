#pragma once

namespace file {
class ImageContainer;
}
namespace layer {
class Layer;
}
namespace widget {
class Widget;
}

// What the level needs of its screen: the layer it builds under, the widget
// its board and button join, and the two layered pictures.
class FieldScreen {
public:
    virtual ~FieldScreen() = default;
    virtual layer::Layer* GetRootLayer() = 0;
    virtual widget::Widget* GetScreenWidget() = 0;
    virtual file::ImageContainer* GetInterfacePicture() = 0;
    virtual file::ImageContainer* GetQuestIcons() = 0;
};
