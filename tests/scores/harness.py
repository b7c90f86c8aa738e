"""The pieces the score server's tests share: recordings made by the game itself, a server
started on a free port, and a PostgreSQL server of the test's own (initdb in a temporary folder,
listening on 127.0.0.1 only)."""
import glob
import http.client
import json
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Games:
    """Recordings of games the computer plays, kept by the game as a player's would be."""

    def __init__(self, game_dir, work):
        self.copy = os.path.join(work, "game")
        shutil.copytree(game_dir, self.copy, ignore=shutil.ignore_patterns("replay", "record"))
        self.runtime = os.path.join(work, "runtime")
        os.makedirs(self.runtime, exist_ok=True)

    def make(self, seed, play="garden:1", frames=3000):
        replay = os.path.join(self.copy, "replay")
        shutil.rmtree(replay, ignore_errors=True)
        shutil.rmtree(os.path.join(self.copy, "record"), ignore_errors=True)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime)
        subprocess.run([os.path.join(self.copy, "pelmarix"), "--headless", "--autoplay",
                        "--seed", str(seed), "--play", play, "--frames", str(frames)],
                       env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        kept = sorted(glob.glob(os.path.join(replay, "game-*.rec")))
        if not kept:
            raise RuntimeError("the game kept no recording for seed %d" % seed)
        with open(kept[0], "rb") as f:
            return f.read()


class Response:
    def __init__(self, status, body, headers):
        self.status, self.body, self.headers = status, body, headers

    def json(self):
        return json.loads(self.body)


STARTED = []  # every server started, so that a failing test still stops them all


def stop_all():
    for server in STARTED:
        if server.proc or server.workers:
            server.stop()


class Server:
    """pelmarix-scores on a free port; command 'serve' (front and workers), 'front' or 'worker'."""

    def __init__(self, binary, game_dir, database, work, settings=None):
        STARTED.append(self)
        self.binary, self.game_dir, self.database, self.work = binary, game_dir, database, work
        self.settings = dict(settings or {})
        self.port = free_port()
        self.proc = None
        self.workers = []
        self.log_path = os.path.join(work, "server-%d.log" % self.port)

    def arguments(self, command, extra=None):
        settings = {"port": self.port, "database": self.database, "game_dir": self.game_dir,
                    "log_level": "warning"}
        settings.update(self.settings)
        settings.update(extra or {})
        args = [self.binary]
        for k, v in settings.items():
            args += ["--set", "%s=%s" % (k, v)]
        return args + [command]

    def start(self, command="serve", **extra):
        self.log = open(self.log_path, "ab")
        self.proc = subprocess.Popen(self.arguments(command, extra), stdout=self.log,
                                     stderr=self.log)
        deadline = time.time() + 30
        while time.time() < deadline:
            try:
                if self.get("/health").status == 200:
                    return self
            except OSError:
                pass
            if self.proc.poll() is not None:
                raise RuntimeError("the server ended: " + self.log_text()[-4000:])
            time.sleep(0.05)
        raise RuntimeError("the server did not come up: " + self.log_text()[-4000:])

    def start_worker(self, **extra):
        proc = subprocess.Popen(self.arguments("worker", extra), stdout=self.log, stderr=self.log)
        self.workers.append(proc)
        return proc

    def log_text(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def stop(self, timeout=30):
        codes = []
        for p in self.workers + ([self.proc] if self.proc else []):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
        for p in self.workers + ([self.proc] if self.proc else []):
            try:
                codes.append(p.wait(timeout))
            except subprocess.TimeoutExpired:
                p.kill()
                codes.append("killed")
        self.workers, self.proc = [], None
        self.log.close()
        return codes

    def request(self, method, path, body=None, headers=None, timeout=60):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            c.request(method, path, body=body, headers=headers or {})
            r = c.getresponse()
            return Response(r.status, r.read(), dict(r.getheaders()))
        finally:
            c.close()

    def get(self, path, timeout=60):
        return self.request("GET", path, timeout=timeout)

    def submit(self, recording, name, key=None, wait=None, headers=None):
        h = {"X-Pelmarix-Name": name, "Content-Type": "application/octet-stream"}
        if key:
            h["X-Pelmarix-Key"] = key
        h.update(headers or {})
        path = "/api/v1/games" + ("" if wait is None else "?wait=%d" % wait)
        return self.request("POST", path, body=recording, headers=h)

    def health(self):
        return self.get("/health").json()


def _as_postgres_user():
    """initdb and the server refuse to run as root: as root they run as the postgres user."""
    if os.geteuid() != 0:
        return []
    pwd.getpwnam("postgres")
    return ["runuser", "-u", "postgres", "--"]


def postgres_bin(name):
    found = sorted(glob.glob("/usr/lib/postgresql/*/bin/" + name))
    return found[-1] if found else shutil.which(name)


class Postgres:
    def __init__(self, work):
        self.dir = tempfile.mkdtemp(prefix="pelmarix-pg-", dir=work)
        self.port = free_port()
        self.prefix = _as_postgres_user()
        if self.prefix:
            os.chmod(work, 0o755)
            shutil.chown(self.dir, "postgres")
        self.data = os.path.join(self.dir, "data")

    def run(self, *args):
        subprocess.run(self.prefix + list(args), check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def start(self):
        if not os.path.isdir(self.data):
            self.run(postgres_bin("initdb"), "-D", self.data, "-A", "trust", "-U", "scores",
                     "--no-sync", "-E", "UTF8")
        self.run(postgres_bin("pg_ctl"), "-D", self.data, "-l", os.path.join(self.dir, "log"),
                 "-w", "-o", "-p %d -k %s -c listen_addresses=127.0.0.1 -c fsync=off "
                 "-c max_connections=200" % (self.port, self.dir), "start")
        return self

    def restart(self):
        self.run(postgres_bin("pg_ctl"), "-D", self.data, "-w", "-m", "fast", "restart")

    def stop(self):
        try:
            self.run(postgres_bin("pg_ctl"), "-D", self.data, "-w", "-m", "immediate", "stop")
        except subprocess.CalledProcessError:
            pass

    @property
    def dsn(self):
        return "host=127.0.0.1 port=%d user=scores dbname=postgres connect_timeout=5" % self.port
