"""Writes the campaign's level texts (data/levels/levelNNN.txt) from the maps
in campaign.py.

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

COLS, ROWS = 20, 15

# Tile roles (data/art/tiles.h).
LEFT_END, MIDDLE, MIDDLE_1, MIDDLE_2, RIGHT_END, SINGLE = 1, 2, 3, 4, 5, 6
WALL_TOP, WALL_MIDDLE, WALL_BOTTOM, FILL, LEDGE, DECOR = 7, 8, 9, 10, 11, 12

STARTS = {'H': 1, 'a': 2, 'b': 3, 'c': 4, 'f': 5, 'g': 6, 'p': 7, 'q': 8}
ITEMS = {'1': 1, '2': 2, '3': 3, '4': 4, '5': 5, 'J': 6, 'F': 7, 'T': 8, 'S': 9, 'M': 10,
         'Z': 11, 'R': 12, 'N': 13, 'U': 14, 'L': 15}
SOLID = set('=dl')
KNOWN = SOLID | set(STARTS) | set(ITEMS) | set('.B$X')

# Bonus item codes by name, for the levels' bonusKindOn lists.
BONUS = {'jumper': 6, 'faster': 7, 'threebombs': 8, 'shield': 9, 'magic': 10, 'freeze': 11,
         'fire': 12, 'magnet': 13, 'levelup': 14, 'extralife': 15}


def tile(theme, role):
    n = 12 * (theme - 1) + role
    if role == DECOR and theme == 5:
        n = 12 * (theme - 1) + SINGLE  # the fifth family has no decorative block
    assert 1 <= n <= 59, (theme, role)
    return n


class Level:
    def __init__(self, number, theme, kind, grid, bombs=(), max_bombs=0, bonuses=(), boss=0,
                 waypoints=(), patrols=None, note=''):
        self.number = number
        self.theme = theme
        self.kind = kind  # 1 normal, 2 bonus, 3 boss
        self.rows = [r for r in grid.strip('\n').split('\n')]
        self.bombs = list(bombs)
        self.max_bombs = max_bombs
        self.bonuses = [BONUS[b] if isinstance(b, str) else b for b in bonuses]
        self.boss = boss
        self.waypoints = list(waypoints)  # (col, row, mode, variant, order)
        self.patrols = patrols or {}      # (col, row) -> cells, overriding the platform's end
        self.note = note
        if len(self.rows) != ROWS or any(len(r) != COLS for r in self.rows):
            raise ValueError('level %d: the map needs %d rows of %d cells' % (number, ROWS, COLS))
        for r, line in enumerate(self.rows):
            for c, ch in enumerate(line):
                if ch not in KNOWN:
                    raise ValueError('level %d: unknown map character %r at (%d, %d)' % (number, ch, c, r))

    def solid(self, c, r):
        if r < 0 or r >= ROWS:
            return False
        return self.rows[r][c % COLS] in SOLID

    def platform_tiles(self):
        t = [[0] * COLS for _ in range(ROWS)]
        for r in range(ROWS):
            for c in range(COLS):
                ch = self.rows[r][c]
                if ch not in SOLID:
                    continue
                if ch == 'd':
                    t[r][c] = tile(self.theme, DECOR)
                    continue
                if ch == 'l':
                    t[r][c] = tile(self.theme, LEDGE)
                    continue
                up, down = self.solid(c, r - 1), self.solid(c, r + 1)
                # A neighbour across a screen edge counts when the run wraps there.
                left = self.solid(c - 1, r) if c > 0 else self.solid(COLS - 1, r)
                right = self.solid(c + 1, r) if c < COLS - 1 else self.solid(0, r)
                if not up:
                    if left and right:
                        # Variants in a fixed rhythm so long runs do not repeat every cell.
                        t[r][c] = tile(self.theme, (MIDDLE, MIDDLE_1, MIDDLE, MIDDLE_2)[(c + 2 * r) % 4])
                    elif right:
                        t[r][c] = tile(self.theme, LEFT_END)
                    elif left:
                        t[r][c] = tile(self.theme, RIGHT_END)
                    elif down:
                        t[r][c] = tile(self.theme, WALL_TOP)
                    else:
                        t[r][c] = tile(self.theme, SINGLE)
                elif not left and not right:
                    below_is_column = down and not (self.solid(c - 1, r + 1) or self.solid(c + 1, r + 1))
                    t[r][c] = tile(self.theme, WALL_MIDDLE if below_is_column else WALL_BOTTOM)
                else:
                    t[r][c] = tile(self.theme, FILL)
        return t

    def patrol_of(self, c, r):
        if (c, r) in self.patrols:
            return self.patrols[(c, r)]
        # A walker's feet line is the top of its floor, so it walks inside a
        # solid cell, and the game keeps such a body out of the outer 32 px:
        # it never passes the middle of column 19 and would walk in place
        # there. Its patrol ends in column 18 at the latest.
        end = c
        while end + 1 < COLS - 1 and self.solid(end + 1, r + 1) and not self.solid(end + 1, r):
            end += 1
        return end - c

    def layers(self):
        grid = {name: [[0] * COLS for _ in range(ROWS)]
                for name in ('items', 'starts', 'bombSpots', 'bonusSpots', 'bossPath', 'patrol')}
        for r in range(ROWS):
            for c in range(COLS):
                ch = self.rows[r][c]
                if ch in STARTS:
                    grid['starts'][r][c] = STARTS[ch]
                    if ch in 'pq':
                        grid['patrol'][r][c] = self.patrol_of(c, r)
                elif ch in ITEMS:
                    grid['items'][r][c] = ITEMS[ch]
                elif ch in 'BX':
                    grid['bombSpots'][r][c] = 1
                if ch in '$X':
                    grid['bonusSpots'][r][c] = 1
        for (c, r, mode, variant, order) in self.waypoints:
            grid['bossPath'][r][c] = (mode << 6) | (variant << 4) | order
        return grid

    def text(self):
        kind_name = {1: 'normal', 2: 'bonus', 3: 'boss'}[self.kind]
        out = ['# Zandrel level %d (%s, theme %d). Written by data/levels/tools/design.py from campaign.py;'
               % (self.number, kind_name, self.theme),
               '# change the map there and run the script again.']
        if self.note:
            out.append('# ' + self.note)
        out.append('#')
        out += ['# ' + line for line in self.rows]
        bomb_on = [1 if k in self.bombs else 0 for k in range(1, 6)] + [0, 0, 0]
        bonus_on = [1 if code in self.bonuses else 0 for code in range(6, 16)] + [0, 0]
        out += ['', 'theme %d' % self.theme, 'levelType %d' % self.kind, 'bossNumber %d' % self.boss,
                'maxBombs %d' % self.max_bombs,
                'bombKindOn ' + ' '.join(map(str, bomb_on)),
                'bonusKindOn ' + ' '.join(map(str, bonus_on))]

        def layer(name, cells):
            out.append('')
            out.append(name)
            for row in cells:
                out.append(''.join(('%4d' % v) if v else '   .' for v in row))

        layer('platforms', self.platform_tiles())
        for name, cells in self.layers().items():
            if any(any(row) for row in cells):
                layer(name, cells)
        return '\n'.join(out) + '\n'

    def layout_key(self):
        return tuple(tuple(1 if ch in SOLID else 0 for ch in row) for row in self.rows)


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
