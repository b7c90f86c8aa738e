#!/usr/bin/env python3
"""The score server under load and under faults, on SQLite and on a PostgreSQL server of the
test's own.

load:   N distinct record games submitted at once on loopback, with 1, 2, 4 and 8 workers: verified
        games a second, and the p99 latency of the table read while they are checked.
faults: a worker killed in the middle of a check, workers killed again and again under load, and
        PostgreSQL restarted under load: every game ends accepted, none is lost or counted twice.

record: a whole theme cleared by the computer, its record game accepted into all three tables.

usage: scale_test.py BINARY GAME_DIR {load,faults,record} {sqlite,postgres} [--games N]"""
import argparse
import concurrent.futures
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TABLE = "/api/v1/tables/garden/normal/s01score"


def make_games(game_dir, work, seeds, **play):
    """Recordings of distinct games, made by four copies of the game at once."""
    copies = [harness.Games(game_dir, tempfile.mkdtemp(prefix="gen", dir=work)) for _ in range(4)]
    locks = [threading.Lock() for _ in copies]

    def one(i_seed):
        i, seed = i_seed
        with locks[i % 4]:
            return copies[i % 4].make(seed, **play)

    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        return list(pool.map(one, enumerate(seeds)))


unavailable = []  # submissions answered 503 (the database was away) and sent again


def submit_all(server, games, threads=8, first=0):
    """Every game sent without waiting for its verdict; a 503 (database away) is sent again."""
    def one(i_game):
        i, game = i_game
        for _ in range(200):
            try:
                # Each game its own new player: the server makes a key for each.
                r = server.submit(game, "player%d" % (first + i), wait=0)
                if r.status in (200, 202):
                    return r.json()["id"]
                if r.status == 503:
                    unavailable.append(i)
                else:
                    raise AssertionError("%d %s" % (r.status, r.body))
            except OSError:
                pass
            time.sleep(0.1)
        raise AssertionError("submission %d never taken" % i)

    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        return list(pool.map(one, enumerate(games)))


def wait_done(server, ids, seconds):
    deadline = time.time() + seconds
    pending = set(ids)
    states = {}
    while pending:
        if time.time() > deadline:
            raise AssertionError("not done in %d s: %d of %d" % (seconds, len(pending), len(ids)))
        for i in list(pending):
            try:
                r = server.get("/api/v1/games/%d" % i)
            except OSError:
                time.sleep(0.1)
                continue
            if r.status == 200 and r.json()["state"] in ("accepted", "refused"):
                states[i] = r.json()
                pending.discard(i)
        time.sleep(0.05)
    return states


def check_counted_once(server, ids, states):
    refused = [s for s in states.values() if s["state"] != "accepted"]
    assert not refused, refused[:3]
    health = server.health()
    entries = server.get(TABLE).json()["entries"]
    assert sorted(e["game"] for e in entries) == sorted(ids), "table and submissions differ"
    assert health["accepted"] == len(ids), health


def database_for(kind, work, pg, name):
    if kind == "sqlite":
        return "sqlite:" + os.path.join(work, name + ".db")
    subprocess.run(pg.prefix + [harness.postgres_bin("psql"), "-q", pg.dsn, "-c",
                                "CREATE DATABASE %s" % name], check=True)
    return pg.dsn.replace("dbname=postgres", "dbname=" + name)


