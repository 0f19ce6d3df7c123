#!/usr/bin/env python3
"""A cross-promotion catalogue server for development, on 127.0.0.1 only.

    python3 tools/xpr_server.py [--port 8765] [--timestamp N] [--delay S]
    build/bin/skyhaul --xpr-catalogue http://127.0.0.1:8765/ad/1.json

Serves assets/ad/ (the catalogue shipped with the game and its banner images) over http, and
logs every request, so you can watch the game take the network road on a fresh data folder and
the cache (the data folder's files/) on the next run. --timestamp N serves every image address
with "?N" instead of the shipped version, so the game fetches new cache files; --delay S holds
each answer back S seconds (the game's frames go on meanwhile).
"""
import argparse
import http.server
import json
import os
import re
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, '..', 'assets'))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--port', type=int, default=8765)
    ap.add_argument('--timestamp', type=int, default=None)
    ap.add_argument('--delay', type=float, default=0.0)
    ap.add_argument('--assets', default=os.environ.get('SKYHAUL_ASSETS', ASSETS))
    args = ap.parse_args()
    root = os.path.join(os.path.abspath(args.assets), 'ad')
    if not os.path.isfile(os.path.join(root, '1.json')):
        sys.exit('xpr_server: no catalogue at %s' % os.path.join(root, '1.json'))

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=root, **kw)

        def translate_path(self, path):
            # Only /ad/... maps onto the catalogue folder.
            path = path.split('?', 1)[0].split('#', 1)[0]
            if not path.startswith('/ad/'):
                return os.path.join(root, '__missing__')
            return super().translate_path(path[len('/ad'):])

        def do_GET(self):
            if args.delay:
                time.sleep(args.delay)
            if self.path.split('?', 1)[0] == '/ad/1.json' and args.timestamp is not None:
                with open(os.path.join(root, '1.json')) as f:
                    doc = json.load(f)
                for slot in doc.get('slots', []):
                    slot['imgurl'] = re.sub(r'\?.*$', '', slot.get('imgurl', '')) + '?%d' % args.timestamp
                body = json.dumps(doc, indent=2).encode()
                self.send_response(200)
                self.send_header('Content-Type', 'application/json')
                self.send_header('Content-Length', str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            super().do_GET()

    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), Handler)
    print('xpr_server: http://127.0.0.1:%d/ad/1.json (Ctrl-C stops)' % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()


if __name__ == '__main__':
    main()
