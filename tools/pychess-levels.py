#!/usr/bin/python3
"""Plays kolva through pychess's own engine player, without its windows: for each of pychess's
levels given (default 2, 10 and 18) pychess starts kolva as a UCI engine for Black, sets the level
as its New Game dialog does (UCI_LimitStrength and UCI_Elo from the option's range, and its clock
handicap), and kolva answers eight moves of a White that plays at random (the same seed for every
level). It prints what pychess sent (from kolva's log), kolva's moves and its nodes per move.
pychess's own files go to a directory of the run's own.

    tools/pychess-levels.py -k KOLVA [-o DIR] [LEVEL...]    (DIR: pychess's files; default a new one)

Needs Debian's pychess (its modules are /usr/bin/python3's). Exit status 0 when pychess sent
the pair at every level as expected (UCI_LimitStrength true up to level 18, not above), kolva answered,
and its median nodes per move rise with the level; 1 otherwise, 77 without pychess.
"""
import argparse
import asyncio
import os
import random
import re
import sys
import tempfile

Moves = 8


def play_level(kolva, level, workdir):
    from pychess.Players.engineNest import discoverer
    from pychess.Players.Player import InvalidMove
    from pychess.Utils.Board import Board
    from pychess.Utils.Move import Move
    from pychess.Utils.const import BLACK
    from pychess.Utils.lutils.lmovegen import genAllMoves
    from pychess.Utils.logic import validate
    from pychess.Variants.normal import NormalBoard

    engine = {"name": "kolva", "protocol": "uci", "command": kolva, "md5": None,
              "workingDirectory": workdir}
    white = random.Random(1)
    replies = []

    async def game():
        player = await discoverer.initPlayerEngine(engine, BLACK, level, NormalBoard, 60, 0.6)
        ready = asyncio.Event()
        dead = set()
        player.start(ready, dead)
        await ready.wait()
        board = Board(setup=True)
        for _ in range(Moves):
            legal = [Move(m) for m in genAllMoves(board.board) if validate(board, Move(m))]
            if not legal:
                break
            move = white.choice(legal)
            after = board.move(move)
            try:
                reply = await player.makeMove(after, move, board)
            except InvalidMove:
                replies.append("(refused by pychess)")
                break
            replies.append(reply.as_uci())
            board = after.move(reply)
            if not [m for m in genAllMoves(board.board) if validate(board, Move(m))]:
                break
        # pychess's own end() cancels its tasks in a way this Python refuses; quit is what it sends.
        print("quit", file=player.engine)
        await asyncio.sleep(0.5)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    loop.run_until_complete(game())
    return replies


def main():
    parser = argparse.ArgumentParser(description="kolva's levels through pychess's engine player")
    parser.add_argument("-k", dest="kolva", required=True)
    parser.add_argument("-o", dest="home", default=None)
    parser.add_argument("levels", nargs="*", type=int, default=[2, 10, 18])
    arguments = parser.parse_args()
    home = arguments.home or tempfile.mkdtemp(prefix="kolva-pychess-")
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):   # pychess's files: this run's
        os.environ[name] = os.path.join(os.path.abspath(home), name)
    try:
        import pychess  # noqa: F401
    except ImportError:
        print("pychess-levels: pychess is not installed", file=sys.stderr)
        return 77
    kolva = os.path.abspath(arguments.kolva)
    levels = arguments.levels
    ok = True
    medians = []
    for level in levels:
        with tempfile.TemporaryDirectory() as workdir:
            with open(os.path.join(workdir, "kolva.ini"), "w") as ini:
                ini.write("log 1\n")
            replies = play_level(kolva, level, workdir)
            with open(os.path.join(workdir, "kolva.log"), errors="replace") as f:
                log = f.read()
        sent = [line[7:] for line in log.splitlines() if line.startswith("[input]setoption")]
        goes = [line[7:] for line in log.splitlines() if line.startswith("[input]go")]
        nodes = [int(n) for n in re.findall(r"^\[think\].*nodes=(\d+)", log, re.M)]
        print("level %d: %s" % (level, "; ".join(sent)))
        print("  first go: %s" % (goes[0] if goes else "none"))
        print("  kolva's moves: %s" % " ".join(replies))
        print("  nodes per move: %s" % " ".join(str(n) for n in nodes))
        medians.append(sorted(nodes)[len(nodes) // 2] if nodes else 0)
        limited = [s for s in sent if "UCI_LimitStrength" in s][-1:] == ["setoption name UCI_LimitStrength value true"]
        ok = ok and len(replies) > 0 and limited == (level <= 18)
        if level <= 18:
            ok = ok and any("UCI_Elo" in s for s in sent)
    rising = all(a < b for a, b in zip(medians, medians[1:]))
    print("median nodes per move by level: %s (%s)" % (" ".join(str(m) for m in medians),
                                                     "rising" if rising else "not rising"))
    return 0 if ok and rising else 1


if __name__ == "__main__":
    sys.exit(main())
