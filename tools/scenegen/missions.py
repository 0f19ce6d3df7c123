"""The fifteen missions: the environment each one sets into the city when it starts, and the
briefing that tells the player what to do.

An environment is a template written in world coordinates around its start marker: checkpoint
rings with the route and its arrow, the AI helicopter with the waypoints of its path, cargo and
drop zones, fires, landing pads. Everything the helicopter reacts to is a trigger on the
"Ignore Raycast" layer, so the altitude ray passes through it.

Routes are checked against the city as they are made: a ring, a waypoint of the AI's path (the
curve it really flies), a pad, a crate or a fire that would meet a building, a tree, a hazard,
water or the boundary stops the generator with the mission and the place.
"""
import math

import fire
import objective
from city import MARKER_BLOCKS, PLAZA_TOP, SKID_CLEARANCE, block_center
from helis import Heli
from nodes import comp, mesh, obj
from scenery import BOUNDARY_DEPTH, PLAY_MAX_X, PLAY_MAX_Z, PLAY_MIN_X, PLAY_MIN_Z, TRIGGER_LAYER
from ui_tree import MISSION_KINDS

COUNT = 15
GLOW = 'textures/ui/icons/glow.png'

RING_RADIUS = 6.0
RING_GATE = 15.0         # the trigger is wider than the ring: brushing its rim still counts
PAD = 16.0
END_ZONE_HEIGHT = 0.9    # only the skids of a helicopter on the pad reach into the end zone: it counts once
AI_CLEARANCE = 7.0       # the AI helicopter's reach, rotor included, from its path
AI_MAX_SLOPE = 16.0      # degrees: it faces along its path, so steeper climbs would stand it on its tail
FLIGHT_CLEARANCE = 7.0   # room kept around the player's line between checkpoints
PATH_SPACING = 15.0      # waypoints along a rounded route
CATMULL_SAMPLES = 24     # as the path mover samples its curve

# How the briefings name the HUD's controls.
CLIMB = 'UP'


def template_file(index):
    return 'templates/missions/mission_%02d.json' % (index + 1)


def marker(n):
    """Plaza-level position of start marker n (1-based), where a helicopter that took it up stands."""
    x, z = block_center(*MARKER_BLOCKS[n - 1])
    return (x, PLAZA_TOP, z)


# Geometry.
def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def mul(a, k):
    return tuple(x * k for x in a)


def length(a):
    return math.sqrt(sum(x * x for x in a))


def unit(a):
    n = length(a)
    return mul(a, 1.0 / n)


def heading(a, b):
    """Yaw in degrees that looks from a toward b (positive yaw turns +Z toward +X)."""
    return math.degrees(math.atan2(b[0] - a[0], b[2] - a[2]))


def rounded(corners, radius, spacing=PATH_SPACING):
    """Waypoints along a polyline whose corners are rounded to arcs, evenly spaced, so that the
    path mover's curve through them keeps to the rounded line."""
    pts = [corners[0]]
    for i in range(1, len(corners) - 1):
        a, b, c = corners[i - 1], corners[i], corners[i + 1]
        u, w = unit(sub(a, b)), unit(sub(c, b))
        cos = max(-1.0, min(1.0, sum(x * y for x, y in zip(u, w))))
        theta = math.acos(cos)
        if theta > math.radians(179):
            pts.append(b)
            continue
        t = radius / math.tan(theta / 2)
        t = min(t, length(sub(a, b)) / 2, length(sub(c, b)) / 2)
        r = t * math.tan(theta / 2)
        t1, t2 = add(b, mul(u, t)), add(b, mul(w, t))
        centre = add(b, mul(unit(add(u, w)), r / math.sin(theta / 2)))
        v1, v2 = sub(t1, centre), sub(t2, centre)
        sweep = math.pi - theta
        steps = max(2, int(math.ceil(sweep * r / 4.0)))
        for k in range(steps + 1):
            f = k / steps
            # Spherical interpolation between the two radii keeps the arc round.
            s0 = math.sin((1 - f) * sweep) / math.sin(sweep)
            s1 = math.sin(f * sweep) / math.sin(sweep)
            pts.append(add(centre, add(mul(v1, s0), mul(v2, s1))))
    pts.append(corners[-1])
    # Resample at even spacing along the dense line.
    dense = [pts[0]]
    for p in pts[1:]:
        if length(sub(p, dense[-1])) > 1e-6:
            dense.append(p)
    cum = [0.0]
    for i in range(len(dense) - 1):
        cum.append(cum[-1] + length(sub(dense[i + 1], dense[i])))
    n = max(1, int(round(cum[-1] / spacing)))
    out = [dense[0]]
    seg = 0
    for k in range(1, n):
        s = cum[-1] * k / n
        while cum[seg + 1] < s:
            seg += 1
        f = (s - cum[seg]) / (cum[seg + 1] - cum[seg])
        out.append(add(dense[seg], mul(sub(dense[seg + 1], dense[seg]), f)))
    out.append(dense[-1])
    return [tuple(round(c, 2) for c in p) for p in out]


