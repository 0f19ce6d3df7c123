#pragma once
// Inside the window: the engine system that pumps the window's events in each input phase. It
// holds the window, so the GL context lives as long as the engine draws on it.
#include <memory>

#include "engine/engine.h"

namespace sky {

class Window;

class WindowInput : public EngineSystem {
public:
    WindowInput(Engine& engine, std::shared_ptr<Window> window) : engine_(engine), window_(std::move(window)) {}
    void input_phase() override;

private:
    Engine& engine_;
    std::shared_ptr<Window> window_;
};

}  // namespace sky
