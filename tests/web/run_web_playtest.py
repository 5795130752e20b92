#!/usr/bin/env python3
"""Runs a playtest against the local test server and checks what the game wrote.

    python3 tests/web/run_web_playtest.py BINARY SCRIPT

Starts tests/web/serve.py on a free port, writes that port into the script wherever it says
{PORT} (and a port nobody listens on wherever it says {DEAD}), runs the script headless, and stops
the server. The game's output and its log are read as one stream, in the order they were written.
Besides the script's own checks, lines of the script may ask of that stream:

    # exit: N                  the exit status (default 0)
    # expect-lines N: TEXT     exactly N lines are TEXT
    # expect-contains N: TEXT  exactly N lines contain TEXT
    # expect-order: A || B     the first line containing A comes before the first containing B

A table of cases runs the script once for each, with {KEY} replaced by the case's VALUE in the
script and in these checks alike:

    # case NAME: KEY=VALUE | KEY=VALUE ...
"""
import os
import re
import socket
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def closed_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run_case(binary, script, port):
    """Runs the script once; returns the failures."""
    text = script.replace("{PORT}", port).replace("{DEAD}", str(closed_port()))
    env = dict(os.environ, NO_PROXY="*", no_proxy="*")  # our traffic stays on this machine
    run = subprocess.run([binary, "--headless", "--script", "-"], input=text, env=env, text=True,
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=240)
    print(run.stdout)
    lines = run.stdout.splitlines()

    failures = []
    want_exit = 0
    for n, line in enumerate(text.splitlines(), 1):
        if m := re.match(r"# exit: (\d+)\s*$", line):
            want_exit = int(m.group(1))
        elif m := re.match(r"# expect-(lines|contains) (\d+): (.*)$", line):
            kind, count, what = m.group(1), int(m.group(2)), m.group(3)
            found = sum(1 for l in lines if (l == what if kind == "lines" else what in l))
            if found != count:
                failures.append(f"line {n}: {count} lines {'are' if kind == 'lines' else 'contain'} "
                                f"\"{what}\" was wanted, {found} found")
        elif m := re.match(r"# expect-order: (.*) \|\| (.*)$", line):
            a, b = m.group(1), m.group(2)
            at = [next((i for i, l in enumerate(lines) if w in l), None) for w in (a, b)]
            if None in at or at[0] >= at[1]:
                failures.append(f"line {n}: \"{a}\" was wanted before \"{b}\" (found at {at[0]} and {at[1]})")
    if run.returncode != want_exit:
        failures.append(f"exit status {run.returncode}, wanted {want_exit}")
    return failures


def main():
    binary, script_path = sys.argv[1], sys.argv[2]
    with open(script_path, encoding="utf-8") as f:
        script = f.read()
    cases = []
    for line in script.splitlines():
        if m := re.match(r"# case (\S+): (.*)$", line):
            values = dict(part.strip().split("=", 1) for part in m.group(2).split(" | "))
            cases.append((m.group(1), values))

    server = subprocess.Popen([sys.executable, os.path.join(HERE, "serve.py"), "--watch-stdin"],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    failed = False
    try:
        first = server.stdout.readline().split()
        if len(first) != 2 or first[0] != "port":
            sys.exit("the test server did not start: " + server.stderr.read())
        for name, values in cases or [("", {})]:
            text = script
            for key, value in values.items():
                text = text.replace("{" + key + "}", value)
            if name:
                print(f"--- case {name}")
            for f in run_case(binary, text, first[1]):
                print("web playtest: " + (f"case {name}: " if name else "") + f)
                failed = True
    finally:
        server.terminate()
        try:
            server.wait(timeout=5)
        except subprocess.TimeoutExpired:
            server.kill()
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
