#pragma once
// The system clipboard through SDL. Needs SDL's video subsystem (the window) to be started.
#include "server/NativePlatform.h"

namespace quorvane {

class SdlClipboard final : public PlatformClipboard {
public:
    bool SetText(const std::string& text) override;
    std::string GetText() const override;
};

}  // namespace quorvane
