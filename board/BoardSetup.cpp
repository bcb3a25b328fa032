/*
 * Builds the whole playable board as a tree of objects under one root and records the important
 * ones in the Board component. Physics scale and step are set first, then come the rim, pockets,
 * arrangement area, return lines, men, and finally each striker followed by the slider that drives
 * it. A small builder carries the app, the optional resources and the picture setting through the
 * helpers. Several of Board's queries depend on what is set up here, such as child order, sprite
 * widths and lists that run in parallel.
 */
#include "board/BoardSetup.h"

#include <cmath>

#include "board/Board.h"
#include "board/BoardDimensions.h"
#include "board/CarromDesign.h"
#include "board/CarromHole.h"
#include "board/CarromMen.h"
#include "board/PathPredictor.h"
#include "board/StrickerSlider.h"
#include "board/Striker.h"
#include "board/StrikerCircleController.h"
#include "common/GameTags.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/resources/Resources.h"

namespace Carrom {

namespace D = BoardDimensions;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Sorting orders, back to front.
enum Layer : int {
    kBoardLayer = 0,
    kLineLayer = 1,
    kHighlightLayer = 2,
    kMenLayer = 5,
    kStrikerLayer = 6,
    kCircleLayer = 7,
    kAimLayer = 8,
    // The gap below this value is used: the aim arrow's head is drawn at kAimLayer + 1, which is
    // 9.
    kSliderLayer = 10,
    kKnobLayer = 11
};

// Resources may be null, as on a board without pictures; objects still get their sprites then,
// only with no picture in them.
struct Builder {
    engine::Application& app;
    engine::Resources* resources;
    bool withPictures;

