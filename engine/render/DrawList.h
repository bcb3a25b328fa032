#pragma once
// What one frame draws, in order: the world drawables (in world units, through `camera`), then the
// canvases (already in window pixels). Made by RenderSystem, read by the Renderer backends and tests.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraView.h"
#include "engine/render/Rect.h"
#include "engine/resources/Picture.h"

namespace engine {

enum class DrawKind { Quad, Line, Text, Mesh };
enum class DrawSpace {
    World,   // positions and sizes in world units, y up
    Screen,  // window pixels, y down (canvases convert their design pixels before emitting)
};

// Where text sits in its box (or around its point when the box is empty).
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct DrawCommand {
    DrawKind kind = DrawKind::Quad;
    DrawSpace space = DrawSpace::World;
    int sortOrder = 0;             // sorting order of the drawable (world) or of the canvas (screen)
    std::string source;            // name of the object that drew it, for tests and debugging
    Color color = Color::White();  // tint and opacity (quads, texts) or colour (lines)
    std::optional<Rect> clip;      // window pixels; only what falls inside is drawn

    // Quad: a picture (or a flat colour when null) centred at `center`, rotated counter-clockwise as
    // seen on screen by `rotation` degrees, showing the part uvMin..uvMax of the picture.
    std::shared_ptr<const Picture> picture;
    Vec2 center{};
    Vec2 size{};
    float rotation = 0;
    Vec2 uvMin{0, 0}, uvMax{1, 1};
    bool flipX = false;
    bool flipY = false;

    // Line: from `from` to `to`, `width` across (world units or pixels, as the space says).
    Vec2 from{}, to{};
    float width = 0;
    Color endColor = Color::White();  // colour at `to`; lines fade from color to endColor

    // Text: UTF-8 in a box of `size` centred at `center`; fontSize is the line height in the space's units.
    std::string text;
    float fontSize = 0;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = false;  // break lines to the box width

    // Mesh: triangles (three vertices each) with picture coordinates, tinted by `color`; a flat colour
    // when `picture` is null. Radial fills and nine-slice pictures are drawn this way.
    std::vector<Vec2> vertices;
    std::vector<Vec2> uvs;

    // Everything that shows (the drawing object's name included; pictures by identity, as they never
    // change once made).
    bool operator==(const DrawCommand&) const = default;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    std::optional<CameraView> camera;  // none: no camera, world commands are not drawn
    Vec2 screenSize{};
    Color clearColor = Color::Black();
    uint64_t frame = 0;

    void Clear();
    // The same picture on screen: the same commands, camera, size and background (the frame number
    // aside).
    bool SameDrawing(const DrawList& other) const;
    // First command showing the picture of that name / with exactly that text / drawn by that object.
    const DrawCommand* FindPicture(std::string_view pictureName) const;
    const DrawCommand* FindText(std::string_view text) const;
    const DrawCommand* FindSource(std::string_view objectName) const;
    // Every command drawn by that object, in drawing order.
    std::vector<const DrawCommand*> FindAllSource(std::string_view objectName) const;
    // Index of a command in drawing order, or -1.
    int IndexOf(const DrawCommand* command) const;
};

}  // namespace engine
