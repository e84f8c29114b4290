// The game screen's scenes in "data/scene/": the path's lightning beams
// "2_la" to "7_la", one animated background per cluster ("1_bg" to
// "8_bg"), the panels' and the message's slides, and the start dialog's
// tween curves. Textures go to "data/scene/images/".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "Core/Animation/AnimChannel.h"
#include "Core/Animation/AnimRecord.h"
#include "tools/databuild/Bolt.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/LayerFolder.h"
#include "tools/scenewriter/MeshLibraryWriter.h"
#include "tools/scenewriter/SceneWriter.h"

namespace tools {

namespace {

using animation::AnimRecord;
using namespace draw;

constexpr double kPi = 3.14159265358979323846;
// The board's cell, as "data/gui/interface" places the chips.
constexpr float kCell = 64.0f;
// A background covers the widest screen, centred on the scene's origin.
constexpr float kBackgroundWidth = 1366.0f;
constexpr float kBackgroundHeight = 768.0f;
// Background textures are drawn at half size and stretched: they are soft
// gradients and shapes, and half the pixels keep the build fast.
constexpr int kBackgroundTextureWidth = 683;
constexpr int kBackgroundTextureHeight = 384;
constexpr float kLoopSeconds = 30.0f;

QNResultEnum WriteTexture(const Surface& surface, const std::string& scenes, const std::string& name,
                          std::string& error) {
    return surface.WritePng(scenes + "/images/" + name, error);
}

// --- Lightning beams ------------------------------------------------------

// A jagged beam along the whole width of the texture: a soft blue glow,
// a bright core and a white thread.
Surface BeamTexture(uint32_t seed) {
    const int width = 256, height = 48;
    Surface beam(width, height);
    Canvas canvas(beam);
    Bolt(canvas, 0, height / 2.0, width, height / 2.0, 12, 22.0, seed, 0.85);
    return beam;
}

Surface GlowTexture() {
    const int width = 128, height = 64;
    Surface glow(width, height);
    Canvas canvas(glow);
    cairo_save(canvas);
    cairo_translate(canvas, width / 2.0, height / 2.0);
    cairo_scale(canvas, width / 2.0, height / 2.0);
    cairo_pattern_t* halo = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(halo, 0, 0.7, 0.85, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(halo, 1, 0.3, 0.5, 1, 0);
    cairo_arc(canvas, 0, 0, 1, 0, 2 * kPi);
    cairo_set_source(canvas, halo);
    cairo_fill(canvas);
    cairo_pattern_destroy(halo);
    cairo_restore(canvas);
    return glow;
}

// Two beams that take turns, over a glow; all flash in within 0.1 s and
// fade out by 1 s.
QNResultEnum BuildBeam(int cells, const std::string& scenes, std::string& error) {
    const std::string name = std::to_string(cells) + "_la";
    const float length = static_cast<float>(cells - 1) * kCell;
    MeshLibraryFile library;
    library.meshes.push_back(LibraryMesh::Quad("glow", "la_glow.png", -24.0f, -36.0f, length + 48.0f, 72.0f));
    library.meshes.push_back(LibraryMesh::Quad("beam_a", "la_beam_a.png", 0.0f, -24.0f, length, 48.0f));
    library.meshes.push_back(LibraryMesh::Quad("beam_b", "la_beam_b.png", 0.0f, -24.0f, length, 48.0f));
    if (SaveMeshLibrary(library, scenes + "/" + name + ".lib", error)) return QN_FAIL;

    Scene scene;
    scene.name = name;
    scene.endTime = 1.0f;
    SceneObject glow("glow");
    glow.library = name;
    glow.mesh = "glow";
    glow.additive = true;
    glow.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel().Key(0, 1).Key(0.08f, 0.1f).Key(0.5f, 0.35f).Key(1, 1);
    scene.Add(glow);
    SceneObject beamA("beam_a");
    beamA.library = name;
    beamA.mesh = "beam_a";
    beamA.additive = true;
    beamA.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel()
                                                      .Key(0, 1)
                                                      .Key(0.06f, 0)
                                                      .Key(0.2f, 0.7f)
                                                      .Key(0.35f, 0.05f)
                                                      .Key(0.55f, 0.8f)
                                                      .Key(0.7f, 0.3f)
                                                      .Key(1, 1);
    scene.Add(beamA);
    SceneObject beamB("beam_b");
    beamB.library = name;
    beamB.mesh = "beam_b";
    beamB.additive = true;
    beamB.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel()
                                                      .Key(0, 1)
                                                      .Key(0.12f, 0.6f)
                                                      .Key(0.25f, 0.05f)
                                                      .Key(0.45f, 0.75f)
                                                      .Key(0.6f, 0.1f)
                                                      .Key(0.8f, 0.6f)
                                                      .Key(1, 1);
    scene.Add(beamB);
    return SaveScene(scene, scenes + "/" + name + ".scn", error);
}

// --- Backgrounds ----------------------------------------------------------

enum class Land { kMeadow, kBeach, kForest, kDesert, kSnow, kCanyon, kCity, kSpace };

struct Mood {
    Land land;
    uint32_t skyTop;
    uint32_t skyBottom;
    uint32_t far;
    uint32_t near;
    uint32_t drift;  // the drifting clouds, mist or dust
};

// Calm, low-contrast moods: the board stands in front of them.
constexpr Mood kMoods[8] = {
    {Land::kMeadow, 0x8EC9EE, 0xD8F0F4, 0x9CCB8A, 0x6FAE62, 0xFFFFFF},
    {Land::kBeach, 0x7CC4E8, 0xF2E6C8, 0x5AAFC8, 0xE8D3A0, 0xFFFFFF},
    {Land::kForest, 0x9CC8B0, 0xDDEBD0, 0x5E8E64, 0x3F6E4A, 0xE8F4E8},
    {Land::kDesert, 0xF2C48A, 0xFBE8C4, 0xE0B070, 0xC98F52, 0xFFF2DC},
    {Land::kSnow, 0xA8C4E4, 0xEEF4FA, 0xC8D8EA, 0xF4F8FC, 0xFFFFFF},
    {Land::kCanyon, 0xE8A878, 0xF8DCC0, 0xC06A44, 0x9A4E34, 0xFFE8D8},
    {Land::kCity, 0x1E2650, 0x4A4C7E, 0x2C3260, 0x1C2044, 0x8A90C8},
    {Land::kSpace, 0x0E1230, 0x2A2058, 0x3A2E70, 0x241C4A, 0xB89CFF},
};

void FillColour(cairo_t* cr, uint32_t rgb, double alpha = 1.0) { SetSource(cr, Rgb(rgb, alpha)); }

// A deterministic stream of numbers in 0..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : mState(seed) {}
    double Next() {
        mState = mState * 1664525u + 1013904223u;
        return static_cast<double>(mState >> 8) / 16777216.0;
    }

private:
    uint32_t mState;
};

// A band of rolling shapes whose top follows a sum of two waves, filled
// down to the bottom of the picture.
void Waves(cairo_t* cr, int width, int height, double base, double amplitude, double waves, double phase,
           uint32_t rgb) {
    cairo_move_to(cr, 0, height);
    // The last step ends on the right edge itself, whatever the width.
    for (int x = 0;; x = std::min(x + 4, width)) {
        const double t = static_cast<double>(x) / width * 2 * kPi;
        const double y =
            base - amplitude * (0.7 * std::sin(t * waves + phase) + 0.3 * std::sin(t * waves * 2.3 + 1.7 * phase));
        cairo_line_to(cr, x, y);
        if (x == width) break;
    }
    cairo_line_to(cr, width, height);
    cairo_close_path(cr);
    FillColour(cr, rgb);
    cairo_fill(cr);
}

void Sun(cairo_t* cr, double cx, double cy, double r, uint32_t rgb, double alpha) {
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, r * 0.4, cx, cy, r * 2.2);
    const Color c = Rgb(rgb);
    cairo_pattern_add_color_stop_rgba(halo, 0, c.r, c.g, c.b, alpha * 0.5);
    cairo_pattern_add_color_stop_rgba(halo, 1, c.r, c.g, c.b, 0);
    cairo_arc(cr, cx, cy, r * 2.2, 0, 2 * kPi);
    cairo_set_source(cr, halo);
    cairo_fill(cr);
    cairo_pattern_destroy(halo);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    FillColour(cr, rgb, alpha);
    cairo_fill(cr);
}

void Stars(cairo_t* cr, int width, int height, int count, uint32_t seed) {
    Noise noise(seed);
    for (int i = 0; i < count; ++i) {
        const double x = noise.Next() * width, y = noise.Next() * height, r = 0.5 + noise.Next() * 1.2;
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 0.95, 0.35 + noise.Next() * 0.45);
        cairo_fill(cr);
    }
}

