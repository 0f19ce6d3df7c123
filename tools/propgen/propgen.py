#!/usr/bin/env python3
"""The city's loose props and water: textures, materials, prop templates, the scene fragment
that the game scene takes in, and a small showcase scene for looking at them.

    python3 tools/propgen/propgen.py [--populate build/bin/populate_list]

Deterministic: the same files byte for byte on every run. With --populate, the prop lists of
the fragment and the showcase are filled by the populate_list tool afterwards (the fragment is
otherwise written with an empty list).
"""
import argparse
import json
import math
import os
import struct
import subprocess
import sys
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
ASSETS = os.path.join(ROOT, 'assets')
FRAGMENT = 'scenes/fragments/world_props.json'
SHOWCASE = os.path.join(ROOT, 'tests', 'world', 'fixtures', 'showcase.json')

# Layer of the props, culled sooner by the main camera; the game scene names it.
PROP_LAYER = 'SmallProps'
WATER_MATERIAL = 'materials/water_surface.json'

# The city's grid (tools/scenegen/city.py): 10 x 10 blocks of 120 m with 20 m streets; every
# block's pavement ring lies between 46 m and 50 m from its centre, at street level (y = 0).
BLOCKS = 10
CELL = 120.0
PAVEMENT = 48.0
STREET_LEVEL = 0.0
PARK_BLOCKS = [(2, 4), (7, 3), (5, 7), (3, 1)]
PLAZA_TOP = 0.3
EDGE = BLOCKS * CELL / 2 + 10.0

WATER_TILE = 30.0   # every water surface is made of 30 m planes, so one material fits all


def block_center(i, j):
    return (-BLOCKS * CELL / 2 + CELL / 2 + i * CELL, -BLOCKS * CELL / 2 + CELL / 2 + j * CELL)


