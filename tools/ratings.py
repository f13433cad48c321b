#!/usr/bin/env python3
"""Rates the players of the games tools/calibrate.sh keeps: one rating per kolva level, Stockfish's
levels fixed at their UCI_Elo, by maximum likelihood under the logistic Elo model (a draw counts
half a win), with 95 % intervals from the curvature of the likelihood. A pairing won or lost
without exception is counted a quarter point short of that, so that its rating stays finite.

    tools/ratings.py DIR...   (games directories of tools/calibrate.sh: one file per game)
"""
import math
import os
import re
import sys
from collections import defaultdict

C = math.log(10) / 400


def read_games(directory):
    games = []
    for name in sorted(os.listdir(directory)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(directory, name)) as f:
            text = f.read()
        head = re.match(r"white (\S+) black (\S+) tc (\S+)", text)
        result = re.search(r"^result (\S+) (\S+)\s+(\d+) (\d+)\s+(\d+) (\d+)", text, re.M)
        if not head or not result:
            continue
        score = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[result.group(1)]
        games.append({"white": head.group(1), "black": head.group(2), "tc": head.group(3),
                      "score": score, "reason": result.group(2),
                      "stats": [(int(result.group(3)), int(result.group(4))),
                                (int(result.group(5)), int(result.group(6)))]})
    return games


def anchor(player):
    return int(player[2:]) if player.startswith("sf") else None


def solve(matrix, vector):
    n = len(vector)
    a = [row[:] + [vector[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(n):
            if r != col and a[col][col]:
                f = a[r][col] / a[col][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [a[i][n] / a[i][i] if a[i][i] else 0.0 for i in range(n)]


def fit(pairings, free):
    """pairings: {(a, b): [score of a, games]}; returns ratings and their standard errors."""
    rating = {p: anchor(p) if anchor(p) is not None else 1500.0 for pair in pairings for p in pair}
    index = {p: i for i, p in enumerate(free)}
    info = [[0.0] * len(free) for _ in free]
    for _ in range(100):
        grad = [0.0] * len(free)
        info = [[0.0] * len(free) for _ in free]
        for (a, b), (score, n) in pairings.items():
            e = 1 / (1 + 10 ** ((rating[b] - rating[a]) / 400))
            g, h = C * (score - n * e), C * C * n * e * (1 - e)
            for p, sign in ((a, 1), (b, -1)):
                if p in index:
                    grad[index[p]] += sign * g
                    info[index[p]][index[p]] += h
            if a in index and b in index:
                info[index[a]][index[b]] -= h
                info[index[b]][index[a]] -= h
        step = solve(info, grad)
        for p in free:
            rating[p] += max(-400, min(400, step[index[p]]))
        if max((abs(s) for s in step), default=0) < 0.01:
            break
    errors = {}
    for p in free:
        unit = [1.0 if q == p else 0.0 for q in free]
        errors[p] = math.sqrt(max(solve(info, unit)[index[p]], 0.0))
    return rating, errors


def main():
    games = [g for directory in sys.argv[1:] for g in read_games(directory)]
    if not games:
        print("no games")
        return 1
    pairings = defaultdict(lambda: [0.0, 0])
    played = defaultdict(int)
    stats = defaultdict(lambda: [0, 0, 0])   # nodes, ms, games
    forfeits = 0
    for g in games:
        w, b = g["white"], g["black"]
        key, s = ((w, b), g["score"]) if w < b else ((b, w), 1 - g["score"])
        pairings[key][0] += s
        pairings[key][1] += 1
        for side, p in enumerate((w, b)):
            played[p] += 1
            stats[p][0] += g["stats"][side][0]
            stats[p][1] += g["stats"][side][1]
            stats[p][2] += 1
        forfeits += g["reason"] == "forfeit"
    for score_games in pairings.values():
        if score_games[0] in (0, score_games[1]):
            score_games[0] = max(0.25, min(score_games[1] - 0.25, score_games[0]))
    free = sorted(p for p in played if anchor(p) is None)
    rating, errors = fit(pairings, free)
    print("time control %s; %d games, %d forfeited" % (games[0]["tc"], len(games), forfeits))
    print("%-8s %8s %14s %6s %10s %8s" % ("level", "measured", "95% interval", "games", "nodes/mv", "ms/mv"))
    for p in sorted(free, key=lambda q: (q == "kfull", int(q[1:]) if q[1:].isdigit() else 0)):
        n, ms, k = stats[p]
        r, e = rating[p], 1.96 * errors[p]
        print("%-8s %8.0f %6.0f..%-6.0f %6d %10d %8d" % (p[1:], r, r - e, r + e, played[p], n // max(k, 1), ms // max(k, 1)))
    print("pairings (score of the first):")
    for (a, b), (s, n) in sorted(pairings.items()):
        print("  %-8s %-8s %5.1f/%d" % (a, b, s, n))
    return 1 if forfeits else 0


if __name__ == "__main__":
    sys.exit(main())
