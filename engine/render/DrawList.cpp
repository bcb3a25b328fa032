/*
 * Empties, compares and searches a frame's commands by linear scan. The pointers returned point
 * into `commands`, so they hold only until that vector changes.
 */
#include "engine/render/DrawList.h"

namespace engine {

// Only the commands and camera go; screenSize, clearColor and frame keep their values until the
// builder writes them.
void DrawList::Clear() {
    commands.clear();
    camera.reset();
}

bool DrawList::SameDrawing(const DrawList& other) const {
    return screenSize == other.screenSize && clearColor == other.clearColor && camera == other.camera &&
           commands == other.commands;
}

// The kind is checked because lines and texts have a picture field too.
const DrawCommand* DrawList::FindPicture(std::string_view name) const {
    for (const DrawCommand& c : commands)
        if ((c.kind == DrawKind::Quad || c.kind == DrawKind::Mesh) && c.picture && c.picture->name == name)
            return &c;
    return nullptr;
}

const DrawCommand* DrawList::FindText(std::string_view text) const {
    for (const DrawCommand& c : commands)
        if (c.kind == DrawKind::Text && c.text == text) return &c;
    return nullptr;
}

const DrawCommand* DrawList::FindSource(std::string_view name) const {
    for (const DrawCommand& c : commands)
        if (c.source == name) return &c;
    return nullptr;
}

std::vector<const DrawCommand*> DrawList::FindAllSource(std::string_view name) const {
    std::vector<const DrawCommand*> out;
    for (const DrawCommand& c : commands)
        if (c.source == name) out.push_back(&c);
    return out;
}

// Works by address, not by value: an equal copy held outside `commands` gives -1, as does null.
int DrawList::IndexOf(const DrawCommand* command) const {
    if (!command || commands.empty() || command < commands.data() ||
        command >= commands.data() + commands.size())
        return -1;
    return static_cast<int>(command - commands.data());
}

}  // namespace engine
