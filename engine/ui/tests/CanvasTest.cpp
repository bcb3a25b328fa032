// Canvas scaling to windows of any shape, element layout, and what the canvas draws and in which order.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/tests/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// Compares with a tolerance, as scaled layout values carry float rounding.
void ExpectRectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
    EXPECT_NEAR(a.width, b.width, 1e-3);
    EXPECT_NEAR(a.height, b.height, 1e-3);
}

// Reads the vertices as separate triangles, three at a time, and adds half the cross product of
// two edges of each. The absolute value makes the winding irrelevant, but also means that
// overlapping triangles are counted twice.
float MeshArea(const DrawCommand& c) {
    float area = 0;
    for (size_t i = 0; i + 2 < c.vertices.size(); i += 3)
        area +=
            std::fabs(Vec2::Cross(c.vertices[i + 1] - c.vertices[i], c.vertices[i + 2] - c.vertices[i])) / 2;
    return area;
}

}  // namespace

TEST(CanvasScale, FitsTheDesignAreaIntoAnyWindow) {
    struct Case {
        Vec2 window;
        float scale;
        Vec2 offset;  // where design (0, 0) lands
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the offset centres what
    // remains. A 1000x1000 window gets 1000 / 1920, about 0.521, so the design is 562.5 wide and
    // each side bar is 218.75. At 721x1601 the width decides, and the bars go above and below.
    const Case cases[] = {
        {{1080, 1920}, 1, {0, 0}},
        {{540, 960}, 0.5f, {0, 0}},
        {{1000, 1000}, 1000.f / 1920, {(1000 - 1080 * 1000.f / 1920) / 2, 0}},  // bars left and right
        {{1920, 1080}, 1080.f / 1920, {(1920 - 1080 * 1080.f / 1920) / 2, 0}},  // landscape desktop
        {{721, 1601}, 721.f / 1080, {0, (1601 - 1920 * 721.f / 1080) / 2}},     // taller than 9:16
        {{1, 1}, 1.f / 1920, {(1 - 1080.f / 1920) / 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.x << "x" << c.window.y);
        // Both modes must agree on scale and offset; they differ only in the root and in clipping.
        for (CanvasScaleMode mode : {CanvasScaleMode::Expand, CanvasScaleMode::Letterbox}) {
            const CanvasScale s = CanvasScale::Compute(c.window, {1080, 1920}, mode);
            EXPECT_NEAR(s.scale, c.scale, 1e-6);
            EXPECT_NEAR(s.offset.x, c.offset.x, 1e-3);
            EXPECT_NEAR(s.offset.y, c.offset.y, 1e-3);
            // The design area is inside the window and touches it on one axis.
            const Rect design = s.ToScreen(Rect{0, 0, 1080, 1920});
            EXPECT_GE(design.x, -1e-3);
            EXPECT_GE(design.y, -1e-3);
            EXPECT_LE(design.x + design.width, c.window.x + 1e-3);
            EXPECT_LE(design.y + design.height, c.window.y + 1e-3);
            // Without this a scale that is too small would still pass the checks above.
            EXPECT_TRUE(std::fabs(design.width - c.window.x) < 1e-2 ||
                        std::fabs(design.height - c.window.y) < 1e-2);
            // Going to the screen and back must return the same design point, as pointer positions
            // travel the opposite way to drawing.
            const Vec2 back = s.ToDesign(s.ToScreen(Vec2{123, 456}));
            EXPECT_NEAR(back.x, 123, 1e-2);
            EXPECT_NEAR(back.y, 456, 1e-2);
            // Expand's root covers the whole window; Letterbox's is the design area and clips.
            const Rect root = s.ToScreen(s.root);
            if (mode == CanvasScaleMode::Expand) {
                EXPECT_FALSE(s.clipToRoot);
                EXPECT_NEAR(root.x, 0, 1e-2);
                EXPECT_NEAR(root.y, 0, 1e-2);
                EXPECT_NEAR(root.width, c.window.x, 1e-2);
                EXPECT_NEAR(root.height, c.window.y, 1e-2);
            } else {
                EXPECT_TRUE(s.clipToRoot);
                // The root is held in design units, so in Letterbox it is the same for every
                // window.
                EXPECT_EQ(s.root, (Rect{0, 0, 1080, 1920}));
            }
        }
    }
}

TEST(CanvasLayout, AnchorsPivotsStretchAndScale) {
    UiTestScene scene(1000, 1000);  // wider than 9:16: Expand grows the root sideways
    // The scale is 1000 / 1920, so the window is 1920 design units wide. The extra 840 is split
    // between both sides, giving a root that starts at x -420.
    const Rect root = scene.canvas->Scale().root;
    ASSERT_LT(root.x, 0);

    RectTransform& corner = UiFactory::CreateElement(scene.root(), "Corner");
    corner.Place({1, 0}, {-20, 30}, {200, 100});  // top-right, 20 in and 30 down
    // The anchor also serves as the pivot: the element's top-right corner lies 20 in from the
    // root's right edge, so its left edge is at 1500 - 20 - 200 = 1280.
    ExpectRectNear(corner.rect(), {root.x + root.width - 20 - 200, 30, 200, 100});

    RectTransform& panel = UiFactory::CreateElement(scene.root(), "Panel");
    panel.Stretch(100, 200, 100, 200);
    // The insets are taken from the widened root, not from the design area: x is -320 and the
    // width 1720.
    ExpectRectNear(panel.rect(), {root.x + 100, 200, root.width - 200, 1920 - 400});

    // A scaled parent scales its children about its pivot, offsets included.
    panel.transform().localScale = {0.5f, 0.5f, 1};
    RectTransform& child = UiFactory::CreateElement(panel.gameObject(), "Child");
    child.Place({0.5f, 0.5f}, {100, 0}, {40, 40});
    // Read after the scaling, so the child is checked against the panel as it now stands. At scale
    // 0.5 the child's offset of 100 becomes 50 and its size of 40 becomes 20.
    const Rect p = panel.rect();
    EXPECT_NEAR(p.width, (root.width - 200) / 2, 1e-3);
    ExpectRectNear(child.rect(), Rect::FromCenter(p.center() + Vec2{50, 0}, {20, 20}));
}

TEST(CanvasDraw, TreeOrderCanvasOrderTintAndOpacity) {
    UiTestScene scene;  // 540x960: half the design size
    // Made before the other elements but given order 5, so its overlay comes last only if
    // sortingOrder outranks creation order.
    Canvas& top = UiFactory::CreateCanvas(scene.app, "Top", /*sortingOrder=*/5);
    Image& overlay =
        UiFactory::CreateImage(top.gameObject(), "Overlay", nullptr, Color::Black().WithAlpha(0.5f));
    overlay.gameObject().GetComponent<RectTransform>()->Stretch();

    Image& back = UiFactory::CreateImage(scene.root(), "Back", nullptr, Color::Rgb(200, 100, 50));
    back.gameObject().GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {400, 200});
    Text& label = UiFactory::CreateText(back.gameObject(), "Label", "Hello", 60, Color::White());
    label.gameObject().GetComponent<RectTransform>()->Stretch();
    // A shadow colour that is not clear adds a second text command for the label.
    label.shadowColor = Color::Black();
    auto& group = back.gameObject().AddComponent<CanvasGroup>();
    // The group sits on Back, so its alpha applies to Back's own image as well as to the label
    // below it.
    group.alpha = 0.5f;
    Image& hidden = UiFactory::CreateImage(scene.root(), "Hidden");
    hidden.gameObject().SetActive(false);

    const DrawList& list = scene.Frame();
    // The inactive Hidden image must add no command, otherwise there would be five.
    ASSERT_EQ(list.commands.size(), 4u) << "back, label shadow, label, overlay";
    EXPECT_EQ(list.commands[0].source, "Back");
    EXPECT_EQ(list.commands[1].source, "Label");
    EXPECT_EQ(list.commands[1].color, Color::Black().WithAlpha(0.5f)) << "the shadow comes first";
    EXPECT_EQ(list.commands[2].color, Color::White().WithAlpha(0.5f))
        << "the group's alpha reaches the child";
    EXPECT_EQ(list.commands[3].source, "Overlay") << "the higher canvas draws last";
    EXPECT_EQ(list.commands[3].sortOrder, 5);

    const DrawCommand& b = list.commands[0];
    EXPECT_EQ(b.space, DrawSpace::Screen);
    EXPECT_EQ(b.color, Color::Rgb(200, 100, 50).WithAlpha(0.5f));
    // The design centre (540, 960) and the size 400x200 are both halved by the window's scale, as
    // is the font size of 60 further down.
    EXPECT_EQ(b.center, (Vec2{270, 480}));
    EXPECT_EQ(b.size, (Vec2{200, 100}));
    EXPECT_FLOAT_EQ(list.commands[2].fontSize, 30);

    // A disabled button dims itself and its label.
    Button& button = UiFactory::CreateButton(scene.root(), "Play", nullptr, "Play", 50);
    button.interactable = false;
    const DrawList& dimmed = scene.Frame();
    const DrawCommand* playLabel = nullptr;
    // Searches by text because the scene now holds two objects named Label, and the source Play is
    // the button's background.
    for (const DrawCommand& c : dimmed.commands)
        if (c.kind == DrawKind::Text && c.text == "Play") playLabel = &c;
    ASSERT_NE(playLabel, nullptr);
    // The label is white, so tinting it must give exactly the disabled colour.
    EXPECT_EQ(playLabel->color, button.colors.disabled);
}

TEST(CanvasDraw, FillBarsHorizontalVerticalAndRadial) {
    // The window has the design size, so the scale is 1 and the rects below can be read as pixels.
    UiTestScene scene(1080, 1920);
    Image& bar =
        UiFactory::CreateImage(scene.root(), "Bar", Picture::Filled("Bar", 4, 4, {255, 255, 255, 255}));
    bar.gameObject().GetComponent<RectTransform>()->Place({0, 0}, {100, 100}, {400, 200});
    bar.type = Image::Type::Filled;

    struct Case {
        Image::FillMethod method;
        Image::FillOrigin origin;
        float amount;
        Rect drawn;  // for the quads
        Vec2 uvMin, uvMax;
    };
    // The rect and the uv range are cut by the same fraction, so the picture is revealed and not
    // squeezed. A quarter from the right of a bar 400 wide starting at 100 begins at x 400 and u
    // 0.75. Vertical from the bottom keeps the lower half, as y runs down. The amount 7 must be
    // treated as 1.
    const Case bars[] = {
        {Image::FillMethod::Horizontal,
         Image::FillOrigin::Left,
         0.25f,
         {100, 100, 100, 200},
         {0, 0},
         {0.25f, 1}},
        {Image::FillMethod::Horizontal,
         Image::FillOrigin::Right,
         0.25f,
         {400, 100, 100, 200},
         {0.75f, 0},
         {1, 1}},
        {Image::FillMethod::Vertical,
         Image::FillOrigin::Bottom,
         0.5f,
         {100, 200, 400, 100},
         {0, 0.5f},
         {1, 1}},
        {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 7.f, {100, 100, 400, 200}, {0, 0}, {1, 1}},
    };
    for (const Case& c : bars) {
        bar.fillMethod = c.method;
        bar.fillOrigin = c.origin;
        bar.fillAmount = c.amount;
        const DrawCommand* q = scene.Frame().FindSource("Bar");
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->kind, DrawKind::Quad);
        EXPECT_EQ(Rect::FromCenter(q->center, q->size), c.drawn);
        EXPECT_EQ(q->uvMin, c.uvMin);
        EXPECT_EQ(q->uvMax, c.uvMax);
    }

    // A countdown pie: the edge of the sweep turns like a clock hand from twelve o'clock, in the
    // picture's square whatever the rect's shape; quarters cover quarters of the rect.
    bar.fillMethod = Image::FillMethod::Radial360;
    struct Pie {
        float amount;
        bool clockwise;
        Vec2 edgeUv;  // where the sweep ends
    };
    // Uv (0, 0) is the picture's top-left corner. An eighth of a turn is 45 degrees and reaches
    // the corner (1, 0). A sixteenth is 22.5 degrees and still ends on the top edge, at 0.5 + 0.5
    // * tan(22.5 degrees), about 0.707. A quarter counter-clockwise ends at the middle of the left
    // edge.
    const Pie pies[] = {
        {0.125f, true, {1, 0}},    {0.25f, true, {1, 0.5f}},
        {0.5f, true, {0.5f, 1}},   {0.75f, true, {0, 0.5f}},
        {0.25f, false, {0, 0.5f}}, {0.0625f, true, {0.5f + 0.5f * std::tan(3.14159265f / 8), 0}}};
    for (const Pie& p : pies) {
        SCOPED_TRACE(::testing::Message() << p.amount << (p.clockwise ? " cw" : " ccw"));
        bar.fillAmount = p.amount;
        bar.fillClockwise = p.clockwise;
        const DrawCommand* m = scene.Frame().FindSource("Bar");
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->kind, DrawKind::Mesh);
        ASSERT_EQ(m->vertices.size(), m->uvs.size());
        ASSERT_GE(m->uvs.size(), 3u);
        // The last vertex of the mesh must be the point where the sweep ends, and the second the
        // point where it starts.
        EXPECT_NEAR(m->uvs.back().x, p.edgeUv.x, 1e-4);
        EXPECT_NEAR(m->uvs.back().y, p.edgeUv.y, 1e-4);
        EXPECT_EQ(m->uvs[1], (Vec2{0.5f, 0})) << "starts at the top";
        // Equal angles do not cut equal areas from a square: a sixteenth of a turn covers about
        // 0.052 of it, not 0.0625. Quarter turns do match, by symmetry.
        if (p.amount >= 0.25f) {
            EXPECT_NEAR(MeshArea(*m), 400 * 200 * p.amount, 1);
        }
    }
    // An empty bar must add no command at all, rather than one without area.
    bar.fillAmount = 0;
    EXPECT_EQ(scene.Frame().FindSource("Bar"), nullptr);
}

