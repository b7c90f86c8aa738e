#!/usr/bin/env python3
"""The table page in headless Chromium: a verified entry is shown under its (escaped) name, and
its watch link opens the web build on the same site with the recording, which the page can fetch.
The web build itself is not part of this test: a stand-in index.html reads #watch= as the web
build does and shows the first line of what it fetched.

usage: page_test.py BINARY GAME_DIR"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

STAND_IN = """<!DOCTYPE html><html><body><pre id="out">waiting</pre><script>
const url = decodeURIComponent(location.hash.replace(/^#watch=/, ""));
fetch(url).then(r => r.text()).then(t => {
  document.getElementById("out").textContent = "watching " + url + ": " + t.split("\\n")[0];
});
</script></body></html>
"""


def chromium_dom(url, profile):
    browser = shutil.which("chromium") or shutil.which("chromium-browser")
    args = [browser, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--user-data-dir=" + profile, "--virtual-time-budget=5000", "--dump-dom", url]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    return subprocess.run(args, check=True, capture_output=True, timeout=120).stdout.decode()


def main():
    binary, game_dir = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="pelmarix-scores-page-")
    web = os.path.join(work, "web")
    os.makedirs(web)
    with open(os.path.join(web, "index.html"), "w") as f:
        f.write(STAND_IN)
    game = harness.Games(game_dir, work).make(7)
    server = harness.Server(binary, game_dir, "sqlite:" + os.path.join(work, "s.db"), work,
                            {"workers": 1, "web_dir": web}).start()
    try:
        answer = server.submit(game, "<i>Ann</i>").json()
        assert answer["state"] == "accepted", answer
        base = "http://127.0.0.1:%d" % server.port
        dom = chromium_dom(base + "/tables/garden/normal/s01score", os.path.join(work, "p1"))
        assert "&lt;i&gt;Ann&lt;/i&gt;" in dom and "<i>Ann" not in dom, dom
        watch = re.search(r'class="watch" href="([^"]+)"', dom).group(1).replace("&amp;", "&")
        assert watch.startswith("/play/index.html#watch="), watch
        shown = chromium_dom(base + watch, os.path.join(work, "p2"))
        line = re.search(r'<pre id="out">([^<]*)</pre>', shown).group(1)
        assert line == "watching /api/v1/games/%d.rec: pelmarix-replay 2" % answer["id"], line
        print("table page shows the entry; its watch link loads the recording:", line)
    finally:
        harness.stop_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
