"""The settings screen and its controls page, the frame counter, and the object that runs them
(a SettingsMenu beside its own click sound). Its buttons call the SettingsMenu by name."""
from nodes import binding, comp, obj
from ui_kit import GOLD, MUTED, TEAL, WHITE, image, node, rect, rt_fields, shadow_text, stretch, text

MENU = '/SettingsMenu'
PANEL = '/Canvas/Settings_Panel'
CONTROLS = '/Canvas/Controls_Panel'
FPS = '/Canvas/FpsCounter'

# What each key does, as the controls page lists it.
KEY_LINES = [
    ('W / S', 'stick forward / back'),
    ('A / D', 'stick left / right'),
    ('Q / E', 'turn left / right'),
    ('Space / C', 'engine up / down'),
    ('\u2191 / \u2193', 'climb / descend'),
    ('\u2190 / \u2192', 'slide left / right'),
    ('F', 'fire a missile'),
    ('V / R', 'gun / rockets'),
    ('Esc', 'back'),
    ('P', 'pause and resume'),
    ('M', 'sound on and off'),
    ('F11', 'fullscreen on and off'),
    ('F12', 'screenshot'),
]


def call(method):
    return [binding(MENU, 'SettingsMenu', method)]


def settings_panel(kit):
    rows = []
    def row(name, y, label, value_name, value, down=None, up=None, toggle=None):
        rows.append(text(name + 'Label', rect(pos=(-190, y), size=(300, 50)), label, 24, MUTED, 'MiddleLeft'))
        rows.append(text(value_name, rect(pos=(150, y), size=(220, 50)), value, 26, WHITE))
        if down:
            rows.append(kit.button(down, 'btn_dark', (0.5, 0.5), (20, y), (56, 52), None, 'chev_left',
                                   on_click=call(down), icon_size=26))
            rows.append(kit.button(up, 'btn_dark', (0.5, 0.5), (280, y), (56, 52), None, 'chev_right',
                                   on_click=call(up), icon_size=26))
        if toggle:
            rows.append(kit.button(toggle[0], 'btn_dark', (0.5, 0.5), (150, y), (240, 52), None, None,
                                   on_click=toggle[1], children=[]))
            rows.append(rows.pop(-2))  # the value reads over its button
    row('Language', 170, 'LANGUAGE', 'LanguageValue', 'English', 'PreviousLanguage', 'NextLanguage')
    row('LoopVolume', 106, 'ENGINE & MUSIC', 'LoopVolumeValue', '100%', 'LoopVolumeDown', 'LoopVolumeUp')
    row('EffectsVolume', 42, 'EFFECTS', 'EffectsVolumeValue', '100%', 'EffectsVolumeDown', 'EffectsVolumeUp')
    row('Sound', -22, 'SOUND', 'SoundValue', 'ON',
        toggle=('ToggleSound', call('ToggleSound')))
    row('Fullscreen', -86, 'FULLSCREEN', 'FullscreenValue', 'OFF', toggle=('ToggleFullscreen', call('ToggleFullscreen')))
    row('ShowFps', -150, 'SHOW FPS', 'ShowFpsValue', 'OFF', toggle=('ToggleShowFps', call('ToggleShowFps')))
    kids = [kit.dim(alpha=0.7), kit.plate('Card', 'panel', (0.5, 0.5), (0, 0), (780, 620)),
            shadow_text('Title', rt_fields(pos=(0, 252), size=(600, 60)), 'SETTINGS', 44, WHITE),
            image('TitleLine', rect(pos=(0, 218), size=(660, 2)), None, '#5cc3f040')] + rows + [
        kit.button('OpenControls', 'btn_blue', (0.5, 0.5), (-236, -238), (220, 72), 'CONTROLS', None, 24,
                   on_click=call('OpenControls')),
        kit.button('ResetSettings', 'btn_grey', (0.5, 0.5), (0, -238), (220, 72), 'RESET', None, 24,
                   on_click=call('ResetSettings')),
        kit.button('CloseSettings', 'btn_green', (0.5, 0.5), (236, -238), (220, 72), 'BACK', None, 26,
                   on_click=call('CloseSettings')),
    ]
    return node('Settings_Panel', stretch(), [], kids, active=False)


def controls_panel(kit):
    kids = [kit.dim(alpha=0.75), kit.plate('Card', 'panel', (0.5, 0.5), (0, 0), (780, 640)),
            shadow_text('Title', rt_fields(pos=(0, 268), size=(600, 56)), 'CONTROLS', 40, WHITE)]
    top, step = 212, 32
    for i, (keys, action) in enumerate(KEY_LINES):
        y = top - i * step
        kids.append(text('Key%d' % i, rect(pos=(-200, y), size=(200, 32)), keys, 22, GOLD, 'MiddleRight'))
        kids.append(text('Action%d' % i, rect(pos=(130, y), size=(420, 32)), action, 22, WHITE, 'MiddleLeft'))
    kids.append(text('PadHint', rect(pos=(0, top - len(KEY_LINES) * step - 8), size=(700, 30)),
                     'A game controller works too: its buttons show in the HUD while you use it.', 18, MUTED))
    kids.append(kit.button('CloseControls', 'btn_green', (0.5, 0.5), (0, -270), (240, 64), 'BACK', None, 26,
                           on_click=call('CloseControls')))
    return node('Controls_Panel', stretch(), [], kids, active=False)


def fps_counter():
    return node('FpsCounter', rect((0, 1), (16, -10), (160, 28), (0, 1)), [], [
        text('FpsText', stretch(), '60 FPS', 18, TEAL, 'MiddleLeft', False)], active=False)


def settings_button(kit, anchor, pos, size, pivot=None, caption=None):
    return kit.button('OpenSettings', 'btn_dark', anchor, pos, size, None, 'gear', on_click=call('OpenSettings'),
                      pivot=pivot, icon_size=int(size[1] * 0.52), caption=caption)


def menu_object():
    return obj('SettingsMenu', comps=[
        comp('SettingsMenu', Settings_Panel=PANEL, Controls_Panel=CONTROLS, FpsCounter=FPS,
             LanguageValue=PANEL + '/LanguageValue', LoopVolumeValue=PANEL + '/LoopVolumeValue',
             EffectsVolumeValue=PANEL + '/EffectsVolumeValue', SoundValue=PANEL + '/SoundValue',
             FullscreenValue=PANEL + '/FullscreenValue', ShowFpsValue=PANEL + '/ShowFpsValue',
             FpsText=FPS + '/FpsText'),
        comp('AudioSource', volume=1.0)])
