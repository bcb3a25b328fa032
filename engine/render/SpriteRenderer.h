#pragma once
#include <memory>
#include <optional>

#include "engine/render/Drawable.h"

namespace engine {

// Draws a picture centred on its object, turned with it and scaled by its lossy scale. Without a
// picture but with a size it draws a flat rectangle of its colour.
class SpriteRenderer : public Drawable {
public:
    explicit SpriteRenderer(std::shared_ptr<const Picture> picture = nullptr) : picture(std::move(picture)) {}

    std::shared_ptr<const Picture> picture;
    Color color = Color::White();  // tint; alpha is the opacity
    std::optional<Vec2> size;      // world units before scale; default: picture pixels / pixelsPerUnit
    float pixelsPerUnit = 100;
    bool flipX = false;
    bool flipY = false;

    Vec2 WorldSize() const;  // the drawn size in world units, scale included
    void Draw(DrawList& out) const override;
};

}  // namespace engine
