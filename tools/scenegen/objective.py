"""The objective of each mission environment: the component that keeps the finish pad hidden
until the mission's objective is met, and tells the HUD's marker where to point next."""
import feedback
from nodes import comp, obj


# Missions whose marker plaza faces away from the objective (by index): they start facing it.
FACE_ON_START = {6, 12, 14}


def objective_object(env):
    """The Objective object of a mission environment, from what the environment holds."""
    names = [c['name'] for c in env.children]
    fields = {}
    if env.index in FACE_ON_START:
        fields['FaceOnStart'] = True
    if 'FinishPad' in names:
        fields['EndPoint'] = '../FinishPad'
    if 'Route' in names:
        fields['Route'] = '../Route'
        fields['RingBurst'] = {'template': feedback.RING_BURST}
    if 'AIHelicopter' in names:
        fields['AIHelicopter'] = '../AIHelicopter'
        # A follow mission's pad opens when the AI helicopter has landed at the end of its path.
        fields['GateOnPathEnd'] = 'FinishPad' in names
    crates = [n for n in names if n.startswith('Crate')]
    if crates:
        fields['Cargo'] = ['../' + n for n in crates]
        fields['DropZone'] = '../DropZone'
    fires = [n for n in names if n.startswith('Fire')]
    if fires:
        fields['Fires'] = ['../' + n for n in fires]
    return obj('Objective', comps=[comp('MissionObjective', **fields)])


def gated(env):
    """True when the environment's pad waits for an objective (everything but a plain flight)."""
    names = [c['name'] for c in env.children]
    return 'FinishPad' in names and any(n == 'Route' or n == 'AIHelicopter' or n.startswith('Crate') for n in names)


def finish_hidden(env):
    """The gated pad starts hidden, its trigger off, so it cannot be reached before its time."""
    if not gated(env):
        return
    for c in env.children:
        if c['name'] == 'FinishPad':
            c['active'] = False
