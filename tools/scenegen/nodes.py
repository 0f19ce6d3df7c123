"""Scene objects as JSON-ready dicts, and the shared material files."""
import json
import os


def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, layer=None,
        active=None):
    o = {'name': name}
    if tag:
        o['tag'] = tag
    if layer is not None:
        o['layer'] = layer
    if active is not None:
        o['active'] = active
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        o['position'] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        o['rotation'] = r3(rot)
    if scale is not None and any(abs(x - 1) > 1e-9 for x in scale):
        o['scale'] = r3(scale)
    if comps:
        o['components'] = comps
    if children:
        o['children'] = children
    return o


def comp(kind, enabled=None, **fields):
    c = {'type': kind}
    if enabled is not None:
        c['enabled'] = enabled
    if fields:
        c['fields'] = {k: _clean(v) for k, v in fields.items()}
    return c


def _clean(v):
    if isinstance(v, float):
        return round(v, 4)
    if isinstance(v, (list, tuple)):
        return [_clean(x) for x in v]
    if isinstance(v, dict):
        return {k: _clean(x) for k, x in v.items()}
    return v


def mesh(name, kind, material, pos=None, rot=None, scale=None, children=None, collider=False,
         tag=None, layer=None, active=None, extra=None):
    comps = [comp('MeshRenderer', mesh=kind, material=material)]
    if collider:
        comps.append(comp('BoxCollider'))
    if extra:
        comps.extend(extra)
    return obj(name, pos, rot, scale, comps, children, tag, layer, active)


def binding(target, component, method, arg=None):
    b = {'target': target, 'component': component, 'method': method}
    if arg is not None:
        b['arg'] = arg
    return b


class Materials:
    """Writes each material file once, under materials/."""

    def __init__(self, asset_root):
        self.root = asset_root
        self.made = {}

    def get(self, name, color=None, texture=None, scale=None, offset=None, lit=True, transparent=False):
        rel = 'materials/%s.json' % name
        spec = {}
        if color is not None:
            spec['color'] = color if isinstance(color, str) else [round(c, 4) for c in color]
        if texture:
            spec['texture'] = texture
        if scale:
            spec['scale'] = [round(s, 5) for s in scale]
        if offset:
            spec['offset'] = [round(s, 5) for s in offset]
        if not lit:
            spec['lit'] = False
        if transparent:
            spec['transparent'] = True
        if rel in self.made:
            assert self.made[rel] == spec, 'material %s made twice differently' % name
            return rel
        self.made[rel] = spec
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w') as f:
            f.write(json.dumps(spec) + '\n')
        return rel


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(dumps(data))


def dumps(data):
    """Readable and compact: anything short stays on one line; stable across runs."""
    return _fmt(data, 0) + '\n'


def _fmt(v, depth, width=110):
    flat = json.dumps(v, ensure_ascii=False, separators=(', ', ': '))
    if len(flat) + depth <= width or not isinstance(v, (dict, list)) or not v:
        return flat
    pad = ' ' * (depth + 1)
    if isinstance(v, list):
        items = [pad + _fmt(x, depth + 1, width) for x in v]
        return '[\n' + ',\n'.join(items) + '\n' + ' ' * depth + ']'
    items = [pad + json.dumps(k, ensure_ascii=False) + ': ' + _fmt(x, depth + 1, width) for k, x in v.items()]
    return '{\n' + ',\n'.join(items) + '\n' + ' ' * depth + '}'
