"""UI sprites: rounded panels and buttons made for the size they are shown at, and white icons
that the UI tints."""
import math
import os

from raster import (Image, Layer, hex_color, render_layers, sd_circle, sd_polygon, sd_ring,
                    sd_round_rect, sd_segment, sd_subtract, sd_union, sd_intersect, sd_halfplane,
                    star_points, write_png)

# Texels per canvas unit: sharp at 1920x1080 (1.5 canvas scale), mipmapped below.
SCALE = 1.5


def _c(h, a=1.0):
    return hex_color(h, a)


# name: (margin, builder(w_px, h_px, m_px) -> layers). Margins are canvas units around the
# visible shape, room for the shadow and the button's lower lip.
def _button(top, bottom, lip, radius=None, border='#ffffff', border_alpha=0.35):
    def build(w, h, m):
        r = radius * SCALE if radius is not None else (h - 2 * m) * 0.5
        x0, y0, x1, y1 = m, m, w - m, h - m
        lip_px = 5 * SCALE
        return [
            Layer((x0 + 1, y0 + 4 * SCALE, x1 - 1, y1 + lip_px + 1.5 * SCALE), r, _c('#000000', 0.35),
                  blur=3.5 * SCALE),
            Layer((x0, y0 + lip_px, x1, y1 + lip_px * 0.2), r, _c(lip)),
            Layer((x0, y0, x1, y1 - lip_px * 0.8), r, _c(top), _c(bottom), border=1.6 * SCALE,
                  border_color=_c(border, border_alpha), sheen=(_c('#ffffff', 0.22), 0.48)),
        ]
    return build


def _panel(top, bottom, border, radius=26, border_alpha=0.6, shadow=0.5):
    def build(w, h, m):
        r = radius * SCALE
        x0, y0, x1, y1 = m, m, w - m, h - m
        layers = []
        if shadow > 0:
            layers.append(Layer((x0 - 2, y0 + 6 * SCALE, x1 + 2, y1 + 8 * SCALE), r + 6,
                                _c('#000000', shadow), blur=9 * SCALE))
        layers.append(Layer((x0, y0, x1, y1), r, _c(top), _c(bottom), border=2.4 * SCALE,
                            border_color=_c(border, border_alpha), sheen=(_c('#ffffff', 0.06), 0.3)))
        return layers
    return build


def _flat(color, alpha, radius, border=None, border_alpha=0.0, border_w=1.5, bottom=None,
          bottom_alpha=None):
    def build(w, h, m):
        r = radius * SCALE if radius is not None else (h - 2 * m) * 0.5
        b = _c(border, border_alpha) if border else None
        bot = _c(bottom or color, alpha if bottom_alpha is None else bottom_alpha)
        return [Layer((m, m, w - m, h - m), r, _c(color, alpha), bot,
                      border=border_w * SCALE if border else 0, border_color=b)]
    return build


def _bar(top, bottom):
    def build(w, h, m):
        return [Layer((m, m, w - m, h - m), (h - 2 * m) * 0.5, _c(top), _c(bottom),
                      sheen=(_c('#ffffff', 0.35), 0.5))]
    return build


