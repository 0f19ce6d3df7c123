"""The cargo rope: a spring rope hanging from its own top point, with the hook at its lower end.

The rope component keeps its sections in world space and puts the hook on the lowest one every
frame, so the hook's body is kinematic: it goes where it is put, and still pushes the cargo it
touches and holds it on the hinge. The hook and its parts stay out of ray casts, so the
helicopter's height probe never sees its own hook.
"""
from nodes import comp, mesh, obj

HOOK_INDEX = 4          # the game finds the hook by this child index
SECTION_LENGTH = 1.0    # seven sections: a 6 m rope
HOOK_MASS = 1.0         # loads the lowest rope section
ROPE_WIDTH = 0.2
ROPE_COLOR = [0.13, 0.11, 0.09, 1.0]


def _hook(mats):
    metal = mats.get('rope/hook_metal', color='#8d949c')
    paint = mats.get('rope/hook_paint', color='#f2b51c')
    dark = mats.get('rope/hook_dark', color='#2a2d31')
    # The rope component turns the hook to face the rope above it: +Z is up the rope.
    parts = [
        mesh('Block', 'Box', paint, pos=(0, 0, 0.1), scale=(0.42, 0.32, 0.34)),
        mesh('Eye', 'Cylinder', dark, pos=(0, 0, 0.34), rot=(90, 0, 0), scale=(0.1, 0.08, 0.1)),
        mesh('Shank', 'Cylinder', metal, pos=(0, 0, -0.22), rot=(90, 0, 0), scale=(0.09, 0.16, 0.09)),
        mesh('Bend', 'Box', metal, pos=(0.1, 0, -0.42), scale=(0.3, 0.1, 0.1)),
        mesh('Tip', 'Box', metal, pos=(0.22, 0, -0.32), scale=(0.08, 0.09, 0.22)),
    ]
    return obj('Hook', layer='Ignore Raycast', comps=[
        comp('Rigidbody', mass=HOOK_MASS, use_gravity=False, is_kinematic=True),
        comp('SphereCollider', radius=0.55, center=[0.0, 0.0, -0.1]),
        comp('Attachment'),
    ], children=parts)


def rope_template(mats):
    dark = mats.get('rope/hook_dark', color='#2a2d31')
    steel = mats.get('rope/pulley', color='#5d646c')
    children = [
        obj('Top'),                                       # the point the rope hangs from
        mesh('Pulley', 'Cylinder', steel, rot=(0, 0, 90), scale=(0.34, 0.06, 0.34)),
        mesh('CheekL', 'Box', dark, pos=(-0.1, 0.05, 0), scale=(0.04, 0.4, 0.4)),
        mesh('CheekR', 'Box', dark, pos=(0.1, 0.05, 0), scale=(0.04, 0.4, 0.4)),
        _hook(mats),
    ]
    assert children[HOOK_INDEX]['name'] == 'Hook'
    root = obj('Rope', layer='Ignore Raycast', comps=[
        comp('LineRenderer', start_width=ROPE_WIDTH, end_width=ROPE_WIDTH, color=ROPE_COLOR, world_space=True),
        comp('RopeControllerRealistic', whatTheRopeIsConnectedTo='./Top',
             whatIsHangingFromTheRope='./Hook', ropeSectionLength=SECTION_LENGTH),
    ], children=children)
    return {'template': root}
