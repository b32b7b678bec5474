#!/usr/bin/env python3
"""Runs the tool zv as a shell would, in a locale of another country: what it prints, its exit codes,
and what its help, its manual page and its completion say of it.

    tool_test.py ZV WORK_FOLDER PLUGINS LOCALES [EMULATOR]
"""
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
from pathlib import Path

from failing_servers import HttpServer, MailServer
from programs import as_windows, run, start, write_files

SOURCE = Path(__file__).resolve().parents[2] / "tools/zv"
COMPLETE = """source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zv
printf '%s\\n' "${COMPREPLY[@]}" """
OPTION = r"--[a-z-]+"


# A command line, its exit code and its output; one that fails says why, in the words that follow.
ROWS = [
    ("match picture.png *.[pj][np]g", 0, ""),
    ("match -- -x -Y", 1, ""),
    ("path normalize a\\.\\b\\..\\\\c\\", 0, "a/c\n"),
    ("path normalize a/$ZV_NO_SUCH_NAME/b", 1, "", "variable after a/\n"),
    ("path normalize a/..", 0, ".\n"),
    ("path normalize ", 1, "", "empty path"),
    ("path normalize " + "x" * 320, 1, "", "319"),
    ("path absolute ../../x --base D:/app", 1, "", "above the base's root"),
    ("path absolute ../lib --base D:/app/bin --json", 0, '"D:/app/lib"\n'),
    ("path relative D:/a --base E:/a", 1, "", "no root in common"),
    ("path split //srv/share/a/b", 0, "//srv/share/\na\nb\n"),
    ("path split /a --json", 0, '["/", "a"]\n'),
    ("path locate no-such-program", 1, "", "no folder of PATH has no-such-program"),
    ("scan tree", 0, "a.TXT\nb.txt\nsub\n"),
    ("scan tree/ --recursive --files *.bin;a*", 0, "tree/a.TXT\ntree/sub/x.bin\n"),
    ("scan tree --files *.txt --dirs s* --match-case", 0, "b.txt\nsub\n"),
    ("scan tree --json", 0, '["a.TXT", "b.txt", "sub"]\n'),
    ("scan no-such", 1, "", "no-such: No such file or directory"),
    ("copy tree/b.txt copied", 0, ""),
    ("copy tree/b.txt tree/sub", 0, ""),
    ("copy tree/b.txt tree/sub --no-clobber", 4, "", "sub/b.txt: File exists"),
    ("copy no-such kept", 3, "", "read no-such: No such file or directory"),
    ("copy tree/b.txt tree/b.txt", 4, "", "the source itself"),
    ("copy http://127.0.0.1:1/x partial --retries 1", 3, "", "Connection refused"),
    ("copy --quiet tree/b.txt ftp://me:hush@127.0.0.1:1/x --retries 0", 4, "", "t ftp://127.0.0.1:1/x: c"),
    ("copy ftp://me:hu/sh@127.0.0.1/x y", 3, "", "get ftp://...: "),
    ("copy tree/b.txt xyz://me:hu\tsh@h/y", 4, "", "put xyz://h/y: "),
    ("copy http://me:hush@127.0.0.1:1/ tree", 1, "", "http://127.0.0.1:1/ has no name"),
    ("copy a b ftp://me:hush@127.0.0.1/x", 2, "", "ftp://127.0.0.1/x"),
    ("copy a b --user me", 2, "", "one server"),
    ("copy a ftp://h/ --user me --password-file none", 1, "", "No such file"),
    ("copy a https://h/ --ca tree/b.txt", 1, "", "no certificates in tree/b.txt"),
    ("copy a b --retries -1", 2, "", "--retries"),
    ("copy one", 2, "", "TO is required"),
    ("copies", 2, "", "not expected: copies"),
    ("path", 2, "", "A command is required"),
    ("path join", 2, "", "not expected: join"),
    ("plugins a --min x", 2, "", "--min"),
    ("--version", 0, "zv 1.0.0b\n"),
    ("rm tree", 1, "", "--yes removes tree"),  # no terminal here
    ("rm / --yes", 1, "", "neither a root"),
    ("rm tree/.. --yes", 1, "", "neither a root"),
    ("rm copied --yes", 1, "", "Not a directory"),
    ("scan tree --recursive --files b*", 0, "tree/b.txt\ntree/sub/b.txt\n"),
    ("rm tree --yes", 0, ""),
    ("scan tree", 1, "", "No such file"),
]