STYLES = {
    'panel': (18, _panel('#1f3a5c', '#0f1d33', '#5cc3f0')),
    'panel_green': (18, _panel('#1d4a3c', '#0d2620', '#5ff0a0')),
    'panel_red': (18, _panel('#4f2430', '#240f16', '#ff7a7a')),
    'card': (0, _flat('#0a1526', 0.62, 16, '#5cc3f0', 0.22)),
    'hud': (0, _flat('#0a1526', 0.66, 18, '#ffffff', 0.16, bottom_alpha=0.5)),
    'pill': (0, _flat('#0a1526', 0.78, None, '#ffc94a', 0.75, 2.0)),
    'bar_bg': (0, _flat('#050c18', 0.85, None, '#ffffff', 0.14, 1.0)),
    'bar_green': (0, _bar('#9dffb9', '#1fbf5a')),
    'bar_gold': (0, _bar('#ffe27a', '#ff9414')),
    'bar_cyan': (0, _bar('#a0f6ff', '#1a9fd6')),
    'bar_red': (0, _bar('#ff9a90', '#d92a22')),
    'btn_orange': (8, _button('#ffc54d', '#ff7417', '#b34a08', border='#fff1c2')),
    'btn_green': (8, _button('#74e67f', '#1fa548', '#126b2c', border='#d9ffd9')),
    'btn_blue': (8, _button('#62cbff', '#1d7bd4', '#124f8c', border='#d6f1ff')),
    'btn_red': (8, _button('#ff7c72', '#d8332a', '#8c1b15', border='#ffd6d2')),
    'btn_grey': (8, _button('#617389', '#35445a', '#1d2735', border='#ffffff', border_alpha=0.25)),
    'btn_teal': (8, _button('#52e3d2', '#109a98', '#0a6160', border='#d0fff9')),
    'btn_purple': (8, _button('#b68bff', '#6a3fd6', '#41248c', border='#eadcff')),
    'btn_dark': (8, _button('#2c4666', '#17283f', '#0b1524', border='#8fd3ff', border_alpha=0.35)),
    'tile_orange': (8, _button('#ffc54d', '#ff7417', '#b34a08', radius=20, border='#fff1c2')),
    'tile_green': (8, _button('#74e67f', '#1fa548', '#126b2c', radius=20, border='#d9ffd9')),
    'tile_blue': (8, _button('#62cbff', '#1d7bd4', '#124f8c', radius=20, border='#d6f1ff')),
    'tile_red': (8, _button('#ff7c72', '#d8332a', '#8c1b15', radius=20, border='#ffd6d2')),
    'tile_purple': (8, _button('#b68bff', '#6a3fd6', '#41248c', radius=20, border='#eadcff')),
    'tile_teal': (8, _button('#52e3d2', '#109a98', '#0a6160', radius=20, border='#d0fff9')),
    'tile_grey': (8, _button('#617389', '#35445a', '#1d2735', radius=20, border='#ffffff', border_alpha=0.25)),
    'frame': (0, _flat('#000000', 0.0, 12, '#d6ecff', 0.6, 3.0)),
    'frame_gold': (0, _flat('#000000', 0.0, None, '#ffc94a', 1.0, 4.0)),
    'hud_btn': (6, _button('#2d4a6e', '#15263f', '#0a1322', border='#ffffff', border_alpha=0.3)),
    'hud_btn_sq': (6, _button('#2d4a6e', '#15263f', '#0a1322', radius=22, border='#ffffff', border_alpha=0.3)),
}


class SpriteMaker:
    """Makes each (style, size) sprite once, under textures/ui/gen/."""

    def __init__(self, asset_root):
        self.root = asset_root
        self.made = {}
        os.makedirs(os.path.join(asset_root, 'textures', 'ui', 'gen'), exist_ok=True)

    def margin(self, style):
        return STYLES[style][0]

    def sprite(self, style, w, h):
        """Asset path of the sprite for a shape of w x h canvas units (margins added around)."""
        m, build = STYLES[style]
        key = (style, int(round(w)), int(round(h)))
        if key in self.made:
            return self.made[key]
        pw = int(round((key[1] + 2 * m) * SCALE))
        ph = int(round((key[2] + 2 * m) * SCALE))
        rel = 'textures/ui/gen/%s_%dx%d.png' % key
        write_png(os.path.join(self.root, rel), pw, ph, render_layers(pw, ph, build(pw, ph, m * SCALE)))
        self.made[key] = rel
        return rel


# Icons: white shapes on a 128 x 128 texel square, centred on (64, 64).
N = 128
W = (1, 1, 1, 1)


def _icon(draw):
    img = Image(N, N)
    draw(img)
    return img


def ic_speaker(img, waves=True, cross=False):
    body = sd_polygon([(22, 50), (42, 50), (66, 28), (66, 100), (42, 78), (22, 78)])
    img.shape(sd_union(body, sd_round_rect(20, 48, 44, 80, 4)), W)
    if waves:
        for r in (20, 36):
            arc = sd_intersect(sd_ring(62, 64, r, 4.5), sd_halfplane(-1, 0, -72))
            arc = sd_intersect(arc, sd_halfplane(-0.55, 1, 64 - 0.55 * 62 + r * 0.9))
            arc = sd_intersect(arc, sd_halfplane(-0.55, -1, -64 - 0.55 * 62 + r * 0.9))
            img.shape(arc, W)
    if cross:
        img.shape(sd_union(sd_segment(78, 48, 106, 80, 5), sd_segment(106, 48, 78, 80, 5)), W)


