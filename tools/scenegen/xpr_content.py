"""Cross-promotion content: the catalogue shipped with the game (assets/ad/1.json and its banner
images in assets/ad/img/), the XPR_Manager object of the scene, and the banner slots on the
screens. The catalogue names its images relative to itself, so the same file works read
through file:/// from wherever the assets are and served over http by tools/xpr_server.py."""
import json
import os
import shutil

import xpr_art
from nodes import binding, comp
from ui_kit import node, rect

CATALOGUE = 'ad/1.json'  # relative to the assets folder; resolved by the game at run time
BUNDLE_ID = 'com.Fenmoor.Skyhaul'
IMAGE_VERSION = 1  # the "?N" of every image address: bump it when the art changes
STORE = 'https://play.google.com/store/apps/details?id='

PACKAGES = {
    'harbortug': 'com.fenmoor.harbortug',
    'railboss': 'com.fenmoor.railboss',
    'firetruck': 'com.fenmoor.firetruck',
    'cargodrone': 'com.brindle.cargodrone',
    'rallykings': 'com.brindle.rallykings',
    'skytaxi': 'com.brindle.skytaxi',
    'skyhaul': BUNDLE_ID,
}

# Screens: 1 main menu, 2 garage, 3 mission complete, 4 mission failed. Served highest screen
# first, each screen's slots together, as the catalogue format asks.
SCREENS = [
    (4, ['rallykings', 'harbortug', 'skytaxi']),
    (3, ['firetruck', 'cargodrone', 'skytaxi']),
    (2, ['railboss', 'rallykings', 'skyhaul']),
    (1, ['harbortug', 'cargodrone', 'skyhaul', 'firetruck']),
]

# Where each screen's main slot sits (canvas units of the 1280 x 720 reference).
MAIN_SLOTS = {
    'MainMenuPanel': (1, rect((1, 0), (-24, 70), (384, 144), (1, 0))),
    'VehicleSelectionPanel': (2, rect((1, 1), (-24, -96), (256, 96), (1, 1))),
    'M_complete_Panel': (3, rect((1, 0.5), (-28, 0), (296, 111), (1, 0.5))),
    'M_failed_Panel': (4, rect((1, 0.5), (-28, 0), (296, 111), (1, 0.5))),
}
BACKSCREEN_PANEL = 'Quit_Panel'
BACKSCREEN_SLOTS = 3


def catalogue():
    slots = []
    for screen, games in SCREENS:
        for n, key in enumerate(games):
            slots.append({'slotid': 'S%d%s' % (screen, 'abcdefghi'[n]),
                          'adurl': STORE + PACKAGES[key],
                          'imgurl': 'img/%s.png?%d' % (key, IMAGE_VERSION)})
    return {'slots': slots}


def make_catalogue(root):
    folder = os.path.join(root, 'ad')
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, 'img'))
    for game in xpr_art.GAMES:
        xpr_art.banner(game).save(os.path.join(folder, 'img', game[0] + '.png'))
    with open(os.path.join(root, CATALOGUE), 'w') as f:
        json.dump(catalogue(), f, indent=2)
        f.write('\n')


def manager_object():
    from nodes import obj
    return obj('XPR_Manager', comps=[comp('XPR_Manager', BundleID=BUNDLE_ID, XPR_AdURL=CATALOGUE,
                                          XPR_AdURL_Backscreen=CATALOGUE, isAd1=True, isAd2=True, isAd3=True,
                                          isAd4=True)])


def slot(name, rt, banner, backscreen):
    # Transparent until its set is ready; the tap opens the banner's store page.
    return node(name, rt, [
        comp('RawImage', color=[1, 1, 1, 0], raycast_target=True),
        comp('Button', on_click=[binding('.', 'XPR_Handler', 'FncBtnPress')], pressed_color=[0.85, 0.85, 0.85, 1]),
        comp('XPR_Handler', bannerID=banner, backscreen_ad=backscreen)])


def add_banner_slots(panels):
    """Adds the banner slots to the screens among panels (the canvas's children), drawn on top."""
    for p in panels:
        if p['name'] in MAIN_SLOTS:
            banner, rt = MAIN_SLOTS[p['name']]
            p.setdefault('children', []).append(slot('XPR_Handler', rt, banner, False))
        elif p['name'] == BACKSCREEN_PANEL:
            for n in range(BACKSCREEN_SLOTS):
                rt = rect((0.5, 0), (-264 + 264 * n, 44), (240, 90), (0.5, 0))
                p.setdefault('children', []).append(slot('XPR_Handler_%d' % (n + 1), rt, n + 1, True))
