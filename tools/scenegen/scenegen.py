#!/usr/bin/env python3
"""Generates the game scene and everything it draws with.

    python3 tools/scenegen/scenegen.py            # from anywhere; writes into assets/

Output (committed, so the build never needs Python):
    assets/scenes/game.json            the game scene: city, markers, trees, hazards, boundary, camera
                                       rig, controller, canvas,
                                       and the objects other generators leave in scenes/fragments/
    assets/templates/heli_*.json       flight templates of the four helicopters
    assets/templates/debris_*.json     their crash debris
    assets/templates/missions/         the fifteen mission environments (their briefings are in the scene)
    assets/templates/rope.json, missile.json, missile_explosion.json   cargo rope and missile
    assets/materials/{city,heli,fx}/   shared materials
    assets/textures/city/              street tile, plaza, park, grass, roof, facades
    assets/textures/ui/                icons, backdrops, joystick, and per-size panel sprites (gen/)
    assets/ad/                         the shipped cross-promotion catalogue and its banners

Standard library only; the output is the same byte for byte on every run. Rerun it after
changing anything here, and commit what changed.
"""
import json
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import ads_content  # noqa: E402
import city_art  # noqa: E402
import missions  # noqa: E402
import rope  # noqa: E402
import ui_art  # noqa: E402
import pad_hints  # noqa: E402
import weapons  # noqa: E402
import xpr_content  # noqa: E402
from city import SKID_CLEARANCE, City, garage_roof  # noqa: E402
from helis import HELIS, Heli  # noqa: E402
from nodes import Materials, comp, mesh, obj, write_json  # noqa: E402
import feedback  # noqa: E402
from scenery import Scenery, prop_points  # noqa: E402
from ui_tree import CanvasBuilder, collect_fields  # noqa: E402
import settings_screen  # noqa: E402

SKY = '#afcfe8'
ROPE = 'templates/rope.json'
MISSILE = 'templates/missile.json'
MISSILE_EXPLOSION = 'templates/missile_explosion.json'


def game_controller(fields, markers, templates, mission_files, briefings):
    f = dict(fields)
    f.update({
        'DummyHelicopters': ['/GarageObj/Dummy_%s' % h['name'] for h in HELIS],
        'HelicopterNames': [h['name'].upper() for h in HELIS],
        'GarageObj': '/GarageObj',
        'Player_to_creat': [{'template': t} for t in templates],
        'position_to_creat': '/SpawnPoint',
        'MainCamera': '/MainCamera',
        'M_Assign_obj': markers,
        'mission_environment': [{'template': t} for t in mission_files],
        'Mission_description_string': briefings,
        'MaxDistance': 200.0,
        'RopePrefab': {'template': ROPE},
        'Missile': {'template': MISSILE},
        'FireOutBurst': {'template': feedback.FIRE_OUT_BURST},
    })
    return obj('GameController', comps=[comp('canvas_handler', **f)])


def camera_rig():
    # The rig follows the helicopter onto its position; the camera sits behind and above it.
    # Until the first flight it frames the skyline from the south for the main menu.
    return obj('MainCamera', pos=(-170, 72, -650), rot=(0, 14, 0), comps=[
        comp('FollowTargetCamera', PositionFolowForce=5.0, RotationFolowForce=5.0),
        comp('AudioSource', volume=1.0)], children=[
        obj('ChaseCamera', tag='MainCamera', pos=(0, 6.5, -15.5), rot=(13, 0, 0), comps=[
            comp('Camera', field_of_view=60.0, near_clip=0.3, far_clip=2600.0, clear_color=SKY),
            # In front of any wall between it and the helicopter, never inside one.
            comp('ChaseCameraClearance', Margin=0.6, TargetLift=1.0),
            # Higher and looking down while the rope is out, hook and crate in view.
            comp('CargoCameraView', Lift=8.0, PullBack=7.0, ExtraPitch=22.0, BlendTime=0.8),
            # Small street scenery drops out well before the buildings do.
            comp('LimitRenderDistance', RenderLimitData=[{'LayerName': 'SmallProps', 'RenderDistance': 150.0}])])])


