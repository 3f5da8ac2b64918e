#!/usr/bin/env python3
"""scripts/include-graph.py on this repository and on small made-up trees."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCRIPT = os.path.join(ROOT, "scripts", "include-graph.py")


def run(*args):
    return subprocess.run(
        [sys.executable, "-B", SCRIPT, *args], capture_output=True, text=True, check=False
    )


def make_tree(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as f:
            f.write(text)


class RepositoryTest(unittest.TestCase):
    def test_the_layers_have_no_circle_and_the_docs_show_them_as_they_are(self):
        result = run("--root", ROOT, "--check-doc", os.path.join(ROOT, "docs", "architecture.md"))
        self.assertEqual(result.returncode, 0, result.stderr)


class MadeUpTreeTest(unittest.TestCase):
    # Each tree's files, and the circle the script must name (None: none).
    CASES = [
        (
            "a header and a source file that include each other's unit",
            {
                "platform/Core.h": "",
                "platform/Core.cpp": '#include "Core.h"\n#include "Top.h"\n',
                "platform/Top.h": '#include "Core.h"\n',
            },
            "platform/Core -> platform/Top -> platform/Core",
        ),
        (
            "a circle closed by an implementation file of the unit whose name begins its own",
            {
                "control/Cal.h": "",
                "control/Cal.cpp": '#include "Cal.h"\n',
                "control/CalPaint.cpp": '#include "Cal.h"\n#include "Shim.h"\n',
                "platform/Shim.h": "",
                "platform/Shim.cpp": '#include "Shim.h"\n#include "Cal.h"\n',
            },
            "control/Cal -> platform/Shim -> control/Cal",
        ),
        (
            "angle-bracket includes, unknown headers and a unit's own files do not count",
            {
                "platform/Core.h": "#include <Top.h>\n",
                "platform/Core.cpp": '#include "Core.h"\n#include "generated.h"\n',
                "platform/Top.h": '#include "Core.h"\n',
            },
            None,
        ),
    ]

    def test_circles(self):
        for what, files, circle in self.CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, files)
                result = run("--root", root)
                if circle is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(circle, result.stderr)

    def test_a_stale_picture_fails_until_it_is_pasted_again(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {"platform/Core.h": "", "platform/Top.h": '#include "Core.h"\n'})
            doc = os.path.join(root, "doc.md")
            old = run("--root", root).stdout
            with open(doc, "w", encoding="utf-8") as f:
                f.write("# Layers\n\n%s\n```text\n%s```\n%s\n\nMore.\n" % (
                    "<!-- include-graph: begin (scripts/include-graph.py --update-doc) -->",
                    old,
                    "<!-- include-graph: end -->",
                ))
            self.assertEqual(run("--root", root, "--check-doc", doc).returncode, 0)

            make_tree(root, {"platform/Base.h": "", "platform/Core.h": '#include "Base.h"\n'})
            stale = run("--root", root, "--check-doc", doc)
            self.assertEqual(stale.returncode, 1)
            self.assertIn("platform/Base", stale.stderr)
            self.assertIn("--update-doc", stale.stderr)

            self.assertEqual(run("--root", root, "--update-doc", doc).returncode, 0)
            self.assertEqual(run("--root", root, "--check-doc", doc).returncode, 0)
            with open(doc, encoding="utf-8") as f:
                text = f.read()
            self.assertTrue(text.startswith("# Layers\n\n") and text.endswith("\n\nMore.\n"))


if __name__ == "__main__":
    unittest.main()