def run_load(args, work, pg):
    games = make_games(args.game_dir, work, range(1000, 1000 + args.games))
    print("%d distinct stage games, %d KB on average" %
          (len(games), sum(map(len, games)) // len(games) // 1024))
    print("workers  verified/s  scaling  table reads  p50 ms  p99 ms")
    base = None
    for workers in (1, 2, 4, 8):
        server = harness.Server(args.binary, args.game_dir,
                                database_for(args.database, work, pg, "load%d" % workers), work,
                                {"workers": workers, "requests_per_minute": 0,
                                 "submissions_per_minute": 0, "http_threads": 16}).start()
        latencies = []
        stop = threading.Event()

        def reader():
            while not stop.is_set():
                t = time.perf_counter()
                r = server.get(TABLE)
                latencies.append((time.perf_counter() - t) * 1000)
                assert r.status == 200

        readers = [threading.Thread(target=reader) for _ in range(2)]
        start = time.perf_counter()
        for t in readers:
            t.start()
        try:
            ids = submit_all(server, games)
            states = wait_done(server, ids, 600)
            elapsed = time.perf_counter() - start
        finally:
            stop.set()
            for t in readers:
                t.join()
        check_counted_once(server, ids, states)
        assert server.stop() == [0]
        rate = len(games) / elapsed
        base = base or rate
        latencies.sort()
        print("%7d  %10.1f  %6.2fx  %11d  %6.1f  %6.1f" % (
            workers, rate, rate / base, len(latencies), latencies[len(latencies) // 2],
            latencies[int(len(latencies) * 0.99)]))
        sys.stdout.flush()


def run_faults(args, work, pg):
    # A long game: the computer plays the theme for 40,000 frames.
    long_game = make_games(args.game_dir, work, [77], play="garden", frames=40000)[0]
    server = harness.Server(args.binary, args.game_dir,
                            database_for(args.database, work, pg, "faults1"), work,
                            {"workers": 0, "lease_seconds": 2, "requests_per_minute": 0,
                             "submissions_per_minute": 0}).start("front")
    worker = server.start_worker()
    ident = server.submit(long_game, "patient", wait=0).json()["id"]
    deadline = time.time() + 30
    while server.get("/api/v1/games/%d" % ident).json()["state"] != "running":
        assert time.time() < deadline, "the job was never taken"
        time.sleep(0.01)
    time.sleep(0.3)
    worker.send_signal(signal.SIGKILL)
    worker.wait()
    print("worker killed mid-check; a new worker takes the job when its lease runs out")
    server.start_worker()
    state = wait_done(server, [ident], 120)[ident]
    assert state["state"] == "accepted", state
    assert server.health()["accepted"] == 1
    assert len(server.get("/api/v1/tables/garden/normal/score").json()["entries"]) == 1
    server.stop()

    # Workers killed again and again while a load is checked.
    games = make_games(args.game_dir, work, range(2000, 2000 + args.games))
    server = harness.Server(args.binary, args.game_dir,
                            database_for(args.database, work, pg, "faults2"), work,
                            {"workers": 0, "lease_seconds": 2, "requests_per_minute": 0,
                             "submissions_per_minute": 0}).start("front")
    for _ in range(3):
        server.start_worker()
    ids = submit_all(server, games)
    kills = 0
    deadline = time.time() + 300
    while server.health()["accepted"] < len(ids) and time.time() < deadline:
        time.sleep(0.4)
        victim = server.workers[kills % len(server.workers)]
        if victim.poll() is None and kills < 8:
            victim.send_signal(signal.SIGKILL)
            victim.wait()
            kills += 1
            server.workers.remove(victim)
            server.start_worker()
    states = wait_done(server, ids, 300)
    check_counted_once(server, ids, states)
    print("%d workers killed under a load of %d games: all accepted, each once" % (kills, len(ids)))
    server.stop()

    if args.database != "postgres":
        return
    games = make_games(args.game_dir, work, range(3000, 3000 + args.games))
    server = harness.Server(args.binary, args.game_dir,
                            database_for(args.database, work, pg, "faults3"), work,
                            {"workers": 4, "requests_per_minute": 0,
                             "submissions_per_minute": 0}).start()
    half = len(games) // 2
    ids = submit_all(server, games[:half])
    restarter = threading.Thread(target=pg.restart)
    restarter.start()
    ids += submit_all(server, games[half:], first=half)  # sent again while the database is away (503)
    restarter.join()
    states = wait_done(server, ids, 300)
    check_counted_once(server, ids, states)
    log = server.log_text().split("\n")
    front = sum(1 for l in log if " front warning: database: " in l)
    workers = sum(1 for l in log if " worker " in l and ("database: " in l or "again: " in l))
    print("PostgreSQL restarted under a load of %d games: all accepted, each once (%d answers 503 "
          "sent again; the front met the lost database %d times, the workers %d)" % (
              len(ids), len(unavailable), front, workers))
    assert server.stop() == [0]


def run_record(args, work, pg):
    """A whole theme played through by the computer: the record game it keeps is accepted into
    the score, blocks and time tables with what the game reached."""
    games = harness.Games(args.game_dir, work)
    games.make(5, play="garden", frames=200000)
    path = os.path.join(games.copy, "replay", "record-garden-normal-score-01.rec")
    with open(path, "rb") as f:
        record = f.read()
    summary = [l for l in record.decode().split("\n") if l.startswith("summary ")][0].split("|")
    server = harness.Server(args.binary, args.game_dir,
                            database_for(args.database, work, pg, "record"), work,
                            {"workers": 1, "wait_seconds": 300}).start()
    started = time.perf_counter()
    answer = server.submit(record, "Champion", wait=300).json()
    seconds = time.perf_counter() - started
    assert answer["state"] == "accepted", answer
    g = answer["game"]
    assert g["tables"] == ["score", "blocks", "time"] and g["cleared"], g
    assert (g["score"], g["time_ms"]) == (int(summary[3]), int(summary[4])), (g, summary)
    for table in ("score", "blocks", "time"):
        entries = server.get("/api/v1/tables/garden/normal/" + table).json()["entries"]
        assert [e["player"] for e in entries] == ["Champion"], entries
    print("a whole cleared theme (%d KB) accepted in %.1f s: score %d, %d blocks, %d ms" % (
        len(record) // 1024, seconds, g["score"], g["blocks"], g["time_ms"]))
    assert server.stop() == [0]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("binary")
    p.add_argument("game_dir")
    p.add_argument("suite", choices=["load", "faults", "record"])
    p.add_argument("database", choices=["sqlite", "postgres"])
    p.add_argument("--games", type=int, default=96)
    args = p.parse_args()
    args.binary = os.path.abspath(args.binary)
    args.game_dir = os.path.abspath(args.game_dir)
    work = tempfile.mkdtemp(prefix="pelmarix-scores-scale-")
    pg = harness.Postgres(work).start() if args.database == "postgres" else None
    try:
        print("== %s, %s" % (args.suite, args.database))
        {"load": run_load, "faults": run_faults, "record": run_record}[args.suite](args, work, pg)
    finally:
        harness.stop_all()
        if pg:
            pg.stop()


if __name__ == "__main__":
    main()
