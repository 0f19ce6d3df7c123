#pragma once
// For the catalogue check: every frame, each text the UI laid out is looked up in the audit
// catalogue, so a text shown in play that has no entry is named at the end of the run.
#include <string>

#include "engine/engine.h"

namespace sky::app {

class TextAudit : public EngineSystem {
public:
    explicit TextAudit(Engine& engine) : engine_(engine) {}
    void frame_end() override;

private:
    Engine& engine_;
    std::string scratch_;
};

}  // namespace sky::app
