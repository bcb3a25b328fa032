#pragma once
#include <memory>

#include "engine/resources/Picture.h"

namespace engine {

// `picture` shrunk to width × height (each at most the picture's own) by averaging the source area
// under every new pixel, weighted by opacity so that transparent pixels lend no colour to the edges.
// Made once for a picture that is shown smaller than it is, so drawing it samples one texel per pixel.
std::shared_ptr<const Picture> ShrinkPicture(const Picture& picture, int width, int height);

}  // namespace engine
