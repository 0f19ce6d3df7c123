"""The settings screen and its controls page, the frame counter, and the object that runs them
(a SettingsMenu beside its own click sound). Its buttons call the SettingsMenu by name."""
from nodes import binding, comp, obj
from ui_art import icon
from ui_kit import GOLD, MUTED, TEAL, WHITE, image, node, rect, rt_fields, shadow_text, stretch, text

MENU = '/SettingsMenu'
PANEL = '/Canvas/Settings_Panel'
CONTROLS = '/Canvas/Controls_Panel'
FPS = '/Canvas/FpsCounter'

DISPLAY = PANEL + '/Display_Panel'
PAD_PAGE = CONTROLS + '/Pad_Page'
RED = '#ff5a4a'

# The keyboard's actions as the controls page lists them, in two columns (engine/input bindings,
# hub/game_actions).
KEY_ACTIONS = [
    ('StickForward', 'stick forward'), ('StickBack', 'stick back'), ('StickLeft', 'stick left'),
    ('StickRight', 'stick right'), ('TurnLeft', 'turn left'), ('TurnRight', 'turn right'),
    ('EngineUp', 'engine up'), ('EngineDown', 'engine down'), ('Climb', 'climb'), ('Descend', 'descend'),
    ('SlideLeft', 'slide left'), ('SlideRight', 'slide right'),
    ('Fire', 'fire a missile'), ('Spray', 'spray water'), ('Drop', 'drop the crate'), ('Gun', 'gun'),
    ('Rockets', 'rockets'), ('Pause', 'pause and resume'), ('Sound', 'sound on and off'),
    ('Fullscreen', 'fullscreen on and off'), ('Screenshot', 'screenshot'), ('Confirm', 'GO, CONTINUE'),
    ('ConfirmAlt', 'GO, CONTINUE (2)'), ('Banners', 'next banners'),
]
PAD_ACTIONS = [
    ('Climb', 'climb'), ('Descend', 'descend'), ('SlideLeft', 'slide left'), ('SlideRight', 'slide right'),
    ('MissionButton', 'FIRE, WATER, DROP'), ('Gun', 'gun'), ('Rockets', 'rockets'),
    ('Missions', 'missions list'), ('Light', 'light'), ('Pause', 'pause and resume'),
]
ON_OFF = ['OFF', 'ON']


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
        kit.button('OpenControls', 'btn_blue', (0.5, 0.5), (-267, -238), (170, 72), 'CONTROLS', None, 22,
                   on_click=call('OpenControls')),
        kit.button('OpenDisplay', 'btn_blue', (0.5, 0.5), (-89, -238), (170, 72), 'DISPLAY', None, 22,
                   on_click=page(DISPLAY, 'Open')),
        kit.button('ResetSettings', 'btn_grey', (0.5, 0.5), (89, -238), (170, 72), 'RESET', None, 22,
                   on_click=call('ResetSettings')),
        kit.button('CloseSettings', 'btn_green', (0.5, 0.5), (267, -238), (170, 72), 'BACK', None, 24,
                   on_click=call('CloseSettings')),
        display_panel(kit),
    ]
    return node('Settings_Panel', stretch(), [], kids, active=False)


def page(path, method):
    return [binding(path, 'SubPage', method)]


def sound():
    return MENU


# Where a settings row puts its label (centre, width), value (centre, width) and arrows.
WIDE_ROW = dict(label=(-190, 300), value=(150, 200), down=20, up=280, toggle=240, size=24)
NARROW_ROW = dict(label=(135, 210), value=(350, 100), down=275, up=425, toggle=190, size=20)


def choice_row(kit, rows, base, name, y, label, setting, labels=(), suffix='', needs_window=False,
               toggle=False, at=WIDE_ROW):
    """A row of one stored setting: its label, its value, and arrows (or one toggle button) that
    step it (StoredChoice on the value)."""
    key, fallback, lo, hi, step = setting
    value = name + 'Value'
    path = base + '/' + value
    # One line: a long word shrinks to fit rather than breaking.
    rows.append(text(name + 'Label', rect(pos=(at['label'][0], y), size=(at['label'][1], 50)), label, at['size'], MUTED,
                     'MiddleLeft', wrap=False))
    if toggle:
        rows.append(kit.button('Toggle' + name, 'btn_dark', (0.5, 0.5), (at['value'][0], y), (at['toggle'], 52), None,
                               None, on_click=[binding(path, 'StoredChoice', 'Toggle')]))
    else:
        rows.append(kit.button(name + 'Down', 'btn_dark', (0.5, 0.5), (at['down'], y), (56, 52), None, 'chev_left',
                               on_click=[binding(path, 'StoredChoice', 'Previous')], icon_size=26))
        rows.append(kit.button(name + 'Up', 'btn_dark', (0.5, 0.5), (at['up'], y), (56, 52), None, 'chev_right',
                               on_click=[binding(path, 'StoredChoice', 'Next')], icon_size=26))
    fields = dict(key=key, fallback=fallback, min=lo, max=hi, step=step, value='.', sound=MENU)
    if labels:
        fields['labels'] = list(labels)
    if suffix:
        fields['suffix'] = suffix
    if needs_window:
        fields['needs_window'] = True
    rows.append(text(value, rect(pos=(at['value'][0], y), size=(at['value'][1], 50)), '', 26, WHITE,
                     extra=[comp('StoredChoice', **fields)]))


