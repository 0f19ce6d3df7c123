"""The city: ground, streets, plazas with the fifteen start markers, parks and buildings."""
import math

from nodes import comp, mesh, obj
from raster import Rng

BLOCKS = 10            # blocks along each axis
CELL = 120.0           # block plus street, metres
STREET = 20.0
LOT = 92.0             # buildable square inside the pavement
EDGE = BLOCKS * CELL / 2 + STREET / 2   # the city surface ends at the outer kerb of the ring road
FLOOR = 3.5            # storey height, metres
MAX_FLOORS = 30        # 105 m: below the helicopters' altitude cap of 150 m

# Mission order of the start markers: (block column, block row), spread over the city in a loop.
MARKER_BLOCKS = [(4, 1), (7, 1), (9, 3), (8, 6), (6, 8), (3, 9), (1, 7), (0, 4), (2, 2), (5, 3),
                 (6, 5), (3, 6), (9, 9), (0, 0), (4, 4)]
PARK_BLOCKS = [(2, 4), (7, 3), (5, 7), (3, 1)]
GARAGE_BLOCK = (5, 0)
GARAGE_TOWER = {'size': 52.0, 'floors': 12, 'style': 'white'}
PLAZA_TOP = 0.3
SKID_CLEARANCE = 0.08  # helicopter origin above its skids: clear of the collision margin of what it stands on


def block_center(i, j):
    return (-BLOCKS * CELL / 2 + CELL / 2 + i * CELL, -BLOCKS * CELL / 2 + CELL / 2 + j * CELL)


def garage_roof():
    """World position of the middle of the garage tower's roof."""
    x, z = block_center(*GARAGE_BLOCK)
    return (x, GARAGE_TOWER['floors'] * FLOOR + 0.6, z)


FACADE_TINTS = {
    'glass': ['#ffffff', '#d8f0ff'],
    'office': ['#ffffff', '#f2e6d2'],
    'brick': ['#ffffff', '#e8c8b0'],
    'apartment': ['#ffffff', '#ffd9c8', '#d8e8ff'],
    'dark': ['#ffffff'],
    'white': ['#ffffff', '#e8f2f0'],
}
ROOF_COLORS = ['#6f7378', '#8a8d90', '#5f6468']