def ic_pause(img):
    img.shape(sd_union(sd_round_rect(36, 28, 56, 100, 6), sd_round_rect(72, 28, 92, 100, 6)), W)


def ic_play(img):
    img.shape(lambda x, y: sd_polygon([(44, 26), (100, 64), (44, 102)])(x, y) - 4, W)


def ic_home(img):
    roof = sd_polygon([(64, 18), (112, 60), (100, 60), (64, 30), (28, 60), (16, 60)])
    house = sd_subtract(sd_round_rect(32, 54, 96, 108, 4), sd_round_rect(54, 76, 74, 109, 3))
    img.shape(sd_union(roof, house, sd_polygon([(64, 26), (100, 58), (28, 58)])), W)


def ic_chevron(img, direction):
    pts = {'left': ((78, 26), (42, 64), (78, 102)), 'right': ((50, 26), (86, 64), (50, 102)),
           'up': ((26, 80), (64, 42), (102, 80)), 'down': ((26, 48), (64, 86), (102, 48))}[direction]
    img.shape(sd_union(sd_segment(*pts[0], *pts[1], 9), sd_segment(*pts[1], *pts[2], 9)), W)


def ic_arrow(img, direction):
    # A solid arrow: shaft and head.
    base = [(18, 54), (70, 54), (70, 32), (110, 64), (70, 96), (70, 74), (18, 74)]
    def turn(p):
        x, y = p[0] - 64, p[1] - 64
        if direction == 'right':
            return (64 + x, 64 + y)
        if direction == 'left':
            return (64 - x, 64 + y)
        if direction == 'up':
            return (64 + y, 64 - x)
        return (64 + y, 64 + x)
    poly = sd_polygon([turn(p) for p in base])
    img.shape(lambda x, y: poly(x, y) - 2, W)


def ic_rotate(img, clockwise):
    arc = sd_intersect(sd_ring(64, 66, 34, 7), lambda x, y: -max(-(y - 52), -(x - 64) if clockwise else (x - 64)))
    ring = sd_ring(64, 66, 34, 7)
    # Three quarters of a circle, open at the top on the arrow's side.
    def open_gap(x, y):
        ang = math.degrees(math.atan2(y - 66, x - 64))  # 0 = right, 90 = down
        gap = (-90 <= ang <= -30) if clockwise else (-150 <= ang <= -90)
        return 10.0 if gap else -10.0
    img.shape(sd_intersect(ring, open_gap), W)
    if clockwise:
        head = [(84, 12), (108, 40), (74, 48)]
    else:
        head = [(44, 12), (20, 40), (54, 48)]
    img.shape(sd_polygon(head), W)
    del arc


def ic_lock(img):
    shackle = sd_intersect(sd_ring(64, 50, 22, 7), lambda x, y: y - 56)
    legs = sd_union(sd_round_rect(35, 48, 49, 66, 3), sd_round_rect(79, 48, 93, 66, 3))
    body = sd_round_rect(24, 58, 104, 114, 12)
    hole = sd_union(sd_circle(64, 80, 9), sd_round_rect(59, 80, 69, 100, 3))
    img.shape(sd_union(shackle, legs, sd_subtract(body, hole)), W)


def ic_star(img):
    img.shape(lambda x, y: sd_polygon(star_points(64, 68, 56, 24))(x, y) - 3, W)


def ic_grid(img):
    img.shape(sd_union(sd_round_rect(20, 20, 58, 58, 9), sd_round_rect(70, 20, 108, 58, 9),
                       sd_round_rect(20, 70, 58, 108, 9), sd_round_rect(70, 70, 108, 108, 9)), W)


def ic_flag(img):
    pole = sd_round_rect(26, 14, 36, 114, 4)
    flag = sd_polygon([(36, 18), (104, 18), (88, 42), (104, 66), (36, 66)])
    img.shape(sd_union(pole, flag), W)


def ic_bulb(img):
    glass = sd_union(sd_circle(64, 50, 32), sd_polygon([(42, 70), (86, 70), (78, 90), (50, 90)]))
    base = sd_union(sd_round_rect(48, 94, 80, 102, 3), sd_round_rect(52, 106, 76, 114, 4))
    img.shape(sd_union(glass, base), W)


