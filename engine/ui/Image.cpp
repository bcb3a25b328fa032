/*
 * Turns an image into at most one draw command: a quad where a rectangle with a UV range is
 * enough, a triangle mesh for nine slices and partial pies. Emit converts the element's rect to
 * screen pixels, fits it to the picture's aspect if asked, and picks a helper by type. The helpers
 * leave the colour unset; Emit fills in the tint just before it appends the command.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {
namespace {

DrawCommand Quad(const Image& image, const UiDrawContext& ctx, Rect r, Vec2 uvMin, Vec2 uvMax) {
    DrawCommand c;
    c.kind = DrawKind::Quad;
    c.picture = image.picture;
    c.center = r.center();
    c.size = r.size();
    c.uvMin = uvMin;
    c.uvMax = uvMax;
    c.rotation = ctx.rotation;
    return c;
}

// A vertex's UV is its fractional position inside `r`, so the picture stays in place while the pie
// uncovers it. A rect without width or height yields 0 instead of a division by zero.
void AddTriangle(DrawCommand& mesh, Rect r, Vec2 a, Vec2 b, Vec2 c) {
    for (Vec2 p : {a, b, c}) {
        mesh.vertices.push_back(p);
        mesh.uvs.push_back(
            {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0});
    }
}

// The point where a ray from the centre of `r` in direction `d` leaves the rect.
Vec2 OnBoundary(Rect r, Vec2 d) {
    // The ray meets a vertical side at tx and a horizontal side at ty, and the smaller one is
    // where it leaves. A near-zero component gets a huge distance so the other axis decides: in
    // the unit square, direction (0, -1) gives ty = 0.5 and the point (0.5, 0).
    const float hw = r.width / 2, hh = r.height / 2;
    const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
    const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
    return r.center() + d * std::min(tx, ty);
}

// Builds the pie as a fan around the centre, one triangle between each two neighbouring angles.
// Emit draws a full amount as a plain quad and returns early on zero, so neither reaches this
// function.
DrawCommand RadialFill(const Image& image, Rect r, float amount, bool clockwise) {
    DrawCommand mesh;
    mesh.kind = DrawKind::Mesh;
    mesh.picture = image.picture;
    constexpr float kTwoPi = 6.2831853f;
    const float sweep = amount * kTwoPi;
    // The sweep is an angle in the picture's own square, so a quarter always ends at three o'clock
    // however the rect is stretched. Angles run from the top, clockwise on screen (y down); the
    // corners are where the boundary bends.
    const Rect unit{0, 0, 1, 1};
    std::vector<float> angles{0};
    // An amount of 0.5 gives a sweep of about 3.14, so the corners at 0.79 and 2.36 join the list
    // and the fan has three triangles. Without them an outer edge would cut straight across a
    // corner of the rect.
    for (float a : {kTwoPi / 8, 3 * kTwoPi / 8, 5 * kTwoPi / 8, 7 * kTwoPi / 8})
        if (a < sweep) angles.push_back(a);
    angles.push_back(sweep);
    auto uvAt = [&](float a) {
        return OnBoundary(unit, {clockwise ? std::sin(a) : -std::sin(a), -std::cos(a)});
    };
    auto place = [&](Vec2 uv) { return Vec2{r.x + uv.x * r.width, r.y + uv.y * r.height}; };
    for (size_t i = 0; i + 1 < angles.size(); ++i)
        AddTriangle(mesh, r, place(unit.center()), place(uvAt(angles[i])), place(uvAt(angles[i + 1])));
    return mesh;
}

DrawCommand Sliced(const Image& image, const UiDrawContext& ctx, Rect r) {
    // The caller must have checked that there is a picture. Its border is read in the order left,
    // top, right, bottom.
    const Picture& p = *image.picture;
    const float k = image.pixelsPerUnitMultiplier * ctx.scale.scale;
    float left = p.border[0] * k * ctx.elementScale.x, right = p.border[2] * k * ctx.elementScale.x;
    float top = p.border[1] * k * ctx.elementScale.y, bottom = p.border[3] * k * ctx.elementScale.y;
    // A rect narrower than its borders squeezes them rather than turning the middle inside out.
    if (left + right > r.width && left + right > 0) {
        // Both sides shrink by the same factor and keep their ratio: borders of 30 and 10 in a
        // width of 20 become 15 and 5.
        const float f = r.width / (left + right);
        left *= f;
        right *= f;
    }
    if (top + bottom > r.height && top + bottom > 0) {
        const float f = r.height / (top + bottom);
        top *= f;
        bottom *= f;
    }
    // Whole-pixel seams: slices meeting between pixels leave hairline gaps in some rasterizers.
    const float xs[4] = {std::round(r.x), std::round(r.x + left), std::round(r.x + r.width - right),
                         std::round(r.x + r.width)};
    const float ys[4] = {std::round(r.y), std::round(r.y + top), std::round(r.y + r.height - bottom),
                         std::round(r.y + r.height)};
    const float pw = static_cast<float>(std::max(1, p.width)), ph = static_cast<float>(std::max(1, p.height));
    // The UV cuts come from the picture's own border pixels, not the squeezed sizes, so a squeezed
    // corner still shows its whole part of the picture.
    const float us[4] = {0, p.border[0] / pw, 1 - p.border[2] / pw, 1};
    const float vs[4] = {0, p.border[1] / ph, 1 - p.border[3] / ph, 1};
    DrawCommand mesh;
    mesh.kind = DrawKind::Mesh;
    mesh.picture = image.picture;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // A slice can end up without area, as the middle column does when the borders fill the
            // width, and is left out.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            const Vec2 p00{xs[i], ys[j]}, p10{xs[i + 1], ys[j]}, p11{xs[i + 1], ys[j + 1]},
                p01{xs[i], ys[j + 1]};
            const Vec2 t00{us[i], vs[j]}, t10{us[i + 1], vs[j]}, t11{us[i + 1], vs[j + 1]},
                t01{us[i], vs[j + 1]};
            for (auto [pt, uv] :
                 {std::pair{p00, t00}, {p10, t10}, {p11, t11}, {p00, t00}, {p11, t11}, {p01, t01}}) {
                mesh.vertices.push_back(pt);
                mesh.uvs.push_back(uv);
            }
        }
    }
    return mesh;
}

}  // namespace

void Image::Emit(const UiDrawContext& ctx) const {
    Rect r = ctx.scale.ToScreen(ctx.rect);
    if (r.width <= 0 || r.height <= 0) return;
    const Color tinted{color.r * ctx.tint.r, color.g * ctx.tint.g, color.b * ctx.tint.b,
                       color.a * ctx.tint.a};
    // A 200x100 picture in a 300x100 rect has aspect 2 against 3, so the height limits it and the
    // result is 200x100, centred. This comes before the type is looked at, so slices and fills
    // work within the fitted rect.
    if (preserveAspect && picture && picture->width > 0 && picture->height > 0) {
        const float aspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
        const Vec2 size =
            r.width / r.height > aspect ? Vec2{r.height * aspect, r.height} : Vec2{r.width, r.width / aspect};
        r = Rect::FromCenter(r.center(), size);
    }
    DrawCommand c;
    if (type == Type::Sliced && picture && picture->HasBorder()) {
        c = Sliced(*this, ctx, r);
    } else if (type == Type::Filled) {
        const float a = Clamp01(fillAmount);
        if (a <= 0) return;
        switch (fillMethod) {
            case FillMethod::Horizontal:
                // Rect and UV range are cut alike, so a bar uncovers the picture instead of
                // squeezing it: 0.25 from Right draws the right quarter with u from 0.75 to 1. An
                // origin other than Right counts as Left.
                c = fillOrigin == FillOrigin::Right
                        ? Quad(*this, ctx, {r.x + r.width * (1 - a), r.y, r.width * a, r.height}, {1 - a, 0},
                               {1, 1})
                        : Quad(*this, ctx, {r.x, r.y, r.width * a, r.height}, {0, 0}, {a, 1});
                break;
            case FillMethod::Vertical:
                // An origin other than Top grows from the bottom, including the default Left.
                c = fillOrigin == FillOrigin::Top
                        ? Quad(*this, ctx, {r.x, r.y, r.width, r.height * a}, {0, 0}, {1, a})
                        : Quad(*this, ctx, {r.x, r.y + r.height * (1 - a), r.width, r.height * a}, {0, 1 - a},
                               {1, 1});
                break;
            case FillMethod::Radial360:
                c = a >= 1 ? Quad(*this, ctx, r, {0, 0}, {1, 1}) : RadialFill(*this, r, a, fillClockwise);
                break;
        }
    } else {
        c = Quad(*this, ctx, r, {0, 0}, {1, 1});
    }
    c.color = tinted;
    ctx.out.commands.push_back(std::move(c));
}

}  // namespace engine
