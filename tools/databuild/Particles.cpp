// "data/fx/fx2.ptc" and its atlas "fx2_sprites.png": every particle effect
// of the game. The sprites are white, so one picture serves every colour;
// the effects tint them with the chip colours and the warm accents.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Fx/ParticleFileWriter.h"
#include "tools/databuild/DataSet.h"
#include "tools/databuild/Draw.h"
#include "tools/databuild/LayerFolder.h"

namespace tools {

namespace {

using namespace draw;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSprite = 64;
constexpr int kSpriteColumns = 4;
constexpr int kSpriteRows = 2;

// The sprites of the atlas, in its cells left to right, top to bottom.
enum Sprite { kDot, kSpark, kRing, kShard, kPuff, kStreak, kStar, kCoin };

void SoftDot(cairo_t* cr, double cx, double cy, double r, double core) {
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, core, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

Surface SpriteAtlas() {
    Surface atlas(kSprite * kSpriteColumns, kSprite * kSpriteRows);
    Canvas canvas(atlas);
    cairo_t* cr = canvas;
    auto centre = [](Sprite sprite, double& cx, double& cy) {
        cx = (sprite % kSpriteColumns) * kSprite + kSprite / 2.0;
        cy = (sprite / kSpriteColumns) * kSprite + kSprite / 2.0;
    };
    double cx, cy;
    centre(kDot, cx, cy);
    SoftDot(cr, cx, cy, 30, 0.35);

    // A four-pointed glint with a soft core.
    centre(kSpark, cx, cy);
    SoftDot(cr, cx, cy, 16, 0.3);
    cairo_move_to(cr, cx, cy - 30);
    for (int i = 0; i < 8; ++i) {
        const double angle = -kPi / 2 + kPi * (i + 1) / 4;
        const double r = (i % 2 == 0) ? 5.0 : 30.0;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);

    centre(kRing, cx, cy);
    cairo_pattern_t* ring = cairo_pattern_create_radial(cx, cy, 18, cx, cy, 30);
    cairo_pattern_add_color_stop_rgba(ring, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(ring, 0.55, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(ring, 1, 1, 1, 1, 0);
    cairo_arc(cr, cx, cy, 30, 0, 2 * kPi);
    cairo_set_source(cr, ring);
    cairo_fill(cr);
    cairo_pattern_destroy(ring);

    // A crystal shard: a narrow diamond, lighter on its lit side.
    centre(kShard, cx, cy);
    cairo_move_to(cr, cx, cy - 26);
    cairo_line_to(cr, cx + 12, cy);
    cairo_line_to(cr, cx, cy + 26);
    cairo_line_to(cr, cx - 12, cy);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.82, 0.82, 0.82, 1);
    cairo_fill(cr);
    cairo_move_to(cr, cx, cy - 26);
    cairo_line_to(cr, cx, cy + 26);
    cairo_line_to(cr, cx - 12, cy);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);

    // A soft cloud of three blobs.
    centre(kPuff, cx, cy);
    SoftDot(cr, cx - 9, cy + 4, 20, 0.5);
    SoftDot(cr, cx + 9, cy + 3, 19, 0.5);
    SoftDot(cr, cx, cy - 7, 21, 0.5);

    // A streak along x, for trails and flying sparks.
    centre(kStreak, cx, cy);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 0.22);
    SoftDot(cr, 0, 0, 30, 0.4);
    cairo_restore(cr);

    centre(kStar, cx, cy);
    SoftDot(cr, cx, cy, 22, 0.3);
    StarPath(cr, cx, cy, 27, 12);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);

