"""What the helicopter can hit besides buildings: trees in the parks and along a few streets,
hazards (a power line, radio masts, construction cranes) and the boundary of the playable area.

Every reacting volume is a trigger on its own object, tagged for the helicopter's trigger table,
on the "Ignore Raycast" layer so the altitude ray passes through it.
"""
import math

from city import MARKER_BLOCKS, PARK_BLOCKS, PLAZA_TOP, block_center
from nodes import comp, mesh, obj
from raster import Rng

TRIGGER_LAYER = 'Ignore Raycast'
PAVEMENT = 48.0          # the pavement ring of every block, where the street props stand too
POND_CLEAR = 24.0        # park trees keep this far from the pond in the middle

# The playable area. The east edge reaches past the lake beyond the ring road, so it stays in play.
PLAY_MIN_X, PLAY_MAX_X = -700.0, 960.0
PLAY_MIN_Z, PLAY_MAX_Z = -700.0, 700.0
BOUNDARY_DEPTH = 40.0
BOUNDARY_HEIGHT = 600.0

# The power line runs up the street west of the first start marker's block, from the ring road.
POWER_LINE_X = -120.0
POWER_LINE_Z = (-600.0, -240.0)
PYLON_HEIGHT = 32.0
WIRE_HEIGHT = 30.0

RADIO_MASTS = [(-640.0, 250.0, 90.0), (300.0, -640.0, 80.0)]
# (x, z, tower height, jib yaw): a building site on the northern outskirts.
CRANES = [(-250.0, 640.0, 58.0, 0.0), (250.0, 645.0, 50.0, 180.0)]

# Streets lined with trees: (block column, block row, side) on the pavement of that block side
# (0 north, 1 east, 2 south, 3 west); none on a start marker's plaza.
STREET_TREES = [(1, 5, 0), (2, 5, 0), (3, 5, 0), (6, 2, 0), (7, 2, 0), (8, 2, 0),
                (5, 4, 1), (5, 5, 1), (5, 6, 1), (2, 7, 3), (2, 8, 3)]


def trigger(name, tag, center, size, pos=(0, 0, 0)):
    return obj(name, pos=pos, tag=tag, layer=TRIGGER_LAYER,
               comps=[comp('BoxCollider', is_trigger=True, center=list(center), size=list(size))])


