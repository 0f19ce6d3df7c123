"""The application icon: a white helicopter over an evening-sky tile, as PNGs in the usual theme
sizes and as an SVG drawn from the same shapes. Writes packaging/icons/hicolor/.

    python3 tools/scenegen/app_icon.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from raster import Image, hex_color, sd_circle, sd_polygon, sd_round_rect, sd_segment, sd_subtract, sd_union  # noqa: E402

NAME = 'com.skyhaul.Skyhaul'
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
U = 128.0  # the shapes are laid out on a 128-unit square

TILE = (6, 6, 122, 122, 26)
SKY_TOP, SKY_BOTTOM = '#2f7fd0', '#f2a03c'
SUN = (92, 84, 20, '#ffd36b')
# The helicopter, nose to the left (the same silhouette as the garage icon, set a little higher).
BODY = [('circle', (50, 66, 22)), ('rrect', (50, 46, 76, 86, 18))]
TAIL = [(66, 58), (112, 62), (112, 70), (66, 80)]
FIN = [(102, 42), (112, 42), (116, 70), (106, 70)]
MAST = (54, 32, 62, 48, 2)
ROTOR = (10, 26, 106, 34, 4)
SKIDS = [('rrect', (20, 98, 90, 104, 3)), ('seg', (38, 86, 34, 100, 3)), ('seg', (68, 86, 72, 100, 3))]
WINDOW = [(28, 60), (48, 50), (48, 70), (28, 72)]


def _scaled(f, s):
    k = U / s
    return lambda x, y: f(x * k, y * k) / k


def _heli_sdf():
    parts = [sd_circle(*BODY[0][1]), sd_round_rect(*BODY[1][1]), sd_polygon(TAIL), sd_polygon(FIN),
             sd_round_rect(*MAST), sd_round_rect(*ROTOR), sd_round_rect(*SKIDS[0][1]),
             sd_segment(*SKIDS[1][1]), sd_segment(*SKIDS[2][1])]
    return sd_subtract(sd_union(*parts), sd_polygon(WINDOW))


def png(size):
    img = Image(size, size)
    top, bottom = hex_color(SKY_TOP), hex_color(SKY_BOTTOM)

    def sky(x, y):
        t = min(1.0, max(0.0, y / size))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    img.shape(_scaled(sd_round_rect(*TILE), size), top, shade=sky)
    cx, cy, r, col = SUN
    img.shape(_scaled(sd_circle(cx, cy, r), size), hex_color(col, 0.9))
    img.shape(_scaled(_heli_sdf(), size), hex_color('#ffffff'))
    return img


def _pts(points):
    return ' '.join('%g,%g' % p for p in points)


def svg():
    x0, y0, x1, y1, r = TILE
    cx, cy, sr, col = SUN
    bx, by, br = BODY[0][1]
    rx0, ry0, rx1, ry1, rr = BODY[1][1]

    def rrect(rect, fill='#fff'):
        a, b, c, d, rad = rect
        return '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (a, b, c - a, d - b, rad, fill)

    def seg(a, b, c, d, w):
        return '<line x1="%g" y1="%g" x2="%g" y2="%g" stroke="#fff" stroke-width="%g" stroke-linecap="round"/>' % (
            a, b, c, d, 2 * w)
    body = [
        '<circle cx="%g" cy="%g" r="%g" fill="#fff"/>' % (bx, by, br),
        rrect((rx0, ry0, rx1, ry1, rr)),
        '<polygon points="%s" fill="#fff"/>' % _pts(TAIL),
        '<polygon points="%s" fill="#fff"/>' % _pts(FIN),
        rrect(MAST), rrect(ROTOR), rrect(SKIDS[0][1]), seg(*SKIDS[1][1]), seg(*SKIDS[2][1]),
    ]
    return '\n'.join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">',
        '<defs>',
        '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">',
        '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>' % (SKY_TOP, SKY_BOTTOM),
        '</linearGradient>',
        '<mask id="window"><rect width="128" height="128" fill="#fff"/>'
        '<polygon points="%s" fill="#000"/></mask>' % _pts(WINDOW),
        '</defs>',
        '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="url(#sky)"/>' % (x0, y0, x1 - x0, y1 - y0, r),
        '<circle cx="%g" cy="%g" r="%g" fill="%s" fill-opacity="0.9"/>' % (cx, cy, sr, col),
        '<g mask="url(#window)">',
    ] + body + ['</g>', '</svg>', ''])


def main():
    root = os.path.normpath(os.path.join(HERE, '..', '..', 'packaging', 'icons', 'hicolor'))
    for s in SIZES:
        folder = os.path.join(root, '%dx%d' % (s, s), 'apps')
        os.makedirs(folder, exist_ok=True)
        png(s).save(os.path.join(folder, NAME + '.png'))
    folder = os.path.join(root, 'scalable', 'apps')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, NAME + '.svg'), 'w') as f:
        f.write(svg())
    print('app_icon: %d PNG sizes and an SVG in %s' % (len(SIZES), root))


if __name__ == '__main__':
    main()