    // A coin seen from the front: a rim and a lighter face.
    centre(kCoin, cx, cy);
    cairo_arc(cr, cx, cy, 24, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 0.8, 0.8, 0.8, 1);
    cairo_fill(cr);
    cairo_arc(cr, cx - 2, cy - 2, 18, 0, 2 * kPi);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    return atlas;
}

void SetFrame(fx::ParticleKind& kind, Sprite sprite) {
    const float w = 1.0f / kSpriteColumns, h = 1.0f / kSpriteRows;
    const int col = sprite % kSpriteColumns, row = sprite / kSpriteColumns;
    kind.frame[0] = static_cast<float>(col) * w;
    kind.frame[1] = static_cast<float>(row) * h;
    kind.frame[2] = static_cast<float>(col + 1) * w;
    kind.frame[3] = static_cast<float>(row + 1) * h;
}

fx::ParticleKind Kind(Sprite sprite, bool intense) {
    fx::ParticleKind kind;
    SetFrame(kind, sprite);
    kind.intense = intense;
    return kind;
}

uint32_t Argb(uint32_t rgb, uint32_t alpha) { return (alpha << 24) | (rgb & 0xFFFFFFu); }

// Lighter tints of the chip colours, for the sparkles over them.
uint32_t Light(uint32_t rgb) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t c = (rgb >> shift) & 0xFF;
        out |= ((c + (255 - c) * 3 / 5) & 0xFF) << shift;
    }
    return out;
}

fx::EmitterDef Emitter(const std::string& name, float duration, bool loop, uint32_t seed) {
    fx::EmitterDef def;
    def.name = name;
    def.duration = duration;
    def.loop = loop;
    def.seed = seed;
    return def;
}

struct ChipColour {
    const char* name;
    uint32_t rgb;
};
constexpr ChipColour kChipColours[] = {
    {"red", 0xE5393B}, {"blue", 0x2F7FE0}, {"green", 0x3DBE4B}, {"yellow", 0xF5C518}};

// A chip breaking: crystal shards thrown out and falling (lower layer), and
// a quick flash of sparkles above the board.
void AddChipEffects(std::vector<fx::EmitterDef>& out) {
    uint32_t seed = 100;
    for (const ChipColour& colour : kChipColours) {
        const std::string name = colour.name;
        fx::EmitterDef a = Emitter(name + "_crust_a", 0.6f, false, ++seed);
        fx::ParticleKind shards = Kind(kShard, false);
        shards.burst = 12;
        shards.life = {0.45f, 0.7f};
        shards.speed = {110.0f, 230.0f};
        shards.spread = 360.0f;
        shards.gravity[1] = 520.0f;
        shards.size[0] = 16.0f;
        shards.size[1] = 8.0f;
        shards.scale = {0.7f, 1.2f};
        shards.rotation = {0.0f, 360.0f};
        shards.spin = {-400.0f, 400.0f};
        shards.color[0] = Argb(colour.rgb, 0xFF);
        shards.color[1] = Argb(colour.rgb, 0xFF);
        shards.fadeOut = 0.2f;
        shards.shape = fx::SpawnShape::Circle;
        shards.shapeSize[0] = 14.0f;
        a.kinds.push_back(shards);
        out.push_back(a);

        fx::EmitterDef b = Emitter(name + "_crust_b", 0.5f, false, ++seed);
        fx::ParticleKind flash = Kind(kDot, true);
        flash.burst = 1;
        flash.life = {0.25f, 0.25f};
        flash.size[0] = 40.0f;
        flash.size[1] = 90.0f;
        flash.color[0] = Argb(Light(colour.rgb), 0xC0);
        flash.color[1] = Argb(colour.rgb, 0x00);
        b.kinds.push_back(flash);
        fx::ParticleKind sparks = Kind(kSpark, true);
        sparks.burst = 7;
        sparks.life = {0.3f, 0.5f};
        sparks.speed = {40.0f, 110.0f};
        sparks.spread = 360.0f;
        sparks.size[0] = 22.0f;
        sparks.size[1] = 4.0f;
        sparks.rotation = {0.0f, 90.0f};
        sparks.spin = {-180.0f, 180.0f};
        sparks.color[0] = Argb(Light(colour.rgb), 0xFF);
        sparks.color[1] = Argb(colour.rgb, 0x80);
        b.kinds.push_back(sparks);
        out.push_back(b);
    }
    // The glints that run over idle chips: a turning star that swells and
    // fades, with a few motes; the fast ones for a busy board.
    for (int fast = 0; fast < 2; ++fast) {
        for (const ChipColour& colour : kChipColours) {
            const float scale = fast ? 0.55f : 1.0f;
            fx::EmitterDef glint =
                Emitter(std::string(colour.name) + (fast ? "_t_fast" : "_t"), 0.8f * scale, false, ++seed);
            fx::ParticleKind star = Kind(kSpark, true);
            star.burst = 1;
            star.life = {0.7f * scale, 0.7f * scale};
            star.size[0] = 34.0f;
            star.size[1] = 14.0f;
            star.spin = {160.0f, 160.0f};
            star.color[0] = 0xFFFFFFFFu;
            star.color[1] = Argb(Light(colour.rgb), 0xFF);
            star.fadeIn = 0.2f * scale;
            star.fadeOut = 0.35f * scale;
            star.shape = fx::SpawnShape::Rect;
            star.shapeSize[0] = 6.0f;
            star.shapeSize[1] = 6.0f;
            glint.kinds.push_back(star);
            fx::ParticleKind motes = Kind(kDot, true);
            motes.burst = 3;
            motes.life = {0.4f * scale, 0.7f * scale};
            motes.speed = {10.0f, 30.0f};
            motes.spread = 360.0f;
            motes.size[0] = 8.0f;
            motes.size[1] = 2.0f;
            motes.color[0] = Argb(Light(colour.rgb), 0xFF);
            motes.color[1] = Argb(Light(colour.rgb), 0x00);
            glint.kinds.push_back(motes);
            out.push_back(glint);
        }
    }
}

