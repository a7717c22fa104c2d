#!/usr/bin/env python3
"""Checks that no folder includes a layer above it. Run with the project's root as argument.

The layers, from the bottom up (docs/architecture.md), one folder each:
  platform  platform/
  controls  controls/            (beside the link: neither includes the other)
  link      link/
  logic     inspect/, flash/     the widget-free libraries
  windows   windows/             the five windows; they may include each other
  program   program/
and sim/, which includes nothing of the tool. Nothing below the windows includes a window, and
nothing but the program includes the program. Prints each include against the direction; exit 1
when there is any."""
import os
import re
import sys

ALLOWED = {
    'platform': {'platform'},
    'controls': {'platform', 'controls'},
    'link': {'platform', 'link'},
    'logic': {'platform', 'link', 'logic'},
    'windows': {'platform', 'controls', 'link', 'logic', 'windows'},
    'program': {'platform', 'controls', 'link', 'logic', 'windows', 'program'},
    'sim': {'sim'},
}
FOLDER_LAYER = {
    'platform': 'platform',
    'controls': 'controls',
    'link': 'link',
    'inspect': 'logic',
    'flash': 'logic',
    'windows': 'windows',
    'program': 'program',
    'sim': 'sim',
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else '.'
    files = {}
    for folder in FOLDER_LAYER:
        for d, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith(('.h', '.cpp', '.c')):
                    full = os.path.join(d, name)
                    rel = os.path.relpath(full, root).replace(os.sep, '/')
                    files[rel] = open(full, errors='replace').read()
    layers = {f: FOLDER_LAYER[f.split('/')[0]] for f in files}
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