// The sky and the far landscape, in one picture.
Surface BackTexture(const Mood& mood, int index) {
    const int w = kBackgroundTextureWidth, h = kBackgroundTextureHeight;
    Surface back(w, h);
    Canvas canvas(back);
    cairo_t* cr = canvas;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    const Color top = Rgb(mood.skyTop), bottom = Rgb(mood.skyBottom);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    const uint32_t seed = 1000u + static_cast<uint32_t>(index);
    Noise noise(seed);
    switch (mood.land) {
        case Land::kMeadow:
            Sun(cr, 560, 70, 26, 0xFFF6C8, 0.9);
            Waves(cr, w, h, 250, 18, 2, 0.4, 0xB4D89C);
            Waves(cr, w, h, 285, 14, 3, 2.0, mood.far);
            break;
        case Land::kBeach:
            Sun(cr, 130, 80, 24, 0xFFF2C0, 0.9);
            cairo_rectangle(cr, 0, 230, w, h - 230);
            FillColour(cr, mood.far);
            cairo_fill(cr);
            for (int i = 0; i < 6; ++i) {
                cairo_rectangle(cr, noise.Next() * w, 240 + i * 9, 60 + noise.Next() * 90, 1.5);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
                cairo_fill(cr);
            }
            break;
        case Land::kForest:
            Waves(cr, w, h, 240, 10, 2, 1.0, 0x7EA880);
            for (int i = 0; i < 26; ++i) {
                const double x = i * 27.0 + noise.Next() * 12, tall = 70 + noise.Next() * 50, base = 300;
                cairo_move_to(cr, x, base - tall);
                cairo_line_to(cr, x + 20, base);
                cairo_line_to(cr, x - 20, base);
                cairo_close_path(cr);
                FillColour(cr, mood.far);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, 296, w, h - 296);
            FillColour(cr, mood.far);
            cairo_fill(cr);
            break;
        case Land::kDesert:
            Sun(cr, 520, 90, 30, 0xFFF4D0, 0.9);
            Waves(cr, w, h, 260, 20, 1.5, 0.3, 0xEBC58A);
            Waves(cr, w, h, 290, 16, 2.2, 2.4, mood.far);
            break;
        case Land::kSnow:
            for (int i = 0; i < 7; ++i) {
                const double x = i * 110.0 - 30 + noise.Next() * 30, peak = 120 + noise.Next() * 60;
                cairo_move_to(cr, x - 120, 300);
                cairo_line_to(cr, x, peak);
                cairo_line_to(cr, x + 120, 300);
                cairo_close_path(cr);
                FillColour(cr, i % 2 ? 0xB8CCE2 : mood.far);
                cairo_fill(cr);
                cairo_move_to(cr, x - 30, peak + 30);
                cairo_line_to(cr, x, peak);
                cairo_line_to(cr, x + 30, peak + 30);
                cairo_close_path(cr);
                FillColour(cr, 0xFFFFFF, 0.8);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, 296, w, h - 296);
            FillColour(cr, mood.far);
            cairo_fill(cr);
            break;
        case Land::kCanyon:
            Sun(cr, 150, 70, 22, 0xFFF0D8, 0.85);
            for (int i = 0; i < 5; ++i) {
                const double x = i * 150.0 + noise.Next() * 40, mesa = 170 + noise.Next() * 60,
                             half = 40 + noise.Next() * 40;
                cairo_move_to(cr, x - half - 30, 320);
                cairo_line_to(cr, x - half, mesa);
                cairo_line_to(cr, x + half, mesa);
                cairo_line_to(cr, x + half + 30, 320);
                cairo_close_path(cr);
                FillColour(cr, i % 2 ? 0xCC7A52 : mood.far);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, 0, 316, w, h - 316);
            FillColour(cr, mood.far);
            cairo_fill(cr);
            break;
        case Land::kCity:
            Stars(cr, w, 200, 60, seed);
            Sun(cr, 540, 70, 18, 0xF4F0DC, 0.85);
            for (double x = -10; x < w; x += 30 + noise.Next() * 24) {
                const double bw = 26 + noise.Next() * 22, bh = 80 + noise.Next() * 130;
                cairo_rectangle(cr, x, 300 - bh, bw, bh + 90);
                FillColour(cr, mood.far);
                cairo_fill(cr);
                for (double wy = 300 - bh + 8; wy < 290; wy += 12) {
                    for (double wx = x + 4; wx < x + bw - 6; wx += 8) {
                        if (noise.Next() < 0.3) {
                            cairo_rectangle(cr, wx, wy, 3, 5);
                            FillColour(cr, 0xFFD98A, 0.55);
                            cairo_fill(cr);
                        }
                    }
                }
            }
            break;
        case Land::kSpace:
            Stars(cr, w, h, 220, seed);
            Sun(cr, 140, 110, 34, 0x9C7CE8, 0.75);
            Sun(cr, 580, 70, 14, 0x6FC8E8, 0.7);
            cairo_save(cr);
            cairo_translate(cr, 140, 110);
            cairo_scale(cr, 1.0, 0.25);
            cairo_arc(cr, 0, 0, 60, 0, 2 * kPi);
            cairo_restore(cr);
            cairo_set_line_width(cr, 3);
            FillColour(cr, 0xD8C8FF, 0.5);
            cairo_stroke(cr);
            Waves(cr, w, h, 330, 10, 1.0, 0.8, mood.far);
            break;
    }
    return back;
}