// A bomb's blast of reach n cells: a flash, smoke and embers, each growing
// with the reach.
fx::EmitterDef Blast(int reach, uint32_t seed) {
    const float r = static_cast<float>(reach);
    fx::EmitterDef def = Emitter("blow_0" + std::to_string(reach), 1.0f, false, seed);
    fx::ParticleKind flash = Kind(kDot, true);
    flash.burst = 1;
    flash.life = {0.3f, 0.3f};
    flash.size[0] = 60.0f + 30.0f * r;
    flash.size[1] = 120.0f + 90.0f * r;
    flash.color[0] = 0xFFFFF1C0u;
    flash.color[1] = 0x00FF9F1Cu;
    def.kinds.push_back(flash);
    fx::ParticleKind smoke = Kind(kPuff, false);
    smoke.burst = 8 + 3 * reach;
    smoke.life = {0.6f, 0.95f};
    smoke.speed = {30.0f + 30.0f * r, 60.0f + 55.0f * r};
    smoke.spread = 360.0f;
    smoke.gravity[1] = -40.0f;
    smoke.size[0] = 30.0f + 4.0f * r;
    smoke.size[1] = 60.0f + 8.0f * r;
    smoke.rotation = {0.0f, 360.0f};
    smoke.spin = {-60.0f, 60.0f};
    smoke.color[0] = 0xA0FFE2B0u;
    smoke.color[1] = 0x00B8ACA0u;
    smoke.fadeOut = 0.4f;
    def.kinds.push_back(smoke);
    fx::ParticleKind embers = Kind(kStreak, true);
    embers.burst = 10 + 4 * reach;
    embers.life = {0.35f, 0.7f};
    embers.speed = {120.0f + 50.0f * r, 220.0f + 70.0f * r};
    embers.spread = 360.0f;
    embers.gravity[1] = 300.0f;
    embers.size[0] = 20.0f;
    embers.size[1] = 6.0f;
    embers.color[0] = 0xFFFFE08Au;
    embers.color[1] = 0x00FF6A1Cu;
    def.kinds.push_back(embers);
    return def;
}

// A loop of sparkles: rate births of the sprite around a shape, drifting
// up slightly, in a colour fading out.
fx::ParticleKind Sparkles(Sprite sprite, float rate, uint32_t from, uint32_t to, float size, float life) {
    fx::ParticleKind kind = Kind(sprite, true);
    kind.rate = rate;
    kind.life = {life * 0.7f, life};
    kind.speed = {8.0f, 30.0f};
    kind.spread = 360.0f;
    kind.gravity[1] = -30.0f;
    kind.size[0] = size;
    kind.size[1] = size * 0.2f;
    kind.rotation = {0.0f, 90.0f};
    kind.spin = {-120.0f, 120.0f};
    kind.color[0] = from;
    kind.color[1] = to;
    kind.fadeIn = life * 0.15f;
    return kind;
}