def catmull_rom(points, samples=CATMULL_SAMPLES):
    """The curve the path mover flies through the waypoints (open path, mirrored ends)."""
    n = len(points)

    def at(k):
        if k < 0:
            return sub(mul(points[0], 2), points[1])
        if k >= n:
            return sub(mul(points[n - 1], 2), points[n - 2])
        return points[k]
    out = []
    for i in range(n - 1):
        p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
        for s in range(samples):
            t = s / samples
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3)
                             for a, b, c, d in zip(p0, p1, p2, p3)))
    out.append(points[-1])
    return out


class World:
    """The city's colliders and reacting volumes as world boxes, for keeping mission content clear
    of them. Start markers are left out (they are hidden while a mission runs), and so is the
    boundary, which is checked as the playable area."""

    SKIP = ('/Ground', '/Boundary', '/StartMarkers')

    def __init__(self, objects):
        self.boxes = []   # (x0, x1, y0, y1, z0, z1, tag, trigger, path)
        for o in objects:
            self._walk(o, (0.0, 0.0, 0.0), 0.0, (1.0, 1.0, 1.0), '')

    def _walk(self, o, origin, yaw, scale, path):
        path = path + '/' + o['name']
        if path.startswith(self.SKIP):
            return
        p = o.get('position', [0, 0, 0])
        a = math.radians(yaw)
        lx, ly, lz = p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]
        wp = (origin[0] + lx * math.cos(a) + lz * math.sin(a), origin[1] + ly,
              origin[2] - lx * math.sin(a) + lz * math.cos(a))
        wyaw = yaw + o.get('rotation', [0, 0, 0])[1]
        s = o.get('scale', [1, 1, 1])
        wscale = (scale[0] * s[0], scale[1] * s[1], scale[2] * s[2])
        if 'instance' in o:
            # A loose street prop: small, and anything landing on it would tip it.
            self.boxes.append((wp[0] - 1.2, wp[0] + 1.2, wp[1], wp[1] + 2.0, wp[2] - 1.2, wp[2] + 1.2, 'Prop', False, path))
        tag = o.get('tag', 'Untagged')
        b = math.radians(wyaw)
        ca, sa = abs(math.cos(b)), abs(math.sin(b))
        for c in o.get('components', []):
            if c['type'] not in ('BoxCollider', 'SphereCollider', 'CapsuleCollider', 'MeshCollider'):
                continue
            f = c.get('fields', {})
            size = f.get('size', [1, 1, 1]) if c['type'] == 'BoxCollider' else [2 * f.get('radius', 0.5)] * 3
            ctr = f.get('center', [0, 0, 0])
            hx, hy, hz = (abs(size[0] * wscale[0]) / 2, abs(size[1] * wscale[1]) / 2, abs(size[2] * wscale[2]) / 2)
            hx, hz = ca * hx + sa * hz, sa * hx + ca * hz
            cx, cy, cz = ctr[0] * wscale[0], ctr[1] * wscale[1], ctr[2] * wscale[2]
            cx, cz = cx * math.cos(b) + cz * math.sin(b), -cx * math.sin(b) + cz * math.cos(b)
            x, y, z = wp[0] + cx, wp[1] + cy, wp[2] + cz
            self.boxes.append((x - hx, x + hx, y - hy, y + hy, z - hz, z + hz, tag, bool(f.get('is_trigger')), path))
        for ch in o.get('children', []):
            self._walk(ch, wp, wyaw, wscale, path)

    def hit(self, p, r):
        """The first box that comes within r of the point p, or None. Surfaces of the ground
        (plazas, lawns, water) count only for points right on them."""
        x, y, z = p
        for b in self.boxes:
            if b[3] <= 1.0 and y > b[3] + 0.5:
                continue
            if b[0] - r < x < b[1] + r and b[2] - r < y < b[3] + r and b[4] - r < z < b[5] + r:
                return b
        return None

    def in_play(self, p, margin):
        return (PLAY_MIN_X + BOUNDARY_DEPTH + margin < p[0] < PLAY_MAX_X - BOUNDARY_DEPTH - margin and
                PLAY_MIN_Z + BOUNDARY_DEPTH + margin < p[2] < PLAY_MAX_Z - BOUNDARY_DEPTH - margin)

    def surface(self, x, z, half):
        """Height of the one flat surface a square footprint stands on: plaza, lawn, roof, or the
        ground itself at 0. None if it straddles an edge or meets anything in the way."""
        top = None
        for b in self.boxes:
            if b[1] <= x - half or b[0] >= x + half or b[5] <= z - half or b[4] >= z + half:
                continue
            if b[7] or b[6] in ('Prop', 'Water'):
                return None
            inside = b[0] <= x - half and b[1] >= x + half and b[4] <= z - half and b[5] >= z + half
            if not inside:
                return None
            if top is None or b[3] > top:
                top = b[3]
        return 0.0 if top is None else top