    std::shared_ptr<const engine::Picture> Picture(const std::string& name) const {
        return resources && withPictures ? resources->LoadPicture(name) : nullptr;
    }
    engine::SpriteRenderer& Sprite(GameObject& o, const std::string& picture, Vec2 size, int order,
                                   engine::Color color = engine::Color::White()) const {
        // The sprite is added even without a picture because its size matters by itself:
        // SafePoints reads a return line's width from it.
        auto& s = o.AddComponent<engine::SpriteRenderer>(picture.empty() ? nullptr : Picture(picture));
        s.size = size;
        s.sortingOrder = order;
        s.color = color;
        return s;
    }
};

// The rim: the frame's inner edge, opened at each corner into a cup about the pocket (BoardDimensions).
std::vector<Vec2> RimChain() {
    constexpr float h = D::kSurfaceHalf, c = D::kPocketCentre, a = D::kPocketCupRadius;
    // The frame edge passes the pocket's centre at the pocket radius, so this is half the chord it
    // cuts from the cup: sqrt(0.1106² - 0.0645²), about 0.090. The straight edge therefore ends
    // near 1.0085 - 0.090 = 0.919.
    const float w = std::sqrt(a * a - D::kPocketRadius * D::kPocketRadius);
    constexpr int kArcSegments = 14;
    std::vector<Vec2> points;
    // Corners counter-clockwise from the bottom right; each arc runs from the edge arriving at the
    // corner to the edge leaving it, round the outside.
    const Vec2 corners[4] = {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (const Vec2 s : corners) {
        const Vec2 p{s.x * c, s.y * c};
        // Arriving along a horizontal edge at bottom-right and top-left, along a vertical one otherwise.
        const bool arriveHorizontal = (s.x > 0) != (s.y > 0);
        // At the bottom right the arc runs from about (0.919, -1.073) on the lower edge to (1.073,
        // -0.919) on the right edge. The other corners mirror this, with the roles swapped where
        // the chain arrives vertically.
        const Vec2 from = arriveHorizontal ? Vec2{s.x * (c - w), s.y * h} : Vec2{s.x * h, s.y * (c - w)};
        const Vec2 to = arriveHorizontal ? Vec2{s.x * h, s.y * (c - w)} : Vec2{s.x * (c - w), s.y * h};
        const float a1 = std::atan2(from.y - p.y, from.x - p.x);
        // atan2 wraps at half a turn, so the end angle may come out below the start. At the top
        // left the angles are about 36° and -126°; adding a full turn gives 234° and a sweep of
        // some 199° round the outside.
        float a2 = std::atan2(to.y - p.y, to.x - p.x);
        // Counter-clockwise round the board means counter-clockwise round each cup.
        while (a2 <= a1) a2 += 2 * static_cast<float>(M_PI);
        // Both ends are included, giving 15 points a corner and 60 in all. The straight sides need
        // no points of their own: they join the last point of one arc to the first of the next.
        for (int i = 0; i <= kArcSegments; ++i) {
            const float t = a1 + (a2 - a1) * static_cast<float>(i) / kArcSegments;
            points.push_back({p.x + a * std::cos(t), p.y + a * std::sin(t)});
        }
    }
    return points;
}

// Men and strikers share this material, so a change here alters every collision between pieces.
engine::PhysicsMaterial2D PieceMaterial() {
    return {D::kPieceFriction, D::kPieceBounciness, D::kRestitutionThreshold};
}

Striker& BuildStriker(const Builder& b, GameObject& root, int player, const BoardOptions& options) {
    // Player 0 sits at the bottom, in negative y, and player 1 at the top; the slider and the
    // parking point follow the same sign.
    const float side = player == 0 ? -1.f : 1.f;
    const std::string name = player == 0 ? "Striker1" : "Striker2";
    GameObject& o = b.app.world().CreateObject(name, &root);
    o.SetTag(std::string(player == 0 ? GameTags::Striker1 : GameTags::Striker2));
    o.transform().SetPosition(Vec3{0, side * D::kBaselineY, 0});
    auto& body = o.AddComponent<engine::Rigidbody2D>();
    body.SetMass(D::kStrikerMass);
    body.SetLinearDrag(D::kStrikerDrag);
    body.SetAngularDrag(D::kAngularDrag);
    body.SetFixedRotation(true);  // the striker is turned by hand to aim; its children turn with it
    body.SetBullet(true);
    auto& collider = o.AddComponent<engine::CircleCollider2D>(D::kStrikerRadius);
    collider.SetMaterial(PieceMaterial());
    // As a trigger the striker overlaps men without pushing them, so it must be made solid before
    // a shot can strike anything.
    collider.SetTrigger(true);
    b.Sprite(o, "", {2 * D::kStrikerRadius, 2 * D::kStrikerRadius}, kStrikerLayer);
    auto& trail = o.AddComponent<engine::TrailRenderer>();
    trail.time = 0.35;
    trail.startWidth = 1.6f * D::kStrikerRadius;
    trail.endWidth = 0;
    trail.startColor = engine::Color{1, 1, 1, 0.45f};
    trail.endColor = engine::Color{1, 1, 1, 0};
    trail.sortingOrder = kStrikerLayer - 1;

    GameObject& predictor = b.app.world().CreateObject("PathPredictor", &o);
    auto& line = predictor.AddComponent<engine::LineRenderer>();
    line.width = 0.5f * D::kUnitsPerCm;
    line.color = engine::Color{1, 1, 1, 0.9f};
    line.endColor = engine::Color{1, 1, 1, 0.55f};
    line.sortingOrder = kAimLayer;
    // Both ends start on the striker, so the line has no length until an aim is set.
    line.start = o.transform().position().xy();
    line.end = o.transform().position().xy();
    GameObject& head = b.app.world().CreateObject("Head", &predictor);
    b.Sprite(head, "Board/AimArrow", {3 * D::kUnitsPerCm, 3 * D::kUnitsPerCm}, kAimLayer + 1);
    // Added once the line and the arrow head exist, so the predictor never comes to life without
    // them.
    predictor.AddComponent<PathPredictor>();

    GameObject& circle = b.app.world().CreateObject("StrikerCircle", &o);
    const float ring = 2 * D::kStrikerRadius * static_cast<float>(D::Geometry::PowerRingScale);
    b.Sprite(circle, "", {ring, ring}, kCircleLayer);
    circle.AddComponent<StrikerCircleController>().Dismiss();

    // The striker component comes after its body, collider, trail, predictor and power circle, so
    // these are already in place when it is created.
    auto& striker = o.AddComponent<Striker>();
    striker.policy = options.strikerPolicy;
    // At 2.755 from the centre the striker is wholly outside the camera's half height of 2.436.
    striker.outSideScreenPosition = Vec3{0, side * D::kParkingY, 0};
    if (options.withPictures)
        striker.SetSelectedStriker(player == 0 ? options.strikerName1 : options.strikerName2);
    return striker;
}

StrickerSlider& BuildSlider(const Builder& b, GameObject& root, int player, Striker& striker,
                            const std::string& design) {
    const float side = player == 0 ? -1.f : 1.f;
    GameObject& o = b.app.world().CreateObject(player == 0 ? "StrickerSlider1" : "StrickerSlider2", &root);
    o.transform().SetPosition(Vec3{0, side * D::kSliderY, 0});
    b.Sprite(o, "Board/SliderTrack", {D::kSliderWidth, D::kSliderHeight}, kSliderLayer);
    GameObject& knob = b.app.world().CreateObject("Knob", &o);
    if (auto* physics = b.app.Find<engine::PhysicsWorld>()) {
        // Knobs are found by the pointer's ray only; they never touch a piece.
        const int ui = physics->NameToLayer("BoardUI");
        // The knob layer is cut off from all 32 layers, itself included. The setting belongs to
        // the physics world, so building the second slider merely writes the same values again.
        for (int l = 0; l < 32; ++l) physics->SetLayersCollide(ui, l, false);
        knob.SetLayer(ui);
    }
    b.Sprite(knob, "Striker/Striker/" + design, {D::kKnobSize, D::kKnobSize}, kKnobLayer);
    // The trigger gives the pointer something to hit; its radius matches the drawn knob.
    knob.AddComponent<engine::CircleCollider2D>(D::kKnobSize / 2).SetTrigger(true);
    return o.AddComponent<StrickerSlider>(&striker);
}

CarromMen& BuildMan(const Builder& b, Board& board, const ManPlacement& placement, const MenPolicy& policy,
                    int layer) {
    GameObject& o = b.app.world().CreateObject(placement.name, &board.gameObject());
    o.SetTag(std::string(GameTags::CarromMen));
    o.SetLayer(layer);
    o.transform().localPosition = placement.localPosition;
    // The collider and sprite below are given in unscaled units, and this scale brings them to
    // true size: 0.0522 × 0.883 is about 0.0461. Changing one without the other would break the
    // fit of the opening ring.
    o.transform().localScale = Vec3{D::kManScale, D::kManScale, 1};
    auto& body = o.AddComponent<engine::Rigidbody2D>();
    body.SetMass(D::kManMass);
    body.SetLinearDrag(D::kManDrag);
    body.SetAngularDrag(D::kAngularDrag);
    // The fastest men cross several of their own diameters in a step, and without continuous
    // collision could pass through another piece.
    body.SetBullet(true);
    o.AddComponent<engine::CircleCollider2D>(D::kManColliderRadius).SetMaterial(PieceMaterial());
    const char* picture = placement.menType == MenType::QUEEN   ? "Men/Queen"
                          : placement.menType == MenType::WHITE ? "Men/White"
                                                                : "Men/Black";
    b.Sprite(o, picture, {2 * D::kManColliderRadius, 2 * D::kManColliderRadius}, kMenLayer);
    auto& man = o.AddComponent<CarromMen>();
    man.menType = placement.menType;
    man.menStatus = MenStatus::NOT_POCKED;
    man.policy = policy;
    // The board answers the man's questions by default; a mode that wants to answer itself
    // replaces this pointer after the build.
    man.owner = &board;
    // The board's callback is looked up when a man drops, not copied now, so it can be set or
    // changed after the build. The test covers a board where nobody listens.
    man.OnCarromMenPocked = [&board](CarromMen& m) {
        if (board.OnCarromMenPocked) board.OnCarromMenPocked(m);
    };
    return man;
}

std::vector<ManPlacement> DesignLayout(const CarromDesign& design, Vec3 boardWorldPosition) {
    std::vector<ManPlacement> out;
    for (size_t i = 0; i < design.carromMens.size(); ++i) {
        const CarromMenProperty& p = design.carromMens[i];
        // The queen's position in the design is ignored: she goes to the position passed in, while
        // the other men take theirs from the design at z 1.
        if (p.menType == MenType::QUEEN)
            out.push_back({MenType::QUEEN, "Queen", boardWorldPosition});
        else if (p.menType == MenType::WHITE)
            out.push_back({MenType::WHITE, "White" + std::to_string(i), Vec3{p.posX, p.posY, 1}});
        else
            out.push_back({MenType::BLACK, "Black" + std::to_string(i), Vec3{p.posX, p.posY, 1}});
    }
    return out;
}

}  // namespace

std::vector<ManPlacement> ComputedRingLayout(float r, Vec3 boardWorldPosition) {
    std::vector<ManPlacement> out;
    out.push_back({MenType::QUEEN, "Queen", boardWorldPosition});
    for (int i = 1; i <= 18; ++i) {
        const bool inner = i <= 6;
        // Six inner men stand 60° apart. The twelve outer ones run from 7 × 30 = 210° to 540°,
        // which is one full circle.
        const float angle = static_cast<float>(i) * (inner ? 60.f : 30.f) * engine::kDegToRad;
        // With r = 0.0522 the rings lie at about 0.097 and 0.189, so man 1, at 60°, stands near
        // (0.049, 0.084).
        const float distance = inner ? r + 0.045f : 2 * r + 0.085f;
        const Vec3 at{distance * std::cos(angle), distance * std::sin(angle), 1};
        // Odd numbers are black and even ones white, which makes nine of each and alternates the
        // colours round both rings.
        if (i % 2 == 1)
            out.push_back({MenType::BLACK, "Black" + std::to_string(i), at});
        else
            out.push_back({MenType::WHITE, "White" + std::to_string(i), at});
    }
    return out;
}

// Needs nothing prepared beyond the app: physics is installed if absent and a missing design falls
// back to the ring. The returned board belongs to the app's world.
Board& BuildBoard(engine::Application& app, const BoardOptions& options) {
    engine::PhysicsWorld* physics = app.Find<engine::PhysicsWorld>();
    if (!physics) physics = &engine::PhysicsWorld::Install(app);
    // Set before this board creates any body or collider, so all its shapes are made at the same
    // scale.
    if (physics->lengthScale() != D::kBox2dUnitsPerUnit) physics->SetLengthScale(D::kBox2dUnitsPerUnit);
    // This is the app's own step, so it applies to everything else running in the app too.
    app.time().fixedDeltaTime = D::kFixedStepSeconds;
    const Builder b{app, app.Find<engine::Resources>(), options.withPictures};

    GameObject& root = app.world().CreateObject("Board");
    Board& board = root.AddComponent<Board>();
    auto& boardSprite =
        b.Sprite(root, "Board/Board", {D::kBoardPictureSize, D::kBoardPictureSize}, kBoardLayer);
    boardSprite.pixelsPerUnit = D::kBoardPixelsPerUnit;

    GameObject& rim = app.world().CreateObject("BoardEdge", &root);
    rim.SetTag(std::string(GameTags::BoardEdge));
    // The board keeps the very points given to the collider, so RimClearance measures against the
    // rim that the pieces hit.
    board.rimPoints = RimChain();
    rim.AddComponent<engine::EdgeCollider2D>(board.rimPoints, true)
        .SetMaterial({D::kRimFriction, D::kRimBounciness, D::kRestitutionThreshold});
    board.boardEdge = &rim;

    // Pockets run counter-clockwise from the bottom left. Their ids count from 0 while their names
    // count from 1, so CarromHole1 has id 0.
    const Vec2 pocketSigns[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        GameObject& hole = app.world().CreateObject("CarromHole" + std::to_string(i + 1), &root);
        hole.SetTag(std::string(GameTags::CarromHole));
        hole.transform().SetPosition(
            Vec3{pocketSigns[i].x * D::kPocketCentre, pocketSigns[i].y * D::kPocketCentre, 0});
        // The highlight must stay the pocket's first child, because HidePocketHighlights switches
        // off whichever child is at the front.
        GameObject& highlight = app.world().CreateObject("Highlight", &hole);
        b.Sprite(highlight, "Board/PocketHighlight", {D::kPocketHighlightSize, D::kPocketHighlightSize},
                 kHighlightLayer);
        highlight.SetActive(false);
        hole.AddComponent<engine::CircleCollider2D>(D::kPocketTriggerRadius).SetTrigger(true);
        hole.AddComponent<CarromHole>().id = i;
        board.holes.push_back(&hole);
    }

    GameObject& area = app.world().CreateObject("CarromMenArrangmentArea", &root);
    area.transform().localPosition = Vec3{0, 0, D::kArrangementAreaZ};
    b.Sprite(area, "", {2 * D::kArrangementRadiusPlanar, 2 * D::kArrangementRadiusPlanar}, kLineLayer,
             engine::Color::Clear());
    // The markers must be the area's first two children, since ArrangementRadiusValue measures
    // between children 0 and 1. Their distance is 0.2465² + 0.25, about 0.311.
    app.world().CreateObject("Marker1", &area).transform().localPosition = Vec3{0, 0, 0};
    app.world().CreateObject("Marker2", &area).transform().localPosition =
        Vec3{D::kArrangementMarkerDistance, 0, 0};
    board.carromMenArrangmentArea = &area;

    GameObject* lines[3];
    for (int i = 0; i < 3; ++i) {
        GameObject& line = app.world().CreateObject("DefaultPosition" + std::to_string(i + 1), &root);
        line.transform().localPosition = Vec3{0, D::kReturnLineY[i], 0};
        // Invisible, but its width sets the search range: half of it is 0.635, so a walk from the
        // centre tries 0, 0.1 and on to 0.6.
        b.Sprite(line, "", {2 * D::kReturnLineHalfWidth, D::kReturnLineThickness}, kLineLayer,
                 engine::Color::Clear());
        lines[i] = &line;
    }
    board.defaultPosition1Object = lines[0];
    board.defaultPosition2Object = lines[1];
    board.defaultPosition3Object = lines[2];

    // A layout passed in wins over a named design, and the computed ring is the last resort.
    std::vector<ManPlacement> layout = options.layout;
    const Vec3 boardWorld = root.transform().position();
    if (layout.empty() && !options.design.empty()) {
        // Missing resources are turned into a failed result, so both kinds of failure end in the
        // same warning and the same fallback.
        CarromDesignResult loaded =
            b.resources ? LoadCarromDesign(*b.resources, options.design)
                        : CarromDesignResult{std::nullopt, options.design + ": no resources to read it from"};
        if (loaded.design)
            layout = DesignLayout(*loaded.design, boardWorld);
        else
            engine::LogWarning("board design refused, using the computed ring: " + loaded.error);
    }
    // Tested again rather than in an else branch, so a design that loads but holds no men also
    // gets the ring.
    if (layout.empty()) layout = ComputedRingLayout(D::kManColliderRadius, boardWorld);
    const int menLayer = physics->NameToLayer(std::string(kCarromMenLayer));
    for (const ManPlacement& placement : layout) {
        CarromMen& man = BuildMan(b, board, placement, options.menPolicy, menLayer);
        // If a layout names more than one queen, the last one is recorded here, though all of them
        // join the list of men.
        if (placement.menType == MenType::QUEEN) board.Queen = &man;
        board.carromMens.push_back(&man);
        // Pushed together with the man, because ResetMenToOpening pairs the two lists by index.
        board.openingLocalPositions.push_back(placement.localPosition);
    }

    for (int player = 0; player < 2; ++player) {
        // The striker is built before its slider, which takes a pointer to it.
        Striker& striker = BuildStriker(b, root, player, options);
        board.strikers[player] = &striker;
        board.sliders[player] =
            &BuildSlider(b, root, player, striker, player == 0 ? options.strikerName1 : options.strikerName2);
    }
    return board;
}

Board& BuildBoardScene(engine::Application& app, const BoardOptions& options) {
    GameObject& cameraObject = app.world().CreateObject("Main Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    // Half the visible height: the sliders at 1.40 are in view and the parked strikers are not.
    camera.orthographicSize = D::kCameraOrthographicSize;
    camera.backgroundColor = engine::Color::Rgb(0x1d, 0x2a, 0x24);
    return BuildBoard(app, options);
}

}  // namespace Carrom
