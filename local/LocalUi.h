#pragma once
// The look of local play's interface (the start panels, the rules, the scene's player panels and
// popups) and of the other table screens: the shared builders of common/Widgets as they are, with the
// square icon buttons and the selected/unselected looks of a choice. Main thread only.
#include <string>
#include <string_view>

#include "common/Widgets.h"

namespace CarromLocal::Ui {

// Ui::Button, Label, Icon, Panel, Dimmer and the rest are the shared builders themselves.
using namespace Carrom::Widgets;

inline constexpr engine::Color kSelected = Carrom::Widgets::kGreen;
inline constexpr engine::Color kUnselected = engine::Color::Rgb(0x5a, 0x4a, 0x3a);

// A square button showing an icon ("Icons/Back").
engine::Button& IconButton(engine::Application& app, engine::GameObject& parent, std::string name,
                           std::string_view icon, engine::Vec2 anchor, engine::Vec2 position, float side);

// The selected or unselected look of a choice button.
void SetSelected(engine::Button& button, bool selected);

}  // namespace CarromLocal::Ui
