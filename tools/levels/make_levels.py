#!/usr/bin/env python3
"""Writes the sixty board files, offsets.dat and life.dat into assets/pack/boards.

Boards are drawn below as up to 8 rows of 16 characters (column 16 is always
empty in the files):
  .  no cell     o  plain        d  double      t  triple     f  frozen
  s  sticky      r  reverting    p  pair source
Odd columns sit half a cell lower on screen. Every sixth level (5, 11, ..., 59)
is a vault level: the whole board must be turned gold.

Run from anywhere:  python3 tools/levels/make_levels.py

Meter goals (life.dat) come from measured play: with
    python3 tools/levels/make_levels.py --tune BUILD/brisklane-levels [LEVELS]
the level checker plays each normal level many times with a goal out of reach,
and the goal is set from the meter its model player gathers (see tuned_goal).
Without --tune the goals already in life.dat are kept (a missing file gets the
rough formula of rough_goal).
"""
import csv
import io
import os
import subprocess
import sys

CODES = {'.': 0, 'o': 1, 'd': 3, 't': 4, 'f': 5, 's': 7, 'r': 8, 'p': 9}
W, H = 39, 50            # cell size
AREA_W, AREA_H = 624, 474  # board area: x 173..797, y 74..548 (the thief lane)
VAULT_GOAL = 1000        # unused by the meter, but never 0

