// Layer effects ("lrFX", the old binary form, and "lfx2", a descriptor) and
// the fill layers ("SoCo", "GdFl", "PtFl"), read into layer items.
#include <algorithm>

#include "Core/File/Psd/DescriptorReader.h"
#include "Core/File/Psd/Input.h"
#include "Core/File/Psd/Sections.h"

namespace psd {

namespace {

// Bytes from the current position up to end, or 0 once the position has reached or passed end, so
// the subtraction cannot wrap. The binary loop uses it to stop when fewer than 12 bytes remain,
// which is the size of the signature, key and size words of one entry.
uint64_t Left(const Input& input, uint64_t end) { return end > input.Position() ? end - input.Position() : 0; }

// Descriptor-based blocks must carry this word, and any other value rejects the block with that
// block's own status. The effects block must also have a 0 word in front of it, while the fill
// blocks start directly with it.
constexpr uint32_t kDescriptorVersion = 16;

// Layer kinds of the fill layers.
constexpr int kKindSolidColor = 3;
constexpr int kKindGradientFill = 4;
constexpr int kKindPatternFill = 19;

// Both flags are set together. Nothing in this file clears either one, so reading another block
// for the same record can only add effects to what an earlier block marked.
void MarkRead(Effects& effects, EffectIndex index) {
    effects.present[index] = true;
    effects.shown[index] = true;
}

// The record's effects item, made on first use, so that a later block
// overwrites what an earlier one set.
Effects* EffectsOf(LayerRecord& record, int itemKind) {
    // The first item holding Effects is reused whatever its kind, and its kind is relabelled. A
    // record with both an "lrFX" and an "lfx2" block therefore ends up with one effects item,
    // tagged with the kind of whichever block was read last.
    for (LayerItem& item : record.items) {
        if (Effects* effects = std::get_if<Effects>(&item.value)) {
            item.kind = itemKind;
            return effects;
        }
    }
    // AddItem may not append, for instance once the record is full. The back item is checked, and
    // null is returned when it is not Effects. Callers then read into a scratch Effects that is
    // thrown away, so the block is still consumed.
    AddItem(record, LayerItem{itemKind, Effects{}});
    if (record.items.empty() || !std::holds_alternative<Effects>(record.items.back().value)) return nullptr;
    return &std::get<Effects>(record.items.back().value);
}

// --- The binary form.

Status ReadBinaryShadow(Input& input, uint32_t version, ShadowEffect& s) {
    // The published layout: four 32-bit fields before the colour.
    s.blur = static_cast<int>(input.ReadU32());
    s.intensity = static_cast<int>(input.ReadU32());
    s.angle = static_cast<int>(input.ReadU32());
    s.distance = static_cast<int>(input.ReadU32());
    // Each blend mode is preceded by an "8BIM" signature. On a mismatch the effect stops with
    // BadLayerSignature, and the fields read before it keep their new values.
    s.color = ReadColor(input);
    if (input.ReadU32() != FourCC("8BIM")) return Status::BadLayerSignature;
    s.blendMode = ReadBlendKey(input);
    s.enabled = input.ReadBool();
    s.useGlobalLight = input.ReadBool();
    s.opacity = input.ReadU8();
    // Only version 2 has the trailing native colour. Version 0 leaves nativeColor as it was.
    if (version == 2) s.nativeColor = ReadColor(input);
    return Status::Ok;
}

// Same scheme as the shadow but with two leading words, size and intensity, and no global-light
// flag.
Status ReadBinaryGlow(Input& input, uint32_t version, bool inner, GlowEffect& g) {
    g.size = static_cast<int>(input.ReadU32());
    g.intensity = static_cast<int>(input.ReadU32());
    g.color = ReadColor(input);
    if (input.ReadU32() != FourCC("8BIM")) return Status::BadLayerSignature;
    g.blendMode = ReadBlendKey(input);
    g.enabled = input.ReadBool();
    g.opacity = input.ReadU8();
    if (version == 2) {
        // Only an inner glow in version 2 has the extra flag byte, and the short-circuit keeps an
        // outer glow from consuming it. A set flag makes source 0, and a clear one leaves source
        // unchanged.
        if (inner && input.ReadBool()) g.source = 0;
        g.nativeColor = ReadColor(input);
    }
    return Status::Ok;
}

Status ReadBinaryBevel(Input& input, uint32_t version, BevelEffect& b) {
    b.angle = static_cast<int>(input.ReadU32());
    b.depth = static_cast<int>(input.ReadU32());
    b.blur = static_cast<int>(input.ReadU32());
    if (input.ReadU32() != FourCC("8BIM")) return Status::BadLayerSignature;
    b.highlightBlendMode = ReadBlendKey(input);
    // The bevel has two blend modes, each with its own signature, then both colours, then the
    // single-byte fields in this fixed order.
    if (input.ReadU32() != FourCC("8BIM")) return Status::BadLayerSignature;
    b.shadowBlendMode = ReadBlendKey(input);
    b.highlightColor = ReadColor(input);
    b.shadowColor = ReadColor(input);
    b.style = input.ReadU8();
    b.highlightOpacity = input.ReadU8();
    b.shadowOpacity = input.ReadU8();
    b.enabled = input.ReadBool();
    b.useGlobalLight = input.ReadBool();
    b.direction = input.ReadU8();
    if (version == 2) {
        // Version 2 appends the two real colours after the flags. Version 0 leaves them untouched.
        b.realHighlightColor = ReadColor(input);
        b.realShadowColor = ReadColor(input);
    }
    return Status::Ok;
}

Status ReadBinaryEffect(Input& input, uint32_t key, uint64_t end, Effects& e) {
    // Every effect body starts with a version word, read before dispatch. Each key accepts only
    // its listed versions.
    const uint32_t version = input.ReadU32();
    switch (key) {
        case FourCC("cmnS"):
            // The common-state entry holds only the master visibility flag and counts as no
            // effect, so no present or shown flag is set.
            if (version != 0) return Status::BadCommonStateVersion;
            e.visible = input.ReadBool();
            return Status::Ok;
        case FourCC("dsdw"):
        case FourCC("isdw"): {
            if (version != 0 && version != 2) return Status::BadShadowVersion;
            const bool drop = key == FourCC("dsdw");
            // The effect is marked before its fields are read, so it stays present even if a
            // signature check fails partway.
            MarkRead(e, drop ? EFFECT_DROP_SHADOW : EFFECT_INNER_SHADOW);
            return ReadBinaryShadow(input, version, drop ? e.dropShadow : e.innerShadow);
        }
        case FourCC("oglw"):
        case FourCC("iglw"): {
            const bool inner = key == FourCC("iglw");
            if (version != 0 && version != 2) return inner ? Status::BadInnerGlowVersion : Status::BadOuterGlowVersion;
            MarkRead(e, inner ? EFFECT_INNER_GLOW : EFFECT_OUTER_GLOW);
            return ReadBinaryGlow(input, version, inner, inner ? e.innerGlow : e.outerGlow);
        }
        case FourCC("bevl"):
            if (version != 0 && version != 2) return Status::BadBevelVersion;
            MarkRead(e, EFFECT_BEVEL);
            return ReadBinaryBevel(input, version, e.bevel);
        case FourCC("sofi"):
            // Only version 2 of the colour fill is accepted, and its layout always ends with the
            // native colour.
            if (version != 2) return Status::BadColorFillVersion;
            if (input.ReadU32() != FourCC("8BIM")) return Status::BadLayerSignature;
            MarkRead(e, EFFECT_COLOR_FILL);
            e.colorFill.blendMode = ReadBlendKey(input);
            e.colorFill.color = ReadColor(input);
            e.colorFill.opacity = input.ReadU8();
            e.colorFill.enabled = input.ReadBool();
            e.colorFill.nativeColor = ReadColor(input);
            return Status::Ok;
        default:
            // The caller moves to the effect's end whatever was read.
            (void)end;
            // Being a non-Ok status, this makes ReadBinaryEffects return at once, without reading
            // the entries that follow.
            return Status::UnknownEffect;
    }
}

Status ReadBinaryEffects(Input& input, uint64_t end, LayerRecord& record) {
    // The binary block layout is a 16-bit version that must be 0, a 16-bit count, then count
    // entries of "8BIM", key, size and body.
    if (input.ReadU16() != 0) return Status::BadEffectsVersion;
    Effects* effects = EffectsOf(record, ITEM_EFFECTS_BINARY);
    Effects scratch;
    Effects& e = effects ? *effects : scratch;
    // The count is stored exactly as the header gives it, not as the number of effects actually
    // decoded.
    e.count = input.ReadU16();
    for (uint16_t i = 0; i < e.count && Left(input, end) >= 12; ++i) {
        if (input.ReadU32() != FourCC("8BIM")) return Status::BadEffectSignature;
        const uint32_t key = input.ReadU32();
        const uint32_t size = input.ReadU32();
        // The entry's end is clamped to the block's end. For example, at position 100 with size 50
        // and block end 130, effectEnd is 130.
        const uint64_t effectEnd = std::min(input.Position() + size, end);
        const Status status = ReadBinaryEffect(input, key, effectEnd, e);
        if (status != Status::Ok) return status;
        // Seeking to the entry's end skips any bytes the effect reader left unread. It also moves
        // back if the reader ran past a clamped end, so the next entry always starts at a known
        // place.
        input.SeekTo(effectEnd);
    }
    return Status::Ok;
}

// --- The descriptor form.

bool ReadShadowItem(DescriptorReader& d, const std::string& key, uint32_t type, bool drop, ShadowEffect& s) {
    // Each item reader maps one key to one field and returns what the DescriptorReader call
    // returns. Any key not listed is skipped by its type so the walk can continue.
    if (key == "enab") return d.ReadBool(type, s.enabled);
    if (key == "Md  ") return d.ReadBlendMode(type, s.blendMode);
    if (key == "Clr ") {
        const bool ok = d.ReadColor(type, s.color);
        // The descriptor form has one colour, so the native colour is copied from it. In the
        // binary form, version 2 reads the two separately.
        s.nativeColor = s.color;
        return ok;
    }
    if (key == "Opct") return d.ReadOpacity(type, s.opacity);
    if (key == "lagl") return d.ReadInt(type, s.angle);
    if (key == "uglg") return d.ReadBool(type, s.useGlobalLight);
    if (key == "Dstn") return d.ReadInt(type, s.distance);
    if (key == "Ckmt") return d.ReadInt(type, s.choke);
    // In the descriptor form, "blur" lands in size. The binary blur word fills the separate blur
    // field.
    if (key == "blur") return d.ReadInt(type, s.size);
    if (key == "Nose") return d.ReadInt(type, s.noise);
    if (key == "AntA") return d.ReadBool(type, s.antiAliased);
    if (key == "TrnS") return d.ReadContour(type, s.contour);
    // Only the drop shadow reads "layerConceals". For an inner shadow the key falls through to
    // Skip.
    if (drop && key == "layerConceals") return d.ReadBool(type, s.layerKnocksOut);
    return d.Skip(type);
}

bool ReadGlowItem(DescriptorReader& d, const std::string& key, uint32_t type, bool inner, GlowEffect& g) {
    std::string id;
    if (key == "enab") return d.ReadBool(type, g.enabled);
    if (key == "Md  ") return d.ReadBlendMode(type, g.blendMode);
    if (key == "Clr ") {
        // gradientUsed follows whichever of "Clr " and "Grad" appears last in the descriptor.
        g.gradientUsed = false;
        const bool ok = d.ReadColor(type, g.color);
        g.nativeColor = g.color;
        return ok;
    }
    if (key == "Grad") {
        g.gradientUsed = true;
        return d.ReadGradient(type, g.gradient);
    }
    if (key == "Opct") return d.ReadOpacity(type, g.opacity);
    if (key == "GlwT") {
        // An unreadable enum fails the item only if the reader has abandoned the descriptor.
        // Otherwise the field keeps its value and the walk goes on.
        if (!d.ReadEnum(type, id)) return !d.Abandoned();
        // "PrBL" gives 1, "Slmt" gives 2, and any other id gives 0.
        g.technique = id == "PrBL" ? 1 : id == "Slmt" ? 2 : 0;
        return true;
    }
    // The same key fills choke for an inner glow and spread for an outer glow.
    if (key == "Ckmt") return d.ReadInt(type, inner ? g.choke : g.spread);
    if (key == "blur") return d.ReadInt(type, g.size);
    if (key == "Nose") return d.ReadInt(type, g.noise);
    if (key == "AntA") return d.ReadBool(type, g.antiAliased);
    if (key == "TrnS") return d.ReadContour(type, g.contour);
    if (key == "Inpr") return d.ReadInt(type, g.range);
    if (key == "ShdN") return d.ReadInt(type, g.jitter);
    if (inner && key == "glwS") {
        if (!d.ReadEnum(type, id)) return !d.Abandoned();
        // "SrcC" gives 0 and every other id gives 1.
        g.source = id == "SrcC" ? 0 : 1;
        return true;
    }
    return d.Skip(type);
}

bool ReadBevelItem(DescriptorReader& d, const std::string& key, uint32_t type, BevelEffect& b) {
    std::string id;
    if (key == "enab") return d.ReadBool(type, b.enabled);
    if (key == "hglM") return d.ReadBlendMode(type, b.highlightBlendMode);
    if (key == "hglC") return d.ReadColor(type, b.highlightColor);
    if (key == "hglO") return d.ReadOpacity(type, b.highlightOpacity);
    if (key == "sdwM") return d.ReadBlendMode(type, b.shadowBlendMode);
    if (key == "sdwC") return d.ReadColor(type, b.shadowColor);
    if (key == "sdwO") return d.ReadOpacity(type, b.shadowOpacity);
    // The three enum keys share one read, and each then sets only its own field.
    if (key == "bvlT" || key == "bvlS" || key == "bvlD") {
        if (!d.ReadEnum(type, id)) return !d.Abandoned();
        if (key == "bvlT") b.technique = id == "PrBL" ? 1 : id == "Slmt" ? 2 : 0;
        if (key == "bvlS") {
            // An unlisted style id leaves style unchanged, unlike technique and direction, which
            // fall back to 0.
            b.style = id == "OtrB"           ? 0
                      : id == "InrB"         ? 1
                      : id == "Embs"         ? 2
                      : id == "PlEb"         ? 3
                      : id == "strokeEmboss" ? 4
                                             : b.style;
        }
        // Only "Out " gives 1. Any other direction id gives 0.
        if (key == "bvlD") b.direction = id == "Out " ? 1 : 0;
        return true;
    }
    if (key == "uglg") return d.ReadBool(type, b.useGlobalLight);
    if (key == "lagl") return d.ReadInt(type, b.angle);
    if (key == "Lald") return d.ReadInt(type, b.altitude);
    if (key == "srgR") return d.ReadInt(type, b.depth);
    if (key == "blur") return d.ReadInt(type, b.size);
    if (key == "TrnS") return d.ReadContour(type, b.glossContour);
    if (key == "antialiasGloss") return d.ReadBool(type, b.glossAntiAliased);
    if (key == "Sftn") return d.ReadInt(type, b.soften);
    if (key == "useShape") return d.ReadBool(type, b.useShape);
    if (key == "MpgS") return d.ReadContour(type, b.secondContour);
    if (key == "AntA") return d.ReadBool(type, b.secondAntiAliased);
    if (key == "Inpr") return d.ReadInt(type, b.range);
    if (key == "useTexture") return d.ReadBool(type, b.useTexture);
    if (key == "Ptrn") return d.ReadPattern(type, b.pattern);
    if (key == "Scl ") return d.ReadInt(type, b.textureScale);
    if (key == "textureDepth") return d.ReadInt(type, b.textureDepth);
    if (key == "InvT") return d.ReadBool(type, b.invertTexture);
    if (key == "Algn") return d.ReadBool(type, b.alignWithLayer);
    if (key == "phase") return d.ReadPoint(type, b.phase);
    return d.Skip(type);
}

bool ReadSatinItem(DescriptorReader& d, const std::string& key, uint32_t type, SatinEffect& s) {
    if (key == "enab") return d.ReadBool(type, s.enabled);
    if (key == "Md  ") return d.ReadBlendMode(type, s.blendMode);
    if (key == "Clr ") return d.ReadColor(type, s.color);
    if (key == "AntA") return d.ReadBool(type, s.antiAliased);
    if (key == "Invr") return d.ReadBool(type, s.invert);
    if (key == "Opct") return d.ReadOpacity(type, s.opacity);
    if (key == "lagl") return d.ReadInt(type, s.angle);
    if (key == "Dstn") return d.ReadInt(type, s.distance);
    if (key == "blur") return d.ReadInt(type, s.size);
    if (key == "MpgS") return d.ReadContour(type, s.contour);
    return d.Skip(type);
}

// Maps a gradient type id to 1 through 4, with 0 for any id not listed. The gradient overlay, the
// stroke and the gradient fill all use it.
int GradientType(const std::string& id) {
    return id == "Rdl " ? 1 : id == "Angl" ? 2 : id == "Rflc" ? 3 : id == "Dmnd" ? 4 : 0;
}

bool ReadGradientOverlayItem(DescriptorReader& d, const std::string& key, uint32_t type, GradientOverlayEffect& g) {
    std::string id;
    if (key == "enab") return d.ReadBool(type, g.enabled);
    if (key == "Md  ") return d.ReadBlendMode(type, g.blendMode);
    if (key == "Opct") return d.ReadOpacity(type, g.opacity);
    if (key == "Grad") return d.ReadGradient(type, g.gradient);
    if (key == "Angl") return d.ReadInt(type, g.angle);
    if (key == "Type") {
        if (!d.ReadEnum(type, id)) return !d.Abandoned();
        g.type = GradientType(id);
        return true;
    }
    if (key == "Rvrs") return d.ReadBool(type, g.reverse);
    if (key == "Algn") return d.ReadBool(type, g.align);
    if (key == "Scl ") return d.ReadInt(type, g.scale);
    if (key == "Ofst") return d.ReadPoint(type, g.offset);
    return d.Skip(type);
}

bool ReadPatternOverlayItem(DescriptorReader& d, const std::string& key, uint32_t type, PatternOverlayEffect& p) {
    if (key == "enab") return d.ReadBool(type, p.enabled);
    if (key == "Md  ") return d.ReadBlendMode(type, p.blendMode);
    if (key == "Opct") return d.ReadOpacity(type, p.opacity);
    if (key == "Ptrn") return d.ReadPattern(type, p.pattern);
    if (key == "Scl ") return d.ReadInt(type, p.scale);
    if (key == "Algn") return d.ReadBool(type, p.linked);
    if (key == "phase") {
        // Read, then kept at the origin, as the effect is applied.
        const bool ok = d.ReadPoint(type, p.phase);
        p.phase = Point{};
        return ok;
    }
    return d.Skip(type);
}

bool ReadStrokeItem(DescriptorReader& d, const std::string& key, uint32_t type, StrokeEffect& s) {
    std::string id;
    if (key == "enab") return d.ReadBool(type, s.enabled);
    if (key == "Styl" || key == "PntT" || key == "Type") {
        if (!d.ReadEnum(type, id)) return !d.Abandoned();
        // "InsF" gives 1 and "CtrF" gives 2; any other id gives 0.
        if (key == "Styl") s.position = id == "InsF" ? 1 : id == "CtrF" ? 2 : 0;
        if (key == "PntT") s.paintType = id == "GrFl" ? 1 : id == "Ptrn" ? 2 : 0;
        if (key == "Type") s.gradientType = GradientType(id);
        return true;
    }
    if (key == "Md  ") return d.ReadBlendMode(type, s.blendMode);
    if (key == "Opct") return d.ReadOpacity(type, s.opacity);
    if (key == "Sz  ") return d.ReadInt(type, s.size);
    if (key == "Clr ") return d.ReadColor(type, s.color);
    if (key == "Grad") return d.ReadGradient(type, s.gradient);
    if (key == "Angl") return d.ReadInt(type, s.angle);
    if (key == "Rvrs") return d.ReadBool(type, s.reverse);
    // Where the scale goes depends on a paintType that was already read. For example, "PntT" =
    // "GrFl" followed by "Scl " 50 sets gradientScale to 50. A scale seen before "PntT", or with
    // paintType 0, is read and dropped.
    if (key == "Scl ") {
        int scale = 0;
        if (!d.ReadInt(type, scale)) return !d.Abandoned();
        if (s.paintType == 1) s.gradientScale = scale;
        if (s.paintType == 2) s.patternScale = scale;
        return true;
    }
    if (key == "Algn") return d.ReadBool(type, s.align);
    if (key == "Ofst") return d.ReadPoint(type, s.offset);
    if (key == "Ptrn") return d.ReadPattern(type, s.pattern);
    if (key == "Lnkd") return d.ReadBool(type, s.linked);
    // As with the pattern overlay, the phase is consumed and then reset to the origin.
    if (key == "phase") {
        const bool ok = d.ReadPoint(type, s.phase);
        s.phase = Point{};
        return ok;
    }
    return d.Skip(type);
}

// One effect's object: its items, read into its sub-record.
template <typename T, typename Reader>
bool ReadEffectObject(DescriptorReader& d, uint32_t type, Effects& e, EffectIndex index, T& target, Reader read) {
    // A value that is not an object is skipped without marking the effect or counting it.
    if (type != FourCC("Objc")) return d.Skip(type);
    // In this form count is the number of effect objects actually met, unlike the binary form,
    // where it comes from the header.
    ++e.count;
    MarkRead(e, index);
    return d.ReadDescriptor([&](const std::string& key, uint32_t itemType) { return read(d, key, itemType, target); });
}

bool ReadEffectItem(DescriptorReader& d, const std::string& key, uint32_t type, Effects& e, bool& visibleNext) {
    // The item right after "Scl " becomes the master visibility flag when it is a bool. For any
    // other type the flag is cleared and the item goes through the normal key dispatch.
    if (visibleNext) {
        visibleNext = false;
        if (type == FourCC("bool")) return d.ReadBool(type, e.visible);
    }
    if (key == "DrSh")
        return ReadEffectObject(d, type, e, EFFECT_DROP_SHADOW, e.dropShadow,
                                [](DescriptorReader& r, const std::string& k, uint32_t t, ShadowEffect& s) {
                                    return ReadShadowItem(r, k, t, true, s);
                                });
    if (key == "IrSh")
        return ReadEffectObject(d, type, e, EFFECT_INNER_SHADOW, e.innerShadow,
                                [](DescriptorReader& r, const std::string& k, uint32_t t, ShadowEffect& s) {
                                    return ReadShadowItem(r, k, t, false, s);
                                });
    if (key == "OrGl")
        return ReadEffectObject(d, type, e, EFFECT_OUTER_GLOW, e.outerGlow,
                                [](DescriptorReader& r, const std::string& k, uint32_t t, GlowEffect& g) {
                                    return ReadGlowItem(r, k, t, false, g);
                                });
    if (key == "IrGl")
        return ReadEffectObject(d, type, e, EFFECT_INNER_GLOW, e.innerGlow,
                                [](DescriptorReader& r, const std::string& k, uint32_t t, GlowEffect& g) {
                                    return ReadGlowItem(r, k, t, true, g);
                                });
    if (key == "ebbl") return ReadEffectObject(d, type, e, EFFECT_BEVEL, e.bevel, ReadBevelItem);
    if (key == "ChFX") return ReadEffectObject(d, type, e, EFFECT_SATIN, e.satin, ReadSatinItem);
    if (key == "SoFi")
        return ReadEffectObject(d, type, e, EFFECT_COLOR_FILL, e.colorFill,
                                [](DescriptorReader& r, const std::string& k, uint32_t t, ColorFillEffect& c) {
                                    if (k == "enab") return r.ReadBool(t, c.enabled);
                                    if (k == "Md  ") return r.ReadBlendMode(t, c.blendMode);
                                    if (k == "Opct") return r.ReadOpacity(t, c.opacity);
                                    if (k == "Clr ") {
                                        const bool ok = r.ReadColor(t, c.color);
                                        c.nativeColor = c.color;
                                        return ok;
                                    }
                                    return r.Skip(t);
                                });
    if (key == "GrFl")
        return ReadEffectObject(d, type, e, EFFECT_GRADIENT_OVERLAY, e.gradientOverlay, ReadGradientOverlayItem);
    if (key == "patternFill")
        return ReadEffectObject(d, type, e, EFFECT_PATTERN_OVERLAY, e.patternOverlay, ReadPatternOverlayItem);
    if (key == "FrFX") return ReadEffectObject(d, type, e, EFFECT_STROKE, e.stroke, ReadStrokeItem);
    if (key == "Scl ") {
        // The master switch follows the scale.
        visibleNext = true;
        return d.Skip(type);
    }
    return d.Skip(type);
}

Status ReadDescriptorEffects(Input& input, uint64_t end, LayerRecord& record) {
    // The header is a 0 word followed by the descriptor version. Because of short-circuiting, a
    // nonzero first word rejects the block without reading the second.
    if (input.ReadU32() != 0 || input.ReadU32() != kDescriptorVersion) return Status::BadEffectsVersion;
    Effects* effects = EffectsOf(record, ITEM_EFFECTS_DESCRIPTOR);
    Effects scratch;
    Effects& e = effects ? *effects : scratch;
    // The reader is bounded by the block's end, so nested items cannot run past the block.
    DescriptorReader d(input, end);
    bool visibleNext = false;
    // An abandoned descriptor keeps what was read; the block ends by position.
    (void)d.ReadDescriptor(
        [&](const std::string& key, uint32_t type) { return ReadEffectItem(d, key, type, e, visibleNext); });
    // Once the header passes, the result is Ok whatever the descriptor held.
    return Status::Ok;
}

// --- Fill layers.

Status ReadSolidColor(Input& input, uint64_t end, LayerRecord& record) {
    if (input.ReadU32() != kDescriptorVersion) return Status::BadSolidColorVersion;
    SolidColor fill;
    DescriptorReader d(input, end);
    // Only the first item is read, as the colour, whatever its key. All later items are skipped.
    bool first = true;
    // As for the effects: what was read stays, the block ends by position.
    (void)d.ReadDescriptor(
        [&](const std::string&, uint32_t type) {
            if (!first) return d.Skip(type);
            first = false;
            return d.ReadColor(type, fill.color);
        },
        &fill.classId);
    // The layer kind is set and a new item appended even if the descriptor was abandoned. Unlike
    // effects, each fill block adds its own item rather than reusing one.
    record.kind = kKindSolidColor;
    AddItem(record, LayerItem{ITEM_SOLID_COLOR, std::move(fill)});
    return Status::Ok;
}

Status ReadGradientFill(Input& input, uint64_t end, LayerRecord& record) {
    if (input.ReadU32() != kDescriptorVersion) return Status::BadGradientFillVersion;
    GradientFill fill;
    DescriptorReader d(input, end);
    // As for the effects: what was read stays, the block ends by position.
    (void)d.ReadDescriptor([&](const std::string& key, uint32_t type) {
        std::string id;
        if (key == "Algn") return d.ReadBool(type, fill.align);
        if (key == "Angl") return d.ReadInt(type, fill.angle);
        if (key == "Dthr") return d.ReadBool(type, fill.dither);
        if (key == "Grad") return d.ReadGradient(type, fill.gradient);
        if (key == "Rvrs") return d.ReadBool(type, fill.reverse);
        if (key == "Scl ") return d.ReadInt(type, fill.scale);
        if (key == "Type") {
            if (!d.ReadEnum(type, id)) return !d.Abandoned();
            fill.type = GradientType(id);
            return true;
        }
        return d.Skip(type);
    });
    record.kind = kKindGradientFill;
    AddItem(record, LayerItem{ITEM_GRADIENT_FILL, std::move(fill)});
    return Status::Ok;
}

Status ReadPatternFill(Input& input, uint64_t end, LayerRecord& record) {
    if (input.ReadU32() != kDescriptorVersion) return Status::BadPatternFillVersion;
    PatternFill fill;
    DescriptorReader d(input, end);
    // As for the effects: what was read stays, the block ends by position.
    (void)d.ReadDescriptor([&](const std::string& key, uint32_t type) {
        if (key == "Ptrn") return d.ReadPattern(type, fill.pattern);
        if (key == "Scl ") return d.ReadInt(type, fill.scale);
        return d.Skip(type);
    });
    record.kind = kKindPatternFill;
    AddItem(record, LayerItem{ITEM_PATTERN_FILL, std::move(fill)});
    return Status::Ok;
}

}  // namespace

// known tells the caller whether the key belongs here. An unknown key returns Ok with nothing
// read, so the position has not moved.
Status ReadEffectsBlock(Input& input, uint32_t key, uint64_t end, LayerRecord& record, bool& known) {
    known = true;
    switch (key) {
        case FourCC("lrFX"):
            return ReadBinaryEffects(input, end, record);
        case FourCC("lfx2"):
            return ReadDescriptorEffects(input, end, record);
        case FourCC("SoCo"):
            return ReadSolidColor(input, end, record);
        case FourCC("GdFl"):
            return ReadGradientFill(input, end, record);
        case FourCC("PtFl"):
            return ReadPatternFill(input, end, record);
        default:
            known = false;
            return Status::Ok;
    }
}

}  // namespace psd
