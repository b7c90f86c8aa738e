#!/usr/bin/env python3
"""The score server through its HTTP API, against a real database: a record game is accepted
and stands in its tables under its player's name; tampered recordings, another version, other
theme files, cut files, oversized bodies and a name owned by another key are refused with the
reason and leave no game; hostile requests get clear errors and the server keeps serving.

Environment: PELMARIX_SCORES (the server binary), PELMARIX_GAME_DIR (the built game folder),
SCORES_DATABASE ("sqlite" or "postgres": a PostgreSQL server of the test's own)."""
import gzip
import os
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

BINARY = os.environ["PELMARIX_SCORES"]
GAME_DIR = os.environ["PELMARIX_GAME_DIR"]
DATABASE = os.environ.get("SCORES_DATABASE", "sqlite")


def lines(recording):
    return recording.decode().split("\n")


def frame_of(line):
    head = line.split(" ", 1)[0]
    return int(head) if head.isdigit() else None


def tamper(recording, kind):
    """The recording changed as someone who wants a better score (or a broken server) would."""
    ls = lines(recording)
    body = [l for l in ls if l]
    hashes = [l for l in body if " h " in l]
    end = int(body[-1].split()[1])
    mid = frame_of(hashes[len(hashes) // 2])
    out = []
    if kind == "quit":
        # A window close at frame 1 and every later hash zeroed.
        for l in body:
            f = frame_of(l)
            if f == 1 and " h " in l:
                out.append("1 w 6 0 0 0")
            if f is not None and f > 1 and " h " in l:
                out.append("%d h 00000000" % f)
            else:
                out.append(l)
    elif kind == "zeroed":
        out = [("%d h 00000000" % mid) if l.startswith("%d h " % mid) else l for l in body]
    elif kind == "score":
        # The summary claims a better game: the server never reads it.
        out = [re.sub(r"\|(\d+)\|(\d+)\|", "|99999999|1|", l) if l.startswith("summary ") else l
               for l in body]
        return ("\n".join(out) + "\n").encode()
    elif kind == "cut":
        out = body[: len(body) // 2]
    elif kind == "midline":
        text = "\n".join(body[: len(body) // 2]) + "\n" + body[len(body) // 2][:5]
        return text.encode()
    elif kind == "after":
        out = body[:-1] + ["%d h 00000000" % (end + 1), "end %d" % end]
    elif kind == "twice":
        for l in body:
            out.append(l)
            if l.startswith("%d h " % mid):
                out.append(l)
    elif kind == "gap":
        out = [l for l in body if not l.startswith("%d h " % mid)]
    elif kind == "crlf":
        return ("\r\n".join(body) + "\r\n").encode()
    elif kind == "version":
        out = [("version 1.0 2" if l.startswith("version ") else l) for l in body]
    elif kind == "data":
        out = [("data 0123456789abcdef" if l.startswith("data ") else l) for l in body]
    elif kind == "early_end":
        # Stops half-way and says so: the game is then still running, the check differs.
        keep = [l for l in body[:-1] if frame_of(l) is None or frame_of(l) <= mid]
        out = keep + ["end %d" % mid]
    else:
        raise ValueError(kind)
    return ("\n".join(out) + "\n").encode()


class ScoreServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="pelmarix-scores-")
        cls.pg = None
        if DATABASE == "postgres":
            cls.pg = harness.Postgres(cls.work).start()
            database = cls.pg.dsn
        else:
            database = "sqlite:" + os.path.join(cls.work, "scores.db")
        cls.games = harness.Games(GAME_DIR, cls.work)
        cls.stage = cls.games.make(7)                    # a cleared stage: s01score and s01time
        cls.other = cls.games.make(8)
        cls.normal = cls.games.make(9, play="garden", frames=2500)  # a normal game, left early
        cls.server = harness.Server(BINARY, GAME_DIR, database, cls.work, {
            "workers": 2, "wait_seconds": 60, "read_timeout_seconds": 2,
            "submissions_per_minute": 1000, "requests_per_minute": 100000}).start()

    @classmethod
    def tearDownClass(cls):
        codes = cls.server.stop()
        harness.stop_all()
        if cls.pg:
            cls.pg.stop()
        # A graceful stop: the front and both workers end by themselves, with 0.
        assert codes == [0, 0, 0] or codes == [0], codes

    def accepted_games(self):
        return self.server.health()["accepted"]

    def test_01_a_record_game_is_accepted_and_stands_in_its_tables(self):
        r = self.server.submit(self.stage, "Ann <b>&'\"")
        self.assertEqual(r.status, 200, r.body)
        answer = r.json()
        self.assertEqual(answer["state"], "accepted")
        game = answer["game"]
        self.assertEqual((game["theme"], game["variant"], game["mode"], game["cleared"]),
                         ("garden", "normal", "stage 1", True))
        self.assertEqual(game["tables"], ["s01score", "s01time"])
        # What the game's own check reached, not what the header claims.
        summary = [l for l in lines(self.stage) if l.startswith("summary ")][0].split("|")
        self.assertEqual((game["score"], game["time_ms"]), (int(summary[3]), int(summary[4])))
        self.assertRegex(answer["player_key"], "^[0-9a-f]{64}$")
        type(self).key = answer["player_key"]

        table = self.server.get("/api/v1/tables/garden/normal/s01score").json()
        self.assertEqual([(e["player"], e["score"]) for e in table["entries"]],
                         [("Ann <b>&'\"", game["score"])])
        rec = self.server.get(table["entries"][0]["recording"])
        self.assertEqual((rec.status, rec.body), (200, self.stage))
        page = self.server.get("/tables/garden/normal/s01score").body.decode()
        self.assertIn("Ann &lt;b&gt;&amp;&#39;&quot;", page)
        self.assertNotIn("<b>&", page)
        self.assertIn('href="/api/v1/games/%d.rec"' % answer["id"], page)
        self.assertIn("/tables/garden/normal/s01time", self.server.get("/").body.decode())

    def test_02_a_normal_game_stands_in_the_score_and_blocks_tables(self):
        r = self.server.submit(gzip.compress(self.normal), "Ann <b>&'\"", key=self.key,
                               headers={"Content-Encoding": "gzip"})
        self.assertEqual(r.status, 200, r.body)
        answer = r.json()
        self.assertEqual(answer["game"]["mode"], "normal game")
        self.assertEqual(answer["game"]["tables"], ["score", "blocks"])
        self.assertNotIn("player_key", answer)

    def test_03_a_name_belongs_to_its_key(self):
        before = self.accepted_games()
        for key in (None, "0" * 64):
            r = self.server.submit(self.other, "Ann <b>&'\"", key=key)
            self.assertEqual(r.status, 409, r.body)
            self.assertIn("taken", r.json()["error"])
        r = self.server.submit(self.stage, "Bob")
        self.assertTrue(r.json().get("duplicate"), r.body)  # the same game is counted once
        # ... also in other bytes, under another name: another summary line changes no frame.
        r = self.server.submit(tamper(self.stage, "score"), "Mallory")
        self.assertEqual(r.status, 422, r.body)
        self.assertIn("the same game was accepted before", r.json()["reason"])
        self.assertEqual(self.accepted_games(), before)
        table = self.server.get("/api/v1/tables/garden/normal/s01score").json()
        self.assertEqual(len(table["entries"]), 1)

    def test_04_tampered_and_foreign_recordings_are_refused_with_the_reason(self):
        before = self.accepted_games()
        cases = {
            "quit": "differs", "zeroed": "differs",
            # Ended in order half-way: the replay is exact, but the stage was never cleared.
            "early_end": "not cleared",
            "cut": "cut short", "midline": "cut short", "after": "after the end",
            "twice": "hashed twice", "gap": "no hash for frame", "crlf": "CRLF",
            "version": "version", "data": "theme files",
        }
        for kind, reason in cases.items():
            with self.subTest(kind=kind):
                r = self.server.submit(tamper(self.other, kind), "Carol")
                self.assertEqual(r.status, 422, r.body)
                self.assertEqual(r.json()["state"], "refused")
                self.assertIn(reason, r.json()["reason"])
        # A better score written into the header is not believed: the replayed one stands.
        r = self.server.submit(tamper(self.other, "score"), "Carol")
        self.assertEqual(r.status, 200, r.body)
        self.assertNotEqual(r.json()["game"]["score"], 99999999)
        self.assertEqual(self.accepted_games(), before + 1)

    def test_05_oversized_bodies_are_refused_before_they_are_kept(self):
        before = self.server.health()
        big = b"pelmarix-replay 2\n" + b"x" * (4 << 20)
        self.assertEqual(self.server.submit(big, "Dave").status, 413)
        # Fifty megabytes of gzip in fifty kilobytes: cut off at the cap as it is unpacked.
        bomb = gzip.compress(b"pelmarix-replay 2\n" + b"0" * (50 << 20))
        r = self.server.submit(bomb, "Dave", headers={"Content-Encoding": "gzip"})
        self.assertEqual(r.status, 413, r.body)
        after = self.server.health()
        self.assertEqual(sum(after[k] for k in ("queued", "running", "accepted", "refused")),
                         sum(before[k] for k in ("queued", "running", "accepted", "refused")))

    def test_06_hostile_requests_get_clear_errors_and_the_server_keeps_serving(self):
        before = self.server.health()
        s = self.server
        for name in ("", "Eve\x01", "E" * 25, "\xff", "\xc3"):
            with self.subTest(name=name):
                r = s.request("POST", "/api/v1/games", body=self.other,
                              headers={"X-Pelmarix-Name": name.encode("latin-1")})
                self.assertEqual(r.status, 400, r.body)
        self.assertEqual(s.submit(self.other, "Eve", key="not-a-key").status, 400)
        self.assertEqual(s.submit(b'{"score": 99999999, ', "Eve").status, 422)
        for path in ("/api/v1/games/../../etc/passwd", "/api/v1/games/1%2F..%2F..%2Fetc.rec",
                     "/api/v1/games/99999999999999999999999.rec", "/api/v1/games/-1",
                     "/api/v1/tables/../../../etc/passwd", "/api/v1/tables/a/b/c%00",
                     "/tables/%3Cscript%3E/normal/score", "/play/../../etc/passwd"):
            with self.subTest(path=path):
                r = s.get(path)
                self.assertIn(r.status, (400, 404), r.body)
                self.assertNotIn(b"root:", r.body)
        # Refused games are not served.
        self.assertEqual(s.get("/api/v1/games/%d.rec" % 999999).status, 404)
        # A header of 100 kB, and a client that sends its request too slowly.
        r = s.request("GET", "/health", headers={"X-Big": "a" * 100000})
        self.assertIn(r.status, (400, 413, 431))
        slow = socket.create_connection(("127.0.0.1", s.port))
        slow.sendall(b"POST /api/v1/games HTTP/1.1\r\nHost: x\r\n")
        time.sleep(3)  # past read_timeout_seconds
        slow.settimeout(5)
        try:
            slow.sendall(b"X-Pelmarix-Name: Eve\r\n\r\n")
            self.assertEqual(slow.recv(100)[:12] in (b"", b"HTTP/1.1 400", b"HTTP/1.1 408"), True)
        except OSError:
            pass  # cut off
        slow.close()
        after = s.health()
        for k in ("queued", "running", "accepted", "refused"):
            self.assertEqual(after[k], before[k], k)

    def test_07_a_submission_can_be_asked_about_later(self):
        r = self.server.submit(self.games.make(11), "Frank", wait=0)
        self.assertIn(r.status, (200, 202), r.body)
        url = r.json()["status_url"]
        deadline = time.time() + 60
        while self.server.get(url).json()["state"] in ("queued", "running"):
            self.assertLess(time.time(), deadline)
            time.sleep(0.05)
        self.assertEqual(self.server.get(url).json()["state"], "accepted")

    def test_08_the_game_sends_a_kept_game_and_keeps_its_key(self):
        game = os.path.join(self.games.copy, "pelmarix")
        with open(os.path.join(self.games.copy, "block.ini"), "ab") as f:
            f.write(b"[Scores]\r\nName=Hana\r\nServer=http://127.0.0.1:%d\r\n" % self.server.port)
        recordings = {}
        for name, data in (("good", self.games.make(21)), ("second", self.games.make(22)),
                           ("tampered", tamper(self.other, "quit"))):
            recordings[name] = os.path.join(self.work, name + ".rec")
            with open(recordings[name], "wb") as f:
                f.write(data)

        def submit(name, *extra):
            r = subprocess.run([game, "--submit", recordings[name]] + list(extra),
                               capture_output=True, timeout=120)
            return r.returncode, r.stdout.decode()

        code, out = submit("good")
        self.assertEqual(code, 0, out)
        self.assertIn("accepted: garden normal, stage 1, score", out)
        key_file = os.path.join(self.games.copy, "scores-key")
        self.assertEqual(os.stat(key_file).st_mode & 0o777, 0o600)
        with open(key_file) as f:
            server, key = f.read().split()
        self.assertEqual(server, "http://127.0.0.1:%d" % self.server.port)
        self.assertRegex(key, "^[0-9a-f]{64}$")
        # The kept key holds the name: the next game is accepted under it, a stranger's is not.
        self.assertEqual(submit("second")[0], 0)
        self.assertEqual(self.server.submit(self.other, "Hana").status, 409)
        code, out = submit("tampered")
        self.assertEqual(code, 3, out)
        self.assertIn("refused: ", out)
        code, out = submit("good", "--server", "http://127.0.0.1:1")
        self.assertEqual(code, 1, out)
        self.assertIn("did not answer", out)

    def test_09_each_address_is_held_to_its_limit(self):
        # A database of its own: the other tests' requests count against the same address.
        database = "sqlite:" + os.path.join(self.work, "limited.db")
        limited = harness.Server(BINARY, GAME_DIR, database, self.work,
                                 {"workers": 0, "submissions_per_minute": 2}).start("front")
        try:
            codes = [limited.submit(b"nonsense", "Gina").status for _ in range(3)]
            self.assertEqual(codes, [422, 422, 429])
            self.assertEqual(limited.get("/health").status, 200)
        finally:
            self.assertEqual(limited.stop(), [0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
