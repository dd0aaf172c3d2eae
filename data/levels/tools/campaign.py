"""The campaign: 100 normal levels in five worlds of twenty, 20 bonus levels
and the five boss levels. data/levels/README.md tells the design; the map
characters are explained in design.py."""

from level_model import Level
import group1
import group2
import group3
import group4
import group5
import bonus_levels
import boss_levels


def levels():
    out = []
    for group in (group1, group2, group3, group4, group5, bonus_levels, boss_levels):
        out += group.levels()
    return out
