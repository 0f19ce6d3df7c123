#pragma once
// Ends the run at the first key pressed: the store notice a second copy of the game shows.
#include "engine/reflect/type_builder.h"

namespace sky::app {

class QuitOnAnyKey : public Component {
    SKY_COMPONENT(QuitOnAnyKey)
public:
    void update() override;
    static void declare(TypeBuilder<QuitOnAnyKey>&) {}
};

}  // namespace sky::app