class Checker:
    """Raises with the mission and the place when content meets the city."""

    def __init__(self, world, index):
        self.w = world
        self.index = index

    def fail(self, what, p, why):
        raise ValueError('mission %d: %s at (%.1f, %.1f, %.1f) %s' % (self.index + 1, what, p[0], p[1], p[2], why))

    def point(self, what, p, r):
        b = self.w.hit(p, r)
        if b:
            self.fail(what, p, 'meets %s (%s)' % (b[8], b[6]))
        if not self.w.in_play(p, r):
            self.fail(what, p, 'is outside the playable area')

    def line(self, what, a, b, r):
        n = max(1, int(length(sub(b, a)) / 2.0))
        for k in range(n + 1):
            self.point(what, add(a, mul(sub(b, a), k / n)), r)

    def path(self, what, waypoints, r, skip_end=0.0):
        """The flown curve, clear by r, except within skip_end metres of its last point (a landing)."""
        end = waypoints[-1]
        curve = catmull_rom(waypoints)
        for a, b in zip(curve, curve[1:]):
            run = math.hypot(b[0] - a[0], b[2] - a[2])
            if math.degrees(math.atan2(abs(b[1] - a[1]), run)) > AI_MAX_SLOPE:
                self.fail(what, a, 'climbs or falls steeper than %g degrees' % AI_MAX_SLOPE)
        for p in curve:
            if length(sub(p, end)) < skip_end:
                continue
            # The helicopter's origin is at its skids: test from the middle of its body.
            self.point(what, (p[0], p[1] + 2.0, p[2]), r)

    def ground(self, what, x, z, half):
        y = self.w.surface(x, z, half)
        if y is None:
            self.fail(what, (x, 0, z), 'does not stand on one clear flat surface')
        return y


class Look:
    """The materials the missions draw with."""

    def __init__(self, mats):
        self.m = mats
        g = mats.get
        self.ring = g('missions/ring', color='#5ff3ff', lit=False)
        self.ring_halo = g('missions/ring_halo', color=[0.4, 0.95, 1.0, 0.25], lit=False, transparent=True)
        self.ring_veil = g('missions/ring_veil', color=[0.5, 0.95, 1.0, 0.07], lit=False, transparent=True)
        self.arrow = g('missions/arrow', color='#ffb020', lit=False)
        self.arrow_edge = g('missions/arrow_edge', color='#fff1c8', lit=False)
        self.pad = g('city/helipad', texture='textures/city/helipad.png')
        self.pad_rim = g('missions/pad_rim', color='#f4f4f0')
        self.finish_beam = g('missions/finish_beam', color=[0.3, 1.0, 0.45, 0.16], lit=False, transparent=True)
        self.finish_glow = g('missions/finish_glow', color=[0.35, 1.0, 0.5, 0.5], lit=False, transparent=True)
        self.finish_light = g('missions/finish_light', color='#5dff7a', lit=False)
        self.drop_pad = g('missions/drop_pad', color='#ffc21a')
        self.drop_mark = g('missions/drop_mark', color='#23272e')
        self.drop_beam = g('missions/drop_beam', color=[0.3, 0.6, 1.0, 0.16], lit=False, transparent=True)
        self.drop_glow = g('missions/drop_glow', color=[0.35, 0.65, 1.0, 0.5], lit=False, transparent=True)
        self.crate = g('missions/crate', texture='textures/world_crate.png', color='#f0e0c0')
        self.strap = g('missions/crate_strap', color='#c8231b')
        self.flame = g('fx/fire', texture=GLOW, color=[1.0, 0.55, 0.15, 0.85], lit=False, transparent=True)
        self.smoke = g('fx/smoke', texture=GLOW, color=[0.16, 0.16, 0.17, 0.6], lit=False, transparent=True)


