#pragma once
// Emits a number of particles at once from the particle system on its object, when it starts or
// a set time later: the flash, fire and smoke of a blast each come out in one puff, one after
// the other, rather than as a stream.
//
// Content fields: count, delay (scaled seconds after start).
#include "engine/reflect/type_builder.h"

namespace sky::platform {

class ParticleBurst : public Component {
    SKY_COMPONENT(ParticleBurst)
public:
    int count = 30;
    float delay = 0;

    void start() override;
    // Emits the burst now (scheduled by name when delayed).
    void burst();

    static void declare(TypeBuilder<ParticleBurst>& t);
};

}  // namespace sky::platform
