/*
 * Turns the object's text into one world-space Text command; empty text adds none, and a mirrored
 * object still gets a positive font size because the scale's sign is dropped.
 */
#include "engine/render/TextMesh.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

void TextMesh::Draw(DrawList& out) const {
    if (text.empty()) return;
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.space = DrawSpace::World;
    c.sortOrder = sortingOrder;
    c.source = gameObject().name();
    c.text = text;
    c.center = transform().position().xy();
    c.fontSize = characterSize * std::fabs(transform().lossyScale().y);
    c.color = color;
    c.alignment = anchor;
    c.bold = bold;
    out.commands.push_back(std::move(c));
}

}  // namespace engine
