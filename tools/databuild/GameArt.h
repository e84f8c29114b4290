#pragma once

#include <cairo.h>

#include "tools/databuild/Draw.h"

// The game's own things, drawn the same wherever they appear: the chips of
// the board, the bonus chips, the crystals the player earns and the prize
// symbols of the slot machine. The board, its panels, the dialogs and the
// tutorial pictures all draw them from here.
namespace tools::art {

// A plain chip of the board by its colour index: 0 red (round), 1 blue
// (square), 2 green (hexagon), 3 yellow (diamond).
struct ChipLook {
    draw::GemShape shape;
    draw::Color color;
};
inline constexpr ChipLook kChips[4] = {{draw::GemShape::kRound, draw::palette::kRed},
                                       {draw::GemShape::kSquare, draw::palette::kBlue},
                                       {draw::GemShape::kHexagon, draw::palette::kGreen},
                                       {draw::GemShape::kDiamond, draw::palette::kYellow}};
void Chip(cairo_t* cr, int colour, double cx, double cy, double radius);

enum class BonusKind { kBomb, kLightning, kChainBomb, kChainLightning };
// A bonus chip: its symbol on a violet plate, a colour no plain chip has.
void BonusChip(cairo_t* cr, BonusKind kind, double cx, double cy, double r);
void BombSymbol(cairo_t* cr, double cx, double cy, double r);
void BoltSymbol(cairo_t* cr, double cx, double cy, double r);
// Two interlocked links in the lower right: the chained bonuses.
void ChainSymbol(cairo_t* cr, double cx, double cy, double r);

// The crystals the player earns and spends: a cyan faceted diamond.
inline constexpr draw::Color kCrystal = draw::Rgb(0x35C8F0);
void Crystal(cairo_t* cr, double cx, double cy, double radius);

// The slot machine's prizes: a clock (time or moves) and a four-leaf clover
// (luck), each filling a circle of the radius.
void Clock(cairo_t* cr, double cx, double cy, double radius);
void Clover(cairo_t* cr, double cx, double cy, double radius);

// The slot machine: an orange cabinet with three reels showing chips, 48 x
// 40 at scale 1.
void SlotMachine(cairo_t* cr, double cx, double cy, double scale);

// The seven upgrades of the shop, in its order: time, lightning, chain
// lightning, bomb, chain bomb, slot machine, luck.
inline constexpr int kUpgradeCount = 7;
inline constexpr const char* kUpgradeNames[kUpgradeCount] = {"time",       "lightning", "chain_light", "bomb",
                                                             "chain_bomb", "slot",      "luck"};
// An upgrade's medallion of the radius: its symbol on a disc in a metal
// ring; the active one (the upgrade in the middle of the shop) golden and
// bright, the others silver and muted.
void UpgradeMedallion(cairo_t* cr, int kind, double cx, double cy, double radius, bool active);

// The pointer arrow's outline as the current path, its tip at (0, 0).
void PointerPath(cairo_t* cr);
// The mouse pointer's arrow with its tip at (0, 0), 20 x 30 pixels; the
// cursor picture and the tutorial's pictures draw it.
void Pointer(cairo_t* cr);

}  // namespace tools::art
