"""The helicopters: one parametric model, built three ways — the flight template, the garage display
model and the crash debris.

Flight tuning. The flight model lifts with the raw engine force (at most MaxEngineForce, and its
auto-hover pull keeps it near 0.8 of that while climbing) against the full weight, while hovering
adds a per-unit-mass force of 9.75 against gravity 9.81. So a body can climb only while
0.8 * MaxEngineForce > mass * 9.81: with the default 2000 that is about 160 kg. The masses below
keep a climb acceleration of about 6.5 to 8 m/s^2; drag 1 (the value the water respawn restores)
gives climb rates of 6 to 8 m/s, a slow hover sink of 0.06 m/s and descents of about 11 m/s.
Forward drive is per unit mass (ForwardForce), so with drag 1 the top speed is about 0.98
ForwardForce m/s, near the garage speed stat (60, 75, 90, 105 km/h); the nose-down tilt is
kept at 12 degrees so that its downward share of the drive stays well under the climb margin. Angular drag falls with the square of the model size, since the inertia
grows with it; the yaw torque of Q and E (turnForcePercent, per unit mass) grows with the model
as well, so that every helicopter turns at about 40 degrees a second on them.
"""
import math

from city import SKID_CLEARANCE
from nodes import comp, mesh, obj
from weapons import MISSILE_DROP, heli_weapons

HELIS = [
    # Index order is the garage order: each one is faster and stronger than the one before.
    dict(name='Sparrow', body='#e63b2e', accent='#f4f4f0', trim='#23272e', size=1.0, blades=2, cabin='bubble',
         mass=100.0, max_engine=2000.0, forward=16.0, turn_tilt=26.0, turn=3.1),
    dict(name='Kestrel', body='#ffbf1f', accent='#1f2630', trim='#1f2630', size=1.06, blades=3, cabin='utility',
         mass=106.0, max_engine=2150.0, forward=21.3, turn_tilt=27.0, turn=3.4),
    dict(name='Falcon', body='#1f6fd6', accent='#f4f7fb', trim='#0f1a2b', size=1.12, blades=4, cabin='sleek',
         mass=112.0, max_engine=2350.0, forward=25.6, turn_tilt=28.0, turn=3.9),
    dict(name='Titan', body='#5c7343', accent='#d8cfa8', trim='#2a2f25', size=1.25, blades=5, cabin='heavy',
         mass=128.0, max_engine=2750.0, forward=29.9, turn_tilt=24.0, turn=4.3),
]
DRAG = 1.0
BASE_ANGULAR_DRAG = 1.3
FORWARD_TILT = 12.0
EFFECTIVE_HEIGHT = 150.0


