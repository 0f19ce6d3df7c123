"""Feedback effects: the puff where a gun or rocket shot lands and the burst of sparks where a
ring was flown through. Each burst lets out all of its particles at once and removes itself."""
from nodes import comp, obj
from weapons import IMPACT_PUFF, _burst, _glow  # noqa: F401 (IMPACT_PUFF is the scene's name for it)

RING_BURST = 'templates/ring_burst.json'
FIRE_OUT_BURST = 'templates/fire_out_burst.json'


def impact_puff_template(mats):
    """A flash, sparks and a little dust: about 3 m across, gone after a second and a half."""
    flash = _glow(mats, 'impact_flash', [1.0, 0.9, 0.6, 1.0])
    spark = _glow(mats, 'impact_spark', [1.0, 0.75, 0.3, 1.0])
    dust = _glow(mats, 'impact_dust', [0.55, 0.5, 0.45, 0.5])
    return {'template': obj('ImpactPuff', comps=[comp('DestroyAfter', seconds=1.5)], children=[
        _burst('Dust', 8, dust, 51, start_speed=2.0, start_lifetime=1.1, start_size=2.6, gravity_modifier=-0.05,
               shape_radius=0.4),
        _burst('Sparks', 12, spark, 52, start_speed=9.0, start_lifetime=0.35, start_size=0.35, gravity_modifier=1.0,
               shape_radius=0.2),
        _burst('Flash', 2, flash, 53, start_speed=0.5, start_lifetime=0.1, start_size=3.0, shape_radius=0.1),
    ])}


def ring_burst_template(mats):
    """Gold sparks thrown out of a ring as it is flown through, with a chime from the controller."""
    gold = _glow(mats, 'ring_spark', [1.0, 0.82, 0.25, 1.0])
    halo = _glow(mats, 'ring_halo', [1.0, 0.9, 0.5, 0.6])
    return {'template': obj('RingBurst', comps=[comp('DestroyAfter', seconds=1.5)], children=[
        _burst('Sparks', 40, gold, 61, start_speed=12.0, start_lifetime=0.8, start_size=0.9, gravity_modifier=0.3,
               shape_radius=4.0),
        _burst('Halo', 3, halo, 62, start_speed=0.2, start_lifetime=0.35, start_size=14.0, shape_radius=0.1),
    ])}


def fire_out_burst_template(mats):
    """A fire put out: a white cloud of steam rising from it, with a hiss from the controller.
    Big and bright enough to read from a hover 20 m up."""
    steam = _glow(mats, 'steam_puff', [0.95, 0.97, 1.0, 0.75])
    mist = _glow(mats, 'steam_mist', [0.8, 0.88, 0.95, 0.45])
    return {'template': obj('FireOutBurst', comps=[comp('DestroyAfter', seconds=3.0)], children=[
        _burst('Steam', 24, steam, 71, start_speed=4.0, start_lifetime=2.2, start_size=7.0, gravity_modifier=-0.35,
               shape_radius=2.5),
        _burst('Mist', 6, mist, 72, start_speed=1.0, start_lifetime=1.2, start_size=16.0, shape_radius=1.0),
    ])}