// The near ground along the bottom, transparent above.
Surface FrontTexture(const Mood& mood, int index) {
    const int w = kBackgroundTextureWidth, h = 120;
    Surface front(w, h);
    Canvas canvas(front);
    Waves(canvas, w, h, 60, 12, 1.5 + 0.25 * index, 0.9 * index, mood.near);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 40, 0, h);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.18);
    cairo_set_operator(canvas, CAIRO_OPERATOR_ATOP);
    cairo_rectangle(canvas, 0, 0, w, h);
    cairo_set_source(canvas, shade);
    cairo_fill(canvas);
    cairo_pattern_destroy(shade);
    return front;
}

// A soft drifting cloud (mist, dust or a nebula wisp, by its colour).
Surface DriftTexture(const Mood& mood) {
    const int w = 160, h = 64;
    Surface drift(w, h);
    Canvas canvas(drift);
    const Color c = Rgb(mood.drift);
    const double blobs[][3] = {{45, 38, 24}, {80, 30, 30}, {115, 38, 22}, {70, 42, 20}, {100, 44, 18}};
    for (const auto& blob : blobs) {
        cairo_pattern_t* soft = cairo_pattern_create_radial(blob[0], blob[1], 0, blob[0], blob[1], blob[2]);
        cairo_pattern_add_color_stop_rgba(soft, 0, c.r, c.g, c.b, 0.75);
        cairo_pattern_add_color_stop_rgba(soft, 0.6, c.r, c.g, c.b, 0.5);
        cairo_pattern_add_color_stop_rgba(soft, 1, c.r, c.g, c.b, 0);
        cairo_arc(canvas, blob[0], blob[1], blob[2], 0, 2 * kPi);
        cairo_set_source(canvas, soft);
        cairo_fill(canvas);
        cairo_pattern_destroy(soft);
    }
    return drift;
}