class Scenery:
    def __init__(self, mats, props):
        """props: (x, z) of the loose street props, which no trunk may stand on."""
        self.m = mats
        self.props = props
        self.rng = Rng(51017)
        self.trees = 0

    def build(self):
        return [obj('Trees', children=self.park_trees() + self.street_trees()),
                obj('Hazards', children=self.power_line() + self.radio_masts() + self.cranes()),
                self.boundary()]

    # Trees.
    def tree(self, name, x, y, z):
        rng = self.rng
        self.trees += 1
        trunk = self.m.get('city/tree_trunk', color='#6b4a2e')
        leaves = [self.m.get('city/tree_leaves_a', color='#4f8a3a'), self.m.get('city/tree_leaves_b', color='#3f7a3c'),
                  self.m.get('city/tree_leaves_c', color='#6a9a40')]
        k = rng.uniform(0.85, 1.2)
        h = 4.2 * k
        conifer = rng.chance(0.25)
        kids = [mesh('Trunk', 'Cylinder', trunk, pos=(0, h / 2, 0), scale=(0.6 * k, h / 2, 0.6 * k), collider=True)]
        if conifer:
            crown_h, crown_r = 8.0 * k, 2.8 * k
            mid = h - 1.0 + crown_h / 2
            kids.append(mesh('Crown', 'Cone', leaves[1], pos=(0, mid, 0), scale=(2 * crown_r, crown_h, 2 * crown_r)))
        else:
            crown_h, crown_r = 5.6 * k, 3.2 * k
            mid = h + crown_h / 2 - 1.2
            mat = leaves[rng.randint(0, 2)]
            kids.append(mesh('Crown', 'Sphere', mat, pos=(0, mid, 0), scale=(2 * crown_r, crown_h, 2 * crown_r)))
            kids.append(mesh('Tuft', 'Sphere', mat, pos=(crown_r * 0.45, mid + crown_h * 0.28, -crown_r * 0.3),
                             scale=(crown_r * 1.2, crown_h * 0.5, crown_r * 1.2)))
        # The rotor clips the crown, not the trunk: the volume wraps the foliage only.
        kids.append(trigger('Foliage', 'Tree', (0, mid, 0), (2 * crown_r + 0.6, crown_h + 0.4, 2 * crown_r + 0.6)))
        return obj(name, pos=(x, y, z), rot=(0, rng.uniform(0, 360), 0), children=kids)

    def clear_of_props(self, x, z):
        return all(math.hypot(x - px, z - pz) > 2.5 for px, pz in self.props)

    def park_trees(self):
        out = []
        for (i, j) in PARK_BLOCKS:
            cx, cz = block_center(i, j)
            kids = []
            for a in range(5):
                for b in range(5):
                    dx = -36 + 18 * a + self.rng.uniform(-4, 4)
                    dz = -36 + 18 * b + self.rng.uniform(-4, 4)
                    if max(abs(dx), abs(dz)) < POND_CLEAR or not self.clear_of_props(cx + dx, cz + dz):
                        continue
                    kids.append(self.tree('Tree%d' % len(kids), cx + dx, PLAZA_TOP, cz + dz))
            out.append(obj('Park_%d_%d' % (i, j), children=kids))
        return out

    def street_trees(self):
        out = []
        for (i, j, side) in STREET_TREES:
            assert (i, j) not in MARKER_BLOCKS, 'street trees on a start plaza'
            cx, cz = block_center(i, j)
            kids = []
            for n in range(6):
                t = -37.5 + 15 * n
                x, z = {0: (cx + t, cz + PAVEMENT), 1: (cx + PAVEMENT, cz - t),
                        2: (cx - t, cz - PAVEMENT), 3: (cx - PAVEMENT, cz + t)}[side]
                if self.clear_of_props(x, z):
                    kids.append(self.tree('Tree%d' % n, x, 0.0, z))
            out.append(obj('Street_%d_%d_%d' % (i, j, side), children=kids))
        return out

    # Hazards.
    def power_line(self):
        steel = self.m.get('city/pylon_steel', color='#7d848c')
        wire = self.m.get('city/power_wire', color='#2a2d31')
        glass = self.m.get('city/insulator', color='#bfe0ee')
        z0, z1 = POWER_LINE_Z
        count = 6
        step = (z1 - z0) / (count - 1)
        kids = []
        for n in range(count):
            z = z0 + n * step
            h = PYLON_HEIGHT
            parts = [mesh('Mast', 'Box', steel, pos=(0, h / 2, 0), scale=(1.0, h, 1.0)),
                     mesh('Foot', 'Box', steel, pos=(0, 2.5, 0), scale=(3.2, 5, 3.2)),
                     mesh('Arm', 'Box', steel, pos=(0, WIRE_HEIGHT + 1.2, 0), scale=(11, 0.6, 0.7)),
                     mesh('ArmLow', 'Box', steel, pos=(0, WIRE_HEIGHT - 4, 0), scale=(7, 0.5, 0.6))]
            for s in (-1, 1):
                parts.append(mesh('Insulator%d' % (s + 1), 'Cylinder', glass, pos=(s * 5, WIRE_HEIGHT + 0.4, 0),
                                  scale=(0.35, 0.5, 0.35)))
                parts.append(mesh('InsulatorLow%d' % (s + 1), 'Cylinder', glass, pos=(s * 3.2, WIRE_HEIGHT - 4.8, 0),
                                  scale=(0.3, 0.45, 0.3)))
            parts.append(trigger('Volume', 'Hazard', (0, h / 2 + 1, 0), (3.4, h + 2, 3.4)))
            kids.append(obj('Pylon%d' % n, pos=(POWER_LINE_X, 0, z), children=parts))
            if n + 1 < count:
                mid = z + step / 2
                span = []
                for s in (-1, 1):
                    span.append(mesh('Wire%d' % (s + 1), 'Box', wire, pos=(s * 5, WIRE_HEIGHT - 0.6, 0),
                                     scale=(0.12, 0.12, step)))
                    span.append(mesh('WireLow%d' % (s + 1), 'Box', wire, pos=(s * 3.2, WIRE_HEIGHT - 5.6, 0),
                                     scale=(0.1, 0.1, step)))
                # Wide and deep enough that nobody threads between the wires.
                span.append(trigger('Volume', 'Hazard', (0, WIRE_HEIGHT - 3, 0), (12, 8, step)))
                kids.append(obj('Span%d' % n, pos=(POWER_LINE_X, 0, mid), children=span))
        return [obj('PowerLine', children=kids)]

    def radio_masts(self):
        red = self.m.get('city/mast_red', color='#d8342a')
        white = self.m.get('city/mast_white', color='#f2f2ee')
        beacon = self.m.get('city/beacon_red', color='#ff3020', lit=False)
        cable = self.m.get('city/guy_wire', color='#50555c')
        out = []
        for n, (x, z, h) in enumerate(RADIO_MASTS):
            seg = h / 8
            kids = [mesh('Base', 'Box', white, pos=(0, 1, 0), scale=(4, 2, 4))]
            for k in range(8):
                kids.append(mesh('Segment%d' % k, 'Cylinder', red if k % 2 == 0 else white,
                                 pos=(0, seg * k + seg / 2, 0), scale=(1.1, seg / 2, 1.1)))
            kids.append(mesh('Beacon', 'Sphere', beacon, pos=(0, h + 0.6, 0), scale=(1.4, 1.4, 1.4)))
            # Guy wires to three anchors, leaning in from 18 m out.
            for k in range(3):
                a = math.radians(120 * k)
                ax, az = math.sin(a) * 18, math.cos(a) * 18
                top = h * 0.7
                length = math.hypot(18, top)
                tilt = math.degrees(math.atan2(18, top))
                kids.append(mesh('Guy%d' % k, 'Box', cable, pos=(ax / 2, top / 2, az / 2),
                                 rot=(tilt, 120 * k + 180, 0), scale=(0.08, length, 0.08)))
            kids.append(trigger('Volume', 'Hazard', (0, h / 2 + 1, 0), (5, h + 2, 5)))
            out.append(obj('RadioMast%d' % n, pos=(x, 0, z), children=kids))
        return out

    def cranes(self):
        yellow = self.m.get('city/crane_yellow', color='#f2b81f')
        dark = self.m.get('city/crane_dark', color='#3a3f46')
        concrete = self.m.get('city/crane_weight', color='#9a9790')
        out = []
        for n, (x, z, h, yaw) in enumerate(CRANES):
            jib, counter = 42.0, 14.0
            kids = [mesh('Footing', 'Box', concrete, pos=(0, 1, 0), scale=(7, 2, 7)),
                    mesh('Tower', 'Box', yellow, pos=(0, h / 2, 0), scale=(2.2, h, 2.2)),
                    mesh('Cab', 'Box', dark, pos=(0, h + 1.4, -1.6), scale=(2.6, 2.4, 2.4)),
                    mesh('Peak', 'Box', yellow, pos=(0, h + 5, 0), scale=(1.0, 8, 1.0)),
                    mesh('Jib', 'Box', yellow, pos=(0, h + 0.6, jib / 2), scale=(1.6, 1.2, jib)),
                    mesh('CounterJib', 'Box', yellow, pos=(0, h + 0.6, -counter / 2), scale=(1.6, 1.2, counter)),
                    mesh('Counterweight', 'Box', concrete, pos=(0, h - 0.6, -counter + 2), scale=(3, 2.4, 3)),
                    mesh('Trolley', 'Box', dark, pos=(0, h - 0.3, jib * 0.7), scale=(1.4, 0.6, 1.6)),
                    mesh('Cable', 'Box', dark, pos=(0, h - 9, jib * 0.7), scale=(0.08, 17, 0.08)),
                    mesh('Hook', 'Box', dark, pos=(0, h - 17.8, jib * 0.7), scale=(0.8, 0.9, 0.8)),
                    trigger('TowerVolume', 'Hazard', (0, (h + 9) / 2, 0), (3.2, h + 9, 3.2)),
                    trigger('JibVolume', 'Hazard', (0, h + 0.6, (jib - counter) / 2), (3, 3.6, jib + counter)),
                    trigger('CableVolume', 'Hazard', (0, h - 9.5, jib * 0.7), (2.4, 19, 2.4))]
            out.append(obj('Crane%d' % n, pos=(x, 0, z), rot=(0, yaw, 0), children=kids))
        return out

    # The edge of the playable area: four tall volumes just inside it.
    def boundary(self):
        d, hgt = BOUNDARY_DEPTH, BOUNDARY_HEIGHT
        w = PLAY_MAX_X - PLAY_MIN_X
        l = PLAY_MAX_Z - PLAY_MIN_Z
        cx = (PLAY_MIN_X + PLAY_MAX_X) / 2
        cz = (PLAY_MIN_Z + PLAY_MAX_Z) / 2
        y = hgt / 2 - 10
        return obj('Boundary', children=[
            trigger('North', 'Boundry', (0, 0, 0), (w, hgt, d), pos=(cx, y, PLAY_MAX_Z - d / 2)),
            trigger('South', 'Boundry', (0, 0, 0), (w, hgt, d), pos=(cx, y, PLAY_MIN_Z + d / 2)),
            trigger('East', 'Boundry', (0, 0, 0), (d, hgt, l - 2 * d), pos=(PLAY_MAX_X - d / 2, y, cz)),
            trigger('West', 'Boundry', (0, 0, 0), (d, hgt, l - 2 * d), pos=(PLAY_MIN_X + d / 2, y, cz)),
        ])


def prop_points(fragment_objects):
    """(x, z) of every loose prop in the fragments: the template copies under "Props"."""
    out = []

    def walk(o):
        if 'instance' in o:
            p = o.get('position', [0, 0, 0])
            out.append((p[0], p[2]))
        for c in o.get('children', []):
            walk(c)
    for o in fragment_objects:
        if o.get('name') == 'Props':
            walk(o)
    return out