fx::ParticleKind Burst(Sprite sprite, int count, float speedMin, float speedMax, uint32_t from, uint32_t to, float size,
                       float life) {
    fx::ParticleKind kind = Kind(sprite, true);
    kind.burst = count;
    kind.life = {life * 0.6f, life};
    kind.speed = {speedMin, speedMax};
    kind.spread = 360.0f;
    kind.size[0] = size;
    kind.size[1] = size * 0.15f;
    kind.rotation = {0.0f, 360.0f};
    kind.spin = {-200.0f, 200.0f};
    kind.color[0] = from;
    kind.color[1] = to;
    return kind;
}

fx::ParticleKind Flash(Sprite sprite, float from, float to, uint32_t colour, float life) {
    fx::ParticleKind kind = Kind(sprite, true);
    kind.burst = 1;
    kind.life = {life, life};
    kind.size[0] = from;
    kind.size[1] = to;
    kind.color[0] = colour;
    kind.color[1] = colour & 0xFFFFFFu;
    return kind;
}

void AddBoardEffects(std::vector<fx::EmitterDef>& out) {
    uint32_t seed = 200;
    // A bonus chip's steady shimmer.
    fx::EmitterDef bonus = Emitter("bonus_sp", 1.0f, true, ++seed);
    fx::ParticleKind orbit = Sparkles(kSpark, 9.0f, 0xFFFFF4C8u, 0x00C8A0FFu, 16.0f, 0.8f);
    orbit.shape = fx::SpawnShape::Circle;
    orbit.shapeSize[0] = 26.0f;
    bonus.kinds.push_back(orbit);
    out.push_back(bonus);

    // The bomb reaches the upgrades can give.
    for (int reach = 1; reach <= 9; ++reach) out.push_back(Blast(reach, ++seed));

    // A meteor's burning trail, born behind it as it flies.
    fx::EmitterDef meteor = Emitter("meteor", 1.0f, true, ++seed);
    fx::ParticleKind fire = Kind(kPuff, true);
    fire.rate = 70.0f;
    fire.life = {0.3f, 0.5f};
    fire.speed = {10.0f, 40.0f};
    fire.angle = 90.0f;
    fire.spread = 60.0f;
    fire.size[0] = 34.0f;
    fire.size[1] = 6.0f;
    fire.rotation = {0.0f, 360.0f};
    fire.color[0] = 0xFFFFD27Au;
    fire.color[1] = 0x00E5393Bu;
    fire.shape = fx::SpawnShape::Circle;
    fire.shapeSize[0] = 6.0f;
    meteor.kinds.push_back(fire);
    meteor.kinds.push_back(Sparkles(kDot, 20.0f, 0xFFFFF6D0u, 0x00FF9F1Cu, 10.0f, 0.6f));
    out.push_back(meteor);

    // A lightning strike on a cell, and the bigger one of a chained strike
    // (also the award of a full figure meter).
    fx::EmitterDef target2 = Emitter("la_target2", 0.6f, false, ++seed);
    target2.kinds.push_back(Flash(kRing, 20.0f, 90.0f, 0xFFB8D8FFu, 0.35f));
    target2.kinds.push_back(Burst(kStreak, 10, 90.0f, 200.0f, 0xFFFFFFFFu, 0x005FA8FFu, 22.0f, 0.4f));
    out.push_back(target2);
    fx::EmitterDef target3 = Emitter("la_target_3", 0.8f, false, ++seed);
    target3.kinds.push_back(Flash(kDot, 50.0f, 140.0f, 0xD0E0C8FFu, 0.4f));
    target3.kinds.push_back(Flash(kRing, 30.0f, 130.0f, 0xFFC8B0FFu, 0.45f));
    target3.kinds.push_back(Burst(kSpark, 14, 60.0f, 180.0f, 0xFFFFFFFFu, 0x00B57BFFu, 26.0f, 0.6f));
    out.push_back(target3);

    // A figure square lighting up on the panel.
    fx::EmitterDef square = Emitter("sq_01", 0.5f, false, ++seed);
    square.kinds.push_back(Flash(kRing, 14.0f, 56.0f, 0xFFFFE7A0u, 0.3f));
    square.kinds.push_back(Burst(kSpark, 6, 30.0f, 80.0f, 0xFFFFFFFFu, 0x00FFC94Au, 16.0f, 0.45f));
    out.push_back(square);
}

