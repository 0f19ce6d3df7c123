"""Weapons: the missile the fire button launches, its explosion, and the gun and rocket pods that
the bigger helicopters carry.

Templates (file names are the caller's; the scene uses templates/missile.json and
templates/missile_explosion.json):
    missile_template(mats, explosion_file)   the controller's Missile
    explosion_template(mats)                 the missile's Explosion
    heli_weapons(heli, g)                    [] or [the HeliWeapons child] of a flight template
"""
from nodes import comp, mesh, obj

GLOW = 'textures/ui/icons/glow.png'
# Where a gun or rocket shot lands (the template is feedback.impact_puff_template).
IMPACT_PUFF = 'templates/impact_puff.json'
# The missile's explosion is created this far above the point of impact; its fire and smoke are
# set this far below their root, so the blast shows where the missile struck.
EXPLOSION_RAISE = 15.0
BLAST_LIFT = 1.5
# How far below the skids a missile hangs before it launches: far enough that the helicopter
# flying on, braking nose-up or sinking slowly does not run into it.
MISSILE_DROP = 2.4
# Flight templates that carry a gun and rocket pods.
ARMED = ('Falcon', 'Titan')
# Missiles have a layer of their own that does not collide with itself: one fired right after
# another hangs touching it, and each explodes at its first collision. The scene names the
# layer and lists the pair.
MISSILE_LAYER = 'Missile'
IGNORED_LAYER_PAIRS = [[MISSILE_LAYER, MISSILE_LAYER]]


def _glow(mats, name, color):
    return mats.get('fx/%s' % name, texture=GLOW, color=color, lit=False, transparent=True)


def _burst(name, count, mat, seed, delay=0.0, **ps):
    """A particle system that lets out all of its particles at once, delay seconds after it starts."""
    fields = dict(play_on_awake=False, rate_over_time=0.0, shape='Sphere', start_color=[1, 1, 1, 1], material=mat,
                  random_seed=seed, max_particles=count)
    fields.update(ps)
    burst = comp('ParticleBurst', count=count, delay=delay) if delay else comp('ParticleBurst', count=count)
    return obj(name, comps=[comp('ParticleSystem', **fields), burst])


def missile_template(mats, explosion_file):
    """A missile about 2.5 m long. Its body has no gravity: it hangs where it was fired until the
    launch and then flies dead straight, so it goes where the helicopter's nose pointed. It is on
    the missile layer, so missiles pass through each other. One that hits nothing is removed
    after 20 s (4 km), so missiles fired into the sky do not pile up."""
    body = mats.get('fx/missile_body', color='#e4e6e8')
    dark = mats.get('fx/missile_dark', color='#3a3f46')
    red = mats.get('fx/missile_band', color='#c8231b')
    glow = mats.get('fx/missile_glow', color='#ffe3a0', lit=False)
    smoke = _glow(mats, 'trail_smoke', [1, 1, 1, 1])
    flame = _glow(mats, 'exhaust_flame', [1.0, 0.72, 0.3, 0.95])
    model = [
        mesh('Body', 'Cylinder', body, rot=(90, 0, 0), scale=(0.36, 0.95, 0.36)),
        mesh('Nose', 'Cone', body, pos=(0, 0, 1.2), rot=(90, 0, 0), scale=(0.36, 0.5, 0.36)),
        mesh('Band', 'Cylinder', red, pos=(0, 0, 0.72), rot=(90, 0, 0), scale=(0.372, 0.09, 0.372)),
        mesh('Seeker', 'Sphere', dark, pos=(0, 0, 1.42), scale=(0.09, 0.09, 0.09)),
        mesh('FinV', 'Box', dark, pos=(0, 0, -0.72), scale=(0.04, 0.9, 0.42)),
        mesh('FinH', 'Box', dark, pos=(0, 0, -0.72), scale=(0.9, 0.04, 0.42)),
        mesh('Nozzle', 'Cylinder', dark, pos=(0, 0, -1.0), rot=(90, 0, 0), scale=(0.26, 0.08, 0.26)),
        mesh('Glow', 'Sphere', glow, pos=(0, 0, -1.1), scale=(0.24, 0.24, 0.24)),
    ]
    # Both emitters point backwards. The smoke stays where it was let out; at 200 m/s a fixed
    # step is 4 m of flight, so the puffs are big and faint. The flame moves with the missile.
    trail = obj('Trail', pos=(0, 0, -1.2), rot=(0, 180, 0), comps=[
        comp('ParticleSystem', rate_over_time=100.0, start_speed=6.0, start_lifetime=0.7, start_size=3.4,
             start_color=[0.9, 0.9, 0.88, 0.2], gravity_modifier=-0.03, shape='Cone', shape_angle=12.0,
             shape_radius=0.1, max_particles=80, material=smoke, random_seed=21)])
    exhaust = obj('Exhaust', pos=(0, 0, -1.15), rot=(0, 180, 0), comps=[
        comp('ParticleSystem', rate_over_time=120.0, start_speed=14.0, start_lifetime=0.09, start_size=0.8,
             start_color=[1, 1, 1, 1], world_space=False, shape='Cone', shape_angle=3.0, shape_radius=0.05,
             max_particles=20, material=flame, random_seed=22)])
    root = obj('Missile', layer=MISSILE_LAYER, comps=[
        comp('Rigidbody', mass=5.0, drag=0.0, angular_drag=0.05, use_gravity=False),
        comp('CapsuleCollider', radius=0.2, height=2.6, direction='Z'),
        comp('MissileShoot', Explosion={'template': explosion_file}),
        comp('DestroyAfter', seconds=20.0),
        comp('AudioSource', clip='rocket_launch', volume=0.8, pitch=0.8, play_on_awake=True),
    ], children=[obj('Model', children=model), trail, exhaust])
    return {'template': root}


