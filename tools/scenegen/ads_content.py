"""The advertising side of the content: the consent screen, the garage's video button, the ad
manager objects, the ad test scene and the desktop ad network's house-ad creatives.

Hooks: ui_tree.CanvasBuilder adds consent_screen() last on the canvas and video_button() on the
garage's lock card; scenegen.main() calls make_creatives(), adds admob_manager() to the game scene
and writes the test scene with write_ad_test_scene()."""
import json
import math
import os
import shutil

from nodes import binding, comp, obj, write_json
from raster import Image, Rng, hex_color, sd_circle, sd_polygon, sd_round_rect, sd_segment, sd_subtract, sd_union
from ui_art import icon
from ui_kit import GOLD, MUTED, TEAL, WHITE, image, node, rect, rt_fields, shadow_text, stretch, text

CONSENT = '/Canvas/AdsPersonlize'
PRIVACY_POLICY = 'https://skyhaul.example.com/privacy-policy'
AD_TEST_SCENE = 'scenes/ad_test.json'
GAME_SCENE = 'scenes/game.json'
HEADLINE = 'SKYHAUL'
LINE = 'Four helicopters. Fifteen missions. One city.'
STORE_PAGE = 'https://play.google.com/store/apps/details?id=com.skyhaul.game'

# The game's own ad units (placeholders until the app is registered with the network); with
# testAds set the manager uses the network's published test identifiers instead.
AD_UNITS = {
    'ANDROID_AppId': 'ca-app-pub-0000000000000000~0000000000',
    'ANDROID_BannerId': 'ca-app-pub-0000000000000000/1000000001',
    'ANDROID_InterstitialId': 'ca-app-pub-0000000000000000/1000000002',
    'ANDROID_RewardedId_Fuel': 'ca-app-pub-0000000000000000/1000000003',
    'ANDROID_RewardedId_Vehicle': 'ca-app-pub-0000000000000000/1000000004',
}


def _consent_click(method):
    return [binding(CONSENT, 'AdsPersonlize', method)]


# The consent screen.
def consent_screen(kit):
    """Covers everything (its dim takes every pointer); buttons are direct children named after
    their operations, the two choices and the policy link live in the settings area `seting`."""
    k = kit
    seting_path = CONSENT + '/seting'

    def picked(name, active):
        # The mark of the choice made: a gold frame, a ticked badge on its corner and the bar
        # under it, shown and hidden together; both choices look alike otherwise, so the pick
        # never rests on colour alone.
        return node(name, stretch(), [], [
            k.plate('Frame', 'frame_gold', (0.5, 0.5), (0, 0), (340, 86), raycast=False),
            image('Badge', rect((0, 1), (10, -8), (38, 38), (0.5, 0.5)), icon('dot'), GOLD),
            image('Tick', rect((0, 1), (10, -8), (26, 26), (0.5, 0.5)), icon('check'), '#0a1526'),
            image('Underline', rect((0.5, 0), (0, -10), (250, 8), (0.5, 1)), None, GOLD),
        ], active)

    choices = [
        k.button('PersonalisedadsSet', 'btn_dark', (0.5, 0.5), (-182, 46), (330, 76), 'PERSONALISED', None, 25,
                 on_click=_consent_click('PersonalisedadsSet'), children=[picked('Personlisedbar', None)]),
        k.button('UnPersonalisedadsSet', 'btn_dark', (0.5, 0.5), (182, 46), (330, 76), 'NOT PERSONALISED', None, 25,
                 on_click=_consent_click('UnPersonalisedadsSet'), children=[picked('Unpersonlisedbar', False)]),
        text('AcceptText', rect(pos=(0, -30), size=(680, 30)), 'You will see ads picked for your interests.', 20,
             WHITE),
        text('DeclineText', rect(pos=(0, -30), size=(680, 30)),
             'You will see ads that are not based on your interests.', 20, WHITE, active=False),
        node('OnClickPrivacyPolicy', rect(pos=(0, -70), size=(330, 36)),
             [comp('Image', color=[1, 1, 1, 0], raycast_target=True),
              comp('Button', on_click=_consent_click('OnClickPrivacyPolicy'), pressed_color=[0.8, 0.8, 0.85, 1])],
             [text('Label', stretch(), 'Read our privacy policy  \u203a', 20, TEAL),
              image('Underline', rect((0.5, 0), (0, 4), (250, 2), (0.5, 0)), None, '#63e2ff99')]),
    ]
    seting = k.plate('seting', 'panel', (0.5, 0.5), (0, -22), (740, 196), raycast=True, active=False,
                     children=choices)
    kids = [
        k.dim(alpha=0.82),
        k.plate('Card', 'panel', (0.5, 0.5), (0, 0), (820, 560)),
        image('Glow', rect(pos=(0, 226), size=(120, 120)), icon('glow'), '#63e2ff55'),
        image('Icon', rect(pos=(0, 228), size=(58, 58)), icon('check'), TEAL),
        shadow_text('Title', rt_fields(pos=(0, 168), size=(760, 56)), 'YOUR ADS, YOUR CHOICE', 40, WHITE),
        text('Message', rect(pos=(0, 116), size=(720, 64)),
             'Skyhaul is free to play because it shows ads. They can be picked for your interests, '
             'or not personalised at all.', 21, MUTED),
        text('Summary', rect(pos=(0, -16), size=(700, 64)),
             'Ads are personalised unless you choose otherwise under Manage options. '
             'You can read how your data is used in our privacy policy.', 20, MUTED),
        seting,
        k.button('Manage', 'btn_dark', (0.5, 0.5), (-178, -198), (310, 82), 'MANAGE OPTIONS', None, 26,
                 on_click=_consent_click('Manage')),
        k.button('Continue', 'btn_green', (0.5, 0.5), (178, -198), (310, 82), 'CONTINUE', 'check', 30,
                 on_click=_consent_click('Continue'), icon_size=34),
    ]
    fields = {
        'Personlisedbar': seting_path + '/PersonalisedadsSet/Personlisedbar',
        'Unpersonlisedbar': seting_path + '/UnPersonalisedadsSet/Unpersonlisedbar',
        'AcceptText': seting_path + '/AcceptText',
        'DeclineText': seting_path + '/DeclineText',
        'seting': seting_path,
        'StorePrivacyPolicyLink': PRIVACY_POLICY,
        'npaTempValue': 0,
    }
    return node('AdsPersonlize', stretch(), [comp('AdsPersonlize', **fields)], kids)