# The stored settings (hub/player_settings.h): key, default, lowest, highest, step.
WINDOW_SIZE = ('SettingsWindowSize', 0, 0, 5, 1)
WINDOW_SIZES = ['FREE', '960 \u00d7 540', '1280 \u00d7 720', '1600 \u00d7 900', '1920 \u00d7 1080', '2560 \u00d7 1440']
RENDER_SCALE = ('SettingsRenderScale', 100, 50, 100, 10)
FPS_CAP = ('SettingsFpsCap', 0, 0, 4, 1)
FPS_CAPS = ['OFF', '30', '60', '120', '144']
VSYNC = ('SettingsVsync', 1, 0, 1, 1)
TEXT_SIZE = ('SettingsTextSize', 100, 100, 150, 10)
HIGH_CONTRAST = ('SettingsHighContrast', 0, 0, 1, 1)
INVERT_STICK = ('SettingsInvertStick', 0, 0, 1, 1)
STICK_SENSITIVITY = ('SettingsStickSensitivity', 100, 50, 200, 10)
STICK_DEAD_ZONE = ('SettingsStickDeadZone', 12, 4, 40, 4)


def display_panel(kit):
    """The display and accessibility page, over the settings (SubPage: the back key closes it first)."""
    rows = []
    y0, dy = 170, 64
    choice_row(kit, rows, DISPLAY, 'WindowSize', y0, 'WINDOW SIZE', WINDOW_SIZE, WINDOW_SIZES, needs_window=True)
    choice_row(kit, rows, DISPLAY, 'RenderScale', y0 - dy, 'RENDER SCALE', RENDER_SCALE, suffix='%')
    choice_row(kit, rows, DISPLAY, 'FpsCap', y0 - 2 * dy, 'FRAME RATE CAP', FPS_CAP, FPS_CAPS, needs_window=True)
    choice_row(kit, rows, DISPLAY, 'Vsync', y0 - 3 * dy, 'VSYNC', VSYNC, ON_OFF, needs_window=True, toggle=True)
    choice_row(kit, rows, DISPLAY, 'TextSize', y0 - 4 * dy, 'TEXT SIZE', TEXT_SIZE, suffix='%')
    choice_row(kit, rows, DISPLAY, 'HighContrast', y0 - 5 * dy, 'HIGH CONTRAST', HIGH_CONTRAST, ON_OFF, toggle=True)
    kids = [kit.dim(alpha=0.0), kit.plate('Card', 'panel', (0.5, 0.5), (0, 0), (780, 620)),
            shadow_text('Title', rt_fields(pos=(0, 252), size=(600, 60)), 'DISPLAY', 44, WHITE),
            image('TitleLine', rect(pos=(0, 218), size=(660, 2)), None, '#5cc3f040')] + rows + [
        kit.button('CloseDisplay', 'btn_green', (0.5, 0.5), (0, -238), (240, 72), 'BACK', None, 26,
                   on_click=page(DISPLAY, 'Close')),
    ]
    return node('Display_Panel', stretch(), [comp('SubPage', sound=MENU)], kids, active=False)


def binding_row(kit, kids, base, i, action, label, pad, x, y):
    """One action's binding: its name, a button with the key (BindingButton: press it, then the new
    key) and the clash mark beside it."""
    name = ('Pad' if pad else 'Key') + action
    path = base + '/' + name
    kids.append(text(name + 'Label', rect(pos=(x - 100, y), size=(250, 36)), label, 20, WHITE, 'MiddleLeft'))
    kids.append(kit.button(name, 'btn_dark', (0.5, 0.5), (x + 140, y), (150, 36), None, None,
                           on_click=[binding(path, 'BindingButton', 'Listen')],
                           children=[text('Value', rect(pos=(0, 1), size=(146, 34)), '', 18, GOLD, wrap=False)]))
    kids[-1]['components'].append(comp('BindingButton', action=action, pad=pad, value='./Value', clash='./Clash',
                                       sound=MENU))
    mark = node('Clash', rect(pos=(-96, 0), size=(30, 30)), [], [
        image('Badge', rect(size=(28, 28)), icon('dot'), RED),
        text('Mark', rect(size=(28, 28)), '!', 20, WHITE, wrap=False)], active=False)
    kids[-1]['children'].append(mark)