// x runs from start to the right edge, jumps to the left edge off screen
// and comes back to start at the end of the loop, at one steady speed.
SceneChannel DriftAcross(float start, float halfSpan) {
    const float t1 = kLoopSeconds * (halfSpan - start) / (2.0f * halfSpan);
    SceneChannel channel;
    channel.postBehaviour = animation::BEHAVIOUR_REPEAT;
    channel.Key(0, start);
    if (t1 > 0.001f) channel.Key(t1, halfSpan);
    channel.Key(t1 + 0.001f, -halfSpan);
    channel.Key(kLoopSeconds, start);
    return channel;
}

}  // namespace

draw::Surface ClusterLandscape(int index) {
    const Mood& mood = kMoods[index - 1];
    draw::Surface view(kBackgroundTextureWidth, kBackgroundTextureHeight);
    draw::Canvas canvas(view);
    draw::Surface back = BackTexture(mood, index), front = FrontTexture(mood, index);
    cairo_set_source_surface(canvas, back.Get(), 0, 0);
    cairo_paint(canvas);
    cairo_set_source_surface(canvas, front.Get(), 0, kBackgroundTextureHeight - front.Height());
    cairo_paint(canvas);
    return view;
}

namespace {

QNResultEnum BuildBackground(int index, const std::string& scenes, std::string& error) {
    const Mood& mood = kMoods[index - 1];
    const std::string name = std::to_string(index) + "_bg";
    const std::string prefix = "bg" + std::to_string(index) + "_";
    if (WriteTexture(BackTexture(mood, index), scenes, prefix + "back.png", error)) return QN_FAIL;
    if (WriteTexture(FrontTexture(mood, index), scenes, prefix + "front.png", error)) return QN_FAIL;
    if (WriteTexture(DriftTexture(mood), scenes, prefix + "drift.png", error)) return QN_FAIL;

    const float left = -kBackgroundWidth / 2, top = -kBackgroundHeight / 2;
    MeshLibraryFile library;
    library.meshes.push_back(
        LibraryMesh::Quad("back", prefix + "back.png", left, top, kBackgroundWidth, kBackgroundHeight));
    library.meshes.push_back(
        LibraryMesh::Quad("front", prefix + "front.png", left, -top - 240.0f, kBackgroundWidth, 240.0f));
    library.meshes.push_back(LibraryMesh::Quad("drift", prefix + "drift.png", -160.0f, -64.0f, 320.0f, 128.0f));
    if (SaveMeshLibrary(library, scenes + "/" + name + ".lib", error)) return QN_FAIL;

    Scene scene;
    scene.name = name;
    scene.endTime = kLoopSeconds;
    // Farther objects lie deeper: the back, the drifting clouds, the ground.
    SceneObject back("back");
    back.library = name;
    back.mesh = "back";
    back.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel::Constant(-30);
    scene.Add(back);
    const float halfSpan = kBackgroundWidth / 2 + 180.0f;
    const float starts[] = {-420.0f, 160.0f, 600.0f};
    const float heights[] = {-250.0f, -300.0f, -180.0f};
    const float dissolves[] = {0.35f, 0.5f, 0.6f};
    for (int i = 0; i < 3; ++i) {
        SceneObject drift("drift_" + std::to_string(i + 1));
        drift.library = name;
        drift.mesh = "drift";
        drift.Channel(AnimRecord::CHANNEL_POSITION_X) = DriftAcross(starts[i], halfSpan);
        drift.Channel(AnimRecord::CHANNEL_POSITION_Y) = SceneChannel::Constant(heights[i]);
        drift.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel::Constant(-20.0f + static_cast<float>(i));
        drift.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel::Constant(dissolves[i]);
        scene.Add(drift);
    }
    SceneObject front("front");
    front.library = name;
    front.mesh = "front";
    front.Channel(AnimRecord::CHANNEL_POSITION_Z) = SceneChannel::Constant(-10);
    scene.Add(front);
    return SaveScene(scene, scenes + "/" + name + ".scn", error);
}

// --- Slides and curves ------------------------------------------------------

// One object, its scale keyed to 1, sliding in along the axis (a position
// channel) from `from` with a little overshoot (17 px past, 4 px back) and
// coming to rest at (0, 0).
Scene SlideIn(const std::string& name, AnimRecord::Channel axis, float from) {
    const float side = from < 0 ? -1.0f : 1.0f;
    Scene scene;
    scene.name = name;
    scene.endTime = 0.5f;
    SceneObject panel("panel");
    for (auto channel : {AnimRecord::CHANNEL_SCALE_X, AnimRecord::CHANNEL_SCALE_Y, AnimRecord::CHANNEL_SCALE_Z})
        panel.Channel(channel) = SceneChannel::Constant(1);
    panel.Channel(axis) = SceneChannel().Key(0, from).Key(0.3f, -side * 17.0f).Key(0.42f, side * 4.0f).Key(0.5f, 0);
    scene.Add(panel);
    return scene;
}

// The message: in from the right, a moment at rest, out to the left. The
// game hangs it on the screen's layer, whose origin is the design's top-left
// corner at every screen shape (a wider screen shows more at both sides), so
// the keys carry the design's centre, where it rests over the board.
Scene TextMove() {
    constexpr float kCentreX = 512.0f, kCentreY = 384.0f;
    Scene scene;
    scene.name = "text_move";
    scene.endTime = 2.2f;
    SceneObject text("text");
    for (auto channel : {AnimRecord::CHANNEL_SCALE_X, AnimRecord::CHANNEL_SCALE_Y, AnimRecord::CHANNEL_SCALE_Z})
        text.Channel(channel) = SceneChannel::Constant(1);
    text.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel()
                                                       .Key(0, kCentreX + 700)
                                                       .Key(0.35f, kCentreX - 14)
                                                       .Key(0.5f, kCentreX)
                                                       .Key(1.8f, kCentreX)
                                                       .Key(2.2f, kCentreX - 700);
    text.Channel(AnimRecord::CHANNEL_POSITION_Y) = SceneChannel::Constant(kCentreY);
    text.Channel(AnimRecord::CHANNEL_DISSOLVE) = SceneChannel().Key(0, 1).Key(0.25f, 0).Key(1.9f, 0).Key(2.2f, 1);
    scene.Add(text);
    return scene;
}

// Tween curves read from position x over time 0 to 1, running from 1 down
// to 0 (the share of the way still to go): an ease-out with a small
// overshoot, and a smooth ease-in-out.
Scene StartLevel() {
    Scene scene;
    scene.name = "start_level";
    scene.endTime = 1.0f;
    SceneObject first("phase_1");
    first.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel()
                                                        .Key(0, 1)
                                                        .Key(0.25f, 0.42f, animation::SHAPE_TCB)
                                                        .Key(0.55f, 0.03f, animation::SHAPE_TCB)
                                                        .Key(0.8f, -0.04f, animation::SHAPE_TCB)
                                                        .Key(1, 0, animation::SHAPE_TCB);
    scene.Add(first);
    SceneObject second("phase_2");
    second.Channel(AnimRecord::CHANNEL_POSITION_X) = SceneChannel()
                                                         .Key(0, 1)
                                                         .Key(0.3f, 0.88f, animation::SHAPE_TCB)
                                                         .Key(0.5f, 0.5f, animation::SHAPE_TCB)
                                                         .Key(0.7f, 0.12f, animation::SHAPE_TCB)
                                                         .Key(1, 0, animation::SHAPE_TCB);
    scene.Add(second);
    return scene;
}

}  // namespace