void AddScreenEffects(std::vector<fx::EmitterDef>& out) {
    uint32_t seed = 300;
    // Fireflies drifting over the game screen.
    fx::EmitterDef fly = Emitter("fly", 2.0f, true, ++seed);
    fx::ParticleKind motes = Sparkles(kDot, 6.0f, 0xFFFFF2B0u, 0x00FFE070u, 14.0f, 1.8f);
    motes.shape = fx::SpawnShape::Circle;
    motes.shapeSize[0] = 60.0f;
    motes.fadeIn = 0.5f;
    fly.kinds.push_back(motes);
    out.push_back(fly);

    // A soft whoosh of dust that follows a message across the screen.
    fx::EmitterDef sshh = Emitter("sshh", 1.0f, true, ++seed);
    fx::ParticleKind dust = Kind(kPuff, false);
    dust.rate = 26.0f;
    dust.life = {0.5f, 0.8f};
    dust.speed = {20.0f, 50.0f};
    dust.spread = 360.0f;
    dust.size[0] = 26.0f;
    dust.size[1] = 60.0f;
    dust.rotation = {0.0f, 360.0f};
    dust.color[0] = 0x90FFF4DCu;
    dust.color[1] = 0x00FFF4DCu;
    dust.shape = fx::SpawnShape::Rect;
    dust.shapeSize[0] = 260.0f;
    dust.shapeSize[1] = 40.0f;
    sshh.kinds.push_back(dust);
    out.push_back(sshh);

    // Sparkles along the time bar while time runs short.
    fx::EmitterDef scrollT = Emitter("scroll_t1", 1.0f, true, ++seed);
    fx::ParticleKind bar = Sparkles(kSpark, 18.0f, 0xFFFFFFFFu, 0x00FF9F1Cu, 14.0f, 0.6f);
    bar.shape = fx::SpawnShape::Rect;
    bar.shapeSize[0] = 40.0f;
    bar.shapeSize[1] = 16.0f;
    scrollT.kinds.push_back(bar);
    out.push_back(scrollT);

    // The slot machine: coins leap out on a win; a flash over the reels.
    fx::EmitterDef slot = Emitter("slot", 1.2f, false, ++seed);
    fx::ParticleKind coins = Kind(kCoin, false);
    coins.burst = 16;
    coins.life = {0.8f, 1.1f};
    coins.speed = {180.0f, 320.0f};
    coins.angle = 90.0f;
    coins.spread = 70.0f;
    coins.gravity[1] = 600.0f;
    coins.size[0] = 20.0f;
    coins.size[1] = 18.0f;
    coins.spin = {-360.0f, 360.0f};
    coins.color[0] = 0xFFF5C518u;
    coins.color[1] = 0xFFFFB000u;
    coins.fadeOut = 0.25f;
    slot.kinds.push_back(coins);
    slot.kinds.push_back(Burst(kSpark, 8, 40.0f, 120.0f, 0xFFFFFFFFu, 0x00F5C518u, 20.0f, 0.6f));
    out.push_back(slot);
    fx::EmitterDef slotFlash = Emitter("slot_flash", 0.5f, false, ++seed);
    slotFlash.kinds.push_back(Flash(kDot, 40.0f, 180.0f, 0xE0FFF4C8u, 0.35f));
    out.push_back(slotFlash);
    fx::EmitterDef flash = Emitter("flash_00", 0.6f, false, ++seed);
    flash.kinds.push_back(Flash(kStar, 20.0f, 110.0f, 0xFFFFFBE8u, 0.4f));
    flash.kinds.push_back(Flash(kRing, 10.0f, 120.0f, 0xB0FFD27Au, 0.45f));
    out.push_back(flash);

    // Menus: a button's start effect and hover, a star's shine on the
    // summary, a slider's sparkle, an upgrade's glow.
    fx::EmitterDef button = Emitter("btn_ef_0", 1.2f, true, ++seed);
    fx::ParticleKind rim = Sparkles(kSpark, 10.0f, 0xFFFFFFFFu, 0x00FF9F1Cu, 14.0f, 0.7f);
    rim.shape = fx::SpawnShape::Rect;
    rim.shapeSize[0] = 120.0f;
    rim.shapeSize[1] = 40.0f;
    button.kinds.push_back(rim);
    out.push_back(button);
    fx::EmitterDef over = Emitter("btn_over_2", 0.8f, false, ++seed);
    over.kinds.push_back(Flash(kRing, 20.0f, 90.0f, 0xC0FFF4C8u, 0.4f));
    over.kinds.push_back(Burst(kSpark, 6, 30.0f, 70.0f, 0xFFFFFFFFu, 0x00F5C518u, 14.0f, 0.5f));
    out.push_back(over);
    fx::EmitterDef star = Emitter("star", 1.5f, true, ++seed);
    fx::ParticleKind shine = Sparkles(kStar, 5.0f, 0xFFFFFFFFu, 0x00F5C518u, 18.0f, 0.9f);
    shine.shape = fx::SpawnShape::Circle;
    shine.shapeSize[0] = 24.0f;
    star.kinds.push_back(shine);
    out.push_back(star);
    fx::EmitterDef scroll = Emitter("scroll", 1.0f, true, ++seed);
    scroll.kinds.push_back(Sparkles(kDot, 12.0f, 0xFFFFFFFFu, 0x001FB5A8u, 10.0f, 0.5f));
    out.push_back(scroll);
    fx::EmitterDef upgrade = Emitter("bonus_lg", 1.5f, true, ++seed);
    fx::ParticleKind halo = Sparkles(kSpark, 8.0f, 0xFFFFF4C8u, 0x00FF9F1Cu, 20.0f, 1.0f);
    halo.shape = fx::SpawnShape::Circle;
    halo.shapeSize[0] = 40.0f;
    upgrade.kinds.push_back(halo);
    out.push_back(upgrade);
}