def explosion_template(mats):
    """A blast in layers: a white-hot flash, an orange fireball in two shells, embers thrown out
    and falling, then dark smoke that rolls upwards and outlasts the fire. Every layer is one
    burst; the whole effect removes itself once the smoke has gone. The blast sits a little above
    the point of impact, so the surface hit does not cut the fireball in half."""
    hot = _glow(mats, 'blast_hot', [1.0, 0.96, 0.82, 1.0])
    fire = _glow(mats, 'blast_fire', [1.0, 0.62, 0.2, 0.9])
    deep = _glow(mats, 'blast_deep', [0.95, 0.32, 0.08, 0.85])
    ember = _glow(mats, 'blast_ember', [1.0, 0.8, 0.35, 1.0])
    smoke = _glow(mats, 'blast_smoke', [0.24, 0.23, 0.22, 0.3])
    dust = _glow(mats, 'blast_dust', [0.5, 0.46, 0.4, 0.35])
    # Smoke first: the fire drawn after it glows through it.
    layers = [
        _burst('SmokeCore', 40, smoke, 35, 0.35, start_speed=1.8, start_lifetime=3.0, start_size=8.5,
               gravity_modifier=-0.25, shape_radius=3.0),
        _burst('SmokeOuter', 40, smoke, 37, 0.45, start_speed=4.0, start_lifetime=2.5, start_size=7.5,
               gravity_modifier=-0.15, shape_radius=3.0),
        _burst('Dust', 18, dust, 36, 0.1, start_speed=7.0, start_lifetime=1.6, start_size=6.0,
               gravity_modifier=-0.05, shape_radius=2.0),
        _burst('FireOuter', 30, deep, 32, start_speed=8.5, start_lifetime=0.55, start_size=4.5,
               gravity_modifier=-0.2, shape_radius=1.5),
        _burst('FireInner', 36, fire, 33, start_speed=3.5, start_lifetime=0.85, start_size=5.5,
               gravity_modifier=-0.4, shape_radius=1.8),
        _burst('Embers', 40, ember, 34, start_speed=20.0, start_lifetime=1.3, start_size=0.55,
               gravity_modifier=1.0, shape_radius=0.5),
        _burst('Flash', 8, hot, 31, start_speed=1.0, start_lifetime=0.15, start_size=11.0, shape_radius=0.6),
    ]
    root = obj('MissileExplosion', comps=[comp('DestroyAfter', seconds=3.6),
                                          comp('AudioSource', clip='HeliCrash', volume=0.45, pitch=1.2,
                                               play_on_awake=True)], children=[
        obj('Blast', pos=(0, BLAST_LIFT - EXPLOSION_RAISE, 0), children=layers)])
    return {'template': root}


def tracer(mats, size):
    """A shot's streak: one fast, bright particle along the muzzle's +Z."""
    mat = _glow(mats, 'tracer', [1.0, 0.85, 0.45, 1.0])
    return obj('Tracer', comps=[
        comp('ParticleSystem', play_on_awake=False, rate_over_time=0.0, start_speed=220.0, start_lifetime=0.35,
             start_size=size, start_color=[1, 1, 1, 1], shape='Cone', shape_angle=0.5, shape_radius=0.02,
             max_particles=8, material=mat, random_seed=42)])