# The garage.
def video_button(kit):
    """Under the lock card, so it is offered on locked pages only."""
    b = kit.button('WatchVideoAdForFreeCar', 'btn_orange', (0.5, 0), (0, 6), (300, 70), 'WATCH VIDEO', 'video', 26,
                   on_click=[('WatchVideoAdForFreeCar', None)], pivot=(0.5, 1), icon_size=34)
    b['_field'] = 'VideoButton'
    return b


def video_status():
    """Under the video button: "Loading video…" while the first video loads, or why none came."""
    from ui_kit import GOLD, text, rect
    return text('VideoStatus', rect((0.5, 0), (0, -74), (330, 28), (0.5, 1)), '', 19, GOLD, wrap=False,
                field='VideoStatus', active=False)


# The manager.
def admob_manager(load_banner=False):
    f = dict(AD_UNITS)
    f.update({'bannerAdsize': 'StandardBanner_320x50', 'bannerAdPosition': 'Bottom',
              'loadBannerInStart': load_banner, 'testAds': True})
    return obj('AdmobManager', comps=[comp('AdmobManager', **f)])


# The ad test scene.
TEST_BUTTONS = [
    ('LoadInterstitial', 'LOAD INTERSTITIAL', 'btn_blue'),
    ('ShowInterstitial', 'SHOW INTERSTITIAL', 'btn_blue'),
    ('ShowRewardedVideo', 'SHOW REWARDED VIDEO', 'btn_orange'),
    ('LoadBanner', 'LOAD BANNER', 'btn_teal'),
    ('ShowBanner', 'SHOW BANNER', 'btn_teal'),
    ('HideBanner', 'HIDE BANNER', 'btn_teal'),
    ('DestroyBanner', 'DESTROY BANNER', 'btn_red'),
    ('LoadRewardedBasedVideo', 'LOAD REWARDED VIDEO', 'btn_grey'),
    ('SceneLoad', 'LOAD GAME SCENE', 'btn_green'),
]


def write_ad_test_scene(root, kit):
    buttons = []
    for n, (method, label, style) in enumerate(TEST_BUTTONS):
        col, row = n % 3, n // 3
        buttons.append(kit.button(method, style, (0.5, 0.5), (-300 + 300 * col, 96 - 104 * row), (280, 82), label, None,
                                  19, on_click=[binding('/AdTest', 'AdmobTestCall', method)]))
    kids = [image('Back', stretch(), 'textures/ui/loading_bg.png', raycast=True),
            shadow_text('Title', rt_fields((0.5, 1), (0, -40), (900, 60), (0.5, 1)), 'AD TEST', 48, WHITE),
            shadow_text('Subtitle', rt_fields((0.5, 1), (0, -104), (900, 30), (0.5, 1)),
                        'Drive the ad manager by hand: test ads from the desktop ad network', 20, MUTED)] + buttons
    canvas = obj('Canvas', layer='UI', comps=[comp('Canvas', reference_resolution=[1280, 720], match=1.0)],
                 children=kids)
    scene = {'objects': [admob_manager(), obj('AdTest', comps=[comp('AdmobTestCall', sceneToLoad=GAME_SCENE)]),
                         canvas]}
    write_json(os.path.join(root, AD_TEST_SCENE), scene)


# House-ad creatives.
BANNERS = [(320, 50), (320, 100), (300, 250), (468, 60), (728, 90)]
SKY_TOP, SKY_BOTTOM = hex_color('#1d6fd1'), hex_color('#ffb35c')
HELI_BODY = hex_color('#ff7a1a')


