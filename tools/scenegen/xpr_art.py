"""Banners of the maker's other games for the shipped cross-promotion catalogue: a gradient card,
an emblem of the game and its name in a blocky display face. 384 x 144 texels (8:3)."""
from raster import (Image, hex_color, mix, sd_circle, sd_polygon, sd_round_rect, sd_segment, sd_subtract,
                    sd_union)

W, H = 384, 144

# 5 x 7 display face: one string per row, '#' filled.
FONT = {
    'A': ['.###.', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'B': ['####.', '#...#', '#...#', '####.', '#...#', '#...#', '####.'],
    'C': ['.####', '#....', '#....', '#....', '#....', '#....', '.####'],
    'D': ['####.', '#...#', '#...#', '#...#', '#...#', '#...#', '####.'],
    'E': ['#####', '#....', '#....', '####.', '#....', '#....', '#####'],
    'F': ['#####', '#....', '#....', '####.', '#....', '#....', '#....'],
    'G': ['.####', '#....', '#....', '#.###', '#...#', '#...#', '.###.'],
    'H': ['#...#', '#...#', '#...#', '#####', '#...#', '#...#', '#...#'],
    'I': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '#####'],
    'K': ['#...#', '#..#.', '#.#..', '##...', '#.#..', '#..#.', '#...#'],
    'L': ['#....', '#....', '#....', '#....', '#....', '#....', '#####'],
    'M': ['#...#', '##.##', '#.#.#', '#.#.#', '#...#', '#...#', '#...#'],
    'N': ['#...#', '##..#', '#.#.#', '#..##', '#...#', '#...#', '#...#'],
    'O': ['.###.', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'P': ['####.', '#...#', '#...#', '####.', '#....', '#....', '#....'],
    'R': ['####.', '#...#', '#...#', '####.', '#.#..', '#..#.', '#...#'],
    'S': ['.####', '#....', '#....', '.###.', '....#', '....#', '####.'],
    'T': ['#####', '..#..', '..#..', '..#..', '..#..', '..#..', '..#..'],
    'U': ['#...#', '#...#', '#...#', '#...#', '#...#', '#...#', '.###.'],
    'W': ['#...#', '#...#', '#...#', '#.#.#', '#.#.#', '##.##', '#...#'],
    'X': ['#...#', '#...#', '.#.#.', '..#..', '.#.#.', '#...#', '#...#'],
    'Y': ['#...#', '#...#', '.#.#.', '..#..', '..#..', '..#..', '..#..'],
    '3': ['####.', '....#', '....#', '.###.', '....#', '....#', '####.'],
    'D3': None,
    ' ': ['.....'] * 7,
    '!': ['..#..', '..#..', '..#..', '..#..', '..#..', '.....', '..#..'],
}


def text_width(txt, cell):
    return len(txt) * 6 * cell - cell


def draw_text(img, txt, x, y, cell, color, shadow=None):
    """Top-left at (x, y); each font pixel a slightly rounded square of cell texels."""
    for pass_color, dx, dy in ((shadow, cell * 0.35, cell * 0.45), (color, 0, 0)):
        if pass_color is None:
            continue
        cx = x + dx
        for ch in txt:
            rows = FONT[ch]
            for r, row in enumerate(rows):
                for c, bit in enumerate(row):
                    if bit == '#':
                        x0, y0 = cx + c * cell, y + dy + r * cell
                        img.shape(sd_round_rect(x0, y0, x0 + cell + 0.4, y0 + cell + 0.4, cell * 0.22), pass_color,
                                  bbox=(x0, y0, x0 + cell + 1, y0 + cell + 1))
            cx += 6 * cell


def gradient(img, top, bottom, radius=18, border=None):
    card = sd_round_rect(1, 1, W - 1, H - 1, radius)
    inner = sd_round_rect(5, 5, W - 5, H - 5, radius - 4)
    img.shape(card, border or bottom)
    img.shape(inner, top, shade=lambda x, y: mix(top, bottom, y / H))


# Emblems, drawn into the square (16..128, 16..128) on the left.
def em_tug(img, c):
    hull = sd_polygon([(20, 88), (124, 88), (112, 112), (32, 112)])
    cabin = sd_round_rect(52, 58, 92, 90, 6)
    stack = sd_round_rect(96, 44, 108, 90, 3)
    img.shape(sd_union(hull, cabin, stack), c)
    img.shape(sd_union(sd_round_rect(58, 64, 70, 76, 2), sd_round_rect(76, 64, 88, 76, 2)), hex_color('#1b3550'))
    img.shape(sd_round_rect(10, 114, 134, 120, 3), hex_color('#ffffff', 0.6))


def em_train(img, c):
    body = sd_round_rect(22, 50, 124, 104, 10)
    nose = sd_polygon([(124, 60), (136, 80), (124, 104)])
    img.shape(sd_union(body, nose), c)
    for x in (30, 58, 86):
        img.shape(sd_round_rect(x, 60, x + 20, 78, 3), hex_color('#1b3550'))
    for x in (40, 70, 100):
        img.shape(sd_circle(x, 110, 9), hex_color('#2a2f38'))
    img.shape(sd_round_rect(12, 118, 136, 122, 2), hex_color('#ffffff', 0.6))


def em_firetruck(img, c):
    body = sd_union(sd_round_rect(18, 62, 100, 104, 6), sd_round_rect(96, 72, 132, 104, 8))
    img.shape(body, c)
    img.shape(sd_round_rect(104, 78, 124, 92, 3), hex_color('#1b3550'))
    img.shape(sd_segment(24, 58, 92, 40, 4), hex_color('#f2f2f2'))
    for x in (38, 112):
        img.shape(sd_circle(x, 108, 11), hex_color('#2a2f38'))
        img.shape(sd_circle(x, 108, 4), hex_color('#c9ced6'))


def em_drone(img, c):
    arms = sd_union(sd_segment(40, 56, 104, 104, 5), sd_segment(104, 56, 40, 104, 5))
    img.shape(arms, c)
    img.shape(sd_round_rect(58, 66, 86, 94, 8), c)
    for x, y in ((40, 56), (104, 56), (40, 104), (104, 104)):
        img.shape(sd_subtract(sd_circle(x, y, 16), sd_circle(x, y, 12)), hex_color('#ffffff', 0.85))
    img.shape(sd_round_rect(60, 100, 84, 124, 3), hex_color('#c98b3a'))


def em_rally(img, c):
    body = sd_union(sd_round_rect(14, 78, 134, 104, 10), sd_polygon([(40, 80), (60, 56), (100, 56), (118, 80)]))
    img.shape(body, c)
    img.shape(sd_polygon([(50, 78), (64, 62), (80, 62), (80, 78)]), hex_color('#1b3550'))
    img.shape(sd_polygon([(86, 78), (86, 62), (98, 62), (110, 78)]), hex_color('#1b3550'))
    for x in (42, 108):
        img.shape(sd_circle(x, 106, 12), hex_color('#2a2f38'))
        img.shape(sd_circle(x, 106, 5), hex_color('#c9ced6'))


def em_taxi(img, c):
    body = sd_union(sd_round_rect(16, 72, 128, 92, 10), sd_polygon([(110, 72), (134, 50), (138, 50), (126, 78)]))
    wing = sd_polygon([(58, 82), (90, 82), (70, 118), (60, 118)])
    img.shape(sd_union(body, wing), c)
    for x in (36, 52, 68, 84):
        img.shape(sd_circle(x, 80, 3.5), hex_color('#1b3550'))


def em_heli(img, c):
    body = sd_union(sd_circle(62, 84, 22), sd_round_rect(60, 64, 88, 104, 18))
    tail = sd_polygon([(80, 76), (128, 80), (128, 88), (80, 96)])
    rotor = sd_round_rect(14, 48, 122, 55, 3)
    mast = sd_round_rect(64, 52, 72, 66, 2)
    skid = sd_union(sd_round_rect(32, 114, 100, 119, 2), sd_segment(48, 104, 44, 116, 3), sd_segment(78, 104, 82, 116, 3))
    img.shape(sd_union(body, tail, rotor, mast, skid), c)
    img.shape(sd_polygon([(42, 78), (60, 68), (60, 86), (42, 88)]), hex_color('#1b3550'))


GAMES = [
    # key, title lines, card top, card bottom, emblem colour, emblem
    ('harbortug', ['HARBOR', 'TUG'], '#1f8ac0', '#0b3a66', '#ffb347', em_tug),
    ('railboss', ['RAIL', 'BOSS'], '#7a4bd1', '#2d1566', '#ffd34a', em_train),
    ('firetruck', ['FIRE', 'TRUCK'], '#e5533d', '#7a160f', '#ffffff', em_firetruck),
    ('cargodrone', ['CARGO', 'DRONE'], '#23b07a', '#0b4a3a', '#e8fff4', em_drone),
    ('rallykings', ['RALLY', 'KINGS'], '#f0962a', '#7a3a08', '#2c7be5', em_rally),
    ('skytaxi', ['SKY', 'TAXI'], '#3bb7e8', '#125a8a', '#ffd34a', em_taxi),
    ('skyhaul', ['SKY', 'HAUL'], '#17304f', '#07111f', '#63e2ff', em_heli),
]


def banner(game):
    key, lines, top, bottom, emblem_color, emblem = game
    img = Image(W, H)
    gradient(img, hex_color(top), hex_color(bottom), border=hex_color('#ffffff', 0.9))
    # A soft disc behind the emblem.
    img.shape(sd_circle(76, 84, 56), hex_color('#ffffff', 0.16))
    emblem(img, hex_color(emblem_color))
    cell = 5
    for n, line in enumerate(lines):
        draw_text(img, line, 158, 22 + n * 42, cell, hex_color('#ffffff'), shadow=hex_color('#000000', 0.35))
    # "PLAY" pill at the lower right.
    img.shape(sd_round_rect(290, 110, 372, 134, 12), hex_color('#ffc94a'))
    draw_text(img, 'PLAY', 299, 115, 2.4, hex_color('#1b1b1b'))
    return img