# Liveries of the AI helicopters: the same model as the player's, painted apart.
NEWS = dict(name='Newshawk', body='#f4f4f0', accent='#1f6fd6', trim='#23272e', size=1.0, blades=3, cabin='sleek')
MAYOR = dict(name='Envoy', body='#2d3f5c', accent='#e0b341', trim='#151c28', size=1.06, blades=4, cabin='utility')
ROGUE = dict(name='Raven', body='#2a2d31', accent='#d8342a', trim='#111315', size=1.1, blades=4, cabin='heavy')


class Environment:
    """One mission's template under construction."""

    def __init__(self, index, look, world):
        self.index = index
        self.look = look
        self.check = Checker(world, index)
        self.children = []

    def template(self):
        objective.finish_hidden(self)
        return {'template': obj('Mission%02d' % (self.index + 1),
                                children=self.children + [objective.objective_object(self)])}

    # Checkpoint routes.
    def ring(self, name, pos, yaw):
        L = self.look
        kids = []
        n = 16
        seg = 2 * math.pi * RING_RADIUS / n * 1.08
        for k in range(n):
            a = 360.0 * k / n
            r = math.radians(a)
            p = (RING_RADIUS * math.sin(r), RING_RADIUS * math.cos(r), 0)
            kids.append(mesh('Segment%d' % k, 'Box', L.ring, pos=p, rot=(0, 0, -a), scale=(seg, 0.55, 0.55)))
        kids.append(mesh('Halo', 'Cylinder', L.ring_halo, rot=(90, 0, 0),
                         scale=(2 * RING_RADIUS + 2.4, 0.05, 2 * RING_RADIUS + 2.4)))
        kids.append(mesh('Veil', 'Cylinder', L.ring_veil, rot=(90, 0, 0),
                         scale=(2 * RING_RADIUS - 0.4, 0.02, 2 * RING_RADIUS - 0.4)))
        return obj(name, pos=pos, rot=(0, yaw, 0), tag='CheckPoint', layer=TRIGGER_LAYER,
                   comps=[comp('BoxCollider', is_trigger=True, size=[RING_GATE, RING_GATE, 5.0]), comp('Checkpoint')],
                   children=kids)

    def route(self, start, rings, arrow_pos):
        """Rings in order from the start, the controller that shows one at a time and the arrow."""
        names = []
        prev = (start[0], start[1] + 2, start[2])
        for k, p in enumerate(rings):
            self.check.point('checkpoint %d' % (k + 1), p, RING_RADIUS + 1.0)
            self.check.line('the way to checkpoint %d' % (k + 1), prev, p, FLIGHT_CLEARANCE)
            name = 'CheckPoint%d' % (k + 1)
            self.children.append(self.ring(name, p, heading(prev, p)))
            names.append('../' + name)
            prev = p
        self.check.point('the arrow', arrow_pos, 1.0)
        L = self.look
        # It rides ahead of the helicopter, turned toward the ring to fly through next.
        arrow = obj('Arrow', pos=arrow_pos, rot=(0, heading(arrow_pos, rings[0]), 0), comps=[
            comp('HoverByPlayer', Ahead=10.0, Above=3.5),
            comp('LookAtTargetController', smooth=True, damping=4.0),
            # With the chase camera pulled in close (in front of a wall) it shrinks, not filling the view.
            comp('ShrinkNearCamera', FullSizeAt=22.0, MinScale=0.2)], children=[
            mesh('Shaft', 'Box', L.arrow, pos=(0, 0, -1.6), scale=(1.1, 1.1, 5.0)),
            mesh('Head', 'Cone', L.arrow, pos=(0, 0, 2.2), rot=(90, 0, 0), scale=(3.4, 3.0, 3.4)),
            mesh('Tail', 'Box', L.arrow_edge, pos=(0, 0, -4.2), scale=(2.6, 0.3, 0.6))])
        self.children.append(arrow)
        self.children.append(obj('Route', comps=[comp('CheckpointController', CheckpointsList=names, Arrow='../Arrow')]))
        return prev

    # Pads and zones.
    def finish(self, x, z, what='the finish pad', from_point=None):
        """The landing pad of the end point: touching down on it ends the mission."""
        y = self.check.ground(what, x, z, PAD / 2)
        L = self.look
        h = PAD / 2
        kids = [mesh('Pad', 'Box', L.pad, pos=(0, 0.05, 0), scale=(PAD, 0.1, PAD))]
        for k, (px, pz, sx, sz) in enumerate(((0, h, PAD + 0.8, 0.4), (0, -h, PAD + 0.8, 0.4),
                                                (h, 0, 0.4, PAD + 0.8), (-h, 0, 0.4, PAD + 0.8))):
            kids.append(mesh('Rim%d' % k, 'Box', L.pad_rim, pos=(px, 0.1, pz), scale=(sx, 0.2, sz)))
        for k in range(4):
            a = math.radians(45 + 90 * k)
            kids.append(mesh('Light%d' % k, 'Sphere', L.finish_light, pos=(h * 1.2 * math.sin(a), 0.4, h * 1.2 * math.cos(a)),
                             scale=(0.6, 0.6, 0.6)))
        kids.append(mesh('Glow', 'Cylinder', L.finish_glow, pos=(0, 0.12, 0), scale=(PAD * 1.3, 0.04, PAD * 1.3)))
        kids.append(mesh('Beam', 'Cylinder', L.finish_beam, pos=(0, 18, 0), scale=(PAD * 0.75, 18, PAD * 0.75)))
        kids.append(obj('EndPoint', tag='EndPoint', layer=TRIGGER_LAYER, comps=[
            comp('BoxCollider', is_trigger=True, center=[0, END_ZONE_HEIGHT / 2, 0],
                 size=[PAD - 2, END_ZONE_HEIGHT, PAD - 2])]))
        if from_point:
            self.check.line('the way to %s' % what, from_point, (x, y + 6, z), FLIGHT_CLEARANCE)
        self.children.append(obj('FinishPad', pos=(x, y, z), children=kids))
        return (x, y, z)

    def drop_zone(self, x, z):
        """A pad to set cargo down on; flying into its column offers the drop button."""
        y = self.check.ground('the drop zone', x, z, PAD / 2)
        L = self.look
        kids = [mesh('Pad', 'Box', L.drop_pad, pos=(0, 0.05, 0), scale=(PAD, 0.1, PAD)),
                mesh('Inner', 'Box', L.drop_mark, pos=(0, 0.07, 0), scale=(PAD - 3, 0.1, PAD - 3)),
                mesh('Core', 'Box', L.drop_pad, pos=(0, 0.09, 0), scale=(PAD - 5, 0.1, PAD - 5))]
        for k in (45, -45):
            kids.append(mesh('Cross%d' % (k > 0), 'Box', L.drop_mark, pos=(0, 0.11, 0), rot=(0, k, 0),
                             scale=(1.2, 0.1, PAD - 6)))
        kids.append(mesh('Glow', 'Cylinder', L.drop_glow, pos=(0, 0.14, 0), scale=(PAD * 1.3, 0.04, PAD * 1.3)))
        kids.append(mesh('Beam', 'Cylinder', L.drop_beam, pos=(0, 18, 0), scale=(PAD * 0.75, 18, PAD * 0.75)))
        kids.append(obj('DropPoint', tag='DropPoint', layer=TRIGGER_LAYER, comps=[
            comp('BoxCollider', is_trigger=True, center=[0, 20, 0], size=[PAD + 10, 40, PAD + 10])]))
        self.children.append(obj('DropZone', pos=(x, y, z), children=kids))

    def crate(self, name, x, z, yaw=0.0, size=1.8):
        y = self.check.ground(name, x, z, size)
        L = self.look
        s = size
        # Off the altitude ray: a crate hanging under the helicopter is not the ground below it.
        self.children.append(obj(name, pos=(x, y + s / 2 + 0.02, z), rot=(0, yaw, 0), tag='PickUp',
                                 layer='Ignore Raycast', comps=[
            comp('BoxCollider', size=[s, s, s]),
            comp('Rigidbody', mass=12.0, drag=0.2, angular_drag=0.6)], children=[
            mesh('Body', 'Box', L.crate, scale=(s, s, s)),
            mesh('StrapA', 'Box', L.strap, scale=(s + 0.04, 0.16, s + 0.04)),
            mesh('StrapB', 'Box', L.strap, scale=(0.16, s + 0.04, s + 0.04))]))

    def ai_start(self, n, height=40.0, span=60.0):
        """The volume the player's take-off from marker n flies into: it sends the AI helicopter off."""
        x, y, z = marker(n)
        self.children.append(obj('AiStart', pos=(x, y, z), tag='AiStart', layer=TRIGGER_LAYER, comps=[
            comp('BoxCollider', is_trigger=True, center=[0, 5.0 + height / 2, 0], size=[span, height, span])]))

    def fires(self, spots, size=1.0):
        for k, (x, z) in enumerate(spots):
            y = self.check.ground('fire %d' % (k + 1), x, z, 3.0 * size)
            self.children.append(fire.fire_object(self.look.m, 'Fire%02d' % (k + 1), (x, y, z), size))

    # The AI helicopter: the environment's first child; its waypoints are children further on.
    def ai_helicopter(self, spec, waypoints, speed, landing=0.0):
        self.check.path('the AI helicopter\'s path', waypoints, AI_CLEARANCE, skip_end=landing)
        h = Heli(spec, self.look.m)
        parts, g = h.hull_parts()
        d = h.dims()
        r = d['rotor']
        main = obj('MainRotor', pos=h.v(0, g['mast_top'], 0), children=[
            mesh('Hub', 'Cylinder', h.mat_dark, scale=h.v(0.6, 0.1, 0.6))] + h.main_blades(r, False) + [
            mesh('Disc', 'Cylinder', h.mat_blur, scale=h.v(r * 2 + 0.2, 0.012, r * 2 + 0.2))])
        tail = obj('TailRotor', pos=h.v(0.2, g['ty'] + 0.6, g['tail_end'] + 0.25), children=[
            mesh('Hub', 'Cylinder', h.mat_dark, rot=(0, 0, 90), scale=h.v(0.2, 0.08, 0.2))] + h.tail_blades(d['tail_rotor']))
        L = self.look
        # Shown when its health runs low; its own flames, not a fire the water spray would count.
        burning = obj('Burning', active=False, pos=h.v(0, g['cy'] + 0.5, -0.8), children=[
            obj('Flames', rot=(-90, 0, 0), comps=[
                comp('ParticleSystem', rate_over_time=45.0, start_speed=3.0, start_lifetime=0.7, start_size=1.8,
                     start_color=[1.0, 0.5, 0.12, 0.85], gravity_modifier=-0.1, shape='Cone', shape_angle=20.0,
                     shape_radius=0.7, max_particles=80, material=L.flame, random_seed=61)]),
            obj('Smoke', pos=(0, 0.6, 0), rot=(-90, 0, 0), comps=[
                comp('ParticleSystem', rate_over_time=22.0, start_speed=4.0, start_lifetime=3.0, start_size=3.2,
                     start_color=[0.15, 0.15, 0.16, 0.6], gravity_modifier=-0.05, shape='Cone', shape_angle=16.0,
                     shape_radius=0.6, max_particles=90, material=L.smoke, random_seed=62)])])
        k = h.k
        # Generous boxes: a missile that passes through the rotor disc or just by the tail still hits.
        hull = obj('Hull', tag='AICopter', comps=[
            comp('BoxCollider', center=[0, 2.6 * k, -1.6 * k], size=[7.0 * k, 6.0 * k, 15.0 * k])])
        disc = obj('RotorDisc', tag='AICopter', comps=[
            comp('BoxCollider', center=[0, g['mast_top'] * k, 0], size=[2 * r * k + 1, 1.6, 2 * r * k + 1])])
        first = waypoints[0]
        yaw = heading(first, waypoints[1])
        heli = obj('AIHelicopter', pos=first, rot=(0, yaw, 0), tag='AICopter', comps=[
            comp('Rigidbody', mass=150.0, drag=0.3, angular_drag=0.8, use_gravity=True, is_kinematic=True,
                 interpolate=True),
            comp('AIPathMover', waypoints=['../WP%02d' % i for i in range(len(waypoints))], speed=speed,
                 loop_mode='none', play_on_start=False, face_path=True, MainRotor='./MainRotor',
                 BackRotor='./TailRotor', rotorSpeed=10)],
            children=[obj('Model', children=h.part_objects(parts)), main, burning, tail,
                      obj('Lights', children=h.lights(g)), hull, disc])
        assert heli['children'][2]['name'] == 'Burning'
        self.children.insert(0, heli)
        self.children += [obj('WP%02d' % i, pos=p) for i, p in enumerate(waypoints)]