def _gradient(img, top, bottom, y0=0, y1=None):
    y1 = img.h if y1 is None else y1
    for y in range(y0, y1):
        t = (y - y0) / max(1, y1 - y0 - 1)
        c = [top[i] + (bottom[i] - top[i]) * t for i in range(4)]
        row = img.px[y]
        for x in range(img.w):
            row[x] = list(c)


def _skyline(img, seed, base, height):
    rng = Rng(seed)
    x = -rng.uniform(0, 20)
    col = hex_color('#12203a')
    while x < img.w:
        w = rng.uniform(0.05, 0.12) * img.h + 6
        h = rng.uniform(0.25, 1.0) * height
        img.shape(sd_round_rect(x, base - h, x + w, base + 2, 1.5), col, bbox=(x, base - h, x + w, base + 2))
        x += w + rng.uniform(1, 4)


def _heli(img, ox, oy, s, body=HELI_BODY, glass=hex_color('#bfe9ff')):
    """A side view of a helicopter in a 128-unit box at (ox, oy), scaled by s."""
    def p(x, y):
        return ox + x * s, oy + y * s
    def rr(x0, y0, x1, y1, r):
        a, b = p(x0, y0), p(x1, y1)
        return sd_round_rect(a[0], a[1], b[0], b[1], r * s)
    def poly(pts):
        return sd_polygon([p(x, y) for x, y in pts])
    box = (ox, oy, ox + 128 * s, oy + 128 * s)
    dark = hex_color('#1c2633')
    img.shape(sd_union(rr(8, 30, 112, 37, 3), rr(57, 34, 63, 52, 2)), dark, bbox=box)
    skid = sd_union(rr(22, 104, 92, 110, 3), sd_segment(*p(40, 92), *p(36, 106), 3 * s),
                    sd_segment(*p(70, 92), *p(74, 106), 3 * s))
    img.shape(skid, dark, bbox=box)
    body_sdf = sd_union(sd_circle(*p(52, 72), 24 * s), rr(52, 50, 80, 94, 20), poly([(70, 62), (116, 66), (116, 74), (70, 84)]),
                        poly([(106, 46), (116, 46), (120, 74), (110, 74)]))
    img.shape(body_sdf, body, bbox=box)
    img.shape(poly([(30, 64), (50, 54), (50, 74), (30, 76)]), glass, bbox=box)


def _banner(root, w, h):
    scale = 1.5 if w * h < 40000 else 1.0
    pw, ph = int(w * scale), int(h * scale)
    img = Image(pw, ph)
    _gradient(img, SKY_TOP, SKY_BOTTOM)
    _skyline(img, w * 7 + h, ph, ph * 0.35)
    tall = h > w * 0.5
    if tall:
        s = pw * 0.55 / 128
        _heli(img, (pw - 128 * s) / 2, ph * 0.2, s)
    else:
        s = ph * 0.95 / 128
        _heli(img, ph * 0.05, 0, s)
    rel = 'textures/ads/banner_%dx%d.png' % (w, h)
    img.save(os.path.join(root, rel))
    return {'width': w, 'height': h, 'image': rel}


def make_creatives(root):
    folder = os.path.join(root, 'textures', 'ads')
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    banners = [_banner(root, w, h) for w, h in BANNERS]
    # The interstitial: a big scene with the fleet.
    img = Image(832, 468)
    _gradient(img, SKY_TOP, SKY_BOTTOM)
    _skyline(img, 11, 468, 190)
    for n, (x, y, s, col) in enumerate(((70, 190, 1.5, '#ff7a1a'), (330, 230, 1.1, '#2fb8a6'),
                                         (540, 200, 1.3, '#d8332a'), (250, 330, 0.8, '#f5c542'))):
        _heli(img, x, y, s, hex_color(col))
    img.save(os.path.join(folder, 'interstitial.png'))
    # The rewarded video: a sky and city backdrop, and the helicopter that flies across it.
    img = Image(640, 360)
    _gradient(img, hex_color('#0e3f86'), hex_color('#ff9f4a'))
    img.shape(sd_circle(470, 250, 60), hex_color('#ffe9a8', 0.8), bbox=(400, 180, 540, 320))
    _skyline(img, 23, 360, 150)
    img.save(os.path.join(folder, 'video_backdrop.png'))
    img = Image(256, 128)
    _heli(img, 64, 0, 1.0)
    img.save(os.path.join(folder, 'video_heli.png'))
    data = {'headline': HEADLINE, 'line': LINE, 'banners': banners, 'interstitial': 'textures/ads/interstitial.png',
            'video_backdrop': 'textures/ads/video_backdrop.png', 'video_sprite': 'textures/ads/video_heli.png',
            'link': STORE_PAGE}
    os.makedirs(os.path.join(root, 'ads'), exist_ok=True)
    write_json(os.path.join(root, 'ads', 'house_ads.json'), data)
