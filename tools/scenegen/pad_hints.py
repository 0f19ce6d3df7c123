"""Controller hints on the game's screens: each hint shows the keyboard's text while keys, mouse or
touch are used and the controller's while a game controller is (the InputHint component).
add_pad_hints(canvas) edits the built canvas tree in place."""
from nodes import comp
from ui_kit import GOLD, node, rect, stretch, text

# Texts that exist already: path below the canvas -> (keyboard text, controller text, the actions
# whose keys fill the keyboard text's {}, the action whose controller input fills the other's).
RELABEL = {
    'MainMenuPanel/Controls': ('Keys:  {} {} {} {} stick   \u00b7   {} {} turn   \u00b7   {} {} climb   \u00b7   '
                               '{} / {} GO   \u00b7   Esc back', None,
                               'StickForward StickLeft StickBack StickRight TurnLeft TurnRight Climb Descend '
                               'Confirm ConfirmAlt', ''),
    'GamePlay/SpeedUpClick/Hint': ('UP', '{}  UP', '', 'Climb'),
    'GamePlay/SpeedDownClick/Hint': ('DOWN', '{}  DOWN', '', 'Descend'),
    'GamePlay/LeftTurnClick/Hint': ('LEFT', '{}  LEFT', '', 'SlideLeft'),
    'GamePlay/RightTurnClick/Hint': ('RIGHT', '{}  RIGHT', '', 'SlideRight'),
}
MENU_PAD = 'Controller:  D-pad or stick move   \u00b7   A select   \u00b7   B back'

# Buttons that get a badge in a corner: path -> (its key on the keyboard, on the controller: the
# defaults, for the badge's size), and the actions whose bindings the badge shows.
BADGES = {
    'GamePlay/FireBtn/ShootMissile': ('F', 'A', 'Fire', 'MissionButton'),
    'GamePlay/WaterBtn/StartSprayWater': ('X', 'A', 'Spray', 'MissionButton'),
    'GamePlay/DropBtn/DropObject': ('Z', 'A', 'Drop', 'MissionButton'),
    'GamePlay/GunBtn': ('V', 'X', 'Gun', 'Gun'),
    'GamePlay/RocketBtn': ('R', 'Y', 'Rockets', 'Rockets'),
    'GamePlay/MissionsBtn/OpenMissionsPanel': ('', '\u2191', '', 'Missions'),
    'GamePlay/Blinker': ('', '\u2193', '', 'Light'),
    'GamePlay/Pause_Resume': ('P', 'START', 'Pause', 'Pause'),
}
STICK_NOTE = 'L STICK fly   \u00b7   R STICK turn'


def _find(tree, path):
    o = tree
    for part in path.split('/'):
        o = next((c for c in o.get('children', []) if c['name'] == part), None)
        if o is None:
            raise KeyError('pad_hints: no %s under %s' % (path, tree['name']))
    return o


def _hint(keys, pad, key_action='', pad_action=''):
    fields = dict(keys=keys, pad=pad)
    if key_action:
        fields['key_action'] = key_action
    if pad_action:
        fields['pad_action'] = pad_action
    return comp('InputHint', **fields)


def _badge(keys, label, key_action, pad_action):
    width = 26 + 12 * max(len(label), len(keys))
    hint = _hint('{}' if keys else '', '{}', key_action, pad_action)
    hint['fields'].update(width_base=26, width_per_char=12)  # the plate grows with a longer key
    return node('PadHint', rect((0, 1), (4, -4), (width, 30), (0, 1)), [
        comp('Image', color='#101820d8', raycast_target=False), hint], [
        text('Label', stretch(), keys, 18, GOLD, wrap=False)])


def add_pad_hints(canvas):
    for path, (keys, pad, key_action, pad_action) in RELABEL.items():
        o = _find(canvas, path)
        o['components'].append(_hint(keys, pad if pad is not None else MENU_PAD, key_action, pad_action))
    for path, (keys, label, key_action, pad_action) in BADGES.items():
        _find(canvas, path).setdefault('children', []).append(_badge(keys, label, key_action, pad_action))
    stick = _find(canvas, 'GamePlay/STC')
    stick.setdefault('children', []).append(node('PadHint', rect((0.5, 1), (0, 22), (300, 30), (0.5, 0.5)), [
        comp('Image', color='#101820d8', raycast_target=False), _hint('', STICK_NOTE)], [
        text('Label', rect(size=(300, 30)), STICK_NOTE, 16, GOLD, wrap=False)]))
    return canvas
