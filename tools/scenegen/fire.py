"""A burning fire for the fire missions.

The root is what the water spray judges: it carries the tag "Fire", the solid collider the
spray's particles hit, and the flames, whose emission rate is the fire's strength. A solid box
rather than a trigger: the spray's sweeps pass through triggers, and a trigger with this tag
would crash a helicopter that touched it, while a solid one only bumps it.
"""
from nodes import comp, mesh, obj

GLOW = 'textures/ui/icons/glow.png'
# Full strength; the first hit of the spray sets 9.95, so this reads as no jump.
STRENGTH = 10.0

# Glowing chunks of the burning heap: (x, z, width, height, depth, yaw), metres at size 1.
_CHUNKS = [(-1.2, 0.6, 1.6, 0.5, 0.9, 20), (0.9, -0.8, 1.3, 0.6, 1.1, -35), (0.4, 1.3, 1.0, 0.4, 1.4, 60),
           (-0.6, -1.4, 1.2, 0.45, 0.8, 5), (1.6, 0.7, 0.8, 0.35, 0.9, 75)]
_BEAMS = [(-0.2, 0.1, 3.6, 0.35, 0.4, 30), (0.3, -0.3, 3.0, 0.3, 0.35, -50)]


def fire_object(mats, name, pos, size=1.0):
    """A fire about 6 m across and 10 m tall (times size), standing on the ground at pos."""
    s = float(size)
    k = 1.25 * s  # the heap's layout is drawn at 0.8 scale
    flame = mats.get('fx/fire_flame', texture=GLOW, color=[1.0, 0.74, 0.32, 1.0], lit=False, transparent=True)
    smoke = mats.get('fx/fire_smoke', texture=GLOW, color=[0.3, 0.29, 0.28, 0.6], lit=False, transparent=True)
    glow = mats.get('fx/fire_glow', texture=GLOW, color=[1.0, 0.36, 0.08, 0.55], lit=False, transparent=True)
    embers = mats.get('fx/fire_embers', color=[0.9, 0.26, 0.05, 1.0], lit=False)
    char = mats.get('fx/fire_char', color='#1c1816')
    # The flames carry the strength, so they carry the look: few, large, bright puffs that
    # rise by buoyancy (negative gravity) from a low wide sphere. At 10 a second they fill
    # the heap; as the rate falls the column thins out, and at 0 only smoke and embers remain.
    flames = comp('ParticleSystem', play_on_awake=True, rate_over_time=STRENGTH, start_speed=1.0 * s,
                  start_lifetime=1.8, start_size=9.0 * s, start_color=[1.0, 0.66, 0.22, 1.0],
                  gravity_modifier=-0.7 * s, shape='Sphere', shape_radius=1.6 * s, max_particles=60,
                  material=flame, random_seed=17)
    # The body the spray hits: the heap and the base of the flames.
    collider = comp('BoxCollider', center=[0.0, 1.75 * s, 0.0], size=[6.0 * s, 3.5 * s, 6.0 * s])
    children = [mesh('Char', 'Cylinder', char, pos=(0, 0.03 * s, 0), scale=(8.5 * s, 0.06 * s, 8.5 * s))]
    for i, (x, z, w, h, d, yaw) in enumerate(_CHUNKS):
        children.append(mesh('Ember%d' % i, 'Box', embers, pos=(x * k, h * 0.5 * k, z * k), rot=(0, yaw, 0),
                             scale=(w * k, h * k, d * k)))
    for i, (x, z, w, h, d, yaw) in enumerate(_BEAMS):
        children.append(mesh('Beam%d' % i, 'Box', char, pos=(x * k, (0.5 + 0.3 * i) * k, z * k),
                             rot=(0, yaw, 8 - 16 * i), scale=(w * k, h * k, d * k)))
    children += [
        # The embers' own low glow: it stays when the flames are gone, small beside them.
        obj('Glow', pos=(0, 0.5 * s, 0), comps=[
            comp('ParticleSystem', play_on_awake=True, rate_over_time=5.0, start_speed=0.2 * s,
                 start_lifetime=1.2, start_size=3.2 * s, start_color=[0.95, 0.3, 0.06, 0.4],
                 gravity_modifier=-0.03, shape='Sphere', shape_radius=1.6 * s, max_particles=20,
                 material=glow, random_seed=23)]),
        obj('Smoke', pos=(0, 10.0 * s, 0), rot=(-90, 0, 0), comps=[
            comp('ParticleSystem', play_on_awake=True, rate_over_time=4.0, start_speed=2.5 * s,
                 start_lifetime=5.0, start_size=7.5 * s, start_color=[0.45, 0.44, 0.43, 0.45],
                 gravity_modifier=-0.06, shape='Cone', shape_angle=16.0, shape_radius=1.5 * s,
                 max_particles=40, material=smoke, random_seed=19)]),
    ]
    return obj(name, pos=pos, tag='Fire', comps=[collider, flames], children=children)
