"""Small deterministic RGBA rasteriser and PNG writer (standard library only).

Shapes are drawn with signed distances, so edges are anti-aliased without supersampling.
Colours are (r, g, b, a) tuples of floats 0..1; images are stored as rows of float lists and
written as 8-bit RGBA PNGs.
"""
import math
import struct
import zlib


def hex_color(text, alpha=1.0):
    text = text.lstrip('#')
    r, g, b = (int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    if len(text) == 8:
        alpha = int(text[6:8], 16) / 255.0
    return (r, g, b, alpha)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def clamp01(x):
    return 0.0 if x < 0.0 else 1.0 if x > 1.0 else x


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0)) if e1 != e0 else (1.0 if x >= e1 else 0.0)
    return t * t * (3 - 2 * t)


def write_png(path, width, height, rows):
    """rows: list of bytes objects, each width*4 long, top row first."""
    raw = bytearray()
    prev = bytes(width * 4)
    for row in rows:
        # Filter "Up" keeps vertical gradients and repeated rows tiny.
        raw.append(2)
        raw.extend(bytes((row[i] - prev[i]) & 0xFF for i in range(len(row))))
        prev = row
    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9))
    png += chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def to_byte(v):
    v = int(v * 255.0 + 0.5)
    return 0 if v < 0 else 255 if v > 255 else v


class Image:
    """A float RGBA canvas with 'over' compositing."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w = width
        self.h = height
        self.px = [[list(fill) for _ in range(width)] for _ in range(height)]

    def blend(self, x, y, color, coverage):
        a = color[3] * coverage
        if a <= 0.0:
            return
        p = self.px[y][x]
        da = p[3]
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            p[i] = (color[i] * a + p[i] * da * (1 - a)) / oa
        p[3] = oa

    def shape(self, sdf, color, bbox=None, shade=None):
        """Fill where sdf(x, y) < 0 (pixel centres), anti-aliased over one pixel.
        shade(x, y) may return the colour per pixel instead of `color`."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0 = max(0, int(math.floor(x0)) - 1)
        y0 = max(0, int(math.floor(y0)) - 1)
        x1 = min(self.w, int(math.ceil(x1)) + 1)
        y1 = min(self.h, int(math.ceil(y1)) + 1)
        for y in range(y0, y1):
            cy = y + 0.5
            for x in range(x0, x1):
                d = sdf(x + 0.5, cy)
                cov = clamp01(0.5 - d)
                if cov > 0:
                    self.blend(x, y, shade(x + 0.5, cy) if shade else color, cov)

    def rows(self):
        out = []
        for row in self.px:
            b = bytearray()
            for p in row:
                b.extend((to_byte(p[0]), to_byte(p[1]), to_byte(p[2]), to_byte(p[3])))
            out.append(bytes(b))
        return out

    def save(self, path):
        write_png(path, self.w, self.h, self.rows())


# Signed distance functions (negative inside), in pixels.

def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_ring(cx, cy, r, half_width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half_width


def sd_round_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx = abs(x - cx) - hx
        qy = abs(y - cy) - hy
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.hypot(ox, oy) + min(max(qx, qy), 0.0) - r
    return f


def sd_segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def f(x, y):
        t = clamp01(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = float('inf')
        inside = False
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            ex, ey = xj - xi, yj - yi
            ll = ex * ex + ey * ey or 1e-9
            t = clamp01(((x - xi) * ex + (y - yi) * ey) / ll)
            d = min(d, math.hypot(x - xi - ex * t, y - yi - ey * t))
            if (yi > y) != (yj > y) and x < xi + (y - yi) * ex / (ey or 1e-9):
                inside = not inside
            j = i
        return -d if inside else d
    return f


def sd_union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def sd_subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def sd_intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def sd_halfplane(nx, ny, c):
    """Inside where nx*x + ny*y < c."""
    ln = math.hypot(nx, ny)
    return lambda x, y: (nx * x + ny * y - c) / ln


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        ang = math.radians(rot + i * 180.0 / n)
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(ang), cy + r * math.sin(ang)))
    return pts