class Rng:
    """A small LCG: Python's own generators may change between versions."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFF

    def next(self):
        self.s = (self.s * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.s / 4294967296.0

    def uniform(self, a, b):
        return a + (b - a) * self.next()

    def chance(self, p):
        return self.next() < p

    def randint(self, a, b):
        return a + int(self.next() * (b - a + 1))


def r3(v):
    return [round(float(x), 3) for x in v]


def dumps(data):
    # The same layout as the populate_list tool writes back, so its rewrite changes only lists.
    return json.dumps(data, indent=1, ensure_ascii=False) + '\n'


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


# Textures ------------------------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) floats 0..1; y = 0 is the top row."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            for c in pixel(x, y):
                raw.append(max(0, min(255, int(c * 255.0 + 0.5))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(png)


def hexrgb(text):
    text = text.lstrip('#')
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def water_pixel(size):
    # Ridges where a sum of whole-period waves crosses zero: bright wandering lines like sun
    # glints on ripples, seamless at the tile's edges, so the slide of the texture shows.
    deep, shallow, glint = hexrgb('#1f5f7a'), hexrgb('#3f8fa8'), hexrgb('#d8f4ff')
    waves = [(3, 1, 0.0, 1.0), (-1, 4, 1.3, 0.8), (2, -3, 2.1, 0.7), (5, 2, 0.4, 0.35), (-4, 5, 2.7, 0.3)]

    def pixel(x, y):
        u, v = x / size, y / size
        s = sum(a * math.sin(2 * math.pi * (kx * u + ky * v) + ph) for kx, ky, ph, a in waves)
        t = sum(a * math.cos(2 * math.pi * (ky * u - kx * v) + ph) for kx, ky, ph, a in waves[:3])
        base = mix(deep, shallow, 0.5 + 0.25 * t / 2.5)
        ridge = max(0.0, 1.0 - abs(s) / 0.35) ** 2
        return mix(base, glint, 0.75 * ridge)
    return pixel


def crate_pixel(size):
    wood, dark, edge = hexrgb('#b98a4e'), hexrgb('#8a6232'), hexrgb('#6b4a24')

    def pixel(x, y):
        u, v = x / size, y / size
        border = min(u, v, 1 - u, 1 - v) < 0.1
        brace = abs(u - v) < 0.06 or abs(u + v - 1) < 0.06
        if border or brace:
            return edge
        plank = int(v * 5)
        grain = 0.5 + 0.5 * math.sin(u * 40 + plank * 2.3 + math.sin(v * 30) * 0.8)
        c = mix(wood, dark, 0.25 * grain + (0.12 if plank % 2 else 0.0))
        if abs(v * 5 - round(v * 5)) < 0.05:
            c = dark
        return c
    return pixel


def barrier_pixel(size):
    red, white = hexrgb('#d8342a'), hexrgb('#f2f2ee')

    def pixel(x, y):
        band = int((x + y) / (size / 4)) % 2
        return red if band else white
    return pixel


def bench_pixel(size):
    slat, gap = hexrgb('#a4703c'), hexrgb('#3a2a1a')

    def pixel(x, y):
        v = y / size
        if (v * 4) % 1.0 < 0.14:
            return gap
        grain = 0.5 + 0.5 * math.sin(x / size * 35 + int(v * 4) * 1.7)
        return mix(slat, hexrgb('#7c5228'), 0.3 * grain)
    return pixel


def bin_pixel(size):
    green, rib, lid = hexrgb('#2f5d3a'), hexrgb('#244a2e'), hexrgb('#1c2a20')

    def pixel(x, y):
        v = y / size
        if v < 0.12:
            return lid
        return rib if (x / size * 12) % 1.0 < 0.25 else green
    return pixel


def cone_pixel(size):
    orange, white = hexrgb('#f06a1a'), hexrgb('#f5f5f0')

    def pixel(x, y):
        v = y / size
        return white if 0.35 < v < 0.55 else orange
    return pixel


TEXTURES = {
    'textures/water_surface.png': (128, water_pixel),
    'textures/world_crate.png': (64, crate_pixel),
    'textures/world_barrier.png': (64, barrier_pixel),
    'textures/world_bench.png': (64, bench_pixel),
    'textures/world_bin.png': (64, bin_pixel),
    'textures/world_cone.png': (32, cone_pixel),
}

MATERIALS = {
    WATER_MATERIAL: {'color': '#ffffff', 'texture': 'textures/water_surface.png', 'scale': [2, 2]},
    'materials/world_crate.json': {'texture': 'textures/world_crate.png'},
    'materials/world_barrier.json': {'texture': 'textures/world_barrier.png', 'scale': [2, 1]},
    'materials/world_bench.json': {'texture': 'textures/world_bench.png'},
    'materials/world_bin.json': {'texture': 'textures/world_bin.png', 'scale': [2, 1]},
    'materials/world_cone.json': {'texture': 'textures/world_cone.png'},
}


# Prop templates ------------------------------------------------------------------------------

# name: mesh, object scale, collider size in the mesh's units, mass (kg), material.
PROPS = {
    'bin': ('Cylinder', (0.6, 0.5, 0.6), (1, 2, 1), 15.0, 'materials/world_bin.json'),
    'crate': ('Box', (1.0, 1.0, 1.0), (1, 1, 1), 20.0, 'materials/world_crate.json'),
    'barrier': ('Box', (2.0, 1.0, 0.35), (1, 1, 1), 40.0, 'materials/world_barrier.json'),
    'bench': ('Box', (1.8, 0.5, 0.6), (1, 1, 1), 30.0, 'materials/world_bench.json'),
    'cone': ('Cone', (0.45, 0.7, 0.45), (1, 1, 1), 3.0, 'materials/world_cone.json'),
}


def template(kind):
    mesh, scale, size, mass, material = PROPS[kind]
    # Stored as an untouched prop that is off screen: kinematic, no collider and no collision
    # detection, so a prop costs nothing until a camera first draws it.
    return {'template': {
        'name': kind.capitalize(),
        'scale': list(scale),
        'components': [
            {'type': 'MeshRenderer', 'fields': {'mesh': mesh, 'material': material}},
            {'type': 'BoxCollider', 'enabled': False, 'fields': {'size': list(size)}},
            {'type': 'Rigidbody', 'fields': {
                'mass': mass, 'use_gravity': False, 'is_kinematic': True, 'detect_collisions': False,
                'freeze_position_x': True, 'freeze_position_y': True, 'freeze_position_z': True,
                'freeze_rotation_x': True, 'freeze_rotation_y': True, 'freeze_rotation_z': True,
                'solver_iterations': 1, 'solver_velocity_iterations': 1}},
            {'type': 'UnfreezeOnCollision'},
        ],
    }}


def half_height(kind):
    return PROPS[kind][1][1] * (1.0 if PROPS[kind][0] == 'Cylinder' else 0.5)


def prop(kind, name, x, z, yaw, ground=STREET_LEVEL):
    return {'instance': 'templates/world/%s.json' % kind, 'name': name, 'layer': PROP_LAYER,
            'position': r3((x, ground + half_height(kind), z)), 'rotation': r3((0, yaw % 360, 0))}


# The city's props ------------------------------------------------------------------------------

def footprint(kind, x, z, yaw, ground):
    """The box a prop takes up, in world axes, with a little room around it."""
    _, scale, _, _, _ = PROPS[kind]
    hx, hz = scale[0] / 2 + 0.05, scale[2] / 2 + 0.05
    c, s = abs(math.cos(math.radians(yaw))), abs(math.sin(math.radians(yaw)))
    ex, ez = c * hx + s * hz, s * hx + c * hz
    return (x - ex, x + ex, ground, ground + 2 * half_height(kind), z - ez, z + ez)


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1] and a[2] < b[3] and b[2] < a[3] and a[4] < b[5] and b[4] < a[5]


class Street:
    """Props of one block's pavement ring, named uniquely within the block. A prop that would
    stand inside one already placed is left out: freed, the two would fly apart."""

    def __init__(self, rng):
        self.rng = rng
        self.items = []
        self.taken = []
        self.counts = {}

    def add(self, kind, x, z, yaw, ground=STREET_LEVEL):
        box = footprint(kind, x, z, yaw, ground)
        if any(overlaps(box, t) for t in self.taken):
            return
        self.taken.append(box)
        n = self.counts.get(kind, 0)
        self.counts[kind] = n + 1
        self.items.append(prop(kind, '%s_%d' % (kind.capitalize(), n), x, z, yaw, ground))


def side_point(cx, cz, side, t, depth=PAVEMENT):
    """A point t metres along one side of the block (0 north, 1 east, 2 south, 3 west), and the
    yaw that lines a long prop up with the kerb."""
    if side == 0:
        return cx + t, cz + depth, 0.0
    if side == 1:
        return cx + depth, cz - t, 90.0
    if side == 2:
        return cx - t, cz - depth, 180.0
    return cx - depth, cz + t, 270.0


def block_props(i, j, rng):
    cx, cz = block_center(i, j)
    s = Street(rng)
    for side in range(4):
        # A bench with a bin beside it on most sides.
        if rng.chance(0.35):
            t = rng.uniform(-30, 30)
            x, z, yaw = side_point(cx, cz, side, t)
            s.add('bench', x, z, yaw)
            x, z, _ = side_point(cx, cz, side, t + 1.6)
            s.add('bin', x, z, 0)
        # A second bin further along.
        if rng.chance(0.12):
            x, z, _ = side_point(cx, cz, side, rng.uniform(-40, 40))
            s.add('bin', x, z, 0)
        # Road works: a line of barriers with cones at both ends.
        if rng.chance(0.06):
            t = rng.uniform(-28, 20)
            n = rng.randint(2, 4)
            x, z, yaw = side_point(cx, cz, side, t - 1.5)
            s.add('cone', x, z, 0)
            for k in range(n):
                x, z, yaw = side_point(cx, cz, side, t + k * 2.1)
                s.add('barrier', x, z, yaw)
            x, z, _ = side_point(cx, cz, side, t + n * 2.1 - 0.6)
            s.add('cone', x, z, 0)
    # A delivery: a stack of crates at one corner, some on top of others.
    if rng.chance(0.3):
        corner = rng.randint(0, 3)
        x0, z0, yaw = side_point(cx, cz, corner, 40.0, PAVEMENT - 0.2)
        for k in range(rng.randint(2, 4)):
            dx, dz = (k % 2) * 1.15, (k // 2) * 1.15
            s.add('crate', x0 + dx, z0 + dz, yaw + rng.uniform(-3, 3))
        if rng.chance(0.5):
            s.add('crate', x0 + 0.55, z0, yaw + 20, ground=1.0)
    # Cones on a corner or two.
    for corner in range(4):
        if rng.chance(0.08):
            x, z, _ = side_point(cx, cz, corner, -46.5)
            s.add('cone', x, z, 0)
    return s.items


def water_body(name, x, y, z, tiles_x, tiles_z):
    """Planes of WATER_TILE metres under one object that animates the shared material and whose
    trigger (tag "Water") is what the helicopter falls into."""
    tiles = []
    for a in range(tiles_x):
        for b in range(tiles_z):
            tx = (a - (tiles_x - 1) / 2.0) * WATER_TILE
            tz = (b - (tiles_z - 1) / 2.0) * WATER_TILE
            t = {'name': 'Tile_%d_%d' % (a, b), 'layer': 'Water', 'scale': [WATER_TILE, 1, WATER_TILE],
                 'components': [{'type': 'MeshRenderer', 'fields': {'mesh': 'Plane', 'material': WATER_MATERIAL}}]}
            if abs(tx) > 1e-9 or abs(tz) > 1e-9:
                t['position'] = r3((tx, 0, tz))
            tiles.append(t)
    return {'name': name, 'tag': 'Water', 'layer': 'Water', 'position': r3((x, y, z)),
            'components': [
                {'type': 'MovingWaterSingleton', 'fields': {'m_SelfMaterial': WATER_MATERIAL}},
                {'type': 'BoxCollider', 'fields': {'is_trigger': True, 'center': [0, -1.5, 0],
                                                   'size': [tiles_x * WATER_TILE, 4, tiles_z * WATER_TILE]}},
            ],
            'children': tiles}


def props_root(children):
    return {'name': 'Props',
            'components': [{'type': 'UnfreezeManager', 'fields': {'UnfreezeRigidbodies': []}}],
            'children': children}


def fragment():
    rng = Rng(5021)
    groups = []
    count = 0
    for j in range(BLOCKS):
        for i in range(BLOCKS):
            items = block_props(i, j, rng)
            if items:
                groups.append({'name': 'Block_%d_%d' % (i, j), 'children': items})
                count += len(items)
    water = [water_body('Lake', EDGE + 30 + 4 * WATER_TILE, 0.3, 0.0, 8, 6)]
    for (i, j) in PARK_BLOCKS:
        x, z = block_center(i, j)
        water.append(water_body('Pond_%d_%d' % (i, j), x, PLAZA_TOP + 0.1, z, 1, 1))
    return [props_root(groups), {'name': 'Water', 'children': water}], count


# A showcase: one street corner close up, for screenshots and for the content test ------------

def showcase():
    rng = Rng(77)
    s = Street(rng)
    for k in range(3):
        s.add('bench', -6 + k * 4.0, 4, 0)
        s.add('bin', -4.4 + k * 4.0, 4, 0)
    for k in range(4):
        s.add('barrier', -5 + k * 2.1, 0, 0)
    s.add('cone', -6.6, 0, 0)
    s.add('cone', 2.4, 0, 0)
    for k in range(4):
        s.add('crate', 5 + (k % 2) * 1.15, 2 + (k // 2) * 1.15, rng.uniform(-3, 3))
    s.add('crate', 5.55, 2.55, 25, ground=1.0)
    for k in range(5):
        s.add('cone', -7 + k * 1.2, -3, 0)
    ground = {'name': 'Ground', 'tag': 'Ground', 'position': [0, -0.5, 0], 'scale': [80, 1, 80],
              'components': [{'type': 'MeshRenderer', 'fields': {'mesh': 'Box', 'material': 'materials/sand.json'}},
                             {'type': 'BoxCollider'}]}
    camera = {'name': 'Camera', 'tag': 'MainCamera', 'position': [0, 4.5, -10], 'rotation': [18, 0, 0],
              'components': [
                  {'type': 'Camera', 'fields': {'field_of_view': 55, 'far_clip': 300,
                                                'clear_color': [0.55, 0.72, 0.88]}},
                  {'type': 'LimitRenderDistance', 'fields': {
                      'RenderLimitData': [{'LayerName': PROP_LAYER, 'RenderDistance': 150}]}}]}
    sun = {'name': 'Sun', 'rotation': [50, -30, 0],
           'components': [{'type': 'DirectionalLight', 'fields': {
               'color': [1, 0.95, 0.88], 'intensity': 0.9, 'ambient': [0.32, 0.36, 0.42]}}]}
    pond = water_body('Pond', 0, 0.05, 23, 1, 1)
    # The props start hidden; this button stands for whatever the game binds ShowAllPhysicalObjects to.
    ui = {'name': 'Ui', 'layer': 'UI',
          'components': [{'type': 'Canvas', 'fields': {'reference_resolution': [1280, 720], 'match': 1}}],
          'children': [{'name': 'ShowProps', 'layer': 'UI', 'components': [
              {'type': 'RectTransform', 'fields': {'anchor_min': [0, 1], 'anchor_max': [0, 1], 'pivot': [0, 1],
                                                   'anchored_position': [16, -16], 'size_delta': [40, 40]}},
              {'type': 'Image', 'fields': {'color': [1, 1, 1, 0.35]}},
              {'type': 'Button', 'fields': {'on_click': [
                  {'target': '/Props', 'component': 'UnfreezeManager', 'method': 'ShowAllPhysicalObjects'}]}}]}]}
    return {'layers': {'8': PROP_LAYER},
            'objects': [camera, sun, ground, pond, props_root([{'name': 'Corner', 'children': s.items}]), ui]}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--populate', metavar='BIN', help='the populate_list program, to fill the prop lists')
    args = ap.parse_args()

    for rel, (size, make) in TEXTURES.items():
        write_png(os.path.join(ASSETS, rel), size, size, make(size))
    for rel, spec in MATERIALS.items():
        write_text(os.path.join(ASSETS, rel), json.dumps(spec) + '\n')
    for kind in PROPS:
        write_text(os.path.join(ASSETS, 'templates', 'world', kind + '.json'), dumps(template(kind)))
    objects, count = fragment()
    write_text(os.path.join(ASSETS, FRAGMENT), dumps(objects))
    write_text(SHOWCASE, dumps(showcase()))
    print('propgen: %d props in %s' % (count, FRAGMENT))

    if args.populate:
        for path, extra in ((os.path.join(ASSETS, FRAGMENT), ['--layer', '8=' + PROP_LAYER]), (SHOWCASE, [])):
            r = subprocess.run([args.populate, path, '--assets', ASSETS] + extra)
            if r.returncode != 0:
                sys.exit(r.returncode)


if __name__ == '__main__':
    main()
