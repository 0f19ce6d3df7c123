/*
 * Animates a material from the engine's clock. The start method checks that the material exists
 * and remembers its colour, then update computes offset and alpha afresh from absolute time, so no
 * error builds up from frame to frame. The material is looked up through its reference each time
 * and no pointer is kept.
 */
#include "world/moving_water_singleton.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/engine.h"

namespace sky::world {

SKY_REGISTER_COMPONENT(MovingWaterSingleton)

void MovingWaterSingleton::declare(TypeBuilder<MovingWaterSingleton>& t) {
    SKY_FIELD(t, m_sineAmplitudeXY);
    SKY_FIELD(t, m_sinePeriodXY);
    SKY_FIELD(t, m_sineOffsetXY);
    SKY_FIELD(t, m_useSecondSineWave);
    SKY_FIELD(t, m_sineAmplitudeXY2);
    SKY_FIELD(t, m_sinePeriodXY2);
    SKY_FIELD(t, m_sineOffsetXY2);
    SKY_FIELD(t, m_ChangeTransparency);
    SKY_FIELD(t, m_TransparencyAmplitude);
    SKY_FIELD(t, m_TransparencyPeriod);
    SKY_FIELD(t, m_TransparencyOffset);
    SKY_FIELD(t, m_SelfMaterial);
    SKY_FIELD(t, cachedColor);
}

// The angles are taken in double: game time grows without bound, and a float product would
// make the waves stutter after a few hours.
Vec2 MovingWaterSingleton::offset_at(double t) const {
    // The period fields multiply time, so they are angular speeds: 0.2 takes 2 * pi / 0.2, about
    // 31 seconds, per cycle. With the default fields at t = 0 the sines are 0 and the cosines 1,
    // giving u = 0 and v = 0.06 - 0.07 = -0.01.
    double u = std::sin(t * m_sinePeriodXY.x) * m_sineAmplitudeXY.x + m_sineOffsetXY.x;
    double v = std::cos(t * m_sinePeriodXY.y) * m_sineAmplitudeXY.y + m_sineOffsetXY.y;
    if (m_useSecondSineWave) {
        u += std::sin(t * m_sinePeriodXY2.x) * m_sineAmplitudeXY2.x + m_sineOffsetXY2.x;
        v += std::cos(t * m_sinePeriodXY2.y) * m_sineAmplitudeXY2.y + m_sineOffsetXY2.y;
    }
    return {static_cast<float>(u), static_cast<float>(v)};
}

float MovingWaterSingleton::alpha_at(double t) const {
    // The defaults swing alpha between 0.526 and 0.674; nothing clamps it, so amplitude and offset
    // must keep it in range.
    return static_cast<float>(std::sin(t * m_TransparencyPeriod) * m_TransparencyAmplitude + m_TransparencyOffset);
}

void MovingWaterSingleton::start() {
    Material* m = m_SelfMaterial.get(engine());
    if (!m) {
        Log::error("MovingWaterSingleton: Error, please supply a material");
        playing = false;
        return;
    }
    // Replaces any colour set in content. While transparency is on, update writes this copy back
    // with a new alpha, so a later change to the material's red, green or blue would be
    // overwritten.
    cachedColor = m->color();
}

void MovingWaterSingleton::update() {
    if (!playing) return;
    // Resolved at start; a missing one has already stopped every instance.
    Material* m = m_SelfMaterial.get(engine());
    if (!m) return;
    double t = engine().time().time();
    m->set_main_texture_offset(offset_at(t));
    if (m_ChangeTransparency) {
        cachedColor.a = alpha_at(t);
        m->set_color(cachedColor);
    }
}

}  // namespace sky::world