def loops(corners, laps):
    return corners * laps


# The missions, by index. Each returns its briefing.
def m01(env):
    # Straight ahead up the plaza, right into the street and north along it to the next plaza.
    s = marker(1)
    last = env.route(s, [(-60, 16, -372), (0, 22, -278), (0, 24, -205), (0, 22, -140)], arrow_pos=(-44, 16, -392))
    env.finish(-34, -80, from_point=last)
    return ('Checkpoint run! Take off with %s and fly through the glowing rings in order: the orange arrow points '
            'to the next one. After the last ring, land on the green pad.' % CLIMB)


def m02(env):
    # The news helicopter tours the east side, crosses the lake and lands on its north shore.
    env.ai_start(2)
    pad = (745, 170)
    route = [(300, 10, -390), (300, 16, -362), (360, 24, -360), (360, 28, -120), (600, 28, -120), (700, 22, -40),
             (820, 22, 10), (820, 20, 110), (770, 20, 205), (700, 18, 170), (715, 13, 125), (765, 8, 140),
             (775, 3, 162), (775, PLAZA_TOP + SKID_CLEARANCE, 174)]
    env.ai_helicopter(NEWS, rounded(route, 22), speed=10.0, landing=14.0)
    env.finish(*pad)
    return ('Follow the news helicopter! Take off with %s and it sets off; stay within 200 m of it (Distance, top of '
            'the screen). Land on the green pad beside the one it lands on.' % CLIMB)


