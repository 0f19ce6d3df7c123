"""Building blocks for the canvas: rects, images, texts, buttons, panels. Canvas units are those
of the 1280 x 720 reference surface; the canvas scales them with the window height."""
from nodes import binding, comp, obj
from ui_art import icon

WHITE = '#ffffff'
GOLD = '#ffc94a'
TEAL = '#63e2ff'
MUTED = '#a9bfd8'
NAVY = '#0a1526'
SHADOW = '#02060ccc'
CONTROLLER = '/GameController'

# Where the button styles draw their face: the lip below raises it by this much.
FACE_LIFT = {'btn': 2.0, 'tile': 2.0, 'hud_btn': 2.0}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    amin = anchor
    amax = anchor_max if anchor_max is not None else anchor
    return comp('RectTransform', anchor_min=list(amin), anchor_max=list(amax),
                pivot=list(pivot if pivot is not None else anchor), anchored_position=list(pos),
                size_delta=list(size))


def stretch(left=0, bottom=0, right=0, top=0):
    """Fills the parent, inset by the given amounts."""
    return comp('RectTransform', anchor_min=[0, 0], anchor_max=[1, 1], pivot=[0.5, 0.5],
                anchored_position=[(left - right) / 2, (bottom - top) / 2],
                size_delta=[-(left + right), -(bottom + top)])


def node(name, rt, comps=(), children=(), active=None, field=None):
    o = obj(name, comps=[rt] + list(comps), children=list(children), layer='UI', active=active)
    if field:
        o['_field'] = field
    return o


def img_comp(sprite=None, color=WHITE, raycast=False, filled=False, fill=None):
    f = {'color': color, 'raycast_target': raycast}
    if sprite:
        f['sprite'] = sprite
    if filled:
        f['filled'] = True
        f['fill_amount'] = float(fill if fill is not None else 1.0)
    return comp('Image', **f)


def text_comp(text, size, color=WHITE, align='MiddleCenter', wrap=True, spacing=None):
    f = {'text': text, 'font_size': int(size), 'alignment': align, 'color': color}
    if not wrap:
        f['wrap'] = False
    if spacing:
        f['line_spacing'] = spacing
    return comp('Text', **f)


def image(name, rt, sprite=None, color=WHITE, raycast=False, children=(), active=None, field=None, **kw):
    return node(name, rt, [img_comp(sprite, color, raycast, **kw)], children, active, field)


def text(name, rt, value, size, color=WHITE, align='MiddleCenter', wrap=True, field=None, active=None,
         extra=(), spacing=None):
    return node(name, rt, [text_comp(value, size, color, align, wrap, spacing)] + list(extra), (), active, field)


def shadow_text(name, rt_fields, value, size, color=WHITE, align='MiddleCenter', shadow=SHADOW, off=2.0):
    """A static text with a drop shadow: the shadow is the object's own text, the face its child."""
    pos = rt_fields['anchored_position']
    rt_fields = dict(rt_fields)
    rt_fields['anchored_position'] = [pos[0] + off, pos[1] - off]
    face = node('Face', comp('RectTransform', anchor_min=[0, 0], anchor_max=[1, 1], pivot=[0.5, 0.5],
                             anchored_position=[-off, off], size_delta=[0, 0]),
                [text_comp(value, size, color, align)])
    return node(name, {'type': 'RectTransform', 'fields': rt_fields}, [text_comp(value, size, shadow, align)], [face])


def rt_fields(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None):
    return rect(anchor, pos, size, pivot)['fields']