def columns(items, top, step):
    """Two columns, the first half on the left."""
    half = (len(items) + 1) // 2
    for i, item in enumerate(items):
        yield i, item, (-225 if i < half else 225), top - (i % half) * step


def conflict_note(path):
    return text('ClashNote', rect(pos=(0, -231), size=(860, 30)),
                '! Two actions use the same key: press one of them and choose another.', 18, RED,
                active=False)


def controls_panel(kit):
    kids = [kit.dim(alpha=0.75), kit.plate('Card', 'panel', (0.5, 0.5), (0, 0), (940, 650)),
            shadow_text('Title', rt_fields(pos=(0, 276), size=(600, 56)), 'CONTROLS', 40, WHITE)]
    for i, (action, label), x, y in columns(KEY_ACTIONS, 228, 36):
        binding_row(kit, kids, CONTROLS, i, action, label, False, x, y)
    kids.append(text('Hint', rect(pos=(0, -202), size=(860, 26)),
                     'Press a key\'s button, then the new key. Esc keeps the old one.', 17, MUTED))
    kids.append(conflict_note(CONTROLS))
    kids.append(kit.button('OpenPad', 'btn_blue', (0.5, 0.5), (-250, -280), (220, 60), 'CONTROLLER', None, 22,
                           on_click=page(PAD_PAGE, 'Open')))
    kids.append(kit.button('ResetBindings', 'btn_grey', (0.5, 0.5), (0, -280), (220, 60), 'DEFAULTS', None, 22,
                           on_click=[binding(CONTROLS, 'ControlsPage', 'ResetBindings')]))
    kids.append(kit.button('CloseControls', 'btn_green', (0.5, 0.5), (250, -280), (220, 60), 'BACK', None, 26,
                           on_click=call('CloseControls')))
    kids.append(pad_page(kit))
    return node('Controls_Panel', stretch(), [comp('ControlsPage', note='./ClashNote', sound=MENU)], kids,
                active=False)


def pad_page(kit):
    """The controller's page of the controls: its buttons, and how the stick reads."""
    kids = [kit.dim(alpha=0.0), kit.plate('Card', 'panel', (0.5, 0.5), (0, 0), (940, 650)),
            shadow_text('Title', rt_fields(pos=(0, 276), size=(600, 56)), 'CONTROLLER', 40, WHITE)]
    for i, (action, label) in enumerate(PAD_ACTIONS):
        binding_row(kit, kids, PAD_PAGE, i, action, label, True, -225, 228 - i * 36)
    stick = []
    for k, (name, label, setting, labels, suffix, toggle) in enumerate([
            ('InvertStick', 'INVERT STICK', INVERT_STICK, ON_OFF, '', True),
            ('StickSensitivity', 'SENSITIVITY', STICK_SENSITIVITY, (), '%', False),
            ('StickDeadZone', 'DEAD ZONE', STICK_DEAD_ZONE, (), '%', False)]):
        choice_row(kit, stick, PAD_PAGE, name, 200 - k * 64, label, setting, labels, suffix, toggle=toggle,
                   at=NARROW_ROW)
    kids += stick
    kids.append(text('StickNote', rect(pos=(225, -20), size=(420, 60)),
                     'Left stick: fly. Right stick: turn. B: back.', 18, MUTED))
    kids.append(conflict_note(PAD_PAGE))
    kids.append(kit.button('ResetPadBindings', 'btn_grey', (0.5, 0.5), (-150, -280), (220, 60), 'DEFAULTS', None, 22,
                           on_click=[binding(PAD_PAGE, 'ControlsPage', 'ResetBindings')]))
    kids.append(kit.button('ClosePad', 'btn_green', (0.5, 0.5), (150, -280), (220, 60), 'BACK', None, 26,
                           on_click=page(PAD_PAGE, 'Close')))
    return node('Pad_Page', stretch(), [comp('SubPage', sound=MENU), comp('ControlsPage', note='./ClashNote', sound=MENU)],
                kids, active=False)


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