def environment():
    return [
        obj('Sun', rot=(48, 22, 0), comps=[
            comp('DirectionalLight', color=[1.0, 0.95, 0.86, 1], intensity=1.0, ambient=[0.42, 0.46, 0.54, 1])]),
        obj('Atmosphere', comps=[comp('Fog', color=SKY, mode='Linear', start=380.0, end=2300.0)]),
    ]


def garage(mats, helis):
    x, y, z = garage_roof()
    pad = mats.get('city/helipad', texture='textures/city/helipad.png')
    rail = mats.get('garage/rail', color='#d9dde2')
    post = mats.get('garage/post', color='#4a5058')
    lamp = mats.get('garage/lamp', color='#fff1c8', lit=False)
    halo = mats.get('garage/lamp_halo', color=[1.0, 0.9, 0.6, 0.3], lit=False, transparent=True)
    sock = mats.get('garage/windsock', color='#ff7a1a')
    kids = [mesh('Pad', 'Box', pad, pos=(0, 0.15, 0), scale=(22, 0.3, 22))]
    half = 25.6
    for n, (px, pz, sx, sz) in enumerate(((0, half, 52, 0.2), (0, -half, 52, 0.2), (half, 0, 0.2, 52), (-half, 0, 0.2, 52))):
        kids.append(mesh('Rail%d' % n, 'Box', rail, pos=(px, 1.05, pz), scale=(sx, 0.12, sz)))
        kids.append(mesh('RailLow%d' % n, 'Box', rail, pos=(px, 0.55, pz), scale=(sx, 0.08, sz)))
    for n in range(8):
        import math
        a = math.radians(22.5 + 45 * n)
        lx, lz = math.sin(a) * 13.5, math.cos(a) * 13.5
        kids.append(mesh('Post%d' % n, 'Cylinder', post, pos=(lx, 0.5, lz), scale=(0.18, 0.5, 0.18)))
        kids.append(mesh('Lamp%d' % n, 'Sphere', lamp, pos=(lx, 1.1, lz), scale=(0.4, 0.4, 0.4), children=[
            mesh('Halo', 'Sphere', halo, scale=(3.0, 3.0, 3.0))]))
    kids.append(mesh('SockPole', 'Cylinder', post, pos=(20, 3, 20), scale=(0.16, 3, 0.16)))
    kids.append(mesh('Sock', 'Cone', sock, pos=(20, 5.6, 18.9), rot=(-80, 0, 0), scale=(0.9, 2.2, 0.9)))
    for h in helis:
        # Bigger helicopters stand further back, so each fills the view about the same.
        back = (h.k - 1.0) * 14.0
        kids.append(h.display_model('Dummy_%s' % h.s['name'], (0, 0.3 + SKID_CLEARANCE, back), 215))
    kids.append(obj('GarageCamera', pos=(-1.8, 4.8, -13.6), rot=(11.5, 7.0, 0), comps=[
        comp('Camera', field_of_view=48.0, near_clip=0.3, far_clip=2600.0, depth=1.0, clear_color=SKY)]))
    return obj('GarageObj', pos=(x, y, z), active=False, children=kids)


BUILTIN_LAYERS = {'Default', 'TransparentFX', 'Ignore Raycast', 'Water', 'UI'}
FIRST_FREE_LAYER = 8


def fragments(root):
    """Objects that other generators leave for the game scene in scenes/fragments/ (a list of
    objects, or {"objects": [...]}), in file-name order, and the layer table they need: each layer
    name the engine does not know gets the next free number from 8, in order of first use."""
    folder = os.path.join(root, 'scenes', 'fragments')
    objects, layers = [], {}
    if not os.path.isdir(folder):
        return objects, layers
    def scan(o):
        name = o.get('layer')
        if isinstance(name, str) and name not in BUILTIN_LAYERS and name not in layers.values():
            layers[str(FIRST_FREE_LAYER + len(layers))] = name
        for c in o.get('children', []):
            scan(c)
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.json'):
            continue
        with open(os.path.join(folder, name)) as f:
            data = json.load(f)
        items = data['objects'] if isinstance(data, dict) else data
        for o in items:
            scan(o)
        objects.extend(items)
    return objects, layers


