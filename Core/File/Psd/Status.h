#pragma once

namespace psd {

// The reader's results: 0 for success, a negative code naming the failure.
// The values are those the document format's tools report, so a log line
// can be matched against them.
enum class [[nodiscard]] Status : int{
    Ok = 0,
    NoResult = -1,    // no place for the result
    CannotOpen = -2,  // no path, or the file cannot be opened
    OutOfMemory = -4,
    ShortData = -5,           // empty file, short header, or data that runs past its section
    TooLarge = -6,            // a size beyond the format's limits or beyond what the stored data can hold
    TooManyPixels = -7,       // one picture beyond kMaxPicturePixels
    TooManyPixelsInAll = -8,  // the document's pictures together beyond kMaxDocumentPixels
    TooManyBytesInAll = -9,   // decoding the document's pictures would hold more than kMaxDocumentBytes
    BadDepth = -18,
    BadMode = -19,
    BadCompression = -20,
    BadInflate = -101,
    NotPsd = -200,
    BadVersion = -201,
    BadResourceSignature = -400,
    BadThumbnail = -401,
    BadLayerSignature = -500,
    BadLevelsVersion = -503,
    BadLevelsSignature = -505,
    BadLevelsExtraVersion = -507,
    BadCurvesVersion = -508,
    BadCurvesSignature = -509,
    BadCurvesExtraVersion = -510,
    BadHueSaturationVersion = -511,
    BadSelectiveColorVersion = -512,
    BadChannelMixerVersion = -513,
    BadPhotoFilterVersion = -514,
    BadGradientMapVersion = -515,
    BadEffectsVersion = -516,
    BadEffectSignature = -517,
    UnknownEffect = -518,
    BadCommonStateVersion = -519,
    BadShadowVersion = -520,
    BadOuterGlowVersion = -521,
    BadInnerGlowVersion = -522,
    BadBevelVersion = -523,
    BadColorFillVersion = -524,
    BadSolidColorVersion = -525,
    BadGradientFillVersion = -526,
    BadBlockSignature = -528,
    BadDividerSignature = -529,
    BadPatternFillVersion = -530,
    BadPatternVersion = -531,
};

inline int StatusCode(Status status) { return static_cast<int>(status); }

}  // namespace psd