def m03(env):
    # Out over the lake and back: low rings over the water, a wide turn by the boundary.
    s = marker(3)
    last = env.route(s, [(540, 18, -112), (622, 14, -58), (700, 8, -16), (790, 8, 40), (850, 22, -40),
                         (770, 28, -150)], arrow_pos=(554, 16, -150))
    env.finish(690, -215, from_point=last)
    return ('Lake circuit! Fly through every ring in order, following the arrow: some hang low over the water, '
            'so keep clear of it. Finish on the green pad by the shore.')


def m04(env):
    # The mayor's helicopter flies west along the streets, out north-east and down onto the grass.
    env.ai_start(4)
    pad = (745, 270)
    route = [(420, 10, 212), (420, 16, 240), (240, 28, 240), (240, 30, 480), (600, 30, 480), (700, 26, 470),
             (760, 22, 380), (790, 18, 300), (730, 16, 250), (700, 12, 300), (765, 8, 292), (772, 3, 270),
             (772, PLAZA_TOP + SKID_CLEARANCE, 256)]
    env.ai_helicopter(MAYOR, rounded(route, 22), speed=11.0, landing=14.0)
    env.finish(*pad)
    return ('Escort the mayor! Take off with %s and stay within 200 m of the blue and gold helicopter as it crosses '
            'the city (Distance, top of the screen). Land on the green pad next to it.' % CLIMB)


