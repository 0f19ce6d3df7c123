"""The game's one canvas: every screen the game controller switches, in drawing order."""
import os

import ads_content
import settings_screen
from nodes import binding, comp, obj
from objective_hud import objective_marker
from ui_art import icon
from xpr_content import add_banner_slots
from ui_kit import (CONTROLLER, GOLD, MUTED, NAVY, TEAL, WHITE, Kit, image, node, rect, rt_fields,
                    shadow_text, stretch, text)

# The menu shows the game's one version, set in the file VERSION at the top of the tree.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'VERSION'), encoding='utf-8') as f:
    VERSION_TEXT = 'v' + f.read().strip()

MISSION_KINDS = ['checkpoint', 'follow', 'checkpoint', 'follow', 'combat', 'cargo', 'cargo', 'plain',
                 'combat', 'combat', 'fire', 'fire', 'fire', 'fire', 'fire']
KIND_LOOK = {
    'checkpoint': ('tile_blue', 'flag', 'CHECKPOINTS'),
    'follow': ('tile_teal', 'heli', 'FOLLOW'),
    'combat': ('tile_red', 'target', 'COMBAT'),
    'cargo': ('tile_green', 'box_down', 'CARGO'),
    'plain': ('tile_purple', 'flag', 'DELIVERY'),
    'fire': ('tile_orange', 'drop', 'FIREFIGHT'),
}


def click(method, arg=None):
    return [(method, arg)]