def ic_close(img):
    img.shape(sd_union(sd_segment(34, 34, 94, 94, 10), sd_segment(94, 34, 34, 94, 10)), W)


def ic_check(img):
    img.shape(sd_union(sd_segment(24, 66, 52, 94, 10), sd_segment(52, 94, 104, 36, 10)), W)


def ic_power(img):
    def gap(x, y):
        ang = math.degrees(math.atan2(y - 68, x - 64))
        return 10.0 if -125 <= ang <= -55 else -10.0
    img.shape(sd_union(sd_intersect(sd_ring(64, 68, 38, 8), gap), sd_segment(64, 18, 64, 62, 8)), W)


def ic_retry(img):
    def gap(x, y):
        ang = math.degrees(math.atan2(y - 66, x - 64))
        return 10.0 if -100 <= ang <= -40 else -10.0
    img.shape(sd_intersect(sd_ring(64, 66, 38, 8), gap), W)
    img.shape(sd_polygon([(58, 8), (92, 26), (60, 46)]), W)


def ic_heli(img):
    body = sd_union(sd_circle(52, 72, 24), sd_round_rect(52, 50, 78, 94, 20))
    tail = sd_polygon([(70, 62), (116, 66), (116, 74), (70, 84)])
    fin = sd_polygon([(106, 46), (116, 46), (120, 74), (110, 74)])
    mast = sd_round_rect(56, 36, 64, 52, 2)
    rotor = sd_round_rect(8, 30, 112, 38, 4)
    skid = sd_union(sd_round_rect(22, 104, 92, 110, 3), sd_segment(40, 92, 36, 106, 3), sd_segment(70, 92, 74, 106, 3))
    win = sd_polygon([(30, 64), (50, 54), (50, 74), (30, 76)])
    img.shape(sd_subtract(sd_union(body, tail, fin, mast, rotor, skid), win), W)


def ic_target(img):
    img.shape(sd_union(sd_ring(64, 64, 36, 6), sd_circle(64, 64, 9),
                       sd_round_rect(60, 10, 68, 36, 3), sd_round_rect(60, 92, 68, 118, 3),
                       sd_round_rect(10, 60, 36, 68, 3), sd_round_rect(92, 60, 118, 68, 3)), W)


def ic_corner(img, flip_x, flip_y):
    # One corner of the lock bracket: an L whose angle sits in the named corner of the icon.
    x0, x1 = (94, 118) if flip_x else (10, 34)
    hx0, hx1 = (54, 118) if flip_x else (10, 74)
    y0, y1 = (94, 118) if flip_y else (10, 34)
    vy0, vy1 = (54, 118) if flip_y else (10, 74)
    img.shape(sd_union(sd_round_rect(hx0, y0, hx1, y1, 4), sd_round_rect(x0, vy0, x1, vy1, 4)), W)


def ic_drop(img):
    def drop(x, y):
        c = sd_circle(64, 78, 34)(x, y)
        tri = sd_polygon([(64, 8), (96, 64), (32, 64)])(x, y)
        return min(c, tri)
    img.shape(sd_subtract(drop, sd_intersect(sd_ring(64, 78, 20, 5), lambda x, y: -(x - 64) - (y - 78) * 0.2 + 0)), W)


def ic_box_down(img):
    img.shape(sd_union(sd_subtract(sd_round_rect(22, 64, 106, 114, 8), sd_round_rect(34, 76, 94, 102, 4)),
                       sd_polygon([(44, 30), (84, 30), (84, 14), (44, 14)]),
                       sd_polygon([(36, 30), (92, 30), (64, 58)])), W)


def ic_video(img):
    img.shape(sd_union(sd_subtract(sd_round_rect(10, 30, 90, 98, 12),
                                   sd_polygon([(40, 46), (66, 64), (40, 82)])),
                       sd_polygon([(94, 52), (120, 36), (120, 92), (94, 76)])), W)


def ic_altitude(img):
    mountain = sd_polygon([(8, 110), (48, 46), (66, 72), (82, 56), (120, 110)])
    img.shape(mountain, W)
    img.shape(sd_union(sd_segment(96, 44, 96, 12, 6), sd_polygon([(80, 24), (96, 4), (112, 24)])), W)