def m05(env):
    # The rogue helicopter laps an oval just north of the marker at 41 m: twice a lap it crosses
    # straight ahead of a player hovering there facing north, high enough to be clear of the
    # marker's column when the mission ends. After three laps it escapes east. Missiles leave from
    # about 2.5 m under the player, so they hit it from a hover at 42.5 to 49.5 m: the briefing asks
    # for the upper half, since a hover sinks slowly.
    env.ai_start(5, height=50.0)
    y = 41.0
    lap = [(250, y, 480), (110, y, 480), (110, y, 560), (250, y, 560)]
    corners = [(270, y, 480)] + loops(lap, 3) + [(250, y, 480), (110, y, 480), (110, 45, 540), (300, 60, 600),
                                                  (560, 60, 620), (820, 60, 600)]
    env.ai_helicopter(ROGUE, rounded(corners, 40), speed=12.0)
    return ('A rogue helicopter laps the block just north of you. Climb with %s to its height and line up behind it, '
            'nose toward it: when the sight locks (red bracket and tone), press FIRE. Five hits bring it down. It '
            'escapes after three laps!' % CLIMB)


def m06(env):
    env.crate('Crate1', -180, 568, yaw=12)
    env.crate('Crate2', -170, 575, yaw=-20)
    env.crate('Crate3', -189, 577, yaw=35)
    env.drop_zone(-83, 563)
    env.finish(-83, 517)
    return ('Hover low over a crate until the hook under you catches it, fly it to the blue drop zone east of the '
            'plaza and press DROP. Then land on the green pad.')


def m07(env):
    env.crate('Crate1', -565, 318, yaw=8)
    env.crate('Crate2', -560, 328, yaw=-14)
    env.drop_zone(-398, 322)
    env.finish(-442, 276)
    return ('Medical supplies wait on the lawn to the west, straight ahead (follow the marker). Hook a crate, carry it '
            'back onto the blue drop zone on this plaza and press DROP. Then land on the green pad.')


