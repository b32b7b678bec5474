#!/usr/bin/env python3
"""Runs the tool zv as a shell would and looks at what it prints and at its exit codes.

    tool_test.py ZV WORK_FOLDER PLUGINS [EMULATOR]
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest
from pathlib import Path

from failing_servers import HttpServer, MailServer
from programs import as_windows, start, write_files


class Tool(unittest.TestCase):
    def setUp(self):
        shutil.rmtree(work, ignore_errors=True)
        write_files(work, {"tree/b.txt": "content\r\n\0", "tree/a.TXT": "",
                           "tree/sub/deep.txt": "", "tree/sub/x.bin": ""})

    def zv(self, *words, **environment):
        return start(*emulator, tool, *words, cwd=work, env=environment)

    def check(self, rows):
        """Rows of a command line, its exit code and its output; one that fails says why, in the words
        that may follow."""
        for words, code, output, *why in rows:
            with self.subTest(" ".join(words)):
                found = self.zv(*words)
                self.assertEqual(found[:2], (code, output), found[2])
                self.assertEqual(found[2] == "", code == 0 or words[0] == "match", found[2])
                self.assertIn("".join(why), found[2])

    def test_match_and_paths(self):
        self.check([
            (["match", "picture.png", "*.[pj][np]g"], 0, ""),
            (["match", "picture.png", "*.PNG"], 1, ""),
            (["match", "--", "-x", "-?"], 0, ""),
            (["path", "normalize", r"a\.\b\..\\c\ "], 0, "a/c\n"),
            (["path", "normalize", "a/$ZV_NO_SUCH_NAME/b"], 1, "", "variable after a/\n"),
            (["path", "normalize", "/.."], 1, "", "climbs above its root"),
            (["path", "normalize", "a/.."], 0, ".\n"),
            (["path", "normalize", ""], 1, "", "empty path"),
            (["path", "normalize", "x" * 320], 1, "", "319"),
            (["path", "absolute", "../../x", "--base", "D:/app"], 1, "", "above the base's root"),
            (["path", "relative", "D:/a", "--base", "E:/a"], 1, "", "no root in common"),
            (["path", "absolute", "../lib/x.dll", "--base", "D:/app/bin"], 0, "D:/app/lib/x.dll\n"),
            (["path", "absolute", "//srv/share/x", "--base", "D:/app"], 0, "//srv/share/x\n"),
            (["path", "relative", "D:/a", "--base", "D:/A"], 0, ".\n"),
            (["path", "split", "//srv/share/a/b"], 0, "//srv/share/\na\nb\n"),
            (["path", "split", "/a", "--json"], 0, '["/", "a"]\n'),
            (["path", "normalize", r"a\b", "--json"], 0, '"a/b"\n'),
            (["path", "locate", "no-such-program"], 1, "", "no folder of PATH has no-such-program"),
        ])
        path = {"WINEPATH" if emulator else "PATH": seen_by_tool(work / "tree")}
        self.assertEqual(self.zv("path", "locate", "b.txt", **path)[:2],
                         (0, seen_by_tool(work / "tree/b.txt").replace("\\", "/") + "\n"))

    def test_scan(self):
        self.check([
            (["scan", "tree"], 0, "a.TXT\nb.txt\nsub\n"),
            (["scan", "tree", "--files", "*.txt", "--match-case"], 0, "b.txt\n"),
            (["scan", "tree", "--dirs", "s*"], 0, "sub\n"),
            (["scan", "tree/", "--recursive", "--files", "*.bin;a*"], 0,
             "tree/a.TXT\ntree/sub/x.bin\n"),
            (["scan", "tree", "--json"], 0, '["a.TXT", "b.txt", "sub"]\n'),
            (["scan", "tree", "--files", "*.no", "--json"], 0, "[]\n"),
            (["scan", "no-such"], 1, "", "no-such: No such file or directory"),
            (["scan", "tree/b.txt"], 1, "", "tree/b.txt: Not a directory"),
        ])

    def test_json_of_any_name(self):
        """What is no UTF-8 comes back as the very bytes by Python's own way to keep them."""
        names = ["\u00fc\u0436\u65e5".encode(), b'"\\', b"\t\x7f\x01", "\U0001f600".encode(), b"\xc3", b"\xff\xfe", b"\xc0\xaf",
                 b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xf0\x9f\x98", b"\xe0\x80\x80", b"a\xe2\x82b"]
        names = names[:1] if emulator else names  # Windows has no others
        (work / "names").mkdir()
        for name in names:
            (work / "names" / os.fsdecode(name)).write_text("")
        code, output, _ = self.zv("scan", "names", "--json")
        self.assertEqual((code, sorted(map(os.fsencode, json.loads(output)))), (0, sorted(names)))

    def test_copy(self):
        """Messages say why, and hold no password."""
        self.check([
            (["copy", "tree/b.txt", "copied"], 0, ""),
            (["copy", "tree/b.txt", "tree/sub"], 0, ""),
            (["copy", "tree/b.txt", "tree/sub", "--no-clobber"], 4, "", "sub/b.txt: File exists"),
            (["copy", "no-such", "kept"], 3, "", "read no-such: No such file or directory"),
            (["copy", "tree/b.txt", "no-such/x"], 4, "", "no-such/x: No such file or directory"),
            (["copy", "tree/b.txt", "tree/b.txt"], 4, "", "the source itself"),
            (["copy", "http://127.0.0.1:1/x", "partial", "--retries", "1"], 3, "", "Connection refused"),
            (["copy", "--quiet", "tree/b.txt", "ftp://me:hush@127.0.0.1:1/x", "--retries", "0"], 4, "",
             "cannot put ftp://127.0.0.1:1/x: connect"),
            (["copy", "ftp://me:hu/sh@127.0.0.1/x", "y"], 3, "", "get ftp://...: "),
            (["copy", "tree/b.txt", "xyz://me:hu sh@h/y"], 4, "", "put xyz://h/y: "),
            (["copy", "http://me:hush@127.0.0.1:1/", "tree"], 1, "", "http://127.0.0.1:1/ has no name"),
            (["copy", "a", "b", "ftp://me:hush@127.0.0.1/x"], 2, "", "ftp://127.0.0.1/x"),
            (["copy", "a", "b", "--user", "me"], 2, "", "one server"),
            (["copy", "a", "ftp://h/", "--user", "me", "--password-file", "none"], 1, "", "No such file"),
            (["copy", "a", "https://h/", "--ca", "tree/b.txt"], 1, "", "no certificates in tree/b.txt"),
        ])
        for copied in (work / "copied", work / "tree/sub/b.txt"):
            self.assertEqual(copied.read_bytes(), (work / "tree/b.txt").read_bytes())
        self.assertFalse((work / "kept").exists())

    def test_failures_of_the_moment(self):
        """They are tried again; what may have been delivered is not."""
        for retries, code, connections in (("0", 3, 1), ("1", 3, 2), ("2", 0, 3)):
            server = HttpServer(broken=2)
            found = self.zv("copy", server.url, "got", "--retries", retries)
            self.assertEqual((found[0], server.connections), (code, connections), found)
        self.assertEqual((work / "got").read_bytes(), HttpServer.BODY)
        for status, connections in ((b"503 Busy", 2), (b"404 Not Found", 1)):
            server = HttpServer(status=status)
            found = self.zv("copy", server.url, "new", "--retries", "1")
            self.assertEqual((found[0], server.connections), (3, connections), found)
            self.assertIn(status.decode(), found[2])
        server = MailServer(broken=1)
        found = self.zv("copy", "tree/b.txt", f"smtp://{server.address}/you@example.org")
        self.assertEqual((found[0], server.connections, server.messages), (4, 2, 1), found)
        self.assertFalse((work / "new").exists())

    def test_login_and_limits(self):
        (work / "secret").write_text("hush\r\nmore")
        server = HttpServer()
        self.check([(["copy", "tree/b.txt", server.url, "--user", "me", "--password-file", "secret"],
                     0, "")])
        self.assertIn(b"Authorization: Basic bWU6aHVzaA==\r\n", server.head)  # me:hush
        slow = HttpServer(pause=5).url
        self.check([(["copy", slow, "got", limit, "0.4", "--retries", "0"], 3, "", "0.4 s")
                    for limit in ("--timeout", "--max-time")])

    @unittest.skipUnless(len(sys.argv) == 4, "needs a terminal of Linux")
    def test_progress_is_for_a_terminal(self):
        (work / "large").write_bytes(HttpServer.BODY)
        for words, total in ((["got"], "2.0 MB of 2.0 MB, 100 %"), (["got", "--quiet"], None),
                             (["large"], "2.0 MB of 2.0 MB")):
            terminal, end = os.openpty()
            url = HttpServer(pause=1.2).url
            command = [words[0], url] if words[0] == "large" else [url, *words]
            subprocess.run([tool, "copy", *command], cwd=work, stderr=end, timeout=60, check=True)
            os.write(end, b"#")
            shown = ""
            while not shown.endswith("#"):
                shown += os.read(terminal, 4096).decode()
            self.assertEqual(total or "", total if total and total in shown else shown[:-1])
            self.assertRegex(shown, r"(^|\r {5,}\r)#$")  # and nothing of it is left

    @unittest.skipIf(len(sys.argv) > 4, "needs the signals of Linux")
    def test_interrupted(self):
        """It leaves what was there. Opening a pipe waits on, until a second signal."""
        os.mkfifo(work / "pipe")
        (work / "got").write_text("old")
        before = sorted(os.listdir(work))
        for number in signal.SIGINT, signal.SIGTERM, signal.SIGHUP:
            with subprocess.Popen([tool, "copy", HttpServer(pause=20).url, "got"], cwd=work,
                                  stderr=subprocess.PIPE) as copy:
                while len(os.listdir(work)) == len(before):
                    time.sleep(0.02)
                copy.send_signal(number)
                self.assertIn(b": cancelled", copy.communicate(timeout=5)[1])
            self.assertEqual(copy.returncode, 128 + number)
            self.assertEqual((sorted(os.listdir(work)), (work / "got").read_text()), (before, "old"))
        with subprocess.Popen([tool, "copy", "pipe", "got"], cwd=work) as copy:
            for _ in range(2):
                time.sleep(0.3)
                copy.send_signal(signal.SIGINT)
            self.assertEqual(copy.wait(timeout=5), -signal.SIGINT)

    def test_remove_asks_first(self):
        if not emulator:
            (work / "deep" / "/".join(4 * ["x" * 100])).mkdir(parents=True)
        self.check([
            (["rm", "tree"], 1, "", "--yes removes tree"),  # no terminal here
            (["rm", "/", "--yes"], 1, "", "neither a root"),
            (["rm", "./", "--yes"], 1, "", "neither a root"),
            (["rm", "tree/..", "--yes"], 1, "", "neither a root"),
            (["rm", "tree/b.txt", "--yes"], 1, "", "Not a directory"),
            *([] if emulator else [(["rm", "deep", "--yes"], 1, "", "319")]),
        ])
        self.assertTrue((work / "tree/sub/deep.txt").exists())
        self.check([(["rm", "tree", "--yes"], 0, "")])
        self.assertFalse((work / "tree").exists())

    @unittest.skipUnless(len(sys.argv) == 4, "needs a terminal of Linux")
    def test_remove_at_a_terminal(self):
        for answer, code in (b"n\n", 1), (b"\n", 1), (b"\x04", 1), (b"y\n", 0):
            terminal, end = os.openpty()
            os.write(terminal, answer)
            done = subprocess.run([tool, "rm", "tree"], cwd=work, stdin=end, timeout=60, check=False,
                                  stdout=subprocess.PIPE)
            self.assertEqual((done.returncode, (work / "tree").exists()), (code, code == 1), answer)
            self.assertIn(b"Remove tree and the 5 entries in it? [y/N]", done.stdout)

    def test_plugins_without_any(self):
        """Each file once, whatever it is: what the library would not try is not tried here."""
        for name in ("none", "noned", "nonedd", "nonedddd"):
            (work / f"img_{name}.dll").write_text("no library")
        reason = json.loads(self.zv("plugins", "img", "--json")[1])[0]["reason"]
        self.assertRegex(reason, "^cannot be loaded: .{10}")
        rejected = {"status": "rejected", "reason": reason}
        skipped = {"status": "skipped", "reason": "a variant of another"}
        listed = [name for name in os.listdir(work) if name in ("img_none.dll", "img_noned.dll")]
        first = emulator or listed[0] == "img_none.dll"  # Wine sorts
        second = rejected if first else skipped  # by the time its turn comes
        expected = [{"library": f"img_none{d}.dll", **fate} for d, fate in (
            ("", rejected), ("d", skipped), ("dd", second), ("dddd", rejected))]
        code, output, messages = self.zv("plugins", "img.reader")
        self.assertEqual((code, [line.split(None, 2) for line in output.splitlines()], messages),
                         (1, [list(row.values()) for row in expected], ""))
        code, output, _ = self.zv("plugins", "img", "--json")
        self.assertEqual((code, json.loads(output)), (1, expected))
        for api in ("other", ".img", "img" * 16, "", "im"):
            found = self.zv("plugins", api, "--json")
            self.assertEqual((*found[:2], found[2][:4]), (1, "[]\n", "zv: "))

    @unittest.skipUnless(len(sys.argv) > 3 and sys.argv[3], "the examples are not built")
    def test_plugins_of_the_gallery(self):
        words = ("plugins", "img", "--dir", plugins, "--max", "1")
        code, output, _ = self.zv(*words)
        self.assertEqual(code, 0)
        # A debug build's plugins are named with a "d" at the end.
        self.assertRegex(output, r"(?m)^img_bmpd?\.dll +accepted +version 1  Windows bitmap\|\.bmp\|")
        self.assertRegex(output, r"(?m)^img_tomorrowd?\.dll +rejected  too new: version \d+$")
        found = json.loads(self.zv(*words, "--json")[1])
        bmp, = (plugin for plugin in found if plugin["library"].startswith("img_bmp"))
        self.assertEqual((bmp["status"], bmp["version"], bmp["formats"]),
                         ("accepted", 1, ["Windows bitmap|.bmp|.dib|"]))
        self.assertEqual(self.zv("plugins", "img", "--dir", plugins, "--min", "7", "--max", "5")[0], 1)

    def test_info_and_usage(self):
        _, output, _ = self.zv("info")
        rows = dict(line.split(None, 1) for line in output.splitlines())
        self.assertEqual((rows["version"], rows["release"]), ("1.0.0b", "Beta"))
        self.assertEqual(rows["current"], seen_by_tool(work).replace("\\", "/"))
        self.assertEqual({name: value or "none" for name, value in
                          json.loads(self.zv("info", "--json")[1]).items()}, rows)
        self.assertEqual(self.zv("--version"), (0, "zv 1.0.0b\n", ""))
        for words in ([], ["no-such"], ["copy", "one"], ["copy", "a", "b", "c"], ["match", "a"],
                      ["copy", "a", "b", "--retries", "-1"], ["path"], ["plugins", "a", "--min", "x"]):
            found = self.zv(*words)
            self.assertEqual((*found[:2], found[2][:4]), (2, "", "zv: "), words)

    @unittest.skipUnless(os.path.exists("/dev/full"), "needs a device that is always full")
    def test_results_that_cannot_be_written(self):
        with open("/dev/full", "wb") as full:
            done = subprocess.run([*emulator, tool, "info"], stdout=full,
                                  stderr=subprocess.DEVNULL, timeout=60, check=False)
        self.assertEqual(done.returncode, 1)


def seen_by_tool(path):
    return as_windows(path) if emulator else str(path)


if __name__ == "__main__":
    tool, work = (Path(word).resolve() for word in sys.argv[1:3])
    plugins, emulator = sys.argv[3], sys.argv[4:]
    unittest.main(argv=["tool_test.py", "-v"])
