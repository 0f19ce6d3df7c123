"""Controller hints on the game's screens: each hint shows the keyboard's text while keys, mouse or
touch are used and the controller's while a game controller is (the InputHint component).
add_pad_hints(canvas) edits the built canvas tree in place."""
from nodes import comp
from ui_kit import GOLD, node, rect, text

# Texts that exist already: path below the canvas -> (keyboard text, controller text).
RELABEL = {
    'MainMenuPanel/Controls': None,  # keeps its own keyboard text, see below
    'GamePlay/SpeedUpClick/Hint': ('UP', 'RT  UP'),
    'GamePlay/SpeedDownClick/Hint': ('DOWN', 'LT  DOWN'),
    'GamePlay/LeftTurnClick/Hint': ('LEFT', 'LB  LEFT'),
    'GamePlay/RightTurnClick/Hint': ('RIGHT', 'RB  RIGHT'),
}
MENU_PAD = 'Controller:  D-pad or stick move   \u00b7   A select   \u00b7   B back'

# Buttons that get a badge in a corner: path -> (its key on the keyboard, on the controller).
BADGES = {
    'GamePlay/FireBtn/ShootMissile': ('F', 'A'),
    'GamePlay/WaterBtn/StartSprayWater': ('X', 'A'),
    'GamePlay/DropBtn/DropObject': ('Z', 'A'),
    'GamePlay/GunBtn': ('V', 'X'),
    'GamePlay/RocketBtn': ('R', 'Y'),
    'GamePlay/MissionsBtn/OpenMissionsPanel': ('', '\u2191'),
    'GamePlay/Blinker': ('', '\u2193'),
    'GamePlay/Pause_Resume': ('P', 'START'),
}
STICK_NOTE = 'L STICK fly   \u00b7   R STICK turn'


def _find(tree, path):
    o = tree
    for part in path.split('/'):
        o = next((c for c in o.get('children', []) if c['name'] == part), None)
        if o is None:
            raise KeyError('pad_hints: no %s under %s' % (path, tree['name']))
    return o


def _hint(keys, pad):
    return comp('InputHint', keys=keys, pad=pad)


def _badge(keys, label):
    width = 26 + 12 * max(len(label), len(keys))
    return node('PadHint', rect((0, 1), (4, -4), (width, 30), (0, 1)), [
        comp('Image', color='#101820d8', raycast_target=False), _hint(keys, label)], [
        text('Label', rect(size=(width, 30)), keys, 18, GOLD, wrap=False)])


def add_pad_hints(canvas):
    for path, texts in RELABEL.items():
        o = _find(canvas, path)
        if texts is None:
            keys = next(c for c in o['components'] if c['type'] == 'Text')['fields']['text']
            texts = (keys, MENU_PAD)
        o['components'].append(_hint(*texts))
    for path, (keys, label) in BADGES.items():
        _find(canvas, path).setdefault('children', []).append(_badge(keys, label))
    stick = _find(canvas, 'GamePlay/STC')
    stick.setdefault('children', []).append(node('PadHint', rect((0.5, 1), (0, 22), (300, 30), (0.5, 0.5)), [
        comp('Image', color='#101820d8', raycast_target=False), _hint('', STICK_NOTE)], [
        text('Label', rect(size=(300, 30)), STICK_NOTE, 16, GOLD, wrap=False)]))
    return canvas
