#include "world/moving_water_singleton.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/engine.h"

namespace sky::world {

SKY_REGISTER_COMPONENT(MovingWaterSingleton)

void MovingWaterSingleton::declare(TypeBuilder<MovingWaterSingleton>& t) {
    using W = MovingWaterSingleton;
    t.field("m_sineAmplitudeXY", &W::m_sineAmplitudeXY);
    t.field("m_sinePeriodXY", &W::m_sinePeriodXY);
    t.field("m_sineOffsetXY", &W::m_sineOffsetXY);
    t.field("m_useSecondSineWave", &W::m_useSecondSineWave);
    t.field("m_sineAmplitudeXY2", &W::m_sineAmplitudeXY2);
    t.field("m_sinePeriodXY2", &W::m_sinePeriodXY2);
    t.field("m_sineOffsetXY2", &W::m_sineOffsetXY2);
    t.field("m_ChangeTransparency", &W::m_ChangeTransparency);
    t.field("m_TransparencyAmplitude", &W::m_TransparencyAmplitude);
    t.field("m_TransparencyPeriod", &W::m_TransparencyPeriod);
    t.field("m_TransparencyOffset", &W::m_TransparencyOffset);
    t.field("m_SelfMaterial", &W::m_SelfMaterial);
    t.field("cachedColor", &W::cachedColor);
}

// The angles are taken in double: game time grows without bound, and a float product would
// make the waves stutter after a few hours.
Vec2 MovingWaterSingleton::offset_at(double t) const {
    double u = std::sin(t * m_sinePeriodXY.x) * m_sineAmplitudeXY.x + m_sineOffsetXY.x;
    double v = std::cos(t * m_sinePeriodXY.y) * m_sineAmplitudeXY.y + m_sineOffsetXY.y;
    if (m_useSecondSineWave) {
        u += std::sin(t * m_sinePeriodXY2.x) * m_sineAmplitudeXY2.x + m_sineOffsetXY2.x;
        v += std::cos(t * m_sinePeriodXY2.y) * m_sineAmplitudeXY2.y + m_sineOffsetXY2.y;
    }
    return {static_cast<float>(u), static_cast<float>(v)};
}

float MovingWaterSingleton::alpha_at(double t) const {
    return static_cast<float>(std::sin(t * m_TransparencyPeriod) * m_TransparencyAmplitude + m_TransparencyOffset);
}

void MovingWaterSingleton::start() {
    Material* m = m_SelfMaterial.get(engine());
    if (!m) {
        Log::error("MovingWaterSingleton: Error, please supply a material");
        playing = false;
        return;
    }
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
