"""Writes the campaign's level texts (data/levels/levelNNN.txt) from the maps
in campaign.py (each a Level of level_model.py).

A map is 15 rows of 20 characters, one per cell:

    .   empty                     =   platform (tiles chosen below)
    d   decorative block          l   one-cell ledge
    H   the hero's start
    a b c   active monsters 1, 2, 3        f g   flying monsters 1, 2
    p q     passive monsters 1, 2 (patrol: to the end of the platform under them,
            column 18 at the latest)
    B   bomb spot     $   bonus spot     X   bomb spot and bonus spot
    1-5 a bomb of that kind lying in the cell
    J F T S M Z R N U L   a bonus lying in the cell: jumper, faster, three
        bombs, shield, magic, freeze, fire, magnet, level-up, extra life

Platform tiles come from the level's theme family (data/art/tiles.h): a
horizontal run gets its left end, middles (with both variants, so long runs
do not repeat) and right end, a one-cell platform the single block, a column
its wall top, middles and bottom, and what lies under a surface the fill.
Runs that touch a screen edge go on across it (the screen wraps), so they
get a middle there instead of an end.

    python3 data/levels/tools/design.py          # writes every level text
    python3 data/levels/tools/design.py --check  # fails if a text is out of date
"""

import os
import sys


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    import campaign
    levels = campaign.levels()
    numbers = sorted(lv.number for lv in levels)
    if numbers != list(range(1, 126)):
        raise SystemExit('the campaign needs levels 1 to 125, has %s' % numbers)
    layouts = {}
    for lv in levels:
        key = lv.layout_key()
        if key in layouts:
            raise SystemExit('levels %d and %d share a platform layout' % (layouts[key], lv.number))
        layouts[key] = lv.number
    for lv in levels:
        if lv.kind != 2 and lv.edge_traps():
            raise SystemExit('level %d: a surface at the screen side faces a wall across it at %s; put a wall '
                             'on both sides or on neither' % (lv.number, lv.edge_traps()))
    out_dir = os.path.dirname(here)
    check = '--check' in sys.argv
    stale = []
    for lv in levels:
        path = os.path.join(out_dir, 'level%03d.txt' % lv.number)
        text = lv.text()
        if check:
            with open(path, encoding='utf-8') as f:
                if f.read() != text:
                    stale.append(path)
        else:
            with open(path, 'w', encoding='utf-8', newline='\n') as f:
                f.write(text)
    if stale:
        raise SystemExit('out of date: ' + ', '.join(stale))


if __name__ == '__main__':
    main()
