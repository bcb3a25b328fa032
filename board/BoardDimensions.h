#pragma once
// Every size, mass and tuning value of the physical board, in one place.
//
// World unit: 1 unit = 34.5 cm of a real board (1 cm = 0.029 units), so the surface is 2.146 units
// across. The unit is set by the shot: the computer opponent asks for a pull of a quarter of the
// travel it wants (`GetDragableDistanceForTravelDistance`), and the fixed ring offsets 0.045 and 0.085
// lay touching men only when a man is about 0.046 units in radius. At this size a full pull of 2.3
// carries a lone striker about 9 units, four board lengths, and the stop and entry speeds (0.03, 1.0
// units/s) and the 0.1 return-line steps are 1 cm/s, 34 cm/s and 3.4 cm.
//
// Proportions follow the International Carrom Federation's equipment rules and the board picture
// "Board/Board" drawn by tools/artgen (BoardGeometry.h): the picture's centre is the board's centre,
// and its 432 pixels from centre to frame are the 37 cm half surface, so drawing the picture at
// kBoardPixelsPerUnit lays it exactly over the physics.
//
// Mass unit: 15 g / 0.35, about 43 g. Only ratios matter to the collisions; the absolute value sets
// the launch speed, which is force × step / mass, and with it how far a pull carries the striker.
#include "engine/core/Math.h"
#include "tools/artgen/BoardGeometry.h"