class CanvasBuilder:
    def __init__(self, sprites):
        self.kit = Kit(sprites)

    def build(self):
        children = [
            self.main_menu(),
            self.garage(),
            self.hud(),
            self.minimap(),
            self.missions_list(),
            self.briefing(),
            self.outcome(True),
            self.outcome(False),
            self.crash_prompt(),
            self.rate_popup(),
            self.black_screen(),
            self.pause(),
            self.sound_switch(),
            self.loading(),
            self.quit_prompt(),
            settings_screen.settings_panel(self.kit),
            settings_screen.controls_panel(self.kit),
            settings_screen.fps_counter(),
            ads_content.consent_screen(self.kit),
        ]
        add_banner_slots(children)
        canvas = obj('Canvas', layer='UI', comps=[comp('Canvas', reference_resolution=[1280, 720], match=1.0)],
                     children=children)
        return canvas

    # Shared pieces.
    def title_logo(self, name, anchor, pos, size, font, align='UpperLeft', pivot=None):
        """SKYHAUL set in two colours, thickened by overprinting and lifted by a shadow."""
        piv = pivot if pivot is not None else anchor
        kids = []
        def layer(nm, txt, col, dx, dy, al=align):
            kids.append(text(nm, comp('RectTransform', anchor_min=[0, 0], anchor_max=[1, 1], pivot=[0.5, 0.5],
                                        anchored_position=[dx, dy], size_delta=[0, 0]), txt, font, col, al, wrap=False))
        sky_w = font * 1.94
        for nm, col, dx, dy in (('Shadow', '#02060cb0', 5, -6), ('EdgeA', '#0b1a2e', -2, 0), ('EdgeB', '#0b1a2e', 2, 0),
                                ('EdgeC', '#0b1a2e', 0, 2), ('EdgeD', '#0b1a2e', 0, -2)):
            layer(nm, 'SKYHAUL', col, dx, dy)
        layer('Fill', 'SKYHAUL', '#ffffff', 0, 0)
        layer('FillBold', 'SKYHAUL', '#ffffff', 1.4, 0)
        # "HAUL" in gold over the white, from where "SKY" ends.
        hx = sky_w if align.endswith('Left') else sky_w / 2
        layer('Haul', 'HAUL', GOLD, hx, 0)
        layer('HaulBold', 'HAUL', GOLD, hx + 1.4, 0)
        return node(name, rect(anchor, pos, size, piv), [], kids)

    def cash_pill(self, text_name, field):
        k = self.kit
        kids = [image('Coin', rect(pos=(-76, 0), size=(44, 44)), icon('coin')),
                text(text_name, rect(pos=(24, 1), size=(140, 56)), '100 $', 30, WHITE, 'MiddleLeft', False, field=field)]
        return k.plate('CashPill', 'pill', (1, 1), (-108, -24), (214, 60), children=kids, raycast=False)

    def card(self, name, style, size, pos=(0, 0)):
        return self.kit.plate(name, style, (0.5, 0.5), pos, size)

    # Main menu.
    def main_menu(self):
        k = self.kit
        kids = [
            image('ShadeLeft', comp('RectTransform', anchor_min=[0, 0], anchor_max=[0, 1], pivot=[0, 0.5],
                                    anchored_position=[-16, 0], size_delta=[900, 40]), 'textures/ui/shade_left.png'),
            self.title_logo('Title', (0, 1), (62, -46), (760, 130), 108),
            shadow_text('Subtitle', rt_fields((0, 1), (68, -178), (700, 34), (0, 1)), 'CITY HELICOPTER MISSIONS', 25,
                        TEAL, 'MiddleLeft'),
            image('Accent', rect((0, 1), (70, -220), (120, 5), (0, 1)), None, GOLD),
            image('AccentB', rect((0, 1), (196, -220), (40, 5), (0, 1)), None, TEAL),
            k.button('GoToGarage', 'btn_orange', (0, 1), (64, -262), (390, 108), 'GARAGE', 'heli', 44,
                     on_click=click('GoToGarage'), pivot=(0, 1), icon_size=64),
            shadow_text('GarageHint', rt_fields((0, 1), (70, -382), (460, 28), (0, 1)),
                        'Pick a helicopter and take off', 20, MUTED, 'MiddleLeft'),
            k.button('RateUs', 'btn_purple', (0, 1), (64, -448), (86, 86), None, 'star', on_click=click('RateUs'),
                     pivot=(0, 1), icon_size=46, caption='RATE US'),
            k.button('MoreGames', 'btn_teal', (0, 1), (190, -448), (86, 86), None, 'grid', on_click=click('MoreGames'),
                     pivot=(0, 1), icon_size=42, caption='MORE GAMES'),
            k.button('Quit', 'btn_red', (0, 1), (316, -448), (86, 86), None, 'power', on_click=click('Quit'),
                     pivot=(0, 1), icon_size=44, caption='QUIT'),
            settings_screen.settings_button(k, (0, 1), (442, -448), (86, 86), pivot=(0, 1), caption='SETTINGS'),
            self.cash_pill('TotalCash', 'TotalCash'),
            # A dark strip under the key line, so it reads over sky and street alike.
            image('ControlsBack', rect((0, 0), (56, 22), (930, 34), (0, 0)), None, '#0a1526c0'),
            shadow_text('Controls', rt_fields((0, 0), (68, 26), (900, 26), (0, 0)),
                        'Keys:  W A S D stick   ·   Q E turn   ·   \u2191 \u2193 climb   ·   Enter / Space GO   ·   Esc back',
                        18, '#d4e2f2', 'MiddleLeft'),
            shadow_text('Version', rt_fields((1, 0), (-24, 26), (200, 26), (1, 0)), VERSION_TEXT, 18, MUTED, 'MiddleRight'),
        ]
        return node('MainMenuPanel', stretch(), [], kids, field='MainMenuPanel')

    # Garage.
    def garage(self):
        k = self.kit
        stats = k.plate('StatsCard', 'panel', (0, 0.5), (24, 34), (360, 276), raycast=False, children=[
            text('Heading', rect(pos=(0, 112), size=(320, 30)), 'PERFORMANCE', 20, TEAL),
            image('HeadingLine', rect(pos=(0, 92), size=(312, 2)), None, '#5cc3f040'),
            text('SpeedLabel', rect(pos=(-76, 62), size=(160, 36)), 'SPEED', 21, MUTED, 'MiddleLeft'),
            text('SpeedStat', rect(pos=(26, 62), size=(150, 46)), '60', 38, WHITE, 'MiddleRight', False, field='SpeedStat'),
            text('SpeedUnit', rect(pos=(132, 58), size=(56, 30)), 'km/h', 17, MUTED, 'MiddleLeft'),
            k.bar('SpeedBar', (0.5, 0.5), (0, 24), (312, 18), 'bar_cyan', 0.3, field='SpeedStatImg'),
            text('EngineLabel', rect(pos=(-76, -30), size=(160, 36)), 'ENGINE', 21, MUTED, 'MiddleLeft'),
            text('EngineStat', rect(pos=(26, -30), size=(150, 46)), '7500', 38, WHITE, 'MiddleRight', False,
                 field='EngineStat'),
            text('EngineUnit', rect(pos=(132, -34), size=(56, 30)), 'rpm', 17, MUTED, 'MiddleLeft'),
            k.bar('EngineBar', (0.5, 0.5), (0, -68), (312, 18), 'bar_gold', 0.341, field='EngineStatImg'),
            text('Hint', rect(pos=(0, -108), size=(320, 26)), 'Better engines climb faster', 16, MUTED),
        ])
        lock = k.plate('Lock', 'panel_red', (1, 0.5), (-24, 34), (330, 276), raycast=False, active=False, field='Lock',
                       children=[
            image('Glow', rect(pos=(0, 84), size=(150, 150)), icon('glow'), '#ff6a5a66'),
            image('Padlock', rect(pos=(0, 86), size=(70, 70)), icon('lock'), WHITE),
            text('Locked', rect(pos=(0, 30), size=(300, 40)), 'LOCKED', 32, '#ffd2cc'),
            text('VideosToWatch', rect(pos=(0, -12), size=(296, 48)), 'Watch 10 videos to unlock', 19, WHITE,
                 field='VideosToWatch'),
            image('VideoIcon', rect(pos=(-112, -58), size=(34, 34)), icon('video'), GOLD),
            text('VideosWatched', rect(pos=(10, -58), size=(200, 40)), '0/10', 28, WHITE, 'MiddleLeft',
                 field='VideosWatched'),
            k.bar('VideoBar', (0.5, 0.5), (0, -96), (280, 18), 'bar_gold', 0.0, field='VideosFillImg'),
            ads_content.video_button(k),
            ads_content.video_status(),
        ])
        row_x = -100
        select = node('SelectPlayerBtn', rect((0.5, 0), (row_x, 40), (270, 90), (0.5, 0)), [], [
            k.button('SelectPlayer', 'btn_green', (0.5, 0.5), (0, 0), (270, 90), 'SELECT', 'check', 34,
                     on_click=click('SelectPlayer'), icon_size=40)], field='SelectPlayerBtn')
        price = node('PriceTxt', rect((0.5, 0), (row_x, 152), (600, 52), (0.5, 0)),
                     [comp('Text', text='', font_size=26, alignment='MiddleCenter', color=GOLD),
                      comp('AnimatedText', characters_per_second=45.0)], field='PriceTxt')
        kids = [
            image('ShadeTop', comp('RectTransform', anchor_min=[0, 1], anchor_max=[1, 1], pivot=[0.5, 1],
                                   anchored_position=[0, 5], size_delta=[40, 150]), 'textures/ui/shade_top.png'),
            image('ShadeBottom', comp('RectTransform', anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0],
                                      anchored_position=[0, -5], size_delta=[40, 250]), 'textures/ui/shade_bottom.png'),
            k.button('Home', 'btn_dark', (0, 1), (24, -24), (64, 64), None, 'home', on_click=click('Home'),
                     pivot=(0, 1), icon_size=32),
            shadow_text('Title', rt_fields((0, 1), (106, -18), (420, 60), (0, 1)), 'GARAGE', 44, WHITE, 'MiddleLeft'),
            shadow_text('Subtitle', rt_fields((0, 1), (108, -84), (420, 26), (0, 1)), 'Choose your helicopter', 19,
                        MUTED, 'MiddleLeft'),
            self.cash_pill('TotalCashIncarSelection', 'TotalCashIncarSelection'),
            k.plate('HelicopterNameBack', 'pill', (0, 0.5), (204, 206), (300, 60), (0.5, 0.5), raycast=False),
            text('HelicopterName', rect((0, 0.5), (204, 206), (300, 52), (0.5, 0.5)), 'SPARROW', 36, GOLD, wrap=False,
                 field='HelicopterName'),
            stats,
            lock,
            k.plate('PriceBack', 'pill', (0.5, 0), (row_x, 152), (620, 52), (0.5, 0), raycast=False),
            price,
            k.button('Previous', 'btn_blue', (0.5, 0), (row_x - 246, 43), (84, 84), None, 'chev_left',
                     on_click=click('Previous'), pivot=(0.5, 0), icon_size=40),
            select,
            k.button('Next', 'btn_blue', (0.5, 0), (row_x + 246, 43), (84, 84), None, 'chev_right',
                     on_click=click('Next'), pivot=(0.5, 0), icon_size=40),
            # Play also shows the street props: they wait hidden (and cost nothing) until the first flight.
            k.button('Play', 'btn_orange', (1, 0), (-24, 34), (250, 100), 'PLAY', 'play', 44,
                     on_click=click('Play') + [binding('/Props', 'UnfreezeManager', 'ShowAllPhysicalObjects')],
                     pivot=(1, 0), icon_size=46),
        ]
        return node('VehicleSelectionPanel', stretch(), [], kids, active=False, field='VehicleSelectionPanel')

    # The flight HUD.
    def hud(self):
        k = self.kit
        altitude = k.plate('AltitudeCard', 'hud', (0, 1), (24, -24), (262, 104), raycast=False, children=[
            image('Icon', rect(pos=(-96, 10), size=(44, 44)), icon('altitude'), TEAL),
            text('Label', rect(pos=(16, 34), size=(180, 20)), 'ALTITUDE', 15, MUTED, 'MiddleLeft'),
            text('AltitudeText', rect(pos=(-4, 6), size=(140, 46)), '00.0', 40, WHITE, 'MiddleRight', False,
                 field='AltitudeText'),
            text('Unit', rect(pos=(86, 2), size=(30, 30)), 'm', 20, MUTED, 'MiddleLeft'),
            k.bar('AltitudeBar', (0.5, 0.5), (0, -34), (226, 14), 'bar_cyan', 0.0, field='AltitudeFillImg'),
        ])
        missions = node('MissionsBtn', rect((0, 1), (24, -142), (206, 64), (0, 1)), [], [
            k.button('OpenMissionsPanel', 'btn_teal', (0.5, 0.5), (0, 0), (206, 64), 'MISSIONS', 'flag', 23,
                     on_click=click('OpenMissionsPanel'), icon_size=30)], active=False, field='MissionsBtn')
        counter = k.plate('Counter', 'hud', (0.5, 1), (0, -24), (380, 74), raycast=False, active=False,
                          field='Counter', children=[
            # Title and value meet in the middle: "CheckPoint:", "Distance:" and "Fires:" all end
            # left of the value ("2/4", "153/200", "7/10").
            text('Title', rect(pos=(-70, 0), size=(200, 60)), 'CheckPoint:', 26, MUTED, 'MiddleRight'),
            text('Value', rect(pos=(116, 0), size=(150, 60)), '0', 34, WHITE, 'MiddleLeft', False),
            # Follow missions: shown once the AI helicopter is nearly out of reach, beside the plate.
            text('Warning', rect(pos=(300, 0), size=(200, 60)), 'TOO FAR\nCLOSE IN', 20, '#ff5a45', active=False),
        ])
        health = k.plate('HealthCounter', 'hud', (0.5, 1), (0, -24), (340, 74), raycast=False, active=False,
                         field='HealthCounter', children=[
            image('Back', rect(pos=(0, -14), size=(300, 20)), self.kit.sp.sprite('bar_bg', 300, 20)),
            image('Health', rect(pos=(0, -14), size=(294, 14)), self.kit.sp.sprite('bar_red', 294, 14), filled=True,
                  fill=1.0),
            text('Label', rect(pos=(0, 17), size=(300, 26)), 'ENEMY HELICOPTER', 17, '#ffb3ab'),
        ])
        def gauge(name, x, ic, label, style, col):
            return k.plate(name, 'hud', (0.5, 1), (x, -112), (232, 62), raycast=False, field=name, children=[
                image('Icon', rect(pos=(-88, 0), size=(34, 34)), icon(ic), col),
                text('Label', rect(pos=(10, 14), size=(150, 22)), label, 15, MUTED, 'MiddleLeft'),
                text('Status', rect(pos=(10, 14), size=(150, 22)), 'OK', 15, col, 'MiddleRight'),
                k.bar('Bar', (0.5, 0.5), (18, -10), (154, 14), style, 1.0),
            ])
        light = k.button('Blinker', 'hud_btn', (1, 1), (-180, -24), (66, 66), None, 'bulb', on_click=click('Blinker'),
                         pivot=(1, 1), icon_size=34, children=[
            node('LightOn', rect(pos=(0, 2), size=(66, 66)), [], [
                image('Glow', rect(size=(88, 88)), icon('glow'), '#ffd24a90'),
                image('Bulb', rect(size=(34, 34)), icon('bulb'), '#ffe27a')], active=False, field='LightOn')])
        pause = k.button('Pause_Resume', 'hud_btn', (1, 1), (-102, -24), (66, 66), None, 'pause',
                         on_click=click('Pause_Resume'), pivot=(1, 1), icon_size=30)
        stick = node('STC', rect((0, 0), (40, 40), (240, 240), (0, 0)), [
            comp('Image', sprite='textures/ui/joystick_base.png', raycast_target=True),
            comp('DragArea', knob='./Knob', spring_time=0.12,
                 on_begin_drag=[binding('.', 'SimpleTouchController', 'BeginDrag')],
                 on_end_drag=[binding('.', 'SimpleTouchController', 'EndDrag')],
                 on_value_changed=[binding('.', 'SimpleTouchController', 'OnValueChanged')]),
            comp('SimpleTouchController', joystickArea='./Knob'),
        ], [image('Knob', rect(size=(112, 112)), 'textures/ui/joystick_knob.png')], field='STC')
        def hold(name, x, y, ic, col, label):
            kids = [text('Hint', rect((0.5, 0), (0, 10), (80, 18)), label, 12, MUTED)] if label else []
            return k.button(name, 'hud_btn_sq', (1, 0), (x, y), (80, 80), None, ic,
                            on_press=[(name, True)], on_release=[(name, False)], pivot=(0.5, 0.5),
                            icon_size=38, icon_color=col, children=kids)
        # A compact block in the corner, so what lies ahead of and below the helicopter stays in view.
        cols = (-66, -154, -242)
        rows = (62, 150)
        kids = [
            image('ShadeTop', comp('RectTransform', anchor_min=[0, 1], anchor_max=[1, 1], pivot=[0.5, 1],
                                   anchored_position=[0, 5], size_delta=[40, 130]), 'textures/ui/shade_top.png',
                  '#ffffffa0'),
            objective_marker(),
            altitude,
            missions,
            counter,
            health,
            gauge('FuelBar1', -124, 'fuel', 'FUEL', 'bar_gold', GOLD),
            gauge('FuelBar2', 124, 'gauge', 'ENGINE', 'bar_green', '#8dffa8'),
            light,
            pause,
            stick,
            hold('LeftClick', cols[2], rows[1], 'rot_ccw', MUTED, None),
            hold('SpeedUpClick', cols[1], rows[1], 'arrow_up', TEAL, 'UP'),
            hold('RightClick', cols[0], rows[1], 'rot_cw', MUTED, None),
            hold('LeftTurnClick', cols[2], rows[0], 'arrow_left', WHITE, 'LEFT'),
            hold('SpeedDownClick', cols[1], rows[0], 'arrow_down', TEAL, 'DOWN'),
            hold('RightTurnClick', cols[0], rows[0], 'arrow_right', WHITE, 'RIGHT'),
            # Mission buttons, shown by the missions that use them: over the outer hold column, at
            # the screen's edge, clear of the view ahead.
            node('FireBtn', rect((1, 0), (cols[0], 250), (100, 100), (0.5, 0.5)), [], [
                k.button('ShootMissile', 'btn_red', (0.5, 0.5), (0, 0), (94, 94), 'FIRE', 'target', 16,
                         on_click=click('ShootMissile'), icon_size=38, layout='stack')], active=False, field='FireBtn'),
            node('WaterBtn', rect((1, 0), (cols[0], 250), (100, 100), (0.5, 0.5)), [], [
                # Sprays while held.
                k.button('StartSprayWater', 'btn_blue', (0.5, 0.5), (0, 0), (94, 94), 'WATER', 'drop', 16,
                         on_press=click('StartSprayWater'), on_release=click('StopSprayWater'), icon_size=38,
                         layout='stack')], active=False, field='WaterBtn'),
            node('DropBtn', rect((1, 0), (cols[0], 250), (100, 100), (0.5, 0.5)), [], [
                k.button('DropObject', 'btn_orange', (0.5, 0.5), (0, 0), (94, 94), 'DROP', 'box_down', 16,
                         on_click=click('DropObject'), icon_size=38, layout='stack')], active=False, field='DropBtn'),
            # The helicopter's own gun and rockets: each spawn points them at the new helicopter's
            # weapons, or hides them when it carries none. Keys F, V and R work the fire, gun and
            # rocket buttons from a keyboard while they show.
            k.button('GunBtn', 'btn_dark', (0, 0), (100, 350), (100, 100), 'GUN', 'dot', 15, icon_size=30,
                     layout='stack', active=False),
            k.button('RocketBtn', 'btn_dark', (0, 0), (214, 350), (100, 100), 'ROCKETS', 'ring', 15, icon_size=34,
                     layout='stack', active=False),
            node('WeaponKeys', rect(size=(0, 0)), [
                comp('KeyShortcut', key='F', action='Fire', button='../FireBtn/ShootMissile'),
                # WATER sprays while X is held, as while the button is; Z presses DROP.
                comp('KeyShortcut', key='X', action='Spray', button='../WaterBtn/StartSprayWater'),
                comp('KeyShortcut', key='Z', action='Drop', button='../DropBtn/DropObject'),
                comp('KeyShortcut', key='V', action='Gun', button='../GunBtn'),
                comp('KeyShortcut', key='R', action='Rockets', button='../RocketBtn')]),
        ]
        return node('GamePlay', stretch(), [], kids, active=False, field='GamePlay')

    def minimap(self):
        k = self.kit
        from city import EDGE
        tracker = obj('MapTracker', layer='UI', comps=[comp(
            'Minimap', view_size=460.0, height=100.0, area_min=[-EDGE - 40, -EDGE - 40], area_max=[EDGE + 40, EDGE + 40],
            resolution=512, ground_color=[0.2, 0.25, 0.31, 1], low_color=[0.55, 0.6, 0.66, 1],
            high_color=[0.97, 0.97, 0.95, 1], water_color=[0.22, 0.45, 0.75, 1], tree_color=[0.25, 0.45, 0.2, 1],
            marker_color=[1.0, 0.8, 0.1, 1])])
        # Small enough to leave the view beside it clear.
        draw = node('MapCanvas', stretch(), [comp('Canvas')], [
            k.plate('Back', 'hud', (0.5, 0.5), (0, 0), (176, 176), raycast=False),
            node('Map', stretch(7, 7, 7, 7), [comp('RawImage', color=WHITE, raycast_target=False)]),
            node('Marker', rect(size=(36, 36)), [comp('RawImage', color=WHITE, raycast_target=False)]),
            k.plate('Frame', 'frame', (0.5, 0.5), (0, 0), (176, 176), raycast=False),
            k.plate('NorthBadge', 'pill', (0.5, 1), (0, 12), (34, 26), raycast=False, children=[
                text('N', rect(size=(34, 26)), 'N', 16, GOLD)]),
        ])
        return node('MiniMap', rect((1, 1), (-24, -108), (176, 176), (1, 1)), [], [tracker, draw], field='MiniMap')

    # Missions list.
    def missions_list(self):
        k = self.kit
        kids = [k.dim(), self.card('Card', 'panel', (900, 560)),
                shadow_text('Title', rt_fields(pos=(0, 236), size=(600, 56)), 'MISSIONS', 44, WHITE),
                text('Subtitle', rect(pos=(0, 196), size=(600, 26)), 'Jump to the start marker of any mission', 19, MUTED),
                k.button('CloseMissionsPanel', 'btn_red', (0.5, 0.5), (410, 246), (62, 62), None, 'close',
                         on_click=click('CloseMissionsPanel'), icon_size=28)]
        for i in range(15):
            c, r = i % 5, i // 5
            style, ic, label = KIND_LOOK[MISSION_KINDS[i]]
            x = -336 + 168 * c
            y = 104 - 138 * r
            kids.append(k.button('GoToMission%d' % i, style, (0.5, 0.5), (x, y), (150, 120), None, None,
                                 on_click=click('GoToMission', i), children=[
                image('Icon', rect(pos=(-50, 34), size=(26, 26)), icon(ic), '#ffffffb0'),
                shadow_text('Number', rt_fields(pos=(0, 14), size=(140, 60)), str(i + 1), 48, WHITE),
                text('Kind', rect(pos=(0, -28), size=(146, 22)), label, 15, '#ffffffd8'),
                # Won at least once: a tick, and the best time from the stored progress.
                image('Done', rect(pos=(50, 34), size=(34, 34)), icon('check'), '#8dffa8', active=False),
                text('Best', rect(pos=(0, -48), size=(146, 18)), '', 14, '#8dffa8', wrap=False, active=False),
            ]))
        return node('Missions_Panel', stretch(), [], kids, active=False, field='Missions_Panel')

    # Mission briefing: children 0..2 are the Go button, the element shown with it, the starting note.
    def briefing(self):
        k = self.kit
        kids = [
            with_keys(k.button('Go', 'btn_green', (0.5, 0.5), (220, -136), (250, 88), 'GO!', 'play', 40, icon_size=40,
                               on_click=click('Go'), active=False)),
            # Between ABORT and GO, so it never covers either.
            k.plate('Ready', 'pill', (0.5, 0.5), (-8, -136), (118, 34), raycast=False, active=False, children=[
                text('Label', rect(size=(118, 34)), 'READY', 17, GOLD)]),
            text('Starting', rect(pos=(220, -136), size=(300, 88)), 'STARTING\u2026', 32, '#8dffa8', active=False),
            k.plate('NumberBadge', 'btn_orange', (0.5, 0.5), (-296, 142), (100, 100), raycast=False, children=[
                text('mission_no_text', rect(pos=(0, 3), size=(100, 80)), '1', 50, WHITE, field='mission_no_text')]),
            text('Header', rect(pos=(-14, 164), size=(430, 28)), 'MISSION BRIEFING', 20, TEAL, 'MiddleLeft'),
            text('Title', rect(pos=(-14, 128), size=(430, 44)), 'Your next job', 34, WHITE, 'MiddleLeft'),
            image('Line', rect(pos=(0, 76), size=(680, 2)), None, '#5cc3f050'),
            node('Mission_des_text', rect(pos=(0, -6), size=(680, 140)),
                 [comp('Text', text='', font_size=25, alignment='UpperLeft', color=WHITE, line_spacing=1.1),
                  comp('AnimatedText', characters_per_second=40.0)], field='Mission_des_text'),
            k.button('Abort', 'btn_grey', (0.5, 0.5), (-232, -136), (210, 80), 'ABORT', 'close', 28, icon_size=26,
                     on_click=click('Abort')),
        ]
        return k.plate('mission_Assign_panel', 'panel', (0.5, 0.5), (0, 0), (760, 430), active=False,
                       field='mission_Assign_panel', children=kids)

    def outcome(self, won):
        k = self.kit
        name = 'M_complete_Panel' if won else 'M_failed_Panel'
        kids = [k.dim(), self.card('Card', 'panel_green' if won else 'panel_red', (620, 440)),
                k.plate('Ribbon', 'btn_green' if won else 'btn_red', (0.5, 0.5), (0, 212), (500, 78), raycast=False,
                        children=[shadow_text('Label', rt_fields(pos=(0, 3), size=(480, 60)),
                                              'MISSION COMPLETE' if won else 'MISSION FAILED', 36, WHITE)])]
        if won:
            for n, (x, y, s) in enumerate(((-118, 96, 84), (0, 114, 108), (118, 96, 84))):
                kids.append(image('StarShadow%d' % n, rect(pos=(x + 3, y - 4), size=(s, s)), icon('star'), '#00000066'))
                kids.append(image('Star%d' % n, rect(pos=(x, y), size=(s, s)), icon('star'), GOLD))
            kids.append(image('Coin', rect(pos=(-152, 6), size=(48, 48)), icon('coin')))
            kids.append(text('cash_on_MC', rect(pos=(36, 6), size=(280, 54)), 'You won 600', 36, GOLD, 'MiddleLeft',
                             False, field='cash_on_MC'))
            # How long the win took against the best, and on which try (the stars count the tries).
            kids.append(text('MissionTime', rect(pos=(0, -40), size=(540, 30)), 'Time 0:00', 24, WHITE,
                             field='MissionTime'))
            kids.append(text('MissionTries', rect(pos=(0, -72), size=(540, 24)), 'First try!', 18, MUTED,
                             field='MissionTries'))
        else:
            kids.append(image('Glow', rect(pos=(0, 92), size=(170, 170)), icon('glow'), '#ff5a4a55'))
            kids.append(image('Warning', rect(pos=(0, 94), size=(104, 104)), icon('warning'), '#ff8a7a'))
            # Why it failed, in the player's words.
            kids.append(text('FailReason', rect(pos=(0, 12), size=(560, 44)), 'Mission failed', 32, WHITE,
                             field='FailReason'))
            kids.append(text('Note', rect(pos=(0, -36), size=(540, 28)), "Don't give up, pilot! RETRY flies you back "
                             'to its marker', 19, MUTED))
        kids += [
            k.button('Home', 'btn_grey', (0.5, 0.5), (-222, -136), (80, 80), None, 'home', on_click=click('Home'),
                     icon_size=36),
            # Back behind the same mission's marker, to fly it again; CONTINUE flies on from here.
            k.button('Restart_Mission', 'btn_blue', (0.5, 0.5), (-124, -136), (80, 80), None, 'retry',
                     on_click=click('Restart_Mission'), icon_size=38, caption='RETRY'),
            with_keys(k.button('Continue', 'btn_green', (0.5, 0.5), (96, -136), (300, 86), 'CONTINUE', 'play', 32,
                               on_click=click('Continue'), icon_size=34)),
        ]
        return node(name, stretch(), [], kids, active=False, field=name)

    def crash_prompt(self):
        # A bar along the bottom edge, clear of the centred outcome card: after a crash in a
        # mission both are up at once and each one's buttons stay in reach. Its shade covers only
        # the foot of the screen and lets clicks through.
        k = self.kit
        at = lambda x, y: (x, 70 + y)  # the bar's centre is 70 above the bottom edge
        kids = [image('Dim', comp('RectTransform', anchor_min=[0, 0], anchor_max=[1, 0], pivot=[0.5, 0],
                                  anchored_position=[0, 0], size_delta=[0, 150]), None, [0.02, 0.05, 0.1, 0.35],
                      raycast=False),
                k.plate('Card', 'panel_red', (0.5, 0), (0, 12), (640, 116), pivot=(0.5, 0)),
                image('Warning', rect((0.5, 0), at(-268, 0), (56, 56)), icon('warning'), '#ff9a8a'),
                shadow_text('Title', rt_fields((0.5, 0), at(-110, 20), (220, 44), (0.5, 0.5)), 'CRASHED!', 34, WHITE,
                            'MiddleLeft'),
                text('Message', rect((0.5, 0), at(-100, -22), (250, 26), (0.5, 0.5)), 'Your helicopter went down.',
                     16, MUTED, 'MiddleLeft', False),
                k.button('Home', 'btn_grey', (0.5, 0), at(64, 0), (72, 72), None, 'home', on_click=click('Home'),
                         pivot=(0.5, 0.5), icon_size=32),
                k.button('resapwn', 'btn_orange', (0.5, 0), at(212, 0), (196, 76), 'RESPAWN', 'retry', 26,
                         on_click=click('resapwn'), pivot=(0.5, 0.5), icon_size=28)]
        return node('RespawnAfterCrash', stretch(), [], kids, active=False, field='RespawnAfterCrash')

    def rate_popup(self):
        k = self.kit
        kids = [k.dim(), self.card('Card', 'panel', (580, 380)),
                shadow_text('Title', rt_fields(pos=(0, 128), size=(540, 50)), 'ENJOYING SKYHAUL?', 34, WHITE)]
        for n in range(5):
            kids.append(image('Star%d' % n, rect(pos=(-124 + 62 * n, 52), size=(56, 56)), icon('star'), GOLD))
        kids += [text('Message', rect(pos=(0, -14), size=(520, 56)), 'Give us five stars and help more pilots find the game!',
                      21, MUTED),
                 k.button('close_Rate_us_popup', 'btn_grey', (0.5, 0.5), (-128, -118), (210, 80), 'LATER', None, 28,
                          on_click=click('close_Rate_us_popup')),
                 k.button('RateUs', 'btn_orange', (0.5, 0.5), (112, -118), (250, 80), 'RATE NOW', 'star', 28,
                          on_click=click('RateUs'), icon_size=30)]
        return node('Rate_us_popup_panel', stretch(), [], kids, active=False, field='Rate_us_popup_panel')

    def black_screen(self):
        return node('blackScreen', stretch(), [
            comp('Image', color='#000000', raycast_target=True),
            comp('Button', on_click=[binding(CONTROLLER, 'canvas_handler', 'Black_screen_off')],
                 pressed_color=[1, 1, 1, 1])], active=False, field='blackScreen')

    def pause(self):
        k = self.kit
        kids = [k.dim(alpha=0.55), self.card('Card', 'panel', (470, 450)),
                shadow_text('Title', rt_fields(pos=(0, 158), size=(420, 64)), 'PAUSED', 52, WHITE),
                k.button('Pause_Resume', 'btn_green', (0.5, 0.5), (0, 52), (320, 88), 'RESUME', 'play', 34,
                         on_click=click('Pause_Resume'), icon_size=36),
                k.button('Home', 'btn_blue', (0.5, 0.5), (0, -50), (320, 78), 'MAIN MENU', 'home', 28,
                         on_click=click('Home'), icon_size=32),
                k.button('Quit', 'btn_red', (0.5, 0.5), (0, -146), (320, 78), 'QUIT GAME', 'power', 28,
                         on_click=click('Quit'), icon_size=32),
                settings_screen.settings_button(k, (0.5, 0.5), (184, 174), (64, 64))]
        return node('Pause_Panel', stretch(), [], kids, active=False, field='Pause_Panel')

    def sound_switch(self):
        """On every screen, top right. SoundOn covers the crossed-out speaker while sound is on."""
        k = self.kit
        on_rt, on_sprite = k.sprite_rect('hud_btn', (0.5, 0.5), (0, 0), (66, 66))
        on = node('SoundOn', on_rt, [comp('Image', sprite=on_sprite, raycast_target=False)], [
            image('Icon', rect(pos=(0, 2), size=(36, 36)), icon('speaker'), WHITE)], field='SoundOn')
        return k.button('SoundSetting', 'hud_btn', (1, 1), (-24, -24), (66, 66), None, 'speaker_off',
                        on_click=click('SoundSetting'), pivot=(1, 1), icon_size=36, icon_color=MUTED, children=[on])

    def loading(self):
        kids = [
            image('Back', stretch(), 'textures/ui/loading_bg.png', raycast=True),
            image('Glow', rect(pos=(0, 120), size=(300, 300)), icon('glow'), '#63e2ff40'),
            image('Heli', rect(pos=(0, 124), size=(140, 140)), icon('heli'), TEAL),
            self.title_logo('Logo', (0.5, 0.5), (-204, 40), (560, 100), 88, pivot=(0, 0.5)),
            text('Loading', rect(pos=(0, -74), size=(600, 40)), 'LOADING\u2026', 28, WHITE),
            text('Tip', rect((0.5, 0), (0, 56), (1000, 30)),
                 'TIP: fly into a glowing marker to take up its mission', 20, MUTED),
        ]
        return node('LoadingPanel', stretch(), [], kids, active=False, field='LoadingPanel')

    def quit_prompt(self):
        k = self.kit
        kids = [k.dim(alpha=0.6), self.card('Card', 'panel', (540, 310)),
                shadow_text('Title', rt_fields(pos=(0, 84), size=(500, 56)), 'QUIT GAME?', 42, WHITE),
                text('Message', rect(pos=(0, 26), size=(500, 30)), 'Are you sure you want to leave?', 22, MUTED),
                k.button('Quit', 'btn_grey', (0.5, 0.5), (-114, -78), (200, 80), 'NO', None, 32, on_click=click('Quit')),
                k.button('Quit_Yes', 'btn_red', (0.5, 0.5), (114, -78), (200, 80), 'YES', None, 32,
                         on_click=click('Quit_Yes'))]
        return node('Quit_Panel', stretch(), [], kids, active=False, field='Quit_Panel')


def with_keys(button):
    """Enter and Space press this button while it is offered."""
    button['components'] += [comp('KeyShortcut', key='Return', action='Confirm'),
                             comp('KeyShortcut', key='Space', action='ConfirmAlt')]
    return button


def collect_fields(root):
    """Paths of the objects marked with a controller field, and the marks removed."""
    found = {}

    def walk(o, path):
        p = path + '/' + o['name']
        f = o.pop('_field', None)
        if f:
            assert f not in found, f
            found[f] = p
        for c in o.get('children', []):
            walk(c, p)
    walk(root, '')
    return found