def clean(root):
    """Removes what an earlier run made, so nothing stale is left behind."""
    for rel in ('textures/ui/gen', 'textures/ui/icons', 'textures/city', 'materials/city', 'materials/heli',
                'materials/fx', 'materials/garage', 'materials/missions', 'templates/missions'):
        p = os.path.join(root, rel)
        if os.path.isdir(p):
            shutil.rmtree(p)
    for name in os.listdir(os.path.join(root, 'templates')) if os.path.isdir(os.path.join(root, 'templates')) else []:
        if name.startswith(('heli_', 'debris_')):
            os.remove(os.path.join(root, 'templates', name))


def main():
    root = os.path.normpath(os.path.join(HERE, '..', '..', 'assets'))
    if len(sys.argv) > 1:
        root = os.path.abspath(sys.argv[1])
    clean(root)
    os.makedirs(os.path.join(root, 'textures', 'ui'), exist_ok=True)
    ui_art.make_icons(root)
    ui_art.make_backdrops(root)
    ui_art.make_joystick(root)
    city_art.make_all(root)
    ads_content.make_creatives(root)
    xpr_content.make_catalogue(root)

    mats = Materials(root)
    sprites = ui_art.SpriteMaker(root)
    city = City(mats)
    city_objects = city.build()

    helis = [Heli(spec, mats) for spec in HELIS]
    templates = []
    for h in helis:
        n = h.s['name'].lower()
        debris = 'templates/debris_%s.json' % n
        write_json(os.path.join(root, debris), h.debris_template())
        flight = 'templates/heli_%s.json' % n
        write_json(os.path.join(root, flight), h.flight_template(debris))
        templates.append(flight)

    write_json(os.path.join(root, ROPE), rope.rope_template(mats))
    write_json(os.path.join(root, MISSILE_EXPLOSION), weapons.explosion_template(mats))
    write_json(os.path.join(root, feedback.IMPACT_PUFF), feedback.impact_puff_template(mats))
    write_json(os.path.join(root, feedback.RING_BURST), feedback.ring_burst_template(mats))
    write_json(os.path.join(root, feedback.FIRE_OUT_BURST), feedback.fire_out_burst_template(mats))
    write_json(os.path.join(root, MISSILE), weapons.missile_template(mats, MISSILE_EXPLOSION))

    extra, layers = fragments(root)
    scenery = Scenery(mats, prop_points(extra))
    scenery_objects = scenery.build()
    # Mission content is checked against everything it could meet in the city.
    environments, briefings = missions.build(mats, city_objects + scenery_objects + extra)
    for rel, template in environments:
        write_json(os.path.join(root, rel), template)

    canvas = pad_hints.add_pad_hints(CanvasBuilder(sprites).build())
    fields = collect_fields(canvas)
    x, y, z = city.marker_position(1)
    objects = [game_controller(fields, city.markers, templates, [rel for rel, _ in environments], briefings),
               camera_rig()] + environment()
    objects.append(obj('SpawnPoint', pos=(x, y, z - 25)))
    objects += city_objects
    objects.append(garage(mats, helis))
    objects += scenery_objects
    objects += extra
    objects.append(xpr_content.manager_object())
    objects.append(settings_screen.menu_object())
    objects.append(canvas)
    objects.append(ads_content.admob_manager())
    layers[str(FIRST_FREE_LAYER + len(layers))] = weapons.MISSILE_LAYER
    scene = {'layers': layers, 'ignore_layer_collisions': weapons.IGNORED_LAYER_PAIRS, 'objects': objects}
    write_json(os.path.join(root, 'scenes', 'game.json'), scene)
    ads_content.write_ad_test_scene(root, CanvasBuilder(sprites).kit)
    print('scenegen: %d buildings, %d trees, %d materials, %d UI sprites, %d fields wired, %d fragment objects'
          % (city.buildings, scenery.trees, len(mats.made), len(sprites.made), len(fields), len(extra)))


if __name__ == '__main__':
    main()
