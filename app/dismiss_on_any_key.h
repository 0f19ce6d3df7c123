#pragma once
// A notice that goes at the first key pressed: it hides its object, or, with quit_game, ends the
// run (the notice a second copy of the game shows, where there is no game to go back to).
#include "engine/reflect/type_builder.h"

namespace sky::app {

class DismissOnAnyKey : public Component {
    SKY_COMPONENT(DismissOnAnyKey)
public:
    bool quit_game = false;

    void update() override;
    static void declare(TypeBuilder<DismissOnAnyKey>& t) { SKY_FIELD(t, quit_game); }
};

}  // namespace sky::app