namespace Carrom::BoardDimensions {

using Geometry = carrom::BoardGeometry;

constexpr float kUnitsPerCm = 0.029f;

// Box2D sees the board four times larger than these units (one of its units is 8.6 cm). Its fixed
// lengths are tuned for pieces about a unit across: the margin within which it keeps a contact
// between two bodies (0.1) and the depth at which contacts rest (b2_linearSlop, 0.005). At one to
// one the margin was wider than a man, so every man of a packed opening kept contacts with men two
// rings away and a busy step did twice the work; at four it is 0.025 units, a quarter of a man, and
// contacts rest 0.00125 units deep. A power of two converts exactly both ways. Box2D also caps a body
// at 2 of its units a step: 60 units/s at this scale and step, above the fastest man (about 40).
constexpr float kBox2dUnitsPerUnit = 4.0f;

// Physics step. 1/120 s keeps a full-power striker (28.6 units/s, below) to 0.24 units per step,
// under Box2D's cap of 0.5 units per step at its scale (60 units/s at this step); the fastest men,
// struck by it, move about 0.35 units per step, four of their diameters, which is why pieces are
// bullets (continuous collision).
constexpr double kFixedStepSeconds = 1.0 / 120;

// ---- The surface and its rim ------------------------------------------------------------------
constexpr float kSurfaceHalf = static_cast<float>(Geometry::SurfaceCm / 2) * kUnitsPerCm;  // 1.073
constexpr float kSurfaceSide = 2 * kSurfaceHalf;                                           // 2.146
// The board picture is drawn at this density so its playing surface spans exactly 2·kSurfaceHalf.
constexpr float kBoardPixelsPerUnit = static_cast<float>(Geometry::SurfaceHalfPixels) / kSurfaceHalf;
constexpr float kBoardPictureSize =
    static_cast<float>(Geometry::PicturePixels) / kBoardPixelsPerUnit;  // 2.54

// ---- Pieces -------------------------------------------------------------------------------------
// Men: 3.18 cm across (the federation allows 3.02..3.18; the picture draws 3.18), 5.4 g (5.25..5.50).
constexpr float kManRadius = static_cast<float>(Geometry::ManDiameterCm / 2) * kUnitsPerCm;  // 0.0461
constexpr float kManMass = 0.126f;  // 5.4 / 15 of the striker's mass
// The man's circle collider before scale, and the scale that makes it kManRadius. The computed ring
// puts the inner men at r + 0.045 and the outer ones at 2r + 0.085 (r = this unscaled radius), so the
// scale decides whether the ring touches: with r = 2·kManRadius − 0.04 = 0.0522 the aligned inner and
// outer men touch exactly (outer − inner = r + 0.04 = 2·kManRadius) and every other pair keeps a gap
// of 0.005 or more, four times the depth at which Box2D rests contacts, so the layout starts unpressed.
constexpr float kManColliderRadius = 2 * kManRadius - 0.04f;
constexpr float kManScale = kManRadius / kManColliderRadius;
// Striker: at most 4.13 cm across and 15 g.
constexpr float kStrikerRadius = static_cast<float>(Geometry::StrikerDiameterCm / 2) * kUnitsPerCm;  // 0.0599
constexpr float kStrikerMass = 0.35f;

// Linear drag as set on the bodies (every step v ← v / (1 + h·drag)). The men's drag grows by 1.5 per
// second of motion on top of this, so a low start keeps a single hit lively. The striker's drag, with
// its mass, sets how far a pull carries it: a lone striker travels about v/drag (0.71 for the
// shortest pull), and its contacts add to it (+3 on a man, +0.5 on the rim), so the rim bounces of a
// long shot shorten it; 1.9 keeps pulls of 0.15, 1.0 and 2.3 within a fifth of four times the pull
// and a full shot above three and a half board lengths.
constexpr float kManDrag = 0.4f;
constexpr float kStrikerDrag = 1.9f;
constexpr float kAngularDrag = 2.0f;

// Box2D mixes two touching fixtures' restitution by taking the larger, so piece-on-piece and
// piece-on-rim bounce the same: 0.9 is a lively wooden board, and a long shot keeps enough of its
// speed over four rim bounces. Friction is low: lacquered men slide
// past each other, and little spin means little throw.
constexpr float kPieceBounciness = 0.9f;
constexpr float kRimBounciness = 0.9f;
constexpr float kPieceFriction = 0.05f;
constexpr float kRimFriction = 0.05f;
// Contacts slower than this do not bounce: resting men stay at rest against each other.
constexpr float kRestitutionThreshold = 0.05f;

// Shot force range as a launch speed: force × step / mass.
constexpr float kStrikerMaxLaunchSpeed = static_cast<float>(1200 * kFixedStepSeconds) / kStrikerMass;  // 28.6
// A struck man leaves at up to (1 + e)·M/(M + m) ≈ 1.4 times the striker's speed.
static_assert(1.4 * kStrikerMaxLaunchSpeed * kFixedStepSeconds * kBox2dUnitsPerUnit < 2.0,
              "the fastest man stays under Box2D's cap of 2 of its units a step");

// ---- Pockets ------------------------------------------------------------------------------------
// 4.45 cm holes touching both frame edges of their corner.
constexpr float kPocketRadius = static_cast<float>(Geometry::PocketDiameterCm / 2) * kUnitsPerCm;  // 0.0645
constexpr float kPocketCentre = kSurfaceHalf - kPocketRadius;                                      // 1.0085
// The trigger a piece must overlap to start dropping (9 mm). A man overlaps it once its centre is
// within 0.0261 + 0.0461 = 0.0722 of the pocket's centre: just past the hole's lip, so a man that only covers
// the edge of the hole rolls on, and one whose centre is over the hole falls.
constexpr float kPocketTriggerRadius = 0.9f * kUnitsPerCm;
// Behind each hole the rim opens into a cup of this radius about the pocket's centre (under the
// frame's lip), so a man whose centre crosses the hole can run on across it instead of rebounding
// out of the corner before its 0.03 s in the hole are over. 0.0645 + 0.0461: a man's centre can
// reach the far edge of the hole.
constexpr float kPocketCupRadius = kPocketRadius + kManRadius;
// Pocket highlight picture ("Board/PocketHighlight", 256 px with its ring at 92 px from the centre)
// drawn so the ring sits just outside the hole.
constexpr float kPocketHighlightSize = kPocketRadius * 1.25f * 256 / 92;

// ---- Baselines, return lines, sliders and parking ----------------------------------------------
// The centre line of each baseline pair (where the striker's centre rests), ±0.825 from the centre.
constexpr float kBaselineY =
    static_cast<float>(Geometry::BaselineCentrePixels / Geometry::SurfaceHalfPixels) * kSurfaceHalf;
// The striker's centre may travel between the centres of the end circles: ±0.635.
constexpr float kBaselineHalfTravel =
    static_cast<float>(Geometry::BaseCircleCentrePixels / Geometry::SurfaceHalfPixels) * kSurfaceHalf;
// Return lines, tried in order: the first player's baseline, the second player's, then the board's
// middle line, which only fills when both baselines are crowded. Each spans the striker's travel.
constexpr float kReturnLineY[3] = {-kBaselineY, kBaselineY, 0.0f};
constexpr float kReturnLineHalfWidth = kBaselineHalfTravel;
constexpr float kReturnLineThickness = 0.2f * kUnitsPerCm;

// The sliders sit off the board, below and above the frame, so the knob never hides a piece.
constexpr float kKnobSize = 5 * kUnitsPerCm;
constexpr float kSliderY = kBoardPictureSize / 2 + 4.5f * kUnitsPerCm;  // 1.40
// The slider sprite spans the striker's travel plus a knob, so MinPositionX/MaxPositionX (its edges
// moved in by half a knob) are exactly the end-circle centres.
constexpr float kSliderWidth = 2 * kBaselineHalfTravel + kKnobSize;
constexpr float kSliderHeight = 2.6f * kUnitsPerCm;

// Parking points beyond the top and bottom of a portrait screen showing the whole board.
constexpr float kParkingY = 95 * kUnitsPerCm;  // 2.755

// ---- Arrangement area ---------------------------------------------------------------------------
// The men start inside the 17 cm outer centre circle (radius 0.2465). The area test compares the
// squared three-dimensional distance from the area's centre with the distance R between its two
// markers (not R²). Men lie at z 1 when set out and z 0 when returned, so the area's centre sits at
// z 0.5: both see the same 0.25 added, and a man counts as inside while its planar distance is below
// sqrt(R − 0.25). R = 0.2465² + 0.25 makes that the outer centre circle.
constexpr float kArrangementAreaZ = 0.5f;
constexpr float kArrangementRadiusPlanar =
    static_cast<float>(Geometry::CentreCircleDiameterCm / 2) * kUnitsPerCm;
constexpr float kArrangementMarkerDistance =
    kArrangementRadiusPlanar * kArrangementRadiusPlanar + kArrangementAreaZ * kArrangementAreaZ;

// ---- Camera -------------------------------------------------------------------------------------
// Half the visible height for a 9:16 window that shows the board, both sliders and a margin.
constexpr float kCameraOrthographicSize = 84 * kUnitsPerCm;  // 2.436

}  // namespace Carrom::BoardDimensions