def _pivot(name, pos, clip, volume, flash_mat, flash_size, mats):
    """A muzzle: where a shot's ray starts (along +Z), its sound, its one-particle flash and its
    tracer."""
    return obj(name, pos=pos, children=[tracer(mats, 0.25 * flash_size)], comps=[
        comp('AudioSource', clip=clip, volume=volume, pitch=1.0, play_on_awake=False),
        comp('ParticleSystem', play_on_awake=False, rate_over_time=0.0, start_speed=2.0, start_lifetime=0.1,
             start_size=flash_size, start_color=[1, 1, 1, 1], world_space=False, shape='Cone', shape_angle=5.0,
             shape_radius=0.02, max_particles=4, material=flash_mat, random_seed=41)])


def heli_weapons(heli, g):
    """The HeliWeapons child of heli's flight template (none for the unarmed ones): a chin gun,
    and a rocket pod on each side on a short stub wing, or on the Titan's own wing pods. g is
    the hull geometry of Heli.hull_parts. Children 0..2 of the weapons object are the gun, the
    right and the left launcher."""
    name = heli.s['name']
    if name not in ARMED:
        return []
    k = heli.k
    mats = heli.m
    def v(*xyz):
        return tuple(c * k for c in xyz)
    flash = _glow(mats, 'muzzle_flash', [1.0, 0.85, 0.45, 1.0])
    rocket_flash = _glow(mats, 'rocket_flash', [1.0, 0.62, 0.2, 1.0])
    dark = mats.get('heli/dark_metal', color='#3a3f46')
    pod = mats.get('heli/rocket_pod', color='#2b3440')
    W, H, L, cy = g['W'], g['H'], g['L'], g['cy']
    # The gun hangs under the chin.
    turret = (0, cy - H * 0.5 + 0.02, L * 0.36)
    gun_parts = [
        mesh('Turret', 'Sphere', dark, pos=v(*turret), scale=v(0.34, 0.3, 0.34)),
        mesh('Barrel', 'Cylinder', dark, pos=v(turret[0], turret[1] - 0.04, turret[2] + 0.45), rot=(90, 0, 0),
             scale=v(0.08, 0.36, 0.08)),
    ]
    muzzle = v(turret[0], turret[1] - 0.04, turret[2] + 0.85)
    if name == 'Titan':
        # The pods at the ends of its wings (see Heli.hull_parts).
        px, py, half = W * 0.5 + 0.9, cy - 0.3, 0.8
        mount = []
    else:
        px, py, half = W * 0.5 + 0.75, cy - 0.45, 0.7
        mount = []
        for side, tag in ((1, 'R'), (-1, 'L')):
            mount.append(mesh('Stub' + tag, 'Box', dark, pos=v(side * (W * 0.5 + 0.35), cy - 0.3, 0.1),
                              rot=(0, 0, side * -8), scale=v(0.8, 0.1, 0.6)))
            mount.append(mesh('Pod' + tag, 'Cylinder', pod, pos=v(side * px, py, 0.1), rot=(90, 0, 0),
                              scale=v(0.32, half, 0.32)))
            mount.append(mesh('PodFace' + tag, 'Cylinder', dark, pos=v(side * px, py, 0.1 + half), rot=(90, 0, 0),
                              scale=v(0.28, 0.02, 0.28)))
    right = v(px, py, 0.1 + half + 0.1)
    left = v(-px, py, 0.1 + half + 0.1)
    pivots = [
        _pivot('Gun', muzzle, 'gun_shot', 0.7, flash, 1.8 * k, mats),
        _pivot('RocketRight', right, 'rocket_launch', 0.9, rocket_flash, 3.0 * k, mats),
        _pivot('RocketLeft', left, 'rocket_launch', 0.9, rocket_flash, 3.0 * k, mats),
    ]
    return [obj('Weapons', comps=[
        comp('HeliWeapons', WeaponsPivot=['./Gun', './RocketRight', './RocketLeft'], Rockets=16, Bullets=400,
             RocketReloadTime=0.45, BulletReloadTime=0.1, ImpactPuff={'template': IMPACT_PUFF})],
        children=pivots + [obj('Model', children=gun_parts + mount)])]
