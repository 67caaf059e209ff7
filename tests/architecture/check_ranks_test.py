"""The rank check on small trees of its own: what it lets through, and each kind of include
it must refuse (one pointing up, one closing a circle, one into another platform's folder,
one from code of every platform into a platform's folder).

Usage: check_ranks_test.py (prints unittest's summary; exits 1 on a failure)
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_ranks  # noqa: E402

TABLE = """| Rank | Folders | What |
|---|---|---|
| 5 | `start` | main |
| 4 | `results/posix` | a platform's calls above the back ends |
| 3 | `console/posix` `console/windows` | back ends |
| 2 | `console/terminal` | shared |
| 1 | `console/screen` | screen |
| 0 | `system/posix` `system/windows` | write loops |
"""


def problems_of(files):
    """The checker's problems for a tree with the table above and these files
    ({path under src/: [included paths]}); every folder of the table gets a file."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "architecture.md"), "w", encoding="utf-8") as doc:
            doc.write(TABLE)
        folders = ["start", "console/posix", "console/windows", "results/posix", "console/terminal",
                   "console/screen", "system/posix", "system/windows"]
        tree = {"%s/Stub.h" % folder: [] for folder in folders}
        tree.update(files)
        for path, included in tree.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write("".join('#include "%s"\n' % target for target in included))
        return check_ranks.check(root)[0]


class CheckRanks(unittest.TestCase):
    def test_includes_downward_and_within_a_platform_pass(self):
        self.assertEqual(problems_of({
            "start/main.cpp": ["console/screen/Stub.h"],
            "console/posix/Tty.cpp": ["console/terminal/Stub.h", "system/posix/Stub.h"],
            "results/posix/File.cpp": ["console/posix/Stub.h", "system/posix/Stub.h"],
            "console/windows/Pipe.cpp": ["console/terminal/Stub.h", "system/windows/Stub.h"],
        }), [])

    def test_refused_includes(self):
        cases = [
            ("upward", {"console/screen/A.h": ["console/terminal/Stub.h"]}, "may not include console/terminal"),
            ("a circle", {"console/screen/A.h": ["console/screen/B.h"], "console/screen/B.h": ["console/screen/A.h"]},
             "closes a circle"),
            ("another back end", {"console/windows/A.cpp": ["console/posix/Stub.h"]},
             "windows code may not include posix code"),
            ("another platform's lower folder", {"results/posix/A.cpp": ["system/windows/Stub.h"]},
             "posix code may not include windows code"),
            ("code of every platform into one", {"start/main.cpp": ["console/posix/Stub.h"]},
             "code of every platform may not include posix code"),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                problems = problems_of(files)
                self.assertTrue(any(expected in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