def ic_warning(img):
    tri = lambda x, y: sd_polygon([(64, 12), (120, 110), (8, 110)])(x, y) - 4
    mark = sd_union(sd_round_rect(58, 44, 70, 84, 5), sd_circle(64, 96, 7))
    img.shape(sd_subtract(tri, mark), W)


def ic_fuel(img):
    can = sd_subtract(sd_round_rect(18, 30, 84, 114, 10), sd_round_rect(30, 44, 72, 66, 4))
    img.shape(sd_union(can, sd_round_rect(30, 16, 60, 30, 4), sd_segment(84, 52, 104, 40, 5),
                       sd_segment(104, 40, 104, 96, 5), sd_segment(104, 96, 90, 104, 5)), W)


def ic_gauge(img):
    def upper(x, y):
        return (y - 84)
    img.shape(sd_intersect(sd_ring(64, 84, 46, 7), upper), W)
    img.shape(sd_union(sd_segment(64, 84, 92, 52, 6), sd_circle(64, 84, 10)), W)


def ic_coin(img):
    gold = hex_color('#ffd24a')
    dark = hex_color('#c7861a')
    img.shape(sd_circle(64, 64, 58), dark)
    img.shape(sd_circle(64, 60, 54), gold)
    img.shape(sd_ring(64, 60, 40, 4), hex_color('#e0a020'))
    img.shape(sd_circle(44, 38, 10), hex_color('#fff6c8', 0.8))


def ic_dot(img):
    img.shape(sd_circle(64, 64, 60), W)


def ic_ring(img):
    img.shape(sd_ring(64, 64, 56, 6), W)


def ic_glow(img):
    # A soft round glow: opaque in the middle, fading out.
    for y in range(N):
        for x in range(N):
            d = math.hypot(x + 0.5 - 64, y + 0.5 - 64) / 64.0
            a = max(0.0, 1.0 - d) ** 2
            img.px[y][x] = [1.0, 1.0, 1.0, a]


def ic_gear(img):
    teeth = []
    for k in range(8):
        a = math.radians(k * 45)
        ca, sa = math.cos(a), math.sin(a)
        teeth.append(sd_segment(64 + ca * 34, 64 + sa * 34, 64 + ca * 50, 64 + sa * 50, 9))
    img.shape(sd_subtract(sd_union(sd_circle(64, 64, 38), *teeth), sd_circle(64, 64, 15)), W)


ICONS = {
    'speaker': lambda i: ic_speaker(i, True, False),
    'speaker_off': lambda i: ic_speaker(i, False, True),
    'pause': ic_pause, 'play': ic_play, 'home': ic_home,
    'chev_left': lambda i: ic_chevron(i, 'left'), 'chev_right': lambda i: ic_chevron(i, 'right'),
    'chev_up': lambda i: ic_chevron(i, 'up'), 'chev_down': lambda i: ic_chevron(i, 'down'),
    'arrow_left': lambda i: ic_arrow(i, 'left'), 'arrow_right': lambda i: ic_arrow(i, 'right'),
    'arrow_up': lambda i: ic_arrow(i, 'up'), 'arrow_down': lambda i: ic_arrow(i, 'down'),
    'rot_ccw': lambda i: ic_rotate(i, False), 'rot_cw': lambda i: ic_rotate(i, True),
    'lock': ic_lock, 'star': ic_star, 'grid': ic_grid, 'flag': ic_flag, 'bulb': ic_bulb,
    'close': ic_close, 'check': ic_check, 'power': ic_power, 'retry': ic_retry, 'heli': ic_heli,
    'target': ic_target, 'drop': ic_drop, 'box_down': ic_box_down, 'video': ic_video,
    'altitude': ic_altitude, 'warning': ic_warning, 'fuel': ic_fuel, 'gauge': ic_gauge,
    'coin': ic_coin, 'dot': ic_dot, 'ring': ic_ring, 'glow': ic_glow, 'gear': ic_gear,
    'corner_tl': lambda i: ic_corner(i, False, False), 'corner_tr': lambda i: ic_corner(i, True, False),
    'corner_bl': lambda i: ic_corner(i, False, True), 'corner_br': lambda i: ic_corner(i, True, True),
}