class Layer:
    """A rounded rectangle layer for UI sprites: fill (flat or vertical gradient), inner border,
    soft edge (shadows), and an optional top sheen."""

    def __init__(self, rect, radius, fill, fill_bottom=None, border=0.0, border_color=None,
                 blur=0.0, alpha=1.0, sheen=None):
        self.x0, self.y0, self.x1, self.y1 = rect
        self.r = min(radius, (self.x1 - self.x0) / 2, (self.y1 - self.y0) / 2)
        self.fill = fill
        self.fill_bottom = fill_bottom or fill
        self.border = border
        self.border_color = border_color
        self.blur = blur
        self.alpha = alpha
        self.sheen = sheen  # (colour, height fraction)
        self.sdf = sd_round_rect(self.x0, self.y0, self.x1, self.y1, self.r)

    def color_at(self, y):
        t = clamp01((y - self.y0) / max(1e-6, self.y1 - self.y0))
        c = mix(self.fill, self.fill_bottom, t)
        if self.sheen:
            col, frac = self.sheen
            ys = self.y0 + (self.y1 - self.y0) * frac
            if y < ys:
                k = (1 - (y - self.y0) / max(1e-6, ys - self.y0)) * col[3]
                c = (c[0] + (col[0] - c[0]) * k, c[1] + (col[1] - c[1]) * k, c[2] + (col[2] - c[2]) * k, c[3])
        return c

    def sample(self, x, y):
        """(colour, coverage) at a pixel centre."""
        d = self.sdf(x, y)
        if self.blur > 0:
            cov = 1.0 - smoothstep(-self.blur, self.blur, d)
        else:
            cov = clamp01(0.5 - d)
        if cov <= 0:
            return None, 0.0
        c = self.color_at(y)
        if self.border > 0 and self.border_color:
            # Inside the border band: blend toward the border colour.
            kb = clamp01(d + self.border + 0.5)
            if kb > 0:
                c = mix(c, self.border_color, kb)
        return c, cov * self.alpha

    def constant_span(self):
        """The x range where the layer's look depends on y only."""
        m = self.r + self.blur + self.border + 2
        return self.x0 + m, self.x1 - m


def render_layers(width, height, layers):
    """Composites rounded-rect layers back to front; returns PNG rows. Only the pixels near the
    left and right ends of each row are shaded one by one: the middle of a row is one colour."""
    lo = max(l.constant_span()[0] for l in layers)
    hi = min(l.constant_span()[1] for l in layers)
    lo = max(0, int(math.ceil(lo)))
    hi = min(width, int(math.floor(hi)))
    rows = []

    def shade(x, y):
        p = [0.0, 0.0, 0.0, 0.0]
        for l in layers:
            c, cov = l.sample(x + 0.5, y + 0.5)
            if cov <= 0:
                continue
            a = c[3] * cov
            da = p[3]
            oa = a + da * (1 - a)
            if oa > 0:
                for i in range(3):
                    p[i] = (c[i] * a + p[i] * da * (1 - a)) / oa
            p[3] = oa
        return bytes((to_byte(p[0]), to_byte(p[1]), to_byte(p[2]), to_byte(p[3])))

    for y in range(height):
        b = bytearray()
        if hi > lo:
            for x in range(0, lo):
                b.extend(shade(x, y))
            mid = shade(lo, y)
            b.extend(mid * (hi - lo))
            for x in range(hi, width):
                b.extend(shade(x, y))
        else:
            for x in range(width):
                b.extend(shade(x, y))
        rows.append(bytes(b))
    return rows


class Rng:
    """xorshift32: the same numbers on every Python version and platform."""

    def __init__(self, seed):
        self.s = (seed * 2654435761) & 0xFFFFFFFF or 1

    def next_u32(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def uniform(self, a=0.0, b=1.0):
        return a + (b - a) * (self.next_u32() / 4294967296.0)

    def randint(self, a, b):
        """a..b inclusive."""
        return a + self.next_u32() % (b - a + 1)

    def choice(self, seq):
        return seq[self.next_u32() % len(seq)]

    def chance(self, p):
        return self.uniform() < p


def hash_noise(x, y, seed=0):
    """Deterministic value noise in 0..1 for integer lattice points."""
    h = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0
