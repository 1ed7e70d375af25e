#!/usr/bin/env python3
"""Plays one multiplayer test: several runners of the same game at once.

A test folder holds a test.ini, and a game project unless test.ini names
one elsewhere. Every section of test.ini but [test] is one runner process,
started in the order of the sections:

    [test]
    project = ../game         the game to pack (default: the test folder)
    timeout = 60              seconds for the whole test (default 60)
    noise = host: hosting     when the process `host` printed the line
                              `hosting`, send malformed datagrams to the
                              game's port from a raw UDP socket
    [host]
    args = host {port} A      the game's own arguments ({port}: a free UDP
                              port of 127.0.0.1, chosen for this run)
    steps = 900               --steps (default 900), a bound on a broken run
    after = b: joined         start the process only once the process `b`
                              printed the line `joined` (a fixed join order)
    kill_on = TEXT            end the process with SIGKILL as soon as it
                              prints the line TEXT (a player lost without a
                              goodbye)
    expect =                  its whole standard output, line by line
        hosting

Every process runs headless at its rooms' speed and must end by itself
(game_end) with exit status 0 (a killed one aside) and print exactly its
expected lines. The games talk to 127.0.0.1 only.
"""
import argparse
import configparser
import os
import pathlib
import random
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time


def free_udp_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def malformed_datagrams():
    """Datagrams that are neither ENet's nor well-formed ones of ours."""
    rng = random.Random(24)
    mark = b"BXMP"
    yield b""
    yield b"\x00"
    yield mark
    yield mark + b"\x01"                              # a query cut short
    yield mark + b"\x02\x01\x00\x00\x00\x00"          # an answer cut short
    yield mark + b"\x63" + b"\xff" * 40                # an unknown kind
    yield mark + b"\x01\x01" + b"\x00" * 4 + b"extra"  # trailing bytes
    yield mark + b"\x02\x01" + b"\x00" * 8 + b"\xff\xff\xff\xff"  # a huge name length
    for size in (1, 2, 3, 4, 8, 12, 48, 200, 1400):
        for _ in range(20):
            body = bytes(rng.randrange(256) for _ in range(size))
            yield body
            yield mark + body


class Player:
    def __init__(self, name, command, work, environment, kill_on):
        self.name = name
        self.kill_on = kill_on
        self.lines = []
        self.killed = False
        self.printed = threading.Condition()
        self.process = subprocess.Popen(command, cwd=work, env=environment, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.stderr = []
        self.readers = [threading.Thread(target=self.read_out), threading.Thread(target=self.read_err)]
        for reader in self.readers:
            reader.start()

    def read_out(self):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            with self.printed:
                self.lines.append(line)
                self.printed.notify_all()
            if self.kill_on is not None and line == self.kill_on and not self.killed:
                self.killed = True
                self.process.send_signal(signal.SIGKILL)

    def read_err(self):
        for line in self.process.stderr:
            self.stderr.append(line.rstrip("\n"))

    def wait_for_line(self, text, deadline):
        with self.printed:
            while text not in self.lines and self.process.poll() is None and time.monotonic() < deadline:
                self.printed.wait(0.1)
            return text in self.lines

    def finish(self, deadline):
        try:
            self.process.wait(max(0.1, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            self.stderr.append("(killed: still running at the test's time limit)")
        for reader in self.readers:
            reader.join()


def send_noise(port):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        for datagram in malformed_datagrams():
            s.sendto(datagram, ("127.0.0.1", port))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("--run", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("project")
    options = parser.parse_args()

    folder = pathlib.Path(options.project).resolve()
    test = configparser.ConfigParser(interpolation=None)
    test.read(folder / "test.ini")
    settings = test["test"] if test.has_section("test") else {}
    project = (folder / settings.get("project", ".")).resolve()

    work = pathlib.Path(options.work).resolve() / folder.name
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    game = work / (folder.name + ".game")
    packed = subprocess.run([options.pack, str(project), "-o", str(game)], capture_output=True, text=True)
    if packed.returncode != 0:
        print("packing failed:\n" + packed.stderr)
        return 1
    deadline = time.monotonic() + float(settings.get("timeout", "60"))
    port = free_udp_port()
    environment = dict(os.environ, XDG_DATA_HOME=str(work / ".data"), XDG_CONFIG_HOME=str(work / ".config"))

    players = []
    failures = []
    for name in test.sections():
        if name == "test":
            continue
        section = test[name]
        if "after" in section:
            who, _, line = (part.strip() for part in section["after"].partition(":"))
            before = next(p for p in players if p.name == who)
            if not before.wait_for_line(line, deadline):
                failures.append("%s never printed %r, so %s started anyway" % (who, line, name))
        args = [a.replace("{port}", str(port)) for a in shlex.split(section.get("args", ""))]
        command = [options.run, "--headless", "--steps", section.get("steps", "900"), str(game), "--"] + args
        players.append(Player(name, command, work, environment, section.get("kill_on")))

    if "noise" in settings:
        who, _, line = (part.strip() for part in settings["noise"].partition(":"))
        target = next(p for p in players if p.name == who)
        if target.wait_for_line(line, deadline):
            send_noise(port)
        else:
            failures.append("%s never printed %r, so no noise was sent" % (who, line))

    for player in players:
        player.finish(deadline)
    for player in players:
        want = [line.strip() for line in test[player.name].get("expect", "").strip().splitlines()]
        if player.lines != want:
            failures.append("%s: standard output differs:\n  expected: %r\n  got:      %r" % (player.name, want, player.lines))
        if not player.killed and player.process.returncode != 0:
            failures.append("%s: exit status %d" % (player.name, player.process.returncode))
    if failures:
        print("port %d" % port)
        print("\n".join(failures))
        for player in players:
            print("--- %s: %s\n--- its standard error ---\n%s" % (
                player.name, " ".join(shlex.quote(c) for c in player.process.args), "\n".join(player.stderr)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