// The main menu: clouds crossing the sky, the sunlight falling through the
// trees, and the sparkle of a button the pointer enters.
void AddMenuEffects(std::vector<fx::EmitterDef>& out) {
    uint32_t seed = 400;
    // Born right of the screen and drifting left for over a minute, so that
    // the menu's long warm-up fills the whole sky; each fades in and out
    // where the wide screens end.
    fx::EmitterDef clouds = Emitter("clouds", 10.0f, true, ++seed);
    fx::ParticleKind cloud = Kind(kPuff, false);
    cloud.rate = 0.12f;
    cloud.max = 20;
    cloud.life = {70.0f, 90.0f};
    cloud.speed = {14.0f, 20.0f};
    cloud.angle = 180.0f;
    cloud.spread = 4.0f;
    cloud.size[0] = 210.0f;
    cloud.size[1] = 250.0f;
    cloud.scale = {0.75f, 1.3f};
    cloud.rotation = {-8.0f, 8.0f};
    cloud.color[0] = 0xD8FFFFFFu;
    cloud.color[1] = 0xD0F2F6FFu;
    cloud.fadeIn = 5.0f;
    cloud.fadeOut = 8.0f;
    cloud.shape = fx::SpawnShape::Rect;
    cloud.shapeSize[0] = 240.0f;
    cloud.shapeSize[1] = 200.0f;
    clouds.kinds.push_back(cloud);
    out.push_back(clouds);

    // Shafts of warm light from the top left, swelling and fading one after
    // another, with motes of dust floating in them.
    fx::EmitterDef light = Emitter("vol_a", 4.0f, true, ++seed);
    fx::ParticleKind shaft = Kind(kStreak, true);
    shaft.rate = 1.1f;
    shaft.max = 12;
    shaft.life = {4.0f, 6.0f};
    shaft.size[0] = 320.0f;
    shaft.size[1] = 360.0f;
    shaft.scale = {0.8f, 1.15f};
    shaft.rotation = {36.0f, 50.0f};
    shaft.color[0] = 0x40FFF1C0u;
    shaft.color[1] = 0x30FFE6A0u;
    shaft.fadeIn = 1.6f;
    shaft.fadeOut = 2.2f;
    shaft.shape = fx::SpawnShape::Rect;
    shaft.shapeSize[0] = 90.0f;
    shaft.shapeSize[1] = 30.0f;
    light.kinds.push_back(shaft);
    fx::ParticleKind dust = Kind(kDot, true);
    dust.rate = 5.0f;
    dust.max = 60;
    dust.life = {3.0f, 5.0f};
    dust.speed = {5.0f, 14.0f};
    dust.angle = -40.0f;
    dust.spread = 50.0f;
    dust.size[0] = 7.0f;
    dust.size[1] = 4.0f;
    dust.color[0] = 0xE0FFF6D8u;
    dust.color[1] = 0xA0FFE6A0u;
    dust.fadeIn = 1.0f;
    dust.fadeOut = 1.5f;
    dust.shape = fx::SpawnShape::Rect;
    dust.shapeSize[0] = 220.0f;
    dust.shapeSize[1] = 160.0f;
    light.kinds.push_back(dust);
    out.push_back(light);

    // A button the pointer enters: a soft flash over its face and sparks
    // leaping off its rim, in the orange of the main action for "play"
    // (0) and in teal for the others (1), which are smaller.
    struct Hover {
        const char* name;
        float width, height;
        uint32_t light, colour;
        int sparks;
    };
    const Hover hovers[] = {{"btn_over_0", 220.0f, 64.0f, 0xFFFFE7B0u, 0x00FF9F1Cu, 16},
                            {"btn_over_1", 160.0f, 48.0f, 0xFFD8FFF8u, 0x001FB5A8u, 10}};
    for (const Hover& hover : hovers) {
        fx::EmitterDef def = Emitter(hover.name, 0.9f, false, ++seed);
        fx::ParticleKind glow = Flash(kDot, hover.height, hover.width * 1.1f, 0x90FFFFFFu & hover.light, 0.4f);
        def.kinds.push_back(glow);
        fx::ParticleKind sparks = Burst(kSpark, hover.sparks, 40.0f, 110.0f, hover.light, hover.colour, 18.0f, 0.7f);
        sparks.gravity[1] = 60.0f;
        sparks.shape = fx::SpawnShape::Rect;
        sparks.shapeSize[0] = hover.width;
        sparks.shapeSize[1] = hover.height;
        def.kinds.push_back(sparks);
        fx::ParticleKind motes = Burst(kDot, hover.sparks / 2, 10.0f, 40.0f, 0xFFFFFFFFu, hover.colour, 9.0f, 0.8f);
        motes.gravity[1] = -50.0f;
        motes.shape = fx::SpawnShape::Rect;
        motes.shapeSize[0] = hover.width * 0.8f;
        motes.shapeSize[1] = hover.height * 0.6f;
        def.kinds.push_back(motes);
        out.push_back(def);
    }
}