def make_icons(asset_root):
    folder = os.path.join(asset_root, 'textures', 'ui', 'icons')
    os.makedirs(folder, exist_ok=True)
    for name, draw in ICONS.items():
        _icon(draw).save(os.path.join(folder, name + '.png'))


def icon(name):
    assert name in ICONS, name
    return 'textures/ui/icons/%s.png' % name


def make_backdrops(asset_root):
    """Full-screen gradients: the loading cover and the menu's left shade."""
    folder = os.path.join(asset_root, 'textures', 'ui')
    # Loading cover: deep blue, lighter toward the middle, with faint diagonal stripes.
    w, h = 256, 144
    rows = []
    for y in range(h):
        b = bytearray()
        for x in range(w):
            dx, dy = (x - w / 2) / (w / 2), (y - h * 0.45) / (h / 2)
            t = min(1.0, math.sqrt(dx * dx * 0.6 + dy * dy))
            r = 0.09 + (0.03 - 0.09) * t
            g = 0.22 + (0.07 - 0.22) * t
            bl = 0.38 + (0.14 - 0.38) * t
            stripe = 0.018 if ((x + y) // 6) % 2 == 0 else 0.0
            b.extend((int((r + stripe) * 255), int((g + stripe) * 255), int((bl + stripe) * 255), 255))
        rows.append(bytes(b))
    write_png(os.path.join(folder, 'loading_bg.png'), w, h, rows)
    # Shades. Textures repeat, so each keeps a few clear texels at both ends (the rects reach past
    # the screen edge there) and no edge bleeds into the opposite one.
    pad = 4
    n = 256
    row = bytearray()
    for x in range(n):
        t = min(1.0, max(0.0, (x - pad) / (n - 2 * pad - 1)))
        a = 0.0 if x < pad or x >= n - pad else 0.9 * (1 - t) ** 1.5
        row.extend((8, 18, 34, int(a * 255)))
    write_png(os.path.join(folder, 'shade_left.png'), n, 4, [bytes(row)] * 4)
    for name, dark_at_top, peak in (('shade_bottom.png', False, 0.8), ('shade_top.png', True, 0.6)):
        rows = []
        for y in range(n // 2):
            t = min(1.0, max(0.0, (y - pad) / (n // 2 - 2 * pad - 1)))
            if dark_at_top:
                t = 1 - t
            a = 0.0 if y < pad or y >= n // 2 - pad else peak * t ** 1.7
            rows.append(bytes((8, 18, 34, int(a * 255))) * 4)
        write_png(os.path.join(folder, name), 4, n // 2, rows)


def make_joystick(asset_root):
    folder = os.path.join(asset_root, 'textures', 'ui')
    n = 256
    base = Image(n, n)
    c = n / 2
    base.shape(sd_circle(c, c, 124), hex_color('#0a1526', 0.55))
    base.shape(sd_ring(c, c, 118, 3), hex_color('#ffffff', 0.35))
    base.shape(sd_ring(c, c, 70, 1.5), hex_color('#ffffff', 0.12))
    for ang in (0, 90, 180, 270):
        a = math.radians(ang)
        tip = (c + math.cos(a) * 104, c + math.sin(a) * 104)
        l = (c + math.cos(a) * 86 - math.sin(a) * 14, c + math.sin(a) * 86 + math.cos(a) * 14)
        r = (c + math.cos(a) * 86 + math.sin(a) * 14, c + math.sin(a) * 86 - math.cos(a) * 14)
        base.shape(sd_polygon([tip, l, r]), hex_color('#ffffff', 0.55))
    base.save(os.path.join(folder, 'joystick_base.png'))
    n = 128
    knob = Image(n, n)
    c = n / 2
    knob.shape(sd_circle(c, c + 3, 60), hex_color('#000000', 0.35))
    top, bottom = hex_color('#8fd8ff'), hex_color('#1f6fb8')
    knob.shape(sd_circle(c, c, 56), top, shade=lambda x, y: tuple(
        top[i] + (bottom[i] - top[i]) * max(0.0, min(1.0, (y - 8) / 112)) for i in range(4)))
    knob.shape(sd_ring(c, c, 54, 2.5), hex_color('#e6f7ff', 0.8))
    knob.shape(sd_circle(c - 16, c - 20, 16), hex_color('#ffffff', 0.28))
    knob.save(os.path.join(folder, 'joystick_knob.png'))
