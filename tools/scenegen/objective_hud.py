"""The HUD's objective marker: a ring with the distance over the mission's next objective, an
arrow with the distance at the screen's edge when the objective is out of view, and the aim mark
of the combat missions. The ObjectiveMarker component places them every frame in canvas units
from the bottom-left corner, so each element is anchored there."""
from nodes import comp
from ui_art import icon
from ui_kit import GOLD, WHITE, image, node, rect, stretch, text

SHADOW = '#00000099'

# The HUD panels the marker and its edge arrow keep out of, from the marker (a child of GamePlay).
KEEP_OUT = ['../' + name for name in (
    'STC', 'LeftClick', 'SpeedUpClick', 'RightClick', 'LeftTurnClick', 'SpeedDownClick', 'RightTurnClick',
    'FireBtn', 'WaterBtn', 'DropBtn', 'GunBtn', 'RocketBtn', 'AltitudeCard', 'MissionsBtn', 'Counter',
    'HealthCounter', 'FuelBar1', 'FuelBar2', 'Blinker', 'Pause_Resume')] + ['../../MiniMap', '../../SoundSetting']



def _sight_text(name, rt, color):
    """The sight's LOCKED: a weapon's lock, not the garage's (its own translation by context)."""
    t = text(name, rt, 'LOCKED', 18, color, wrap=False)
    t['components'][-1]['fields']['context'] = 'sight'
    return t


def _at_corner(size):
    return rect((0, 0), (0, 0), size, (0.5, 0.5))


def _distance(name, pos):
    # A shadowed label, readable over sky and street alike.
    return node(name + 'Back', rect(pos=pos, size=(96, 26)), [], [
        text('Shadow', rect(pos=(1.5, -1.5), size=(96, 26)), '', 19, SHADOW, wrap=False),
        text(name, rect(size=(96, 26)), '', 19, WHITE, wrap=False)])


def objective_marker():
    marker = node('Marker', _at_corner((56, 56)), [], [
        image('Glow', rect(size=(64, 64)), icon('glow'), '#ffd24a55'),
        image('Ring', rect(size=(44, 44)), icon('ring'), GOLD),
        image('Pointer', rect(pos=(0, 34), size=(26, 26)), icon('chev_down'), GOLD),
        _distance('MarkerDistance', (0, -40)),
    ], active=False)
    heads = [('ArrowRight', 'arrow_right', (0, 0)), ('ArrowUp', 'arrow_up', (0, 0)),
             ('ArrowLeft', 'arrow_left', (0, 0)), ('ArrowDown', 'arrow_down', (0, 0))]
    edge = node('EdgeArrow', _at_corner((72, 72)), [], [
        image('Back', rect(size=(72, 72)), icon('glow'), '#00000066')] + [
        image(name, rect(pos=pos, size=(46, 46)), icon(ic), GOLD, active=False) for name, ic, pos in heads] + [
        _distance('EdgeDistance', (0, -48)),
    ], active=False)
    aim = node('AimMark', _at_corner((54, 54)), [], [
        image('Shadow', rect(pos=(1.5, -1.5), size=(50, 50)), icon('target'), SHADOW),
        image('Mark', rect(size=(50, 50)), icon('target'), '#ff6a5a')], active=False)
    # The aim mark gives way to a bracket while the sight is locked; its corners close in on it.
    corners = [('Corner0', 'corner_tl', (-1, 1)), ('Corner1', 'corner_tr', (1, 1)),
               ('Corner2', 'corner_bl', (-1, -1)), ('Corner3', 'corner_br', (1, -1))]
    bracket = node('LockBracket', _at_corner((84, 84)), [], [
        image(name, rect(pos=(sx * 24, sy * 24), size=(34, 34)), icon(ic), '#ff3b2f') for name, ic, (sx, sy) in corners] + [
        image('Dot', rect(size=(10, 10)), icon('dot'), '#ff3b2f'),
        node('LockTextBack', rect(pos=(0, -62), size=(110, 26)), [], [
            _sight_text('Shadow', rect(pos=(1.5, -1.5), size=(110, 26)), SHADOW),
            _sight_text('LockText', rect(size=(110, 26)), '#ff6a5a')]),
    ], active=False)
    # Cargo missions: where the hook would touch the ground, with its height over it.
    hook = node('HookMarker', _at_corner((40, 40)), [], [
        image('Shadow', rect(pos=(1.5, -1.5), size=(34, 34)), icon('ring'), SHADOW),
        image('Ring', rect(size=(34, 34)), icon('ring'), '#63e2ff'),
        image('Dot', rect(size=(8, 8)), icon('dot'), '#63e2ff'),
        node('HookHeightBack', rect(pos=(84, 0), size=(124, 24)), [], [
            text('Shadow', rect(pos=(1.5, -1.5), size=(124, 24)), '', 17, SHADOW, 'MiddleLeft', wrap=False),
            text('HookHeight', rect(size=(124, 24)), '', 17, WHITE, 'MiddleLeft', wrap=False)]),
    ], active=False)
    return node('ObjectiveMarker', stretch(), [comp(
        'ObjectiveMarker', Marker='./Marker', MarkerDistance='./Marker/MarkerDistanceBack/MarkerDistance',
        EdgeArrow='./EdgeArrow', Arrows=['./EdgeArrow/' + name for name, _, _ in heads],
        EdgeDistance='./EdgeArrow/EdgeDistanceBack/EdgeDistance', AimMark='./AimMark', LockBracket='./LockBracket',
        BracketCorners=['./LockBracket/' + name for name, _, _ in corners], HookMarker='./HookMarker',
        HookHeight='./HookMarker/HookHeightBack/HookHeight', KeepOut=KEEP_OUT, EdgeMargin=130.0,
        AimDistance=120.0, TargetLift=2.0)], [hook, marker, edge, aim, bracket])