class Kit:
    def __init__(self, sprites):
        self.sp = sprites

    def sprite_rect(self, style, anchor, pos, size, pivot=None):
        """A rect that fits the sprite's margins around a visible shape of `size` at `pos`."""
        m = self.sp.margin(style)
        piv = pivot if pivot is not None else anchor
        p = (pos[0] + (2 * piv[0] - 1) * m, pos[1] + (2 * piv[1] - 1) * m)
        return rect(anchor, p, (size[0] + 2 * m, size[1] + 2 * m), piv), self.sp.sprite(style, size[0], size[1])

    def plate(self, name, style, anchor, pos, size, pivot=None, color=WHITE, children=(), raycast=True,
              active=None, field=None, comps=()):
        rt, sprite = self.sprite_rect(style, anchor, pos, size, pivot)
        return node(name, rt, [img_comp(sprite, color, raycast)] + list(comps), children, active, field)

    def button(self, name, style, anchor, pos, size, label=None, icon_name=None, label_size=30,
               on_click=None, on_press=None, on_release=None, pivot=None, icon_size=None, label_color=WHITE,
               children=(), active=None, field=None, caption=None, icon_color=WHITE, layout='row'):
        """A button whose face is a sprite; its label and icon are children. Bindings are lists of
        (method, arg) on the game controller, or full binding dicts."""
        lift = 2.0
        kids = []
        has_icon = icon_name is not None
        if layout == 'row' and has_icon and label:
            isz = icon_size or size[1] * 0.5
            gap = 12
            # Icon on the left, label to its right; the pair is centred as a guess from the text length.
            est = len(label) * label_size * 0.66
            total = isz + gap + est
            x0 = -total / 2
            kids.append(image('Icon', rect(pos=(x0 + isz / 2, lift), size=(isz, isz)), icon(icon_name), icon_color))
            kids.append(text('Label', rect(pos=(x0 + isz + gap + est / 2, lift), size=(est + 40, size[1])), label,
                             label_size, label_color, wrap=False))
        elif layout == 'stack' and has_icon and label:
            isz = icon_size or size[1] * 0.42
            kids.append(image('Icon', rect(pos=(0, lift + size[1] * 0.13), size=(isz, isz)), icon(icon_name), icon_color))
            kids.append(text('Label', rect(pos=(0, lift - size[1] * 0.3), size=(size[0], label_size * 1.4)), label,
                             label_size, label_color, wrap=False))
        elif has_icon:
            isz = icon_size or min(size) * 0.5
            kids.append(image('Icon', rect(pos=(0, lift), size=(isz, isz)), icon(icon_name), icon_color))
        elif label:
            kids.append(text('Label', rect(pos=(0, lift), size=(size[0], size[1])), label, label_size, label_color,
                             wrap=False))
        kids.extend(children)
        if caption:
            kids.append(shadow_text('Caption', rt_fields((0.5, 0), (0, -26), (size[0] + 60, 24), (0.5, 0.5)),
                                    caption, 17, MUTED))
        fields = {}
        for key, val in (('on_click', on_click), ('on_press', on_press), ('on_release', on_release)):
            if val:
                fields[key] = [v if isinstance(v, dict) else binding(CONTROLLER, 'canvas_handler', v[0], v[1])
                               for v in val]
        fields['pressed_color'] = [0.8, 0.8, 0.85, 1]
        btn = comp('Button', **fields)
        return self.plate(name, style, anchor, pos, size, pivot, children=kids, active=active, field=field,
                          comps=[btn])

    def click(self, method, arg=None):
        return [(method, arg)]

    def hold(self, method):
        return dict(on_press=[(method, True)], on_release=[(method, False)])

    def bar(self, name, anchor, pos, size, fill_style, fill=1.0, field=None, pivot=None, active=None):
        """A rounded bar: background with a filled image as child 'Fill'."""
        bg_rt, bg_sprite = self.sprite_rect('bar_bg', anchor, pos, size, pivot)
        inset = 3
        fill_sprite = self.sp.sprite(fill_style, size[0] - 2 * inset, size[1] - 2 * inset)
        f = image('Fill', stretch(inset, inset, inset, inset), fill_sprite, filled=True, fill=fill, field=field)
        return node(name, bg_rt, [img_comp(bg_sprite)], [f], active)

    def dim(self, name='Dim', alpha=0.6):
        return image(name, stretch(), None, [0.02, 0.05, 0.1, alpha], raycast=True)
