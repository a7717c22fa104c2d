#!/usr/bin/env python3
"""Checks that no folder includes a layer above it. Run with the project's root as argument.

The layers, from the bottom up (docs/architecture.md):
  platform  platform/
  controls  controls/            (beside the link: neither includes the other)
  link      app/link/
  logic     inspect/, flash/     the widget-free libraries
  windows   app/*, and the window files of inspect/ and flash/ (WINDOW_FILES, or any file
            that includes a Designer form ui_*.h)
  program   app/program/
and sim/, which includes nothing of the tool. The windows may include each other: they reach
each other through the window pointers. Prints each include against the direction; exit 1
when there is any."""
import os
import re
import sys

WINDOW_FILES = {'inspect/register', 'inspect/MemDump', 'flash/flash'}
ALLOWED = {
    'platform': {'platform'},
    'controls': {'platform', 'controls'},
    'link': {'platform', 'link'},
    'logic': {'platform', 'link', 'logic'},
    'windows': {'platform', 'controls', 'link', 'logic', 'windows'},
    'program': {'platform', 'controls', 'link', 'logic', 'windows', 'program'},
    'sim': {'sim'},
}
FOLDERS = ['platform', 'controls', 'app', 'inspect', 'flash', 'sim']
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer(path, text):
    if path.startswith('app/link/'):
        return 'link'
    if path.startswith('app/program/'):
        return 'program'
    top = path.split('/')[0]
    if top in ('inspect', 'flash'):
        stem = os.path.splitext(path)[0]
        if stem in WINDOW_FILES or re.search(r'#\s*include\s*"ui_', text):
            return 'windows'
        return 'logic'
    if top == 'app':
        return 'windows'
    return top


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else '.'
    files = {}
    for folder in FOLDERS:
        for d, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith(('.h', '.cpp')):
                    full = os.path.join(d, name)
                    rel = os.path.relpath(full, root).replace(os.sep, '/')
                    files[rel] = open(full, errors='replace').read()
    layers = {f: layer(f, t) for f, t in files.items()}
    # A header's layer is that of its .cpp when it has one (a window's header has no form).
    for f in list(layers):
        if f.endswith('.h'):
            cpp = f[:-2] + '.cpp'
            if cpp in layers:
                layers[f] = layers[cpp]
    by_name = {}
    for f in files:
        by_name.setdefault(os.path.basename(f), []).append(f)
    bad = []
    for f, text in sorted(files.items()):
        me = layers[f]
        for inc in INCLUDE.findall(text):
            found = by_name.get(os.path.basename(inc), [])
            if not found:
                continue  # a generated form or a system header
            same = [c for c in found if os.path.dirname(c) == os.path.dirname(f)]
            target = (same or found)[0]
            if layers[target] not in ALLOWED[me]:
                bad.append(f'{f} ({me}) includes {inc} ({target}, {layers[target]})')
    for line in bad:
        print(line)
    print(f'{len(files)} files; {len(bad)} include(s) against the direction')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
