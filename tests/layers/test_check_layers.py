#!/usr/bin/env python3
"""The layer check on tiny trees: each breach it must catch, and the clean tree and the marked
exception it must let through. Usage: test_check_layers.py PATH/TO/check-layers"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None

# A clean tree: base <- config <- documents <- documents/ui <- mainwindow/ui <- app/ui <- main.
CLEAN = {
    "base/uLeaf.h": "#pragma once\n#include <string>\n",
    "base/uLeaf.cpp": '#include "base/uLeaf.h"\n#include "uGenerated.h"\n',
    "config/uStore.h": '#pragma once\n#include "base/uLeaf.h"\n',
    "documents/uDoc.h": '#pragma once\n#include "config/uStore.h"\n#include <unicode/uchar.h>\n',
    "documents/ui/uView.h": '#pragma once\n#include <QWidget>\n#include "documents/uDoc.h"\n',
    "widgets/uBox.h": '#pragma once\n#include <QMessageBox>\n',
    "mainwindow/ui/dlgMain.h": '#pragma once\n#include "documents/ui/uView.h"\n#include "widgets/uBox.h"\n',
    "app/uCommandLine.h": '#pragma once\n#include "documents/uDoc.h"\n',
    "app/ui/uGuiMain.h": '#pragma once\n#include "mainwindow/ui/dlgMain.h"\n',
    "app/main.cpp": '#include "app/uCommandLine.h"\n#include "app/ui/uGuiMain.h"\n',
}

DOC = """# Units
| Unit | Folder | Layer |
|---|---|---|
| `uLeaf` | `src/base/` | base |
| `uStore` | `src/config/` | core |
| `uDoc` | `src/documents/` | core |
| `uView` | `src/documents/ui/` | ui |
| `uBox` | `src/widgets/` | ui |
| `dlgMain` | `src/mainwindow/ui/` | window |
| `uCommandLine` | `src/app/` | core |
| `uGuiMain` | `src/app/ui/` | top |
| `main` | `src/app/` | top |
"""


def run_check(files, doc=None):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        args = [sys.executable, CHECK]
        if doc is not None:
            with open(os.path.join(root, "arch.md"), "w", encoding="utf-8") as f:
                f.write(doc)
            args += ["--doc", os.path.join(root, "arch.md")]
        r = subprocess.run(args + [root], capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run_check(CLEAN, DOC)
        self.assertEqual(code, 0, out)
        self.assertIn("no upward include, no cycle", out)

    def test_upward_includes_fail_naming_file_and_include(self):
        cases = [
            ("base/uLeaf.cpp", '#include "config/uStore.h"\n',
             'src/base/uLeaf.cpp:1: #include "config/uStore.h": base (layer base) includes config (layer core)'),
            ("config/uStore.cpp", '#include "documents/ui/uView.h"\n',
             "config (layer core) includes documents/ui (layer ui)"),
            ("documents/ui/uView.cpp", '#include "mainwindow/ui/dlgMain.h"\n',
             "documents/ui (layer ui) includes mainwindow/ui (layer window)"),
            ("widgets/uBox.cpp", '#include "app/ui/uGuiMain.h"\n',
             "widgets (layer ui) includes app/ui (layer top)"),
            ("app/uCommandLine.cpp", '#include "app/ui/uGuiMain.h"\n',
             "app (layer core) includes app/ui (layer top)"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel=rel):
                files = dict(CLEAN)
                files[rel] = text
                code, out = run_check(files)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_qt_header_in_core_fails(self):
        for rel, inc in [("base/uLeaf.cpp", "<QString>"), ("config/uStore.cpp", "<QtCore/qstring.h>"),
                         ("documents/uDoc.cpp", "<Qsci/qsciscintilla.h>")]:
            with self.subTest(rel=rel):
                files = dict(CLEAN)
                files[rel] = "#include %s\n" % inc
                code, out = run_check(files)
                self.assertEqual(code, 1, out)
                self.assertIn("src/%s:1: #include %s: Qt header in a" % (rel, inc), out)

    def test_cycle_between_folders_of_one_layer_fails_and_is_printed(self):
        files = dict(CLEAN)
        files["config/uStore.cpp"] = '#include "documents/uDoc.h"\n'
        code, out = run_check(files)
        self.assertEqual(code, 1, out)
        self.assertIn("folder cycle: config -> documents -> config", out)
        self.assertIn('config -> documents by src/config/uStore.cpp:1: #include "documents/uDoc.h"', out)
        self.assertIn('documents -> config by src/documents/uDoc.h:2: #include "config/uStore.h"', out)

    def test_longer_cycle_is_printed_whole(self):
        files = dict(CLEAN)
        files["search/uFind.h"] = '#pragma once\n#include "documents/uDoc.h"\n'
        files["config/uStore.cpp"] = '#include "search/uFind.h"\n'
        code, out = run_check(files)
        self.assertEqual(code, 1, out)
        self.assertIn("folder cycle: config -> search -> documents -> config", out)

    def test_marked_exception_passes_only_with_a_reason(self):
        files = dict(CLEAN)
        files["config/uStore.cpp"] = '#include "documents/ui/uView.h"  // layer-exception: needed for a test of this check\n'
        code, out = run_check(files)
        self.assertEqual(code, 0, out)
        self.assertIn("1 marked exception", out)
        files["config/uStore.cpp"] = '#include "documents/ui/uView.h"  // layer-exception:\n'
        code, out = run_check(files)
        self.assertEqual(code, 1, out)
        self.assertIn("needs its reason", out)

    def test_table_must_match_the_tree(self):
        files = dict(CLEAN)
        files["search/uFind.h"] = "#pragma once\n"
        code, out = run_check(files, DOC)
        self.assertEqual(code, 1, out)
        self.assertIn("unit uFind (src/search/) is missing from the table", out)
        code, out = run_check(CLEAN, DOC.replace("`src/config/`", "`src/search/`"))
        self.assertEqual(code, 1, out)
        self.assertIn("unit uStore is listed in src/search/ but lives in src/config/", out)
        code, out = run_check(CLEAN, DOC.replace("| `uDoc` | `src/documents/` | core |", "| `uDoc` | `src/documents/` | ui |"))
        self.assertEqual(code, 1, out)
        self.assertIn("unit uDoc is listed as layer ui but is core", out)
        code, out = run_check(CLEAN, DOC + "| `uGone` | `src/base/` | base |\n")
        self.assertEqual(code, 1, out)
        self.assertIn("unit uGone is listed but no such file is in src/", out)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")
    unittest.main(verbosity=1)
