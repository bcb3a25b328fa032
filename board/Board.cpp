/*
 * Answers geometric questions about the pieces from their current transforms: who lies in the
 * central area, where a returned man fits, whether everything has stopped and how far a point is
 * from the rim. A return position is found by trying the lines in turn, with SafePoints walking
 * along one line and IsSafePoint testing each step against the men near it. The queries change
 * nothing; only the reset and the highlight switch write to the scene. The pointers and point
 * lists must have been filled in before any of this gives useful answers.
 */
#include "board/Board.h"

#include <cmath>
#include <limits>

#include "board/CarromMen.h"
#include "board/Striker.h"
#include "engine/core/Application.h"
#include "engine/physics/Physics.h"
#include "engine/render/SpriteRenderer.h"

namespace Carrom {

using engine::Vec2;
using engine::Vec3;

float Board::ArrangementRadiusValue() const {
    // Without two markers the value is 0, and since a squared distance is never below 0, no man
    // then counts as inside.
    if (!carromMenArrangmentArea || carromMenArrangmentArea->children().size() < 2) return 0;
    const Vec2 a = carromMenArrangmentArea->children()[0]->transform().position().xy();
    const Vec2 b = carromMenArrangmentArea->children()[1]->transform().position().xy();
    return Vec2::Distance(a, b);
}

namespace {
// Compared with the radius value itself, not its square: the area is wider than it looks.
bool InsideArea(Vec3 position, Vec3 centre, float radiusValue) {
    const Vec3 d = position - centre;
    // With a radius value of 0.31 and a height difference of 0.5, a man 0.2 away in the plane
    // gives 0.04 + 0.25 = 0.29 and is inside; at 0.3 he gives 0.34 and is outside.
    return d.x * d.x + d.y * d.y + d.z * d.z < radiusValue;
}
}  // namespace

bool Board::CarromMenInsideTheRadius(const CarromMen& man) const {
    if (!carromMenArrangmentArea) return false;
    return InsideArea(man.transform().position(), carromMenArrangmentArea->transform().position(),
                      ArrangementRadiusValue());
}

// Asked on every contact between two men, so the area is measured once per count, not once per man.
int Board::TotalCarromMenInsideTheRadius() const {
    if (!carromMenArrangmentArea) return 0;
    const Vec3 centre = carromMenArrangmentArea->transform().position();
    const float radiusValue = ArrangementRadiusValue();
    int n = 0;
    // Pocketed men are skipped here, whereas CarromMenInsideTheRadius judges position alone.
    for (const CarromMen* m : carromMens)
        if (m->menStatus == MenStatus::NOT_POCKED &&
            InsideArea(m->transform().position(), centre, radiusValue))
            ++n;
    return n;
}

bool Board::IsSafePoint(const std::vector<const CarromMen*>& carromMensOnStLine, float requiredDistance,
                        Vec2 at) {
    // A man at exactly the required distance still blocks the point, and an empty list leaves
    // every point free.
    for (const CarromMen* m : carromMensOnStLine)
        if (Vec2::Distance(m->transform().position().xy(), at) <= requiredDistance) return false;
    return true;
}

std::vector<Vec2> Board::SafePoints(const engine::GameObject& line) const {
    const float y = line.transform().position().y;
    const float centreX = line.transform().position().x;
    // A line without a sprite keeps a half width of 0, so each walk below stops at its first test
    // and the result is empty.
    float halfWidth = 0;
    if (const auto* sprite = line.GetComponent<engine::SpriteRenderer>())
        halfWidth = sprite->WorldSize().x / 2;
    const float minX = centreX - halfWidth, maxX = centreX + halfWidth;

    std::vector<const CarromMen*> candidates;
    for (const CarromMen* m : carromMens)
        if (m->menStatus == MenStatus::NOT_POCKED) candidates.push_back(m);
    // The first man's radius stands for all of them. With no men left the distance is 0, but then
    // nothing is on the line to block a point either.
    const float requiredDistance = candidates.empty() ? 0 : candidates.front()->Radius() + 0.1f;
    std::vector<const CarromMen*> onLine;
    // A man farther than this in y alone cannot be within reach of any point on the line, so
    // dropping him here changes no answer and shortens each test.
    for (const CarromMen* m : candidates)
        if (std::abs(m->transform().position().y - y) <= requiredDistance) onLine.push_back(m);

    std::vector<Vec2> points;
    if (safePointsLeftHalf) {
        for (int i = 0;; ++i) {
            const float x = centreX - 0.1f * static_cast<float>(i);
            if (!(x > minX)) break;
            if (IsSafePoint(onLine, requiredDistance, {x, y})) points.push_back({x, y});
        }
        if (!points.empty()) return points;
        // This walk starts from the end, so its points fall elsewhere than the first walk's: with
        // the centre at 0 and minX at -0.635 it tries -0.635, -0.535 and so on, where the first
        // tried 0, -0.1 down to -0.6.
        for (int i = 0;; ++i) {
            const float x = minX + 0.1f * static_cast<float>(i);
            if (!(x < centreX)) break;
            if (IsSafePoint(onLine, requiredDistance, {x, y})) points.push_back({x, y});
        }
        return points;
    }
    // Stepping by a counter keeps the walk on exact multiples of 0.1 from the centre.
    for (int i = 0;; ++i) {
        const float x = centreX + 0.1f * static_cast<float>(i);
        if (!(x < maxX)) break;
        if (IsSafePoint(onLine, requiredDistance, {x, y})) points.push_back({x, y});
    }
    if (!points.empty()) return points;
    for (int i = 0;; ++i) {
        const float x = centreX - 0.1f * static_cast<float>(i);
        if (!(x > minX)) break;
        if (IsSafePoint(onLine, requiredDistance, {x, y})) points.push_back({x, y});
    }
    return points;
}

Vec2 Board::ReturnFoulCarrommenPosition() const {
    for (const engine::GameObject* line :
         {defaultPosition1Object, defaultPosition2Object, defaultPosition3Object}) {
        if (!line) continue;
        const auto points = SafePoints(*line);
        // The front point is the first one found, which in a walk outwards from the centre is the
        // free point nearest the centre.
        if (!points.empty()) return points.front();
    }
    // With every line full or unset, the man goes to the origin without a test for who lies there.
    return {0, 0};
}

void Board::HidePocketHighlights() {
    for (engine::GameObject* hole : holes)
        if (!hole->children().empty()) hole->children().front()->SetActive(false);
}

bool Board::IsEveryPieceStill() const {
    for (const CarromMen* m : carromMens) {
        if (!m->gameObject().activeInHierarchy()) continue;
        // A pending drop counts as motion, because such a piece may lie still and yet be about to
        // leave the board.
        if (m->IsMoving || m->DropPending()) return false;
        // Speed is checked besides the flag, so a man already pushed by a hit counts even while
        // IsMoving is false.
        if (m->body() && m->body()->velocity().Length() >= CarromMen::StopThreshold) return false;
    }
    for (const Striker* s : strikers)
        if (s && (s->IsMoving || s->DropPending())) return false;
    return true;
}

void Board::ResetMenToOpening() {
    for (size_t i = 0; i < carromMens.size(); ++i) {
        CarromMen& m = *carromMens[i];
        // Running routines are stopped first so that none can overwrite the state restored below.
        m.StopAllCoroutines();
        m.gameObject().SetActive(true);
        if (m.collider()) m.collider()->SetEnabled(true);
        m.menStatus = MenStatus::NOT_POCKED;
        m.isInHole = false;
        m.carromToCarromCollisionCount = 0;
        // The two lists run in parallel: whoever adds a man must also add his opening position at
        // the same index.
        m.transform().localPosition = openingLocalPositions[i];
        m.transform().localRotation = 0;
        if (m.body()) {
            m.body()->SetVelocity({0, 0});
            m.body()->SetAngularVelocity(0);
            // A man with no recorded default drag keeps the drag he has.
            m.body()->SetLinearDrag(m.defaultDragValue > 0 ? m.defaultDragValue : m.body()->linearDrag());
        }
        m.IsMoving = false;
    }
    HidePocketHighlights();
}

namespace {
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // Clamping keeps the nearest point on the segment. From (0,0) to (2,0), the point (3,1) gives
    // t = 1.5, cut to 1, so the distance is taken to the end (2,0). The ends must differ, since
    // their squared distance is the divisor.
    const float t = engine::Clamp01(Vec2::Dot(p - a, ab) / ab.SqrLength());
    return Vec2::Distance(p, a + ab * t);
}
}  // namespace

float Board::RimClearance(Vec2 p) const {
    // Fewer than three points enclose nothing, so the clearance is reported as unlimited.
    if (rimPoints.size() < 3) return std::numeric_limits<float>::infinity();
    float nearest = std::numeric_limits<float>::infinity();
    bool inside = false;
    // j trails i and starts at the last point, which brings in the edge that closes the chain.
    for (size_t i = 0, j = rimPoints.size() - 1; i < rimPoints.size(); j = i++) {
        const Vec2 a = rimPoints[i], b = rimPoints[j];
        nearest = std::min(nearest, SegmentDistance(p, a, b));
        // Each edge crossed by a ray to the right flips the side. An edge with both ends at the
        // same height fails the first test, so the division is never by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? nearest : -nearest;
}

}  // namespace Carrom
