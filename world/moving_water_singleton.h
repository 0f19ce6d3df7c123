#pragma once
// Makes water look alive: slides its material's main texture along two sine/cosine waves and,
// optionally, pulses the colour's alpha. Only the shared material changes, so every surface
// that uses it moves in step.
//
// Content fields: m_sineAmplitudeXY, m_sinePeriodXY, m_sineOffsetXY, m_useSecondSineWave,
// m_sineAmplitudeXY2, m_sinePeriodXY2, m_sineOffsetXY2, m_ChangeTransparency,
// m_TransparencyAmplitude, m_TransparencyPeriod, m_TransparencyOffset, m_SelfMaterial
// (a material key, see engine/render/material.h), cachedColor.
#include "engine/reflect/type_builder.h"
#include "engine/render/material.h"

namespace sky::world {

class MovingWaterSingleton : public Component {
    SKY_COMPONENT(MovingWaterSingleton)
public:
    // Class-wide: once any instance finds no material, no instance animates again.
    static inline bool playing = true;

    Vec2 m_sineAmplitudeXY{0.07f, 0.06f};
    Vec2 m_sinePeriodXY{0.2f, 0.28f};
    Vec2 m_sineOffsetXY{0, 0};
    bool m_useSecondSineWave = true;
    Vec2 m_sineAmplitudeXY2{-0.1f, -0.07f};
    Vec2 m_sinePeriodXY2{0.22f, 0.24f};
    Vec2 m_sineOffsetXY2{0, 0};
    bool m_ChangeTransparency = false;
    float m_TransparencyAmplitude = 0.074f;
    float m_TransparencyPeriod = 1;
    float m_TransparencyOffset = 0.6f;
    MaterialRef m_SelfMaterial;
    Color cachedColor;

    // The texture offset at game time t (seconds).
    Vec2 offset_at(double t) const;
    float alpha_at(double t) const;

    void start() override;
    void update() override;

    static void declare(TypeBuilder<MovingWaterSingleton>& t);
};

}  // namespace sky::world