def m08(env):
    # A flight to the roof of the Skyhaul tower, over the power line.
    env.finish(60, -540, what='the tower roof pad')
    return ('Fly the city inspector to the roof of the Skyhaul tower, the white tower to the south-east. Climb well '
            'above the power line on the way and land on the green pad.')


def m09(env):
    # The smuggler circles the marker's plaza along the four streets at 42 m, then climbs away west.
    env.ai_start(9, height=50.0)
    y = 42.0
    lap = [(-240, y, -240), (-240, y, -360), (-360, y, -360), (-360, y, -240)]
    corners = [(-330, y, -240)] + loops(lap, 3) + [(-300, y, -240), (-240, y + 4, -240), (-240, 60, -120),
                                                    (-420, 70, -120), (-620, 70, -200)]
    env.ai_helicopter(ROGUE, rounded(corners, 12), speed=12.0)
    return ('A smuggler circles the streets around this plaza. Climb with %s to its height, line up behind it with '
            'Q and E: when the sight locks (red bracket and tone), press FIRE. Five hits bring it down before it gets '
            'away.' % CLIMB)


def m10(env):
    # The rogue pilot, faster, laps the bank tower north of the marker at 45 m: it passes in front of
    # a player facing north before it disappears behind the tower.
    env.ai_start(10, height=60.0)
    y = 45.0
    lap = [(120, y, -112), (0, y, -112), (0, y, -8), (120, y, -8)]
    corners = [(130, y, -112)] + loops(lap, 3) + [(120, y, -112), (0, y, -112), (-60, 60, -60),
                                                   (-80, 110, 150), (-100, 130, 400), (-200, 130, 600)]
    env.ai_helicopter(ROGUE, rounded(corners, 30), speed=14.0)
    return ('The rogue pilot is back, faster, circling the bank tower north of you. Climb to its height and line '
            'up behind it: when the sight locks (red bracket and tone), press FIRE. Five hits bring it down!')


def m11(env):
    # Far enough north of the marker that a player spraying them hovers clear of its column.
    spots = [(146 + 17 * i, 86) for i in range(5)] + [(154 + 17 * i, 100) for i in range(4)] + [(218, 64)]
    env.fires(spots)
    return ('The street market is burning! Hover low just behind the flames and hold WATER to spray: the water '
            'falls ahead of your nose. Put out all ten fires.')


def m12(env):
    spots = [(-226 + 11 * i, 240) for i in range(10)]
    env.fires(spots, size=0.8)
    return ('Ten fires are burning along the street north of the plaza. Fly low along it and hold WATER to spray each '
            'fire until it goes out. Mind the buildings on both sides.')


def m13(env):
    spots = [(650, 470), (668, 488), (688, 470), (706, 492), (660, 512), (684, 528), (708, 516), (672, 566),
             (700, 552), (724, 540)]
    env.fires(spots, size=1.2)
    return ('A grass fire is spreading on the fields east of the city: ten fires, straight ahead. Fly out to the smoke, '
            'hover low and hold WATER to spray. Put out every fire before it reaches the houses.')


def m14(env):
    spots = [(-560, -516), (-540, -508), (-520, -516), (-570, -498), (-510, -498), (-585, -480), (-560, -480),
             (-535, -480), (-510, -480), (-485, -480)]
    env.fires(spots, size=0.9)
    return ('Fire at the old depot! Flames are spreading over the plaza and into the street to the north. Hover low, '
            'hold WATER to spray and put out all ten fires.')


def m15(env):
    spots = [(28, -96), (44, -96), (60, -96), (76, -96), (92, -96), (28, -28), (44, -26), (76, -26), (92, -28),
             (95, -62)]
    env.fires(spots, size=0.8)
    return ('The bank tower to the east is on fire: flames on the terrace roof all around it. Hover beside the '
            'terrace, hold WATER to spray and put out all ten fires.')


BUILDERS = [m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15]


def build(mats, city_objects):
    """(template file, template) for each mission, in index order, and the fifteen briefings."""
    assert len(BUILDERS) == COUNT == len(MISSION_KINDS)
    world = World(city_objects)
    look = Look(mats)
    out, texts = [], []
    for index, builder in enumerate(BUILDERS):
        env = Environment(index, look, world)
        texts.append(builder(env))
        out.append((template_file(index), env.template()))
    return out, texts