TEST(CanvasDraw, SlicedPictureKeepsItsCorners) {
    UiTestScene scene(1080, 1920);
    auto picture =
        Picture::FromPixels("Panel", 30, 30, std::vector<uint8_t>(30 * 30 * 4, 255), {10, 10, 10, 10});
    Image& panel = UiFactory::CreateImage(scene.root(), "Panel", picture);
    // CreateImage chose this type by itself, because the picture has a border.
    EXPECT_EQ(panel.type, Image::Type::Sliced);
    panel.gameObject().GetComponent<RectTransform>()->Place({0, 0}, {0, 0}, {300, 100});
    const DrawCommand* m = scene.Frame().FindSource("Panel");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->kind, DrawKind::Mesh);
    // A three by three grid of cells, each made of two triangles with three vertices.
    ASSERT_EQ(m->vertices.size(), 9u * 6u);
    // The cells together must cover the 300x100 rect; a gap would make the sum smaller and an
    // overlap larger.
    EXPECT_NEAR(MeshArea(*m), 300 * 100, 1e-2);
    // The first cell is the top-left corner at the picture's own size.
    EXPECT_EQ(m->vertices[0], (Vec2{0, 0}));
    // Vertex 2 is the corner of the cell opposite vertex 0. It lies 10 pixels in, although the
    // panel is ten times as wide as the picture, and its uv is the border's share of the picture,
    // 10 / 30.
    EXPECT_EQ(m->vertices[2], (Vec2{10, 10}));
    EXPECT_EQ(m->uvs[2], (Vec2{10.f / 30, 10.f / 30}));
}