class Heli:
    def __init__(self, spec, mats):
        self.s = spec
        self.m = mats
        self.k = spec['size']
        n = spec['name'].lower()
        self.mat_body = mats.get('heli/%s_body' % n, color=spec['body'])
        self.mat_accent = mats.get('heli/%s_accent' % n, color=spec['accent'])
        self.mat_trim = mats.get('heli/%s_trim' % n, color=spec['trim'])
        self.mat_glass = mats.get('heli/glass', color='#4a7ca3')
        self.mat_metal = mats.get('heli/metal', color='#9aa1a8')
        self.mat_dark = mats.get('heli/dark_metal', color='#3a3f46')
        self.mat_blade = mats.get('heli/blade', color='#2b2e33')
        self.mat_blur = mats.get('heli/rotor_blur', color=[0.16, 0.17, 0.19, 0.28], lit=False, transparent=True)
        self.mat_red = mats.get('heli/light_red', color='#ff2a1f', lit=False)
        self.mat_green = mats.get('heli/light_green', color='#28ff5a', lit=False)
        self.mat_white = mats.get('heli/light_white', color='#fffbe8', lit=False)
        self.mat_halo_red = mats.get('heli/halo_red', color=[1.0, 0.2, 0.1, 0.35], lit=False, transparent=True)
        self.mat_halo_green = mats.get('heli/halo_green', color=[0.2, 1.0, 0.35, 0.35], lit=False, transparent=True)
        self.mat_halo_white = mats.get('heli/halo_white', color=[1.0, 0.97, 0.85, 0.35], lit=False, transparent=True)

    def v(self, *xyz):
        return tuple(c * self.k for c in xyz)

    # Proportions, before the size factor.
    def dims(self):
        c = self.s['cabin']
        return {
            'bubble': dict(len=4.0, wid=2.3, hgt=2.1, tail=5.8, rotor=5.2, tail_rotor=0.95),
            'utility': dict(len=4.4, wid=2.4, hgt=2.2, tail=6.0, rotor=5.5, tail_rotor=1.0),
            'sleek': dict(len=4.8, wid=2.2, hgt=2.0, tail=6.2, rotor=5.6, tail_rotor=1.0),
            'heavy': dict(len=5.4, wid=2.7, hgt=2.4, tail=6.4, rotor=6.0, tail_rotor=1.15),
        }[c]

    def hull_parts(self):
        """The fuselage, glass, tail, skids: (name, mesh, material, pos, rot, scale)."""
        d = self.dims()
        L, Wd, H = d['len'], d['wid'], d['hgt']
        cy = 1.05 + H / 2          # cabin centre height above the skids
        ty = cy + 0.25             # tail boom height
        tail_len = d['tail']
        tail_mid = -(L * 0.35 + tail_len / 2)
        tail_end = tail_mid - tail_len / 2
        p = []
        cabin = self.s['cabin']
        # The glass nose is a whole ellipsoid; the painted body, a little wider and set back,
        # covers its rear, so the two meet along a clean, steep seam.
        if cabin in ('bubble', 'sleek'):
            p.append(('Canopy', 'Sphere', self.mat_glass, (0, cy + 0.16, L * 0.17), (0, 0, 0), (Wd * 0.94, H * 0.84, L * 0.66)))
            p.append(('Cabin', 'Sphere', self.mat_body, (0, cy, -L * 0.08), (0, 0, 0), (Wd, H, L * 0.86)))
            p.append(('Chin', 'Sphere', self.mat_body, (0, cy - 0.34, L * 0.1), (0, 0, 0), (Wd * 0.96, H * 0.62, L * 0.78)))
            p.append(('Belly', 'Sphere', self.mat_accent, (0, cy - 0.42, -L * 0.04), (0, 0, 0), (Wd * 1.03, H * 0.5, L * 0.9)))
        else:
            p.append(('Canopy', 'Sphere', self.mat_glass, (0, cy + 0.2, L * 0.2), (0, 0, 0), (Wd * 0.92, H * 0.8, L * 0.58)))
            p.append(('Cabin', 'Capsule', self.mat_body, (0, cy, -L * 0.1), (90, 0, 0), (Wd, L * 0.42, H)))
            p.append(('Chin', 'Sphere', self.mat_body, (0, cy - 0.3, L * 0.14), (0, 0, 0), (Wd * 0.95, H * 0.6, L * 0.72)))
            p.append(('Stripe', 'Capsule', self.mat_accent, (0, cy - 0.28, -L * 0.1), (90, 0, 0), (Wd * 1.03, L * 0.41, H * 0.28)))
            for side in (-1, 1):
                p.append(('Window%s' % ('L' if side < 0 else 'R'), 'Box', self.mat_glass,
                          (side * Wd * 0.49, cy + 0.28, -L * 0.12), (0, 0, 0), (0.06, H * 0.28, L * 0.3)))
        p.append(('RearFairing', 'Sphere', self.mat_body, (0, cy + 0.05, -L * 0.33), (0, 0, 0), (Wd * 0.72, H * 0.72, L * 0.55)))
        p.append(('Engine', 'Box', self.mat_trim, (0, cy + H * 0.5 + 0.12, -0.45), (0, 0, 0), (Wd * 0.48, 0.5, L * 0.42)))
        p.append(('EngineCowl', 'Sphere', self.mat_body, (0, cy + H * 0.5 + 0.08, 0.0), (0, 0, 0), (Wd * 0.5, 0.55, L * 0.34)))
        p.append(('Exhaust', 'Cylinder', self.mat_dark, (0, cy + H * 0.5 + 0.2, -0.45 - L * 0.23), (90, 0, 0), (0.34, 0.22, 0.34)))
        p.append(('Mast', 'Cylinder', self.mat_dark, (0, cy + H * 0.5 + 0.5, 0), (0, 0, 0), (0.24, 0.22, 0.24)))
        # Tail boom, fin, stabiliser.
        p.append(('TailBoom', 'Cylinder', self.mat_body, (0, ty, tail_mid), (90, 0, 0), (0.5, tail_len / 2, 0.5)))
        p.append(('TailStripe', 'Cylinder', self.mat_accent, (0, ty, tail_mid - tail_len * 0.2), (90, 0, 0), (0.52, tail_len * 0.08, 0.52)))
        p.append(('Fin', 'Box', self.mat_body, (0, ty + 0.75, tail_end + 0.35), (-22, 0, 0), (0.14, 1.7, 0.95)))
        p.append(('FinTip', 'Box', self.mat_accent, (0, ty + 1.5, tail_end + 0.05), (-22, 0, 0), (0.15, 0.3, 0.7)))
        p.append(('Stabilizer', 'Box', self.mat_body, (0, ty + 0.05, tail_end + 1.2), (0, 0, 0), (2.0, 0.08, 0.55)))
        # Skids and struts.
        sx = Wd * 0.5
        # The skids reach SKID_CLEARANCE below the origin whatever the size factor.
        sy = 0.07 - SKID_CLEARANCE / self.k
        for side, tag in ((-1, 'L'), (1, 'R')):
            x = side * sx
            p.append(('Skid' + tag, 'Cylinder', self.mat_metal, (x, sy, 0.1), (90, 0, 0), (0.14, L * 0.46, 0.14)))
            p.append(('SkidTip' + tag, 'Cylinder', self.mat_metal, (x, sy + 0.13, 0.1 + L * 0.49), (55, 0, 0), (0.14, 0.22, 0.14)))
            for z in (-L * 0.22, L * 0.22):
                p.append(('Strut%s%d' % (tag, 0 if z < 0 else 1), 'Cylinder', self.mat_metal,
                          (side * sx * 0.82, 0.55, z), (0, 0, side * 20), (0.11, 0.52, 0.11)))
        if cabin == 'heavy':
            for side, tag in ((-1, 'L'), (1, 'R')):
                p.append(('Wing' + tag, 'Box', self.mat_trim, (side * (Wd * 0.5 + 0.5), cy - 0.1, -0.1), (0, 0, side * -6), (1.1, 0.12, 0.9)))
                p.append(('Pod' + tag, 'Cylinder', self.mat_dark, (side * (Wd * 0.5 + 0.9), cy - 0.3, 0.0), (90, 0, 0), (0.36, 0.8, 0.36)))
        if cabin == 'sleek':
            p.append(('LightBar', 'Box', self.mat_trim, (0, cy + H * 0.5 + 0.05, 0.75), (0, 0, 0), (0.9, 0.12, 0.25)))
        return p, dict(cy=cy, ty=ty, tail_mid=tail_mid, tail_end=tail_end, tail_len=tail_len, L=L, W=Wd, H=H,
                       mast_top=cy + H * 0.5 + 0.72)

    def part_objects(self, parts):
        out = []
        for (name, kind, mat, pos, rot, scale) in parts:
            out.append(mesh(name, kind, mat, pos=self.v(*pos), rot=rot, scale=self.v(*scale)))
        return out

    def main_blades(self, radius, display):
        """Solid blades spread evenly; in the display model the rotor's own X axis is the spin axis."""
        n = self.s['blades']
        blades = []
        for b in range(n):
            # Set off the nose line so that standing blades read from the chase view.
            a = 360.0 * b / n + 30.0
            rad = math.radians(a)
            if display:
                pos = (0, -math.sin(rad) * radius / 2, math.cos(rad) * radius / 2)
                rot = (a, 0, 0)
                scale = (0.06, 0.34, radius)
            else:
                pos = (math.sin(rad) * radius / 2, 0, math.cos(rad) * radius / 2)
                rot = (0, a, 0)
                scale = (0.34, 0.06, radius)
            blades.append(mesh('Blade%d' % b, 'Box', self.mat_blade, pos=self.v(*pos), rot=rot, scale=self.v(*scale)))
        return blades

    def tail_blades(self, radius):
        # Two blades crossing in the rotor's Y-Z plane; it spins about its own X axis.
        return [mesh('Blade0', 'Box', self.mat_blade, scale=self.v(0.05, radius * 2, 0.16)),
                mesh('Blade1', 'Box', self.mat_blade, scale=self.v(0.05, 0.16, radius * 2))]

    def lights(self, g):
        d = g
        k = []
        def light(name, mat, halo, pos, size=0.22):
            k.append(mesh(name, 'Sphere', mat, pos=self.v(*pos), scale=self.v(size, size, size), children=[
                mesh('Halo', 'Sphere', halo, scale=(2.0, 2.0, 2.0))]))
        light('NavLeft', self.mat_red, self.mat_halo_red, (-d['W'] * 0.5 - 0.05, d['cy'] - 0.2, 0.2))
        light('NavRight', self.mat_green, self.mat_halo_green, (d['W'] * 0.5 + 0.05, d['cy'] - 0.2, 0.2))
        light('Tail', self.mat_white, self.mat_halo_white, (0, d['ty'] + 0.1, d['tail_end'] - 0.1))
        light('BeaconTop', self.mat_red, self.mat_halo_red, (0, d['cy'] + d['H'] * 0.5 + 0.42, -0.9), 0.26)
        light('BeaconBelly', self.mat_red, self.mat_halo_red, (0, d['cy'] - d['H'] * 0.5 - 0.02, -0.3), 0.24)
        light('Landing', self.mat_white, self.mat_halo_white, (0, d['cy'] - d['H'] * 0.32, d['L'] * 0.45), 0.3)
        return k

    # The flight template.
    def flight_template(self, debris_file):
        s = self.s
        parts, g = self.hull_parts()
        d = self.dims()
        k = self.k
        rot_y = g['mast_top']
        main_r = d['rotor']
        tail_r = d['tail_rotor']
        soft = self.m.get('fx/soft_particle', texture='textures/ui/icons/glow.png', lit=False, transparent=True)
        main_rotor = obj('MainRotor', pos=self.v(0, rot_y, 0), comps=[
            comp('HeliRotorController', RotateAxis='Y', BlurBlades='./BlurBlades', MainBlades='./MainBlades',
                 HitParticles='./HitParticles', MainRotor=True)], children=[
            mesh('Hub', 'Cylinder', self.mat_dark, scale=self.v(0.6, 0.1, 0.6)),
            obj('MainBlades', children=self.main_blades(main_r, False)),
            obj('BlurBlades', active=False, children=[
                mesh('Disc', 'Cylinder', self.mat_blur, scale=self.v(main_r * 2 + 0.2, 0.012, main_r * 2 + 0.2)),
                mesh('Ring', 'Cylinder', self.mat_blur, scale=self.v(main_r * 1.2, 0.02, main_r * 1.2))]),
            obj('HitParticles', comps=[comp('ParticleSystem', play_on_awake=False, rate_over_time=80.0, start_speed=7.0,
                                            start_lifetime=0.7, start_size=0.4, start_color=[0.45, 0.62, 0.25, 0.9],
                                            gravity_modifier=1.0, shape='Sphere', shape_radius=main_r * k * 0.8,
                                            max_particles=200, material=soft, random_seed=3)]),
        ])
        tail_rotor = obj('TailRotor', pos=self.v(0.2, g['ty'] + 0.6, g['tail_end'] + 0.25), comps=[
            comp('HeliRotorController', RotateAxis='X', BlurBlades='./BlurBlades', MainBlades='./MainBlades',
                 MainRotor=False)], children=[
            mesh('Hub', 'Cylinder', self.mat_dark, rot=(0, 0, 90), scale=self.v(0.2, 0.08, 0.2)),
            obj('MainBlades', children=self.tail_blades(tail_r)),
            obj('BlurBlades', active=False, children=[
                mesh('Disc', 'Cylinder', self.mat_blur, rot=(0, 0, 90), scale=self.v(tail_r * 2 + 0.1, 0.01, tail_r * 2 + 0.1))]),
        ])
        # A saturated blue, so the water reads over pale plazas as over dark streets and grass.
        spray = self.m.get('fx/water_spray', texture='textures/ui/icons/glow.png', color=[0.55, 0.8, 1.0, 0.95], lit=False, transparent=True)
        dust = self.m.get('fx/dust', texture='textures/ui/icons/glow.png', color=[0.85, 0.78, 0.62, 0.5], lit=False, transparent=True)
        water = obj('Water', pos=self.v(0, g['cy'] - g['H'] * 0.5 - 0.1, g['L'] * 0.3), active=False, children=[
            # Aimed 40 degrees down: from a 15 to 35 m hover the water lands 13 to 25 m ahead, in
            # view of the chase camera; it lives long enough to fall 60 m.
            obj('Spray', pos=self.v(0, -0.1, 0.9), rot=(40, 0, 0), comps=[
                comp('ParticleSystem', play_on_awake=True, rate_over_time=0.0, start_speed=20.0, start_lifetime=2.4,
                     start_size=1.4, start_color=[0.5, 0.78, 1.0, 0.8], gravity_modifier=1.0, shape='Cone',
                     shape_angle=7.0, shape_radius=0.2, max_particles=2600, collision=True, collision_kills=True,
                     material=spray, random_seed=5),
                comp('collision')]),
            mesh('Tank', 'Box', self.mat_trim, pos=self.v(0, -0.05, -0.9), scale=self.v(1.3, 0.45, 1.9)),
            mesh('Nozzle', 'Cylinder', self.mat_metal, pos=self.v(0, -0.1, 0.45), rot=(90, 0, 0), scale=self.v(0.22, 0.5, 0.22)),
        ])
        dirt = obj('DirtParticle', active=False, pos=(0, 0.2, 0), comps=[
            comp('ParticleSystem', play_on_awake=True, rate_over_time=45.0, start_speed=4.0, start_lifetime=1.3,
                 start_size=2.4 * k, start_color=[0.82, 0.75, 0.6, 0.35], gravity_modifier=-0.05, shape='Sphere',
                 shape_radius=3.0 * k, max_particles=200, material=dust, random_seed=7)])
        rope = obj('Rope', pos=self.v(0, 0.95, -0.2), children=[
            mesh('Winch', 'Box', self.mat_dark, scale=self.v(0.4, 0.3, 0.4)),
            mesh('Hook', 'Sphere', self.mat_metal, pos=self.v(0, -0.25, 0), scale=self.v(0.2, 0.2, 0.2))])
        children = [
            obj('Model', children=self.part_objects(parts)),
            obj('TailCollider', tag='Player', layer='Ignore Raycast',
                pos=self.v(0, g['ty'], g['tail_mid']), comps=[comp('BoxCollider', size=list(self.v(0.55, 0.6, g['tail_len'])))]),
            obj('SkidCollider', tag='Player', layer='Ignore Raycast',
                comps=[comp('BoxCollider', center=list(self.v(0, 0.16 - SKID_CLEARANCE / k, 0.1)),
                                   size=list(self.v(g['W'] + 0.2, 0.32, g['L'] * 0.92)))]),
            main_rotor,
            tail_rotor,
            obj('Blinker', active=False, children=self.lights(g)),
            dirt,
            water,
            # Missiles hang still for half a second before they launch: they start clear below the
            # skids, so the helicopter flying on over them never touches one.
            # The sight turns the spot toward where a missile meets the AI helicopter ahead.
            obj('MissileSpot', pos=(0, -SKID_CLEARANCE - MISSILE_DROP, g['L'] * 0.3 * k), comps=[
                comp('AudioSource', clip='Lock', volume=0.45, play_on_awake=False),
                comp('MissileSight', Tone='.')]),
            rope,
            obj('EngineSound', comps=[comp('AudioSource', clip='engine_loop', volume=0.55, pitch=1.0, loop=True,
                                           play_on_awake=True)]),
            *heli_weapons(self, g),
        ]
        ang_drag = BASE_ANGULAR_DRAG / (k * k)
        root = obj(s['name'], tag='Player', layer='Ignore Raycast', comps=[
            comp('Rigidbody', mass=s['mass'], drag=DRAG, angular_drag=round(ang_drag, 3), use_gravity=True,
                 interpolate=True),
            comp('BoxCollider', center=list(self.v(0, g['cy'], 0.1)), size=list(self.v(g['W'], g['H'], g['L']))),
            comp('HelicopterController', HelicopterSound='./EngineSound', RagDoll={'template': debris_file},
                 Rope='./Rope', Water='./Water', Blinker='./Blinker', MissileSpot='./MissileSpot',
                 MainRotorController='./MainRotor', SubRotorController='./TailRotor', DirtParticle='./DirtParticle',
                 TurnForce=3.0, turnForcePercent=s['turn'], ForwardForce=s['forward'], ForwardTiltForce=FORWARD_TILT, TurnTiltForce=s['turn_tilt'],
                 EffectiveHeight=EFFECTIVE_HEIGHT, MaxEngineForce=s['max_engine']),
        ], children=children)
        return {'template': root}

    # The garage display model: no physics; DummyHelicopterRotator spins both rotors about their own X.
    def display_model(self, name, pos, yaw):
        parts, g = self.hull_parts()
        d = self.dims()
        main = obj('MainRotor', pos=self.v(0, g['mast_top'], 0), rot=(0, 0, 90), children=[
            mesh('Hub', 'Cylinder', self.mat_dark, rot=(0, 0, 90), scale=self.v(0.6, 0.1, 0.6)),
        ] + self.main_blades(d['rotor'], True))
        tail = obj('TailRotor', pos=self.v(0.2, g['ty'] + 0.6, g['tail_end'] + 0.25), children=[
            mesh('Hub', 'Cylinder', self.mat_dark, rot=(0, 0, 90), scale=self.v(0.2, 0.08, 0.2))] + self.tail_blades(d['tail_rotor']))
        return obj(name, pos=pos, rot=(0, yaw, 0), active=False, comps=[
            comp('DummyHelicopterRotator', MainRotor='./MainRotor', BackRotor='./TailRotor', X=4, Y=0, Z=0)],
            children=[obj('Model', children=self.part_objects(parts)), main, tail,
                      obj('Lights', children=self.lights(g))])

    # Crash debris: the first child carries the rigid body the explosion throws.
    def debris_template(self):
        parts, g = self.hull_parts()
        d = self.dims()
        n = self.s['name'].lower()
        burnt = self.m.get('heli/%s_burnt' % n, color=_darken(self.s['body'], 0.45))
        char = self.m.get('heli/charred', color='#1e1b19')
        smoke = self.m.get('fx/smoke', texture='textures/ui/icons/glow.png', color=[0.16, 0.16, 0.17, 0.6], lit=False, transparent=True)
        fire = self.m.get('fx/fire', texture='textures/ui/icons/glow.png', color=[1.0, 0.55, 0.15, 0.85], lit=False, transparent=True)
        hull_parts = []
        for (name, kind, mat, pos, rot, scale) in parts:
            if name.startswith(('Skid', 'Strut')):
                continue
            m = char if mat in (self.mat_glass, self.mat_dark) else burnt
            hull_parts.append(mesh(name, kind, m, pos=self.v(*pos), rot=rot, scale=self.v(*scale)))
        hull_parts.append(obj('Smoke', pos=self.v(0, g['cy'] + 0.6, -0.5), rot=(-90, 0, 0), comps=[
            comp('ParticleSystem', rate_over_time=25.0, start_speed=3.5, start_lifetime=3.5, start_size=3.0,
                 start_color=[0.18, 0.18, 0.19, 0.55], gravity_modifier=-0.06, shape='Cone', shape_angle=18.0,
                 shape_radius=0.6, max_particles=200, material=smoke, random_seed=11)]))
        hull_parts.append(obj('Fire', pos=self.v(0, g['cy'] + 0.3, -0.3), rot=(-90, 0, 0), comps=[
            comp('ParticleSystem', rate_over_time=40.0, start_speed=2.5, start_lifetime=0.8, start_size=1.6,
                 start_color=[1.0, 0.5, 0.12, 0.8], gravity_modifier=-0.1, shape='Cone', shape_angle=20.0,
                 shape_radius=0.6, max_particles=120, material=fire, random_seed=13)]))
        hull = obj('Hull', comps=[
            comp('Rigidbody', mass=self.s['mass'], drag=0.1, angular_drag=0.4, interpolate=True),
            comp('BoxCollider', center=list(self.v(0, g['cy'], 0.1)), size=list(self.v(g['W'], g['H'], g['L']))),
            comp('BoxCollider', center=list(self.v(0, g['ty'], g['tail_mid'])), size=list(self.v(0.55, 0.6, g['tail_len']))),
        ], children=hull_parts)
        blade = obj('Blade', pos=self.v(1.5, g['mast_top'] + 0.4, 0.5), rot=(0, 35, 0), comps=[
            comp('Rigidbody', mass=8.0, drag=0.3, angular_drag=0.3),
            comp('BoxCollider', size=list(self.v(0.34, 0.08, d['rotor'])))],
            children=[mesh('Mesh', 'Box', char, scale=self.v(0.34, 0.08, d['rotor']))])
        skid = obj('Skid', pos=self.v(-1.6, 0.3, 0.2), rot=(0, -20, 0), comps=[
            comp('Rigidbody', mass=6.0, drag=0.3, angular_drag=0.3),
            comp('BoxCollider', size=list(self.v(0.16, 0.16, g['L'] * 0.92)))],
            children=[mesh('Mesh', 'Box', self.mat_dark, scale=self.v(0.16, 0.16, g['L'] * 0.92))])
        return {'template': obj('%sWreck' % self.s['name'], children=[hull, blade, skid])}


def _darken(hex_text, k):
    h = hex_text.lstrip('#')
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    return '#%02x%02x%02x' % (int(r * k), int(g * k), int(b * k))