LEVELS = [
# 0 rounded block: first chains
["....ooooooo.....",
 "...ooooooooo....",
 "...ooooooooo....",
 "...ooooooooo....",
 "...ooooooooo....",
 "...ooooooooo....",
 "....ooooooo....."],
# 1 heart
["..oooo...oooo...",
 ".oooooo.oooooo..",
 ".ooooooooooooo..",
 "..ooooooooooo...",
 "...ooooooooo....",
 "....ooooooo.....",
 ".....ooooo......",
 "......ooo......."],
# 2 flower with a hole in the middle
["......ooo.......",
 "...ooooooooo....",
 "..ooooooooooo...",
 ".oooooo.oooooo..",
 ".oooooo.oooooo..",
 "..ooooooooooo...",
 "...ooooooooo....",
 "......ooo......."],
# 3 plus
[".....ooooo......",
 ".....ooooo......",
 "ooooooooooooooo.",
 "ooooooooooooooo.",
 "ooooooooooooooo.",
 ".....ooooo......",
 ".....ooooo......"],
# 4 butterfly
["ooo.........ooo.",
 "oooo...o...oooo.",
 "ooooo..o..ooooo.",
 "ooooooooooooooo.",
 ".ooooooooooooo..",
 "..ooooo.ooooo...",
 "..oooo...oooo...",
 "...oo.....oo...."],
# 5 VAULT: safe door (double tiles shown by the vault tip)
["....ooooooo.....",
 "...ooooooooo....",
 "...ooooooooo....",
 "...ooodddooo....",
 "...ooodddooo....",
 "...ooooooooo....",
 "....ooooooo....."],
# 6 snowflake: frozen tiles
["......ooo.......",
 "..ooo.ooo.ooo...",
 "..ooooooooooo...",
 "oooofooooofoooo.",
 "ooooooofooooooo.",
 "oooofooooofoooo.",
 "..ooooooooooo...",
 "..ooo.ooo.ooo..."],
# 7 lens with frozen tips
["......ooo.......",
 "....ooooooo.....",
 "..oooodddoooo...",
 "fooooooooooooof.",
 "fooooooooooooof.",
 "..oooodddoooo...",
 "....ooooooo.....",
 "......ooo......."],
# 8 star: rainbow jewels arrive
[".......o........",
 "......ooo.......",
 "ooooooooooooooo.",
 ".ooooooooooooo..",
 "..ooooooooooo...",
 "..ooooooooooo...",
 ".ooooo...ooooo..",
 "oooo.......oooo."],
# 9 crown: triple tiles
["o...o..o..o...o.",
 "oo..oo.o.oo..oo.",
 "ooooooooooooooo.",
 "ooootootootoooo.",
 "ooooooooooooooo.",
 ".ooooooooooooo..",
 ".ooooooooooooo.."],
# 10 two islands
[".ooooo...ooooo..",
 "ooooooo.ooooooo.",
 "oodfooo.ooofdoo.",
 "ooooooo.ooooooo.",
 "ooooooo.ooooooo.",
 ".ooooo...ooooo..",
 "..ooo.....ooo..."],
# 11 VAULT: cut gem
["....ooooooo.....",
 "...ooooooooo....",
 "..oooodtdoooo...",
 "..ooofooofooo...",
 "..oooodtdoooo...",
 "...ooooooooo....",
 "....ooooooo....."],
# 12 arch: pair sources
["..ooooooooooo...",
 ".ooopooooopooo..",
 "ooooooooooooooo.",
 "ooooooooooooooo.",
 "ooooo.....ooooo.",
 "ooooo.....ooooo.",
 "oooo.......oooo.",
 "oooo.......oooo."],
# 13 ring with frozen sides
["....ooooooo.....",
 "..ooooooooooo...",
 ".oooo.....oooo..",
 "ooof.......fooo.",
 "ooof.......fooo.",
 ".oooo.....oooo..",
 "..ooooooooooo...",
 "....ooooooo....."],
# 14 umbrella: slow-thief jewels arrive
["......oooo......",
 "...oooooooooo...",
 ".oooooooooooooo.",
 "oooooooooooooooo",
 "oo.oo..oo..oo.oo",
 ".......oo.......",
 ".......oo.......",
 ".....ooo........"],
# 15 goblet: sticky tiles
["ooooooooooooooo.",
 "ooosooooooosooo.",
 ".ooooooooooooo..",
 "..oooososoooo...",
 "...ooooooooo....",
 ".....ooooo......",
 "......ooo.......",
 "....ooooooo....."],
# 16 hourglass
["ooooooooooooooo.",
 ".ooooooooooooo..",
 "..oooofofoooo...",
 "....ooooooo.....",
 "....ooooooo.....",
 "..oooososoooo...",
 ".ooooooooooooo..",
 "ooooooooooooooo."],
# 17 VAULT: key
[".oddo...........",
 "oooooo..........",
 "oo..oodoodoodooo",
 "oo..osoooosoooso",
 "oooooo.....oo.oo",
 ".oddo......oo.oo"],
# 18 mountain: rocks arrive
[".......o........",
 "......ooo.......",
 ".....ooooo......",
 "....ooooooo.....",
 "...ooooooooo....",
 "..ooooooooooo...",
 ".ooooooooooooo..",
 "ooooooooooooooo."],
# 19 cross of diagonals
["ooo.........ooo.",
 "oooo.......oooo.",
 ".oooo.....oooo..",
 "..ooottottooo...",
 "..ooottottooo...",
 ".oooo.....oooo..",
 "oooo.......oooo.",
 "ooo.........ooo."],
# 20 sun: reverting tiles
["......ooo.......",
 "..r.ooooooo.r...",
 "..ooooooooooo...",
 "rooooorrrooooor.",
 "rooooorrrooooor.",
 "..ooooooooooo...",
 "..r.ooooooo.r...",
 "......ooo......."],
# 21 waves
["ooo.....ooo.....",
 "ooooo...ooooo...",
 "oooooooooooooooo",
 "dddooooodddooooo",
 "oooooooooooooooo",
 "...ooooo...ooooo",
 ".....ooo.....ooo"],
# 22 funnel: sticky walls steer the falls
["ooooooooooooooo.",
 "sooooooooooooos.",
 ".sooooooooooos..",
 "..sooooooooos...",
 "...sooooooos....",
 "....sooooos.....",
 ".....ooooo......",
 ".....ooooo......"],
# 23 VAULT: twin safes
["ooooooo.ooooooo.",
 "oottoo...oottoo.",
 "oofooo...ooofoo.",
 "oooooo...oooooo.",
 "odooddo.oddoodo.",
 ".oooo.....oooo.."],
# 24 fish (breather)
["....oooo........",
 "..oooooooo...oo.",
 ".oopooooooo.ooo.",
 "oooooooooooooo..",
 "oooooooooooooo..",
 ".ooooooooooo.ooo",
 "..oooooooo...oo.",
 "....oooo........"],
# 25 letter S
["..oooooooooooo..",
 ".oooooooooooooo.",
 ".oooo...........",
 ".oooooffoooooo..",
 "..ooooooffooooo.",
 "...........oooo.",
 ".oooooooooooooo.",
 "..oooooooooooo.."],
# 26 crescent moon and a star
[".....oooooooo...",
 "...oooooooo.....",
 "..oooooo......o.",
 ".oooooo......ooo",
 ".oooooo.......o.",
 "..oooooo........",
 "...oooooooo.....",
 ".....oooooooo..."],
# 27 cat face
[".oo.........oo..",
 ".ooo.......ooo..",
 ".ooooooooooooo..",
 ".ooofooooofooo..",
 ".ooooooooooooo..",
 "..ooooooooooo...",
 "...ooooooooo....",
 ".....ooooo......"],
# 28 bridge on pillars
["ooooooooooooooo.",
 "ooosooooooosooo.",
 "..oo..ooo..oo...",
 "..oo..ooo..oo...",
 "..oo..ooo..oo...",
 "oooooo.o.oooooo.",
 "oooooo...oooooo."],
# 29 VAULT: crown jewels
["o...o..o..o...o.",
 "oo.ooo.o.ooo.oo.",
 "ooooooooooooooo.",
 "oodooddoddoodoo.",
 "oooroootooorooo.",
 "ooooooooooooooo."],
# 30 shield (breather, seven colours from here)
["ooooooooooooooo.",
 "oopooooooooopoo.",
 "ooooooooooooooo.",
 "ooooooooooooooo.",
 ".ooooooooooooo..",
 "..ooooooooooo...",
 "....ooooooo.....",
 "......ooo......."],
# 31 letter H
["oooo.......oooo.",
 "oooo.......oooo.",
 "oooo.......oooo.",
 "ooooooooooooooo.",
 "oooofooooofoooo.",
 "oooo.......oooo.",
 "oooo.......oooo.",
 "oooo.......oooo."],
# 32 anchor
["......ooo.......",
 ".....ooooo......",
 "......ooo.......",
 "oooosooooosoooo.",
 "ooo...ooo...ooo.",
 "oooo..ooo..oooo.",
 ".ooooooooooooo..",
 "...ooooooooo...."],
# 33 frozen lattice
["ooooooooooooooo.",
 "oofoooofoooofoo.",
 "ooooooooooooooo.",
 "ooooofooofooooo.",
 "ooooooooooooooo.",
 "oofoooofoooofoo.",
 "ooooooooooooooo."],
# 34 lightning bolt
[".........ooooooo",
 ".......ooooooo..",
 ".....ooooooo....",
 "...ooooooooooooo",
 "ooooooooooooo...",
 "....ooooooo.....",
 "..ooooooo.......",
 "ooooooo........."],
# 35 VAULT: ring vault
["....ooooooo.....",
 "..oottooottoo...",
 ".ooos.....sooo..",
 "oodo.......odoo.",
 "oodo.......odoo.",
 ".ooos.....sooo..",
 "..oottooottoo...",
 "....ooooooo....."],
# 36 cloud (breather)
["....ooo...ooo...",
 "...ooooo.ooooo..",
 ".oooooooooooooo.",
 "ooopooooooooopoo",
 "oooooooooooooooo",
 ".oooooooooooooo.",
 "..oooo..oooooo.."],
# 37 arrow
["........oo......",
 "........oooo....",
 "oooooooooooooo..",
 "ofoooooooooooooo",
 "ofoooooooooooooo",
 "oooooooooooooo..",
 "........oooo....",
 "........oo......"],
# 38 tree
[".......o........",
 ".....ooooo......",
 "...ooooooooo....",
 ".ooosooooosooo..",
 "ooooooooooooooo.",
 "......ooo.......",
 "......ooo.......",
 ".....sooos......"],
# 39 bow tie
["ooo.........ooo.",
 "oofoo.....oofoo.",
 "ooooooo.ooooooo.",
 "oooooootooooooo.",
 "oooooootooooooo.",
 "ooooooo.ooooooo.",
 "ooooo.....ooooo.",
 "ooo.........ooo."],
# 40 castle
["oo..oo...oo..oo.",
 "oooooo...oooooo.",
 "ooooooooooooooo.",
 "ooooooooooooooo.",
 "oooooofffoooooo.",
 "oooooof.foooooo.",
 "oooooof.foooooo.",
 "oooooo...oooooo."],
# 41 VAULT: three islands
["ooooo.ooo.ooooo.",
 "odroo.oto.oordo.",
 "ooooo.ooo.ooooo.",
 "ooooo.oro.ooooo.",
 "oodoo.ooo.oodoo.",
 ".ooo...o...ooo.."],
# 42 egg (breather)
[".....ooooo......",
 "...ooooooooo....",
 "..ooooooooooo...",
 ".ooopooooopooo..",
 ".ooooooooooooo..",
 ".ooooooooooooo..",
 "..ooooooooooo...",
 "....ooooooo....."],
# 43 spade
[".......o........",
 ".....ooooo......",
 "...ooooooooo....",
 ".ooofooooofooo..",
 "ooooooooooooooo.",
 "oooooo.o.oooooo.",
 "..ooo..o..ooo...",
 ".....ooooo......"],
# 44 rocket
["..oo............",
 "..ooooooooooo...",
 "oooooofooofooooo",
 "oooooooooooooooo",
 "oooooooooooooooo",
 "..ooooooooooo...",
 "..oo............"],
# 45 letter Z (six colours from here)
["oooooooooooooooo",
 "oooooooooooooooo",
 "..........rrrr..",
 "........rrrr....",
 "......rrrr......",
 "....rrrr........",
 "oooooooooooooooo",
 "oooooooooooooooo"],
# 46 bell
["......ooo.......",
 ".....ooooo......",
 "....ooooooo.....",
 "....ooooooo.....",
 "...oofooofoo....",
 "..ooooooooooo...",
 "ooooooooooooooo.",
 ".......p........"],
# 47 VAULT: heart vault
["..oddo...oddo...",
 ".oottoo.oottoo..",
 ".ottooofoootto..",
 "..oooododoooo...",
 "...ootoootoo....",
 "....odofodo.....",
 ".....ototo......",
 "......odo......."],
# 48 lantern (breather)
[".......o........",
 ".....ooooo......",
 "...ooooooooo....",
 "..ooopooopooo...",
 "..ooooooooooo...",
 "..ooooooooooo...",
 "...ooooooooo....",
 ".....ooooo......"],
# 49 crossroads
[".....ooooo......",
 ".....ooooo......",
 "ooooooooooooooo.",
 "osoosooooosooso.",
 "ooooooooooooooo.",
 ".....ooooo......",
 ".....ooooo......",
 ".....ooooo......"],
# 50 target
["....ooooooo.....",
 "..ooooooooooo...",
 ".oorrrrrrrrroo..",
 "ooroooofooooroo.",
 "ooroooofooooroo.",
 ".oorrrrrrrrroo..",
 "..ooooooooooo...",
 "....ooooooo....."],
# 51 club
[".....ooooo......",
 "....ooooooo.....",
 ".....oosoo......",
 ".ooooooooooooo..",
 "ooooooooooooooo.",
 ".ooooo.o.ooooo..",
 "......ooo.......",
 "....ooooooo....."],
# 52 pyramid
[".......oo.......",
 "......oooo......",
 ".....oottoo.....",
 "....oooooooo....",
 "...oddoooooddo..",
 "..oooooooooooo..",
 ".oooooooooooooo.",
 "oooooooooooooooo"],
# 53 VAULT: diagonal stripes
["ootdoottoo......",
 ".ooddooddoo.....",
 "..oottooddoo....",
 "...oddoosddoo...",
 "....ooddttoodd..",
 ".....ooddooddoo.",
 "......oorooooroo"],
# 54 flying saucer (breather)
["......ooo.......",
 "....ooooooo.....",
 "..ooooooooooo...",
 "ooooooooooooooo.",
 "opooooooooooopo.",
 "ooooooooooooooo.",
 "..oo...o...oo..."],
# 55 eye
[".....ooooo......",
 "...ooooooooo....",
 ".oooooofoooooo..",
 "ooooosfofsooooo.",
 ".oooooofoooooo..",
 "...ooooooooo....",
 ".....ooooo......"],
# 56 invader
["...o.......o....",
 "....o.....o.....",
 "...ooooooooo....",
 "..ooofooofooo...",
 ".ooooooooooooo..",
 ".o.ooooooooo.o..",
 ".o.o.......o.o..",
 "....ooo.ooo....."],
# 57 maze of sticky walls
["ooooooooooooooo.",
 "ossoooosoooosso.",
 "ooooooooooooooo.",
 "ooossooooossooo.",
 "ooooooooooooooo.",
 "ossoooosoooosso.",
 "ooooooooooooooo."],
# 58 star with everything
[".......o........",
 "......ooo.......",
 "ooooootdtoooooo.",
 ".ooopooooopooo..",
 "..oooofofoooo...",
 "..ooooooooooo...",
 ".ooosoo.oosooo..",
 "oooo.......oooo."],
# 59 VAULT: the great vault door
["...ooooooooo....",
 "..ooddoooddoo...",
 ".oodtoooootdoo..",
 "oodooroooroodoo.",
 "oodofoopoofodoo.",
 ".oodtoosootdoo..",
 "..ooddoooddoo...",
 "...ooooooooo...."],
]


