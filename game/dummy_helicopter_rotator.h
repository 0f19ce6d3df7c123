#pragma once
// Spins the two rotors of a garage display model a fixed number of degrees every frame (not
// scaled by frame time) about their own axes.
#include "engine/reflect/type_builder.h"

namespace sky::game {

class DummyHelicopterRotator : public Component {
    SKY_COMPONENT(DummyHelicopterRotator)
public:
    Ref<GameObject> MainRotor;
    Ref<GameObject> BackRotor;
    int X = 0, Y = 0, Z = 0;

    void update() override;
    static void declare(TypeBuilder<DummyHelicopterRotator>& t);
};

}  // namespace sky::game
