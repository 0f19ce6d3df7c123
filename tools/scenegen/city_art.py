"""City textures: the street tile, plazas, parks, grass, roofs and building facades."""
import math
import os

from raster import Image, hash_noise, hex_color, sd_circle, sd_ring, sd_round_rect, write_png

TILE_M = 120.0   # one city cell: a block and half of each street around it
STREET_M = 20.0  # street width, kerb to kerb
WALK_M = 4.0     # pavement between the street and the lot


class Bitmap:
    """An opaque RGB(A) byte image with fast rectangle fills."""

    def __init__(self, w, h, rgb):
        self.w, self.h = w, h
        px = bytes((rgb[0], rgb[1], rgb[2], 255))
        self.rows = [bytearray(px * w) for _ in range(h)]

    def rect(self, x0, y0, x1, y1, rgb, alpha=255):
        x0, y0 = max(0, int(round(x0))), max(0, int(round(y0)))
        x1, y1 = min(self.w, int(round(x1))), min(self.h, int(round(y1)))
        if x1 <= x0 or y1 <= y0:
            return
        if alpha >= 255:
            span = bytes((rgb[0], rgb[1], rgb[2], 255)) * (x1 - x0)
            for y in range(y0, y1):
                self.rows[y][x0 * 4:x1 * 4] = span
            return
        a = alpha / 255.0
        for y in range(y0, y1):
            row = self.rows[y]
            for x in range(x0, x1):
                i = x * 4
                for k in range(3):
                    row[i + k] = int(row[i + k] * (1 - a) + rgb[k] * a)

    def grain(self, amount, seed, scale=1, smooth=False, period=None):
        """Adds value noise of +-amount to every pixel: per texel, in blocks of `scale`, or smooth
        blobs `scale` texels across (tiling when period, in lattice cells, divides the size)."""
        cells = period or max(1, self.w // scale)
        for y in range(self.h):
            row = self.rows[y]
            for x in range(self.w):
                if smooth:
                    fx, fy = x / scale, y / scale
                    ix, iy = int(fx), int(fy)
                    tx, ty = fx - ix, fy - iy
                    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
                    a = hash_noise(ix % cells, iy % cells, seed)
                    b = hash_noise((ix + 1) % cells, iy % cells, seed)
                    c = hash_noise(ix % cells, (iy + 1) % cells, seed)
                    d = hash_noise((ix + 1) % cells, (iy + 1) % cells, seed)
                    v = a + (b - a) * tx + (c - a) * ty + (a - b - c + d) * tx * ty
                else:
                    v = hash_noise(x // scale, y // scale, seed)
                n = int((v - 0.5) * 2 * amount)
                i = x * 4
                for k in range(3):
                    v = row[i + k] + n
                    row[i + k] = 0 if v < 0 else 255 if v > 255 else v

    def save(self, path):
        write_png(path, self.w, self.h, [bytes(r) for r in self.rows])


def rgb(h):
    c = hex_color(h)
    return (int(c[0] * 255), int(c[1] * 255), int(c[2] * 255))


def street_tile(path, size=1024):
    """One city cell. Streets run along the tile's edges (their centre lines on the edges), the
    block's pavement and lot fill the middle. Pixel rows run from the far (+Z) edge down."""
    px = size / TILE_M
    half = STREET_M / 2
    b = Bitmap(size, size, rgb('#4a4f57'))
    b.grain(7, 11)
    # Pavement and lot.
    lot0, lot1 = half * px, (TILE_M - half) * px
    b.rect(lot0, lot0, lot1, lot1, rgb('#a9a59c'))
    w0, w1 = (half + WALK_M) * px, (TILE_M - half - WALK_M) * px
    b.rect(w0, w0, w1, w1, rgb('#8f9189'))
    # Paving joints on the pavement.
    for k in range(int(TILE_M / 2)):
        t = k * 2 * px
        if lot0 < t < lot1:
            for (xa, ya, xb, yb) in ((t, lot0, t + 1, w0), (t, w1, t + 1, lot1), (lot0, t, w0, t + 1), (w1, t, lot1, t + 1)):
                b.rect(xa, ya, xb, yb, rgb('#96928a'))
    # Kerb.
    k = 0.3 * px
    b.rect(lot0, lot0, lot1, lot0 + k, rgb('#c9c6bf'))
    b.rect(lot0, lot1 - k, lot1, lot1, rgb('#c9c6bf'))
    b.rect(lot0, lot0, lot0 + k, lot1, rgb('#c9c6bf'))
    b.rect(lot1 - k, lot0, lot1, lot1, rgb('#c9c6bf'))
    b.grain(5, 12, 2)
    yellow, white = rgb('#e8c33a'), rgb('#e9e9e4')
    lw = 0.22 * px
    # Road segments between intersections: centre lines on the tile edges, lane dashes, edge lines.
    seg0, seg1 = half * px, (TILE_M - half) * px
    for edge in (0.0, TILE_M):
        side = 1 if edge == 0 else -1
        e = edge * px
        # Double yellow centre line: half of it on each side of the tile edge.
        for off in (0.18, 0.58):
            a = e + side * off * px
            lo, hi = sorted((a, a + side * lw))
            b.rect(lo, seg0 + 3 * px, hi, seg1 - 3 * px, yellow)   # along Z (vertical in the image)
            b.rect(seg0 + 3 * px, lo, seg1 - 3 * px, hi, yellow)   # along X
        # Lane dashes 5 m out, edge line just inside the kerb.
        dash = e + side * 5.0 * px
        lo, hi = sorted((dash - lw / 2, dash + lw / 2))
        t = seg0 + 4 * px
        while t + 3 * px < seg1 - 4 * px:
            b.rect(lo, t, hi, t + 3 * px, white)
            b.rect(t, lo, t + 3 * px, hi, white)
            t += 9 * px
        edge_line = e + side * (half - 0.6) * px
        lo, hi = sorted((edge_line - lw / 2, edge_line + lw / 2))
        b.rect(lo, seg0, hi, seg1, white)
        b.rect(seg0, lo, seg1, hi, white)
    # Zebra crossings at the ends of each road segment.
    for edge in (0.0, TILE_M):
        e0, e1 = sorted((edge * px, (edge + (half - 0.8 if edge == 0 else -(half - 0.8))) * px))
        for (c0, c1) in ((seg0 + 0.8 * px, seg0 + 4.3 * px), (seg1 - 4.3 * px, seg1 - 0.8 * px)):
            s = e0 + 0.4 * px
            while s + 0.55 * px < e1:
                b.rect(s, c0, s + 0.55 * px, c1, white)   # crossing a road along Z
                b.rect(c0, s, c1, s + 0.55 * px, white)   # crossing a road along X
                s += 1.1 * px
    b.save(path)


def plaza(path, size=512, plaza_m=92.0, spawn_back_m=25.0):
    """A paved square. The start marker stands in the middle; the helipad 25 m south of it
    (image bottom) is where a helicopter is placed to take the mission up."""
    px = size / plaza_m
    b = Bitmap(size, size, rgb('#b8b2a6'))
    # Large pavers.
    step = 3.0 * px
    n = int(size / step) + 1
    for i in range(n):
        t = i * step
        b.rect(t, 0, t + 1.2, size, rgb('#a49e92'))
        b.rect(0, t, size, t + 1.2, rgb('#a49e92'))
    b.grain(6, 21, 2)
    # A darker border band and a centre circle of light stone.
    m = 3 * px
    b.rect(0, 0, size, m, rgb('#7f7a71'))
    b.rect(0, size - m, size, size, rgb('#7f7a71'))
    b.rect(0, 0, m, size, rgb('#7f7a71'))
    b.rect(size - m, 0, size, size, rgb('#7f7a71'))
    img = Image(size, size)
    for y in range(size):
        for x in range(size):
            r = b.rows[y][x * 4:x * 4 + 4]
            img.px[y][x] = [r[0] / 255, r[1] / 255, r[2] / 255, 1.0]
    c = size / 2
    img.shape(sd_circle(c, c, 14 * px), hex_color('#d7d2c6'))
    img.shape(sd_ring(c, c, 14 * px, 0.35 * px), hex_color('#8b857a'))
    img.shape(sd_ring(c, c, 9 * px, 0.5 * px), hex_color('#f0a030'))
    # Helipad: dark disc, white ring, the letter H.
    hy = c + spawn_back_m * px
    img.shape(sd_circle(c, hy, 9 * px), hex_color('#3b3f46'))
    img.shape(sd_ring(c, hy, 7.8 * px, 0.35 * px), hex_color('#ffffff'))
    hw, hh, st = 2.4 * px, 3.4 * px, 0.7 * px
    for (x0, y0, x1, y1) in ((c - hw, hy - hh, c - hw + st, hy + hh), (c + hw - st, hy - hh, c + hw, hy + hh),
                             (c - hw, hy - st / 2, c + hw, hy + st / 2)):
        img.shape(sd_round_rect(x0, y0, x1, y1, 0.5), hex_color('#ffffff'))
    img.save(path)


def park(path, size=512, park_m=92.0):
    px = size / park_m
    b = Bitmap(size, size, rgb('#5d8a3e'))
    b.grain(18, 31, 32, smooth=True)
    b.grain(8, 32)
    path_w = 4 * px
    c = size / 2
    b.rect(c - path_w / 2, 0, c + path_w / 2, size, rgb('#c2b48f'))
    b.rect(0, c - path_w / 2, size, c + path_w / 2, rgb('#c2b48f'))
    img = Image(size, size)
    for y in range(size):
        for x in range(size):
            r = b.rows[y][x * 4:x * 4 + 4]
            img.px[y][x] = [r[0] / 255, r[1] / 255, r[2] / 255, 1.0]
    # A paved square in the middle, where the park's pond lies.
    img.shape(sd_round_rect(c - 18 * px, c - 18 * px, c + 18 * px, c + 18 * px, 2 * px), hex_color('#cdc2a2'))
    img.shape(sd_round_rect(c - 16 * px, c - 16 * px, c + 16 * px, c + 16 * px, 1 * px), hex_color('#b9ad8c'))
    img.save(path)


def grass(path, size=256):
    b = Bitmap(size, size, rgb('#6b8f47'))
    b.grain(22, 41, 32, smooth=True)
    b.grain(10, 44, 8, smooth=True)
    b.grain(7, 43)
    b.save(path)


def roof(path, size=256):
    b = Bitmap(size, size, rgb('#7b7e82'))
    b.grain(12, 51, 2)
    b.grain(6, 52)
    b.save(path)


def helipad(path, size=256):
    img = Image(size, size, (0.33, 0.35, 0.38, 1))
    c = size / 2
    img.shape(sd_ring(c, c, size * 0.42, size * 0.025), hex_color('#ffffff'))
    img.shape(sd_ring(c, c, size * 0.47, size * 0.012), hex_color('#f2c230'))
    hw, hh, st = size * 0.13, size * 0.2, size * 0.05
    for (x0, y0, x1, y1) in ((c - hw, c - hh, c - hw + st, c + hh), (c + hw - st, c - hh, c + hw, c + hh),
                             (c - hw, c - st / 2, c + hw, c + st / 2)):
        img.shape(sd_round_rect(x0, y0, x1, y1, 1), hex_color('#ffffff'))
    img.save(path)


# Facade textures: 4 bays across by 4 floors up, each bay 128 texels square, so the material's
# texture scale is (bays / 4, floors / 4).
BAY = 128


def _lit(seed, x, y, p):
    return hash_noise(x, y, seed) < p


def facade(path, style):
    size = BAY * 4
    if style == 'glass':
        b = Bitmap(size, size, rgb('#5d7f9e'))
        for fy in range(4):
            for bx in range(4):
                x0, y0 = bx * BAY, fy * BAY
                for pane in range(2):
                    tint = hash_noise(bx * 2 + pane, fy, 61)
                    col = (int(70 + 40 * tint), int(105 + 45 * tint), int(135 + 40 * tint))
                    if _lit(62, bx * 2 + pane, fy, 0.12):
                        col = (205, 190, 140)
                    b.rect(x0 + 4 + pane * 62, y0 + 4, x0 + 62 + pane * 62, y0 + 104, col)
                    b.rect(x0 + 8 + pane * 62, y0 + 8, x0 + 20 + pane * 62, y0 + 100, tuple(min(255, v + 30) for v in col), 90)
                b.rect(x0, y0 + 104, x0 + BAY, y0 + BAY, rgb('#2c3e50'))
                b.rect(x0, y0, x0 + 4, y0 + BAY, rgb('#c8d2da'))
    elif style == 'office':
        b = Bitmap(size, size, rgb('#c9c6bd'))
        b.grain(6, 71, 2)
        for fy in range(4):
            for bx in range(4):
                x0, y0 = bx * BAY, fy * BAY
                lit = _lit(72, bx, fy, 0.15)
                col = (215, 196, 140) if lit else (int(48 + 30 * hash_noise(bx, fy, 73)), 68, 92)
                b.rect(x0 + 14, y0 + 20, x0 + 114, y0 + 100, rgb('#8a8780'))
                b.rect(x0 + 18, y0 + 24, x0 + 110, y0 + 96, col)
                b.rect(x0 + 62, y0 + 24, x0 + 66, y0 + 96, rgb('#8a8780'))
                b.rect(x0, y0 + 110, x0 + BAY, y0 + 116, rgb('#a9a69e'))
    elif style == 'brick':
        b = Bitmap(size, size, rgb('#9b4f3a'))
        for row in range(size // 8):
            off = 0 if row % 2 == 0 else 12
            b.rect(0, row * 8 + 7, size, row * 8 + 8, rgb('#7d3d2c'))
            for k in range(-1, size // 24 + 1):
                x = k * 24 + off
                b.rect(x, row * 8, x + 1, row * 8 + 8, rgb('#7d3d2c'))
        b.grain(10, 81, 3)
        for fy in range(4):
            for bx in range(4):
                x0, y0 = bx * BAY, fy * BAY
                lit = _lit(82, bx, fy, 0.18)
                col = (222, 200, 140) if lit else (52, 66, 84)
                b.rect(x0 + 30, y0 + 22, x0 + 98, y0 + 104, rgb('#e6e0d2'))
                b.rect(x0 + 36, y0 + 28, x0 + 92, y0 + 98, col)
                b.rect(x0 + 62, y0 + 28, x0 + 66, y0 + 98, rgb('#e6e0d2'))
                b.rect(x0 + 26, y0 + 104, x0 + 102, y0 + 110, rgb('#cfc6b4'))
    elif style == 'apartment':
        b = Bitmap(size, size, rgb('#e2d6bd'))
        b.grain(7, 91, 2)
        for fy in range(4):
            for bx in range(4):
                x0, y0 = bx * BAY, fy * BAY
                lit = _lit(92, bx, fy, 0.2)
                col = (226, 205, 150) if lit else (62, 80, 100)
                b.rect(x0 + 22, y0 + 24, x0 + 106, y0 + 92, rgb('#ffffff'))
                b.rect(x0 + 27, y0 + 29, x0 + 101, y0 + 87, col)
                b.rect(x0 + 62, y0 + 29, x0 + 66, y0 + 87, rgb('#ffffff'))
                # Balcony slab and railing.
                b.rect(x0 + 12, y0 + 96, x0 + 116, y0 + 104, rgb('#b9ad96'))
                b.rect(x0 + 12, y0 + 84, x0 + 116, y0 + 87, rgb('#6f6a60'))
                for r in range(14, 116, 9):
                    b.rect(x0 + r, y0 + 87, x0 + r + 2, y0 + 96, rgb('#6f6a60'))
    elif style == 'dark':
        b = Bitmap(size, size, rgb('#1c2633'))
        for fy in range(4):
            for bx in range(8):
                x0, y0 = bx * 64, fy * BAY
                t = hash_noise(bx, fy, 101)
                col = (int(30 + 25 * t), int(44 + 30 * t), int(62 + 34 * t))
                if _lit(102, bx, fy, 0.14):
                    col = (230, 200, 120)
                b.rect(x0 + 3, y0 + 3, x0 + 61, y0 + 112, col)
            b.rect(0, fy * BAY + 114, size, fy * BAY + 118, rgb('#b49a5a'))
        for bx in range(8):
            b.rect(bx * 64, 0, bx * 64 + 3, size, rgb('#8f7a46'))
    elif style == 'white':
        b = Bitmap(size, size, rgb('#eceff1'))
        b.grain(4, 111, 2)
        for fy in range(4):
            y0 = fy * BAY
            b.rect(0, y0 + 34, size, y0 + 96, rgb('#3f5f7c'))
            for bx in range(16):
                t = hash_noise(bx, fy, 112)
                col = (int(60 + 30 * t), int(92 + 30 * t), int(120 + 30 * t))
                if _lit(113, bx, fy, 0.1):
                    col = (220, 205, 150)
                b.rect(bx * 32 + 2, y0 + 38, bx * 32 + 30, y0 + 92, col)
    else:
        raise ValueError(style)
    b.save(path)


FACADE_STYLES = ['glass', 'office', 'brick', 'apartment', 'dark', 'white']


def make_all(asset_root):
    folder = os.path.join(asset_root, 'textures', 'city')
    os.makedirs(folder, exist_ok=True)
    street_tile(os.path.join(folder, 'street_tile.png'))
    plaza(os.path.join(folder, 'plaza.png'))
    park(os.path.join(folder, 'park.png'))
    grass(os.path.join(folder, 'grass.png'))
    roof(os.path.join(folder, 'roof.png'))
    helipad(os.path.join(folder, 'helipad.png'))
    for s in FACADE_STYLES:
        facade(os.path.join(folder, 'facade_%s.png' % s), s)