constexpr const char* kParticleFile = "fx/fx2.ptc";

}  // namespace

QNResultEnum BuildParticles(const std::string& data, std::string& error) {
    if (MakeFolder(data + "/fx", error)) return QN_FAIL;
    if (SpriteAtlas().WritePng(data + "/fx/fx2_sprites.png", error)) return QN_FAIL;

    fx::ParticleFileWriter writer;
    writer.SetName("fx2");
    writer.AddAtlas("fx2_sprites.png");
    struct Group {
        const char* folder;
        void (*add)(std::vector<fx::EmitterDef>&);
    };
    const Group groups[] = {
        {"chips", AddChipEffects}, {"board", AddBoardEffects}, {"screens", AddScreenEffects}, {"menu", AddMenuEffects}};
    for (const Group& group : groups) {
        std::vector<fx::EmitterDef> emitters;
        group.add(emitters);
        if (!writer.BeginFolder(group.folder)) {
            error = std::string("particle folder ") + group.folder + " given twice";
            return QN_FAIL;
        }
        for (const fx::EmitterDef& def : emitters) {
            std::string reason;
            if (!writer.AddEmitter(def, &reason)) {
                error = "particle effect " + def.name + " refused: " + reason;
                return QN_FAIL;
            }
        }
        static_cast<void>(writer.EndFolder());  // always inside the folder just begun
    }
    if (!writer.Save(data + "/" + kParticleFile)) {
        error = "cannot write " + data + "/" + kParticleFile;
        return QN_FAIL;
    }
    return QN_OK;
}

}  // namespace tools