class Tool(unittest.TestCase):
    def setUp(self):
        shutil.rmtree(work, ignore_errors=True)
        write_files(work, {"tree/b.txt": "content\r\n\0", "tree/a.TXT": "", "tree/sub/deep.txt": "",
                           "tree/sub/x.bin": "", "an other/x": ""})

    def zv(self, *words, **environment):
        country = {} if emulator else {"LOCPATH": locales, "LC_ALL": "latin1"}  # a comma in numbers
        return start(*emulator, tool, *words, cwd=work, env={**country, **environment})

    def check(self, rows):
        for line, code, output, *why in rows:
            with self.subTest(line):
                found = self.zv(*line.split(" "))
                self.assertEqual(found[:2], (code, output), found[2])
                self.assertEqual(found[2] == "", code == 0 or line.startswith("match"), found[2])
                self.assertIn("".join(why), found[2])

    def test_rows(self):
        self.check(ROWS)
        self.assertEqual((work / "copied").read_bytes(), b"content\r\n\0")
        self.assertEqual(sorted(os.listdir(work)), ["an other", "copied"])

    @unittest.skipIf(len(sys.argv) > 5, "Windows has no such names")
    def test_any_name(self):
        """What is no UTF-8 comes back as the very bytes by Python's own way to keep them."""
        names = ("\u00fc\u0436\u65e5\U0001f600".encode() + b' "\\ \t\x7f\x01 \xc3 \xff\xfe \xc0\xaf '
                 b"\xed\xa0\x80 \xf4\x90\x80\x80 \xf0\x9f\x98 \xe0\x80\x80 a\xe2\x82b").split(b" ")
        write_files(work, {f"names/{os.fsdecode(name)}": "" for name in names})
        code, output, _ = self.zv("scan", "names", "--json")
        self.assertEqual((code, sorted(map(os.fsencode, json.loads(output)))), (0, sorted(names)))
        (work / "deep" / "/".join(4 * ["x" * 100])).mkdir(parents=True)
        self.check([("rm deep --yes", 1, "", "319")])

    def test_places(self):
        """What the tool says of the machine, as a script reads it too."""
        path = {"WINEPATH" if emulator else "PATH": seen_by_tool(work / "tree")}
        self.assertEqual(self.zv("path", "locate", "b.txt", **path)[:2],
                         (0, seen_by_tool(work / "tree/b.txt").replace("\\", "/") + "\n"))
        rows = dict(line.split(None, 1) for line in self.zv("info")[1].splitlines())
        self.assertEqual((rows["version"], rows["release"], rows["current"]),
                         ("1.0.0b", "Beta", seen_by_tool(work).replace("\\", "/")))
        self.assertEqual({name: value or "none" for name, value in
                          json.loads(self.zv("info", "--json")[1]).items()}, rows)
        if not emulator:
            with open("/dev/full", "wb") as full:
                self.assertEqual(subprocess.run([tool, "info"], stdout=full, stderr=subprocess.DEVNULL,
                                                timeout=60, check=False).returncode, 1)

    def test_servers(self):
        """Failures of the moment are tried again, twice unless told otherwise; what may have been
        delivered is not."""
        (work / "secret").write_text("hush\r\nmore")
        get, put, mail = "copy {} got", "copy tree/b.txt {}", "copy tree/b.txt {}/you@example.org"
        for line, server, code, connections, why in (
                (get + " --retries 0", HttpServer(broken=2), 3, 1, "closed"),
                (get + " --retries 1", HttpServer(broken=2), 3, 2, "closed"),
                (get, HttpServer(broken=9), 3, 3, "closed"),
                (get, HttpServer(broken=2), 0, 3, ""),
                (get + " --retries 1", HttpServer(status=b"503 Busy"), 3, 2, "503 Busy"),
                (get, HttpServer(status=b"404 Not Found"), 3, 1, "404 Not Found"),
                (get + " --retries 0 --timeout 0.4", HttpServer(pause=5), 3, 1, "0.4 s"),
                (get + " --retries 0 --max-time 0.4", HttpServer(pause=5), 3, 1, "0.4 s"),
                (mail + " --retries 9", (post := MailServer(broken=1)), 4, 2, "closed"),
                (put + " --user me --password-file secret", (web := HttpServer(broken=1)), 0, 2, "")):
            with self.subTest(line, connections=connections):
                found = self.zv(*line.format(server.url).split(" "))
                self.assertEqual((found[0], server.connections), (code, connections), found[2])
                self.assertIn(why, found[2])
        self.assertEqual((post.messages, (work / "got").read_bytes()), (1, HttpServer.BODY))
        self.assertIn(b"Authorization: Basic bWU6aHVzaA==\r\n", web.head)  # me:hush

    @unittest.skipUnless(len(sys.argv) == 5, "needs a terminal of Linux")
    def test_at_a_terminal(self):
        terminal, end = os.openpty()
        for words, total in ([], "2.0 MB of 2.0 MB, 100 %"), (["--quiet"], ""):
            subprocess.run([tool, "copy", HttpServer(pause=1.2).url, "got", *words], cwd=work, stderr=end,
                           timeout=60, check=True)
            os.write(end, b"#")
            shown = ""
            while not shown.endswith("#"):
                shown += os.read(terminal, 4096).decode()
            self.assertIn(total, shown)
            self.assertRegex(shown, r"\r {5,}\r#$" if total else "^#$")  # and nothing of it is left
        for answer, code in (b"n\n", 1), (b"\n", 1), (b"\x04", 1), (b"y\n", 0):
            os.write(terminal, answer)
            done = subprocess.run([tool, "rm", "tree"], cwd=work, stdin=end, timeout=60, check=False,
                                  stdout=subprocess.PIPE)
            self.assertEqual((done.returncode, (work / "tree").exists()), (code, code == 1), answer)
            self.assertIn(b"Remove tree and the 5 entries in it? [y/N]", done.stdout)

    @unittest.skipIf(len(sys.argv) > 5, "needs the signals of Linux")
    def test_interrupted(self):
        """It leaves what was there. Opening a pipe waits on, until a second signal."""
        os.mkfifo(work / "pipe")
        (work / "got").write_text("old")
        before = sorted(os.listdir(work))
        for number in signal.SIGINT, signal.SIGTERM, signal.SIGHUP:
            with subprocess.Popen([tool, "copy", HttpServer(pause=20).url, "got"], cwd=work,
                                  stderr=subprocess.PIPE) as copy:
                while len(os.listdir(work)) == len(before) and copy.poll() is None:
                    time.sleep(0.02)
                copy.send_signal(number)
                self.assertIn(b": cancelled", copy.communicate(timeout=5)[1])
            self.assertEqual(copy.returncode, 128 + number)
            self.assertEqual((sorted(os.listdir(work)), (work / "got").read_text()), (before, "old"))
        with subprocess.Popen([tool, "copy", "pipe", "got"], cwd=work) as copy:
            while copy.poll() is None:
                time.sleep(0.3)
                copy.send_signal(signal.SIGINT)
        self.assertEqual(copy.returncode, -signal.SIGINT)

    def test_plugins(self):
        """Each file once, whatever it is: what the library would not try is not tried here."""
        names = [f"img_none{d}.dll" for d in ("", "d", "dd", "dddd")]
        write_files(work, dict.fromkeys(names, "no library"))
        found = json.loads(self.zv("plugins", "img", "--json")[1])
        self.assertEqual([row["library"] for row in found], names)
        self.assertRegex(found[0]["reason"], "^cannot be loaded: .{10}")
        self.assertEqual((found[1]["status"], found[3]["status"]), ("skipped", "rejected"))
        code, shown, _ = self.zv("plugins", "img.reader")
        self.assertEqual((code, [line.split(None, 2) for line in shown.splitlines()]),
                         (1, [list(row.values()) for row in found]))
        self.check([(f"plugins {api} --json", 1, "[]\n", "zv: ") for api in
                    ("other", ".img", "img" * 16, "", "im")])

    @unittest.skipUnless(len(sys.argv) > 3 and sys.argv[3], "the examples are not built")
    def test_plugins_of_the_gallery(self):
        code, shown, _ = self.zv("plugins", "img", "--dir", plugins, "--max", "1")
        self.assertEqual(code, 0)
        # A debug build's plugins are named with a "d" at the end.
        self.assertRegex(shown, r"(?m)^img_bmpd?\.dll +accepted +version 1  Windows bitmap\|\.bmp\|")
        self.assertRegex(shown, r"(?m)^img_tomorrowd?\.dll +rejected  too new: version \d+$")
        self.assertIn('"status": "accepted", "version": 1, "formats": ["Windows bitmap|.bmp|.dib|"]',
                      self.zv("plugins", "img", "--dir", plugins, "--max", "1", "--json")[1])
        self.assertEqual(self.zv("plugins", "img", "--dir", plugins, "--min", "7", "--max", "5")[0], 1)

    @unittest.skipIf(len(sys.argv) > 5, "is for a shell of Linux")
    def test_help_page_and_completion(self):
        """They know the same commands and options, and completion offers what is there."""
        page = re.sub(r"\\f.", "", (SOURCE / "zv.1").read_text().replace("\\-", "-"))
        options = set()
        for line in ["", "copy", "scan", "match", "rm", "plugins", "info", "path", *(
                f"path {name}" for name in ("normalize", "absolute", "relative", "split", "locate"))]:
            words = line.split()
            shown = run(tool, *words, "--help")
            listed = re.findall(rf"(?m)^  (?:-h,)?({OPTION}|[a-z]+)(?: [A-Z]+)?  ", shown)
            self.assertIn((words or ["zv"])[-1], page)
            options.update(re.findall(OPTION, shown))
            self.check_completion([*words, "" if line in ("", "path") else "--"], listed)
        self.assertEqual(options, set(re.findall(OPTION, page)))
        (work / "a.png").touch()
        for line, offered in (("c", "copy"), ("copy a", "a.png/an other"), ("path split a", "a.png/an other"),
                              ("scan a", "an other"), ("plugins img --dir a", "an other"),
                              ("path absolute x --base a", "an other"), ("match a", ""),
                              ("scan tree --files a", "")):
            self.check_completion(line.split(), offered.split("/"))

    def check_completion(self, words, offered):
        found = start("bash", "-c", COMPLETE, SOURCE / "completion.bash", "zv", *words, cwd=work,
                      env={"LOCPATH": locales, "LC_ALL": "latin1"})
        self.assertEqual(sorted(found[1].splitlines()), sorted(offered), (words, found[2]))


def seen_by_tool(path):
    return as_windows(path) if emulator else str(path)


if __name__ == "__main__":
    tool, work = (Path(word).resolve() for word in sys.argv[1:3])
    plugins, locales, *emulator = sys.argv[3:]
    unittest.main(argv=["tool_test.py", "-v"])