def is_vault(level):
    return level > 3 and (level + 1) % 6 == 0


def rough_goal(level):
    """A first guess before any play was measured."""
    if is_vault(level):
        return VAULT_GOAL
    return int(round((250 + 12.5 * level) / 5.0)) * 5


def band_min(level):
    """Lowest share of runs won that the level checker accepts (its target band)."""
    if is_vault(level):
        return 0.90
    stage = level // 6
    m = 0.95 if stage < 3 else 0.92 if stage < 6 else 0.90
    if level > 0 and level % 6 == 0:
        m = min(0.98, m + 0.03)
    return m


TUNE_SEEDS = 200
TUNE_FIRST_SEED = 1000   # apart from the checker's own seeds 1..40


def tuned_goal(level, meters):
    """The goal for a level from the meter values gathered in full-length runs.

    Two limits, the lower wins:
    - the win rate: at most a share 1 - w of the runs may gather less, with w
      fifteen points above the band's floor (98.5 % at most);
    - the pace: the median run reaches the goal after a share of the time that
      grows from 30 % on the first level to all of it on the last, ten points
      less on the breather after each vault level.
    Early levels are held by the pace, late ones by the win rate.
    """
    v = sorted(meters)
    w = min(0.985, band_min(level) + 0.15)
    by_win = v[int(len(v) * (1 - w))]
    share = 0.30 + 0.70 * level / 59
    if level > 0 and level % 6 == 0:
        share -= 0.10
    by_pace = share * v[len(v) // 2]
    return max(50, int(round(min(by_win, by_pace) / 5.0)) * 5)


def measure(tool, levels):
    """Meter values per level from the checker's per-run output."""
    spec = ','.join(str(l) for l in levels)
    out = subprocess.run([tool, '--tsv', '--runs', '--no-bands', '--goal', '1000000000',
                          '-s', str(TUNE_SEEDS), '--first-seed', str(TUNE_FIRST_SEED), spec],
                         check=True, capture_output=True, text=True).stdout
    meters = {}
    for row in csv.DictReader(io.StringIO(out), delimiter='\t'):
        meters.setdefault(int(row['level']), []).append(int(row['meter']))
    return meters


def read_goals(path):
    try:
        values = [int(t) for t in open(path).read().split()]
    except (OSError, ValueError):
        return None
    return values if len(values) == 60 else None


def offset(rows):
    cells = [(r, c) for r, row in enumerate(rows) for c, ch in enumerate(row) if ch != '.']
    cmin = min(c for _, c in cells)
    cmax = max(c for _, c in cells)
    ymin = min(r * H + (H // 2 if c & 1 else 0) for r, c in cells)
    ymax = max(r * H + (H // 2 if c & 1 else 0) + H for r, c in cells)
    x = (AREA_W - (cmin + cmax + 1) * W) // 2
    y = (AREA_H - (ymin + ymax)) // 2
    y = max(-ymin, min(y, AREA_H - ymax))
    return x, y


def check(level, rows):
    if len(rows) > 8:
        sys.exit("level %d: more than 8 rows" % level)
    for row in rows:
        if len(row) != 16 or any(ch not in CODES for ch in row):
            sys.exit("level %d: bad row %r" % (level, row))


def parse_levels(spec):
    levels = []
    for part in spec.split(','):
        a, _, b = part.partition('-')
        levels.extend(range(int(a), int(b or a) + 1))
    return levels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.normpath(os.path.join(here, '..', '..', 'assets', 'pack', 'boards'))
    if len(LEVELS) != 60:
        sys.exit("need 60 levels, have %d" % len(LEVELS))
    tool, tune_levels = None, []
    args = sys.argv[1:]
    if args and args[0] == '--tune':
        if len(args) < 2:
            sys.exit("usage: make_levels.py [--tune BUILD/brisklane-levels [LEVELS]]")
        tool = args[1]
        tune_levels = parse_levels(args[2]) if len(args) > 2 else list(range(60))
    elif args:
        sys.exit("usage: make_levels.py [--tune BUILD/brisklane-levels [LEVELS]]")

    goals = read_goals(os.path.join(out, 'life.dat')) or [rough_goal(l) for l in range(60)]
    offsets = []
    for level, rows in enumerate(LEVELS):
        check(level, rows)
        lines = []
        for r in range(10):
            row = rows[r] if r < len(rows) else '.' * 16
            lines.append(' '.join(str(CODES[ch]) for ch in row) + ' 0')
        with open(os.path.join(out, 'board%d.txt' % level), 'w', newline='\n') as f:
            f.write('\n'.join(lines) + '\n')
        offsets.append(offset(rows))
        if is_vault(level):
            goals[level] = VAULT_GOAL
    with open(os.path.join(out, 'offsets.dat'), 'w', newline='\n') as f:
        f.write(''.join('%d %d\n' % xy for xy in offsets))
    if tool:
        normal = [l for l in tune_levels if not is_vault(l)]
        # The checker reads the boards just written.
        meters = measure(tool, normal) if normal else {}
        for level in normal:
            goals[level] = tuned_goal(level, meters[level])
            print("level %2d: goal %d" % (level, goals[level]))
    with open(os.path.join(out, 'life.dat'), 'w', newline='\n') as f:
        f.write(''.join('%d\n' % g for g in goals))


if __name__ == '__main__':
    main()