QNResultEnum BuildScenes(const std::string& data, std::string& error) {
    const std::string scenes = data + "/scene";
    if (MakeFolder(scenes + "/images", error)) return QN_FAIL;
    if (WriteTexture(BeamTexture(7), scenes, "la_beam_a.png", error)) return QN_FAIL;
    if (WriteTexture(BeamTexture(91), scenes, "la_beam_b.png", error)) return QN_FAIL;
    if (WriteTexture(GlowTexture(), scenes, "la_glow.png", error)) return QN_FAIL;
    for (int cells = 2; cells <= 7; ++cells) {
        if (BuildBeam(cells, scenes, error)) return QN_FAIL;
    }
    for (int index = 1; index <= 8; ++index) {
        if (BuildBackground(index, scenes, error)) return QN_FAIL;
    }
    // Played backwards at a level's end, the slides take the panels off the
    // widest screen (x -171 to 1195) before the summary opens over the field.
    // The right panel leaves to the right: its leftmost picture, the figure
    // panel, starts near x 98. The left panel leaves upwards: it holds the
    // score, quests and slot machine on the left and the menu button in the
    // top-right corner, so each goes straight off the top from where it
    // stands (along x the button would cross the whole field); its lowest
    // picture ends near y 600. Both last as long, since the summary waits
    // for the left one only.
    constexpr float kPanelTravel = 1240.0f, kLeftPanelRise = 800.0f;
    if (SaveScene(SlideIn("l_move", AnimRecord::CHANNEL_POSITION_Y, -kLeftPanelRise), scenes + "/l_move.scn", error))
        return QN_FAIL;
    if (SaveScene(SlideIn("r_move", AnimRecord::CHANNEL_POSITION_X, kPanelTravel), scenes + "/r_move.scn", error))
        return QN_FAIL;
    if (SaveScene(TextMove(), scenes + "/text_move.scn", error)) return QN_FAIL;
    return SaveScene(StartLevel(), scenes + "/start_level.scn", error);
}

}  // namespace tools
