#pragma once

#include <string>

#include "Core/Base/Result.h"
#include "Core/Layer/Layer.h"
#include "Core/Math/Vector3.h"

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class TextLayer;
}  // namespace layer
// The level's score in groups of three digits ("1 234 567").
class ScorePanel : public layer::Layer {
public:
    ScorePanel();
    ~ScorePanel() override;

    QNResultEnum Init(file::ImageContainer* interfacePicture);
    void AddPoints(int points);
    void SetNumber(unsigned number);
    unsigned GetScore() const { return mScore; }
    layer::TextLayer* GetText() const { return mText; }

    // The digits in groups of three, a blank between groups.
    static std::wstring Grouped(unsigned number);

private:
    math::Vector3 mCounter{0.0f, 0.0f, 0.0f};
    layer::TextLayer* mText = nullptr;
    layer::ImageLayer* mBackground = nullptr;
    unsigned mScore = 0;
};
