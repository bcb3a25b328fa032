#pragma once
// The platform services behind quorvane::NativeUtility, each with a real and a headless backend:
//   PlatformClipboard  SdlClipboard (the system clipboard; needs SDL's video started) / MemoryClipboard
//   PlatformOpener     SpawnOpener (xdg-open started with an argv, no shell) / RecordingOpener
// Only addresses that pass IsOpenableAddress reach an opener. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

class PlatformClipboard {
public:
    virtual ~PlatformClipboard() = default;
    virtual bool SetText(const std::string& text) = 0;  // false when the platform refused
    virtual std::string GetText() const = 0;            // empty when there is nothing or no text
};

class PlatformOpener {
public:
    virtual ~PlatformOpener() = default;
    // Hands a checked http, https or mailto address to the system; false when it could not be started.
    virtual bool Open(const std::string& address) = 0;
};

// http://, https:// with a host, or mailto: with something after it; no control characters or blanks.
bool IsOpenableAddress(std::string_view address);

class MemoryClipboard final : public PlatformClipboard {
public:
    bool SetText(const std::string& text) override {
        text_ = text;
        return true;
    }
    std::string GetText() const override { return text_; }

private:
    std::string text_;
};

class RecordingOpener final : public PlatformOpener {
public:
    bool Open(const std::string& address) override {
        opened.push_back(address);
        return true;
    }
    std::vector<std::string> opened;
};

class SpawnOpener final : public PlatformOpener {
public:
    explicit SpawnOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    // Starts the program with the address as its one argument and reaps it without waiting.
    bool Open(const std::string& address) override;

private:
    std::string program_;
};

}  // namespace quorvane