class City:
    def __init__(self, mats):
        self.m = mats
        self.rng = Rng(20240611)
        self.buildings = 0
        self.markers = []

    # Materials.
    def facade(self, style, cols, floors, tint):
        return self.m.get('city/facade_%s_%d_%dx%d' % (style, tint, cols, floors),
                          color=FACADE_TINTS[style][tint], texture='textures/city/facade_%s.png' % style,
                          scale=(cols / 4.0, floors / 4.0))

    def build(self):
        objects = [self.ground(), self.surface()]
        objects.append(obj('Outskirts', children=self.outskirts()))
        objects.append(obj('Hills', children=self.hills()))
        blocks = []
        markers = []
        for j in range(BLOCKS):
            for i in range(BLOCKS):
                if (i, j) in MARKER_BLOCKS:
                    blocks.append(self.plaza(i, j))
                elif (i, j) in PARK_BLOCKS:
                    blocks.append(self.park(i, j))
                elif (i, j) == GARAGE_BLOCK:
                    blocks.append(self.garage_tower(i, j))
                else:
                    blocks.append(self.block(i, j))
        objects.append(obj('Blocks', children=blocks))
        for n, (i, j) in enumerate(MARKER_BLOCKS):
            markers.append(self.marker(n + 1, i, j))
        objects.append(obj('StartMarkers', children=markers))
        self.markers = ['/StartMarkers/%d' % (n + 1) for n in range(len(MARKER_BLOCKS))]
        return objects

    def marker_position(self, n):
        x, z = block_center(*MARKER_BLOCKS[n - 1])
        return (x, PLAZA_TOP + SKID_CLEARANCE, z)

    # Ground.
    def ground(self):
        # One collider under everything; the visible surfaces lie on it and carry no collider.
        return obj('Ground', pos=(0, -0.5, 0), scale=(4800, 1, 4800), tag='Ground',
                   comps=[comp('BoxCollider')])

    def surface(self):
        size = EDGE * 2
        tiles = size / CELL
        off = -STREET / 2 / CELL
        mat = self.m.get('city/streets', texture='textures/city/street_tile.png', scale=(tiles, tiles), offset=(off, off))
        return mesh('Streets', 'Plane', mat, scale=(size, 1, size))

    def outskirts(self):
        far = 2400.0
        out = []
        ns = self.m.get('city/grass_ns', color='#e8f0dc', texture='textures/city/grass.png',
                        scale=(2 * far / 40, (far - EDGE) / 40))
        ew = self.m.get('city/grass_ew', color='#e8f0dc', texture='textures/city/grass.png',
                        scale=((far - EDGE) / 40, 2 * EDGE / 40))
        mid = (far + EDGE) / 2
        out.append(mesh('North', 'Plane', ns, pos=(0, 0, mid), scale=(2 * far, 1, far - EDGE)))
        out.append(mesh('South', 'Plane', ns, pos=(0, 0, -mid), scale=(2 * far, 1, far - EDGE)))
        out.append(mesh('East', 'Plane', ew, pos=(mid, 0, 0), scale=(far - EDGE, 1, 2 * EDGE)))
        out.append(mesh('West', 'Plane', ew, pos=(-mid, 0, 0), scale=(far - EDGE, 1, 2 * EDGE)))
        return out

    def hills(self):
        rng = Rng(7)
        out = []
        mats = [self.m.get('city/hill_a', color='#7d9468'), self.m.get('city/hill_b', color='#8a9a7a'),
                self.m.get('city/hill_c', color='#6f8a66')]
        for k in range(18):
            ang = k * 20 + rng.uniform(-6, 6)
            dist = rng.uniform(1700, 2100)
            r = rng.uniform(260, 420)
            h = rng.uniform(140, 300)
            x, z = math.sin(math.radians(ang)) * dist, math.cos(math.radians(ang)) * dist
            out.append(mesh('Hill%d' % k, 'Cone', mats[k % 3], pos=(x, h / 2 - 2, z), scale=(2 * r, h, 2 * r)))
        return out

    # Blocks.
    def plaza(self, i, j):
        x, z = block_center(i, j)
        mat = self.m.get('city/plaza', texture='textures/city/plaza.png')
        return mesh('Plaza_%d_%d' % (i, j), 'Box', mat, pos=(x, PLAZA_TOP / 2, z), scale=(LOT, PLAZA_TOP, LOT),
                    collider=True, tag='Ground')

    def park(self, i, j):
        x, z = block_center(i, j)
        mat = self.m.get('city/park', texture='textures/city/park.png')
        return mesh('Park_%d_%d' % (i, j), 'Box', mat, pos=(x, PLAZA_TOP / 2, z), scale=(LOT, PLAZA_TOP, LOT),
                    collider=True, tag='Ground')

    def garage_tower(self, i, j):
        x, z = block_center(i, j)
        g = GARAGE_TOWER
        return obj('Block_%d_%d' % (i, j), children=[
            self.building('GarageTower', x, z, g['size'], g['size'], 0.0, g['floors'], g['style'], 0, details=False)])

    def block(self, i, j):
        cx, cz = block_center(i, j)
        rng = self.rng
        t = max(0.0, 1.0 - math.hypot(cx, cz) / 640.0)   # 1 downtown, 0 at the edge
        kids = []
        if t > 0.55 and rng.chance(0.6):
            # A tower on a podium.
            pod = rng.randint(2, 4)
            kids.append(self.building('Podium', cx, cz, 84, 84, 0.0, pod, rng.choice(['office', 'glass']), 0,
                                      details=False))
            size = float(rng.randint(20, 28) * 2)
            floors = min(MAX_FLOORS - pod, int(16 + t * 14 + rng.randint(-3, 2)))
            style = rng.choice(['glass', 'dark', 'white', 'glass'])
            kids.append(self.building('Tower', cx + rng.randint(-4, 4), cz + rng.randint(-4, 4), size,
                                      size * rng.choice([1.0, 0.9, 1.1]), pod * FLOOR + 0.6, floors, style,
                                      rng.randint(0, len(FACADE_TINTS[style]) - 1)))
            return obj('Block_%d_%d' % (i, j), children=kids)
        quads = [(-1, -1), (1, -1), (-1, 1), (1, 1)]
        for n, (qx, qz) in enumerate(quads):
            if not rng.chance(0.55 + 0.35 * t):
                # An empty lot: a small lawn, low enough to land on.
                if rng.chance(0.6):
                    lawn = self.m.get('city/lawn', color='#e6f0d8', texture='textures/city/grass.png', scale=(2.0, 2.0))
                    kids.append(mesh('Lawn%d' % n, 'Box', lawn, pos=(cx + qx * LOT / 4, 0.08, cz + qz * LOT / 4),
                                     scale=(LOT / 2 - 8, 0.16, LOT / 2 - 8), collider=True, tag='Ground'))
                continue
            s = float(rng.randint(13, 19) * 2)
            sx, sz = s, float(max(22, min(40, round(s * rng.uniform(0.8, 1.2) / 2) * 2)))
            px = cx + qx * (LOT / 4) + rng.uniform(-2, 2)
            pz = cz + qz * (LOT / 4) + rng.uniform(-2, 2)
            lo = int(3 + 9 * t)
            hi = int(7 + 19 * t)
            floors = min(MAX_FLOORS, rng.randint(lo, max(lo, hi)))
            if floors >= 14:
                style = rng.choice(['glass', 'office', 'white', 'dark'])
            elif floors >= 7:
                style = rng.choice(['office', 'white', 'brick', 'apartment'])
            else:
                style = rng.choice(['brick', 'apartment', 'office'])
            tint = rng.randint(0, len(FACADE_TINTS[style]) - 1)
            kids.append(self.building('B%d' % n, px, pz, sx, sz, 0.0, floors, style, tint))
        return obj('Block_%d_%d' % (i, j), children=kids)

    def building(self, name, x, z, sx, sz, base, floors, style, tint, details=True):
        self.buildings += 1
        rng = self.rng
        h = floors * FLOOR
        cols = max(2, int(round((sx + sz) / 8.0)))
        kids = [mesh('Facade', 'Box', self.facade(style, cols, floors, tint), pos=(0, h / 2, 0),
                     scale=(sx, h, sz), collider=True)]
        roof_mat = self.m.get('city/roof_%d' % (self.buildings % 3), color=ROOF_COLORS[self.buildings % 3])
        kids.append(mesh('Roof', 'Box', roof_mat, pos=(0, h + 0.25, 0), scale=(sx + 0.6, 0.7, sz + 0.6), collider=True))
        top = h + 0.6
        if details:
            grey = self.m.get('city/rooftop_unit', color='#a7abb0')
            for k in range(rng.randint(1, 3)):
                ux = rng.uniform(-sx / 2 + 3, sx / 2 - 3)
                uz = rng.uniform(-sz / 2 + 3, sz / 2 - 3)
                kids.append(mesh('Unit%d' % k, 'Box', grey, pos=(ux, top + 0.8, uz),
                                 scale=(rng.uniform(2.5, 4.5), 1.6, rng.uniform(2, 3.5)), collider=True))
            if style in ('brick', 'apartment') and rng.chance(0.5):
                tank = self.m.get('city/water_tank', color='#8b6a4a')
                kids.append(mesh('Tank', 'Cylinder', tank, pos=(-sx / 4, top + 2.4, sz / 4), scale=(4, 2.4, 4),
                                 collider=True))
            if floors >= 18 and rng.chance(0.5):
                mast = self.m.get('city/antenna', color='#c8ccd0')
                red = self.m.get('city/beacon_red', color='#ff3020', lit=False)
                kids.append(mesh('Antenna', 'Cylinder', mast, pos=(sx / 4, top + 6, -sz / 4), scale=(0.4, 6, 0.4),
                                 extra=[comp('BoxCollider')]))
                kids.append(mesh('Beacon', 'Sphere', red, pos=(sx / 4, top + 12.3, -sz / 4), scale=(0.9, 0.9, 0.9)))
            elif floors >= 12 and min(sx, sz) >= 30 and rng.chance(0.45):
                pad = self.m.get('city/helipad', texture='textures/city/helipad.png')
                kids.append(mesh('Helipad', 'Box', pad, pos=(0, top + 0.2, 0), scale=(18, 0.4, 18), collider=True,
                                 tag='Ground'))
        return obj(name, pos=(x, base, z), children=kids)

    # Start markers: a glowing column whose root carries the trigger, named by mission number.
    def marker(self, n, i, j):
        x, z = block_center(i, j)
        beam = self.m.get('fx/marker_beam', color=[1.0, 0.66, 0.12, 0.2], lit=False, transparent=True)
        core = self.m.get('fx/marker_core', color=[1.0, 0.9, 0.55, 0.55], lit=False, transparent=True)
        base = self.m.get('fx/marker_base', color=[1.0, 0.62, 0.1, 0.45], lit=False, transparent=True)
        top = self.m.get('fx/marker_top', color='#ffb020', lit=False)
        kids = [
            mesh('Beam', 'Cylinder', beam, pos=(0, 20, 0), scale=(13, 20, 13)),
            mesh('Core', 'Cylinder', core, pos=(0, 20, 0), scale=(2.2, 20, 2.2)),
            mesh('Base', 'Cylinder', base, pos=(0, 0.08, 0), scale=(18, 0.06, 18)),
            mesh('Chevron', 'Cone', top, pos=(0, 45, 0), rot=(180, 0, 0), scale=(7, 6, 7)),
        ]
        # Flown up close, the chevron shrinks instead of filling the view.
        kids[-1]['components'].append(comp('ShrinkNearCamera', FullSizeAt=40.0, MinScale=0.15))
        # The root stands a hair above the plaza: a helicopter placed at its height rests on the
        # paving with its origin just clear of it, so the altitude ray sees the plaza.
        return obj(str(n), pos=(x, PLAZA_TOP + SKID_CLEARANCE, z), tag='StartPoint', layer='Ignore Raycast',
                   comps=[comp('BoxCollider', is_trigger=True, center=[0, 20, 0], size=[14, 40, 14])],
                   children=kids)
