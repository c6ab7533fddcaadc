#!/usr/bin/env python3
"""The tree's own checks (tools/include-loops.py, tools/screen-rooms.py,
tools/json-parse-calls.py, tools/markdown-lists.py, tools/model-branches.py)
on small trees written for each case: each fault they exist for fails them,
and the tree beside it, without the fault, passes.

    source-checks.py    (unittest's arguments after it)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "tools")

# The engine's floors as they stood (numbered folders, the top floor at Core's root), and
# as they stand, named by what they hold: the tool reads both.
NUMBERED = {
    "Core/Floor0/Utils/Text.h": "",
    "Core/Floor0/Updater/Setup.h": "",
    "Core/Floor3/Models/PedalPreset.h": '#include "Utils/Text.h"\n',
    "Core/Floor3/Models/PedalPreset.cpp": '#include "Models/PedalPreset.h"\n',
    "Core/Floor5/DeviceManager/MidiProtocol.h": "",
    "Core/Core.h": '#include "DeviceManager/MidiProtocol.h"\n',
    "Core/Updater/Setup.h": "",
    "App/UI/Window.h": "",
}
NAMED = {
    "Core/0-Base/Utils/Text.h": "",
    "Core/3-Models/Models/PedalPreset.cpp": '#include "Utils/Text.h"\n',
    "Core/5-Devices/DeviceManager/MidiProtocol.h": "",
    "Core/6-Engine/Core.h": '#include "DeviceManager/MidiProtocol.h"\n',
}

SCREENS = {
    "Controllers/Common/Shared.h": "",
    "Controllers/Library/LibraryModel.h": '#include "Controllers/Common/Shared.h"\n',
    "Controllers/SaveAs/SaveAsModel.h": '#include "Controllers/Common/Shared.h"\n',
    "App/UI/Common/Seam.h": '#include "Controllers/Common/Shared.h"\n',
    "App/UI/Controllers/Library/LibraryView.h": "",
    "App/UI/Controllers/Library/LibraryView.cpp": '#include "Controllers/Library/LibraryModel.h"\n',
    "App/UI/Controllers/SaveAs/SaveAsView.cpp": '#include "UI/Common/Seam.h"\n',
}

# The depth wrapper and its callers, with texts that name the parser without calling it.
JSON_READERS = {
    "Core/0-Base/Json/RapidJson.h": (
        "#include <rapidjson/document.h>\n"
        "namespace JsonDepth {\n"
        "template <typename D> D& parse(D& d, const char* t, std::size_t n) { return d.Parse(t, n); }\n"
        "template <typename D> D& parseInsitu(D& d, char* t) { return d.ParseInsitu(t); }\n"
        "}\n"),
    "Core/6-Engine/Store/Index.cpp": (
        '#include "Json/RapidJson.h"\n'
        "// index->Parse(text) would read past the limit\n"
        "void read(rapidjson::Document& d, const std::string& t) {\n"
        "    JsonDepth::parse(d, t.c_str(), t.size());\n"
        '    log("document.Parse(text) refused");\n'
        '    log(R"(d.ParseStream(s))");\n'
        "    const char quote = '\"'; (void)quote; int n = 1'000; (void)n;\n"
        "    d.Parsed(); d.ParseError(); d.HasParseError();\n"
        "}\n"),
    "Controllers/Library/Import.cpp": "void import() { JsonDepth::parseInsitu(doc, buffer, size); }\n",
    "App/Shell/Settings.cpp": "",
}

# Pages whose lists are whole, with texts that only look like a joined item:
# in a fence (of either kind, and a longer one holding a shorter), in a code
# span, a dash between words, a hyphen and a minus.
PAGES = {
    "README.md": (
        "# Orvel\n\nWhat it is.\n\n- One item.\n- Another, across\n  two lines.\n"
        "  - A nested one.\n* A starred one.\n\n"
        "```sh\nls; - echo not an item\n```\n\n"
        "~~~~\n```\nend. - still code\n```\n~~~~\n\n"
        "The flag `-g1`, the span `a.- b`, a dash - between words, well-known; 0-127 and x-1.\n"),
    "tools/sim/README.md": "| flag | what |\n|---|---|\n| `--late MS` | answers late |\n",
}


# A registry of three models, the profiles and the firmware loader that may
# name them, and code elsewhere that names them only where it branches on none.
MODELS = {
    "Core/1-Tables/Registry/DeviceType.h": (
        "enum DeviceType : std::int32_t {\n    None = -1,\n    Osmuth = 0,\n    Tobb = 1,\n    CendralJQ = 2,\n};\n"
        "inline bool isTobb(DeviceType t) { return t == Tobb; }\n"),
    "Core/1-Tables/Registry/DeviceType.cpp": (
        "constexpr std::array<ModelRow, 3> models{{\n"
        '    {"Osmuth", 0x1303, 0x1343, rgba(0xFFFFFFFF), ModelGroup::Compact},\n'
        '    {"TOBB", 0x1703, 0x1743, rgba(0xEB80A4FF), ModelGroup::Compact},\n'
        '    {"Cendral JQ", 0x1801, 0, rgba(0x00000000), ModelGroup::JQ},\n'
        "}};\n"),
    "Core/1-Tables/Profiles/Models/Tobb.cpp": "static const ModelProfile profile{.type = Tobb};\nbool b = x == DC::Tobb;\n",
    "App/SystemLayer/dfu/Loader.cpp": "bool ours(int code) { return code == 0x1743; }\n",
    "Core/3-Models/Models/Preset.cpp": (
        "// Unlike the Tobb (0x1703), whose type == DC::Tobb here would be a branch:\n"
        "bool fills(DC::DeviceType type) { return DC::profileOf(type).presets.fill == DC::PresetFill::StateMembers; }\n"
        'void log() { write("type == DC::Osmuth, case DC::Tobb:"); write("TOBB"); }\n'
        "int mask(int v) { return v == 0x00FF || v == 0x1702 || v == 0x1304 ? 1 : 0; }\n"
        "int pick(DC::PresetFill f) { switch (f) { case DC::PresetFill::None: return 0; default: return 1; } }\n"
        "DC::DeviceType sole() { return DC::Osmuth; }\n"),
    "Controllers/Updater/Rows.cpp": "std::string name(unsigned code) { return DC::DeviceTypes::getName(code); }\n",
    # A model's look on the board names its body type; the board asks the look.
    "App/UI/Board/Looks/Osmuth3D.cpp": (
        "const PedalLook3D& Looks3D::osmuth() {\n"
        "    static const PedalLook3D look{.type = PedalType3D::Osmuth, .cabPositions = 3};\n    return look;\n}\n"),
    "App/UI/Board/Pedal3DObject.cpp": "int shown(PedalType3D t, int v) { return v % pedalLook3D(t).cabPositions; }\n",
    # The screens' own enum, in lower camel case, and a model's row of what they show of it.
    "App/UI/Common/Models/UIPedalType.h": (
        "enum class UIPedalType : int {\n    undefined = -1,\n    osmuth = 0,\n    tobb = 1,\n    wendlePlus = 29,\n};\n"),
    "App/UI/Common/Models/UIPedalType.cpp": (
        "constexpr Model models[] = {\n    {.type = UIPedalType::osmuth, .logo = \"logo-osmuth\"},\n};\n"),
    "App/UI/Screens/TopPanel.cpp": (
        "bool known(UIPedalType t) { return t != UIPedalType::undefined; }\n"
        "int bank(UIPedalType t) { return UIPedalTypeHelper::slotsPerBank(t); }\n"
        "int tobb = 1;\nbool f(int v) { return v == tobb; }\n"),
}


class SourceChecks(unittest.TestCase):
    def run_tool(self, tool, files, *args):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as out:
                    out.write(text)
            done = subprocess.run([sys.executable, os.path.join(TOOLS, tool), "--root", root, *args],
                                  capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr

    def check(self, tool, base, cases, *args):
        code, text = self.run_tool(tool, base, *args)
        self.assertEqual(code, 0, text)
        for name, (path, line, expected) in cases.items():
            with self.subTest(name):
                files = dict(base)
                files[path] = files.get(path, "") + line
                code, text = self.run_tool(tool, files, *args)
                self.assertEqual(code, 1, text)
                self.assertIn(expected, text)

    def test_an_include_that_climbs_a_floor_fails_however_it_is_written(self):
        self.check("include-loops.py", NUMBERED, {
            "relative, up two floors": ("Core/Floor3/Models/PedalPreset.cpp",
                                        '#include "../../Floor5/DeviceManager/MidiProtocol.h"\n',
                                        "Core/Floor3/Models/PedalPreset.cpp (floor 3) includes "
                                        '"../../Floor5/DeviceManager/MidiProtocol.h": '
                                        "Core/Floor5/DeviceManager/MidiProtocol.h (floor 5)"),
            "relative, to the top floor": ("Core/Floor3/Models/PedalPreset.cpp", '#include "../../Core.h"\n',
                                           "Core/Core.h (floor 6)"),
            "in angle brackets from the floor's root": ("Core/Floor3/Models/PedalPreset.h",
                                                        "#include <../Floor5/DeviceManager/MidiProtocol.h>\n",
                                                        "(floor 5)"),
            "by a name only a higher root finds": ("Core/Floor0/Utils/Text.h",
                                                   '#include "Models/PedalPreset.h"\n', "(floor 3)"),
            "out of the engine": ("Core/Floor0/Utils/Text.h", '#include "../../../App/UI/Window.h"\n',
                                  "App/UI/Window.h (outside the engine)"),
        }, "Core")

    def test_a_name_on_two_floors_is_the_one_the_including_floor_sees(self):
        files = dict(NUMBERED)
        files["Core/Floor0/Utils/Text.h"] = '#include "Updater/Setup.h"\n'
        code, text = self.run_tool("include-loops.py", files, "Core")
        self.assertEqual(code, 0, text)
        self.assertIn("Core: 0 includes of a higher floor", text)

    def test_the_floors_are_read_from_folders_named_by_what_they_hold(self):
        self.check("include-loops.py", NAMED, {
            "relative": ("Core/3-Models/Models/PedalPreset.cpp",
                         '#include "../../5-Devices/DeviceManager/MidiProtocol.h"\n',
                         "(floor 3) includes \"../../5-Devices/DeviceManager/MidiProtocol.h\": "
                         "Core/5-Devices/DeviceManager/MidiProtocol.h (floor 5)"),
            "to the engine's own floor": ("Core/0-Base/Utils/Text.h", '#include "../../6-Engine/Core.h"\n',
                                          "Core/6-Engine/Core.h (floor 6)"),
        }, "Core")

    def test_a_loop_in_any_tree_fails_by_default(self):
        # Two units in each tree, the first including the second; each case
        # has the second include the first.
        base = {
            "App/Main.h": "", "App/Main.cpp": '#include "Shell/Root.h"\n', "App/Shell/Root.h": "",
            "Controllers/Library/LibraryInterractor.h": "", "Controllers/Library/LibraryPresenter.h": "",
            "Controllers/Library/LibraryPresenter.cpp": '#include "Controllers/Library/LibraryInterractor.h"\n',
            "Libs/Graph3D/Sources/Graph3D/Mesh.h": "", "Libs/Graph3D/Sources/Graph3D/Device.h": "",
            "Libs/Graph3D/Sources/Graph3D/Device.cpp": '#include "Graph3D/Mesh.h"\n',
            "tools/sim/Port.h": "", "tools/sim/Main.h": "", "tools/sim/Main.cpp": '#include "Port.h"\n',
        }
        self.check("include-loops.py", base, {
            tree: (path, line, f"{tree}: a loop of 2 units: {first}, {second}")
            for tree, path, line, first, second in [
                ("App", "App/Shell/Root.cpp", '#include "Main.h"\n', "App/Main", "App/Shell/Root"),
                ("Controllers", "Controllers/Library/LibraryInterractor.cpp",
                 '#include "Controllers/Library/LibraryPresenter.h"\n', "Controllers/Library/LibraryInterractor",
                 "Controllers/Library/LibraryPresenter"),
                ("Libs/Graph3D", "Libs/Graph3D/Sources/Graph3D/Mesh.h", '#include "Device.h"\n',
                 "Libs/Graph3D/Sources/Graph3D/Device", "Libs/Graph3D/Sources/Graph3D/Mesh"),
                ("tools", "tools/sim/Port.h", '#include "Main.h"\n', "tools/sim/Main", "tools/sim/Port"),
            ]
        })


    def test_an_include_across_two_screens_rooms_fails_on_either_side(self):
        self.check("screen-rooms.py", SCREENS, {
            "a core half, another's": ("Controllers/SaveAs/SaveAsModel.h",
                                       '#include "Controllers/Library/LibraryModel.h"\n',
                                       "Controllers/SaveAs/SaveAsModel.h includes Controllers/Library/LibraryModel.h"),
            "a view, another's core half": ("App/UI/Controllers/SaveAs/SaveAsView.cpp",
                                            '#include "Controllers/Library/LibraryModel.h"\n',
                                            "App/UI/Controllers/SaveAs/SaveAsView.cpp includes "
                                            "Controllers/Library/LibraryModel.h"),
            "a view, another's view": ("App/UI/Controllers/SaveAs/SaveAsView.cpp",
                                       '#include "UI/Controllers/Library/LibraryView.h"\n',
                                       "App/UI/Controllers/SaveAs/SaveAsView.cpp includes "
                                       "App/UI/Controllers/Library/LibraryView.h"),
            "a core half's share, a screen": ("Controllers/Common/Shared.h",
                                              '#include "Controllers/SaveAs/SaveAsModel.h"\n',
                                              "Controllers/Common/Shared.h includes Controllers/SaveAs/SaveAsModel.h"),
            "a view's share, a core half": ("App/UI/Common/Seam.h", '#include "Controllers/Library/LibraryModel.h"\n',
                                            "App/UI/Common/Seam.h includes Controllers/Library/LibraryModel.h"),
            "a core half, by a relative path": ("Controllers/SaveAs/SaveAsModel.h",
                                                '#include "../Library/LibraryModel.h"\n', "1 includes across"),
        })

    def test_a_parse_outside_the_depth_wrapper_fails_however_it_is_called(self):
        index = "Core/6-Engine/Store/Index.cpp"
        self.check("json-parse-calls.py", JSON_READERS, {
            "through a pointer": (index, "void a(std::shared_ptr<rapidjson::Document> index) { index->Parse(t); }\n",
                                  index + ":10: calls ->Parse outside the depth wrapper"),
            "through a value, across lines": (index, "void b() {\n    document\n        .Parse(\n t);\n}\n",
                                              index + ":12: calls .Parse outside the depth wrapper"),
            "with its flags": (index, "void c() { d.Parse<rapidjson::kParseDefaultFlags>(t); }\n",
                               "calls .Parse outside"),
            "in place": ("Controllers/Library/Import.cpp", "void d() { doc.ParseInsitu(buffer); }\n",
                         "Controllers/Library/Import.cpp:2: calls .ParseInsitu outside"),
            "from a stream": ("App/Shell/Settings.cpp", "void e(Stream& s) { settings->ParseStream(s); }\n",
                              "App/Shell/Settings.cpp:1: calls ->ParseStream outside"),
            "by an alias's qualified name": ("App/Shell/Settings.cpp",
                                             "using Doc = rapidjson::GenericDocument<rapidjson::UTF8<>>;\n"
                                             "auto f = &Doc::Parse<0>;\n",
                                             "App/Shell/Settings.cpp:2: calls ::Parse outside"),
            "a name brought into a class": ("App/Shell/Settings.cpp",
                                            "struct Mine : rapidjson::Document { using Document::Parse; };\n",
                                            "calls ::Parse outside"),
            "in the wrapper's file, outside its namespace": ("Core/0-Base/Json/RapidJson.h",
                                                             "inline void raw(rapidjson::Document& d) { d.Parse(\"[]\"); }\n",
                                                             "Core/0-Base/Json/RapidJson.h:6: calls .Parse outside"),
            "in a namespace of that name in another file": (index, "namespace JsonDepth { void g() { d.Parse(t); } }\n",
                                                            "calls .Parse outside"),
        })

    def test_the_json_check_reads_the_engine_the_core_halves_and_the_application_by_default(self):
        code, text = self.run_tool("json-parse-calls.py", {"Libs/Graph3D/Scene.cpp": "void s() { d.Parse(t); }\n"})
        self.assertEqual(code, 0, text)
        self.assertIn("Core, Controllers, App: 0 calls of the JSON parser outside the depth wrapper", text)

    def test_a_list_item_that_runs_into_the_text_before_it_fails_in_any_page(self):
        self.check("markdown-lists.py", PAGES, {
            "a bullet joined to a sentence": ("README.md", "A rule of the tree.- Where the rooms go.\n",
                                              'README.md:22: a list item runs into the text before it: '
                                              '"A rule of the tree.- Where the rooms go."'),
            "with a blank between": ("README.md", "- First item; * second item\n", "README.md:22:"),
            "after a code span and a bracket": ("tools/sim/README.md", "(`Core::Instance()`)+ Next one\n",
                                                "tools/sim/README.md:4:"),
            "in a table cell": ("tools/sim/README.md", "| `--once` | answers once.- `--boot` starts |\n",
                                "tools/sim/README.md:4:"),
            "after a fence that closed": ("README.md", "```\ncode\n```\nDone.- Next\n", "README.md:25:"),
        })

    def test_a_branch_on_a_model_outside_the_profiles_fails_however_it_is_spelled(self):
        preset, rows = "Core/3-Models/Models/Preset.cpp", "Controllers/Updater/Rows.cpp"
        board, look = "App/UI/Board/Pedal3DObject.cpp", "App/UI/Board/Looks/Osmuth3D.cpp"
        screen = "App/UI/Screens/TopPanel.cpp"
        self.check("model-branches.py", MODELS, {
            "a comparison with a model": (preset, "bool a(DC::DeviceType t) { return t == DC::Osmuth; }\n",
                                          preset + ":7: compares with the model Osmuth"),
            "the model first, fully qualified": (preset, "bool b(int t) { return ::DC::DeviceType::kTobb != t; }\n",
                                                 preset + ":7: compares with the model Tobb"),
            "a comparison with a model code": (rows, "bool c(const D& d) { return d.getFidPid2Bytes() == 0x1801; }\n",
                                               rows + ":2: compares with the model code 0x1801"),
            "with a loader's code, first": (rows, "bool d(unsigned f) { return 0x1743u != f; }\n",
                                            rows + ":2: compares with the model code 0x1743"),
            "a case on a model": (preset, "int e(DC::DeviceType t) {\n    switch (t) {\n    case DC::CendralJQ:\n"
                                          "        return 1;\n    default:\n        return 0;\n    }\n}\n",
                                  preset + ":9: has a case on the model CendralJQ"),
            "a case on a model code": (rows, "int f(int c) { switch (c) { case 0x1303: return 1; } return 0; }\n",
                                       rows + ":2: has a case on the model code 0x1303"),
            "a comparison with a model's name": (rows, 'bool g(const std::string& p) { return p == "Cendral JQ"; }\n',
                                                 rows + ":2: compares with the model's name Cendral JQ"),
            "a case on the board's own enum of models": (
                board, "int h(PedalType3D t) {\n    switch (t) {\n    case PedalType3D::Osmuth:\n        return 3;\n"
                       "    default:\n        return 0;\n    }\n}\n", board + ":4: has a case on the model Osmuth"),
            "a comparison with it in a model's own look": (
                look, "bool k(PedalType3D t) { return t == PedalType3D::Tobb; }\n",
                look + ":5: compares with the model Tobb"),
            "a comparison with the screens' enum": (
                screen, "bool m(UIPedalType t) { return t == UIPedalType::osmuth; }\n",
                screen + ":5: compares with the model osmuth"),
            "with the model cast to its number": (
                screen, "bool n(int t) { return t == static_cast<int>(UIPedalType::tobb); }\n",
                screen + ":5: compares with the model tobb"),
            "a case on one only the screens' enum names": (
                screen, "int p(UIPedalType t) {\n    switch (t) {\n    case UIPedalType::wendlePlus:\n"
                        "        return 1;\n    default:\n        return 0;\n    }\n}\n",
                screen + ":7: has a case on the model wendlePlus"),
            "a case on a model's name in lower camel case on any ...Type": (
                screen, "int q(PedalType t) { switch (t) { case PedalType::cendralJQ: return 1; } return 0; }\n",
                screen + ":5: has a case on the model cendralJQ"),
        })

    def test_with_tables_a_table_keyed_by_a_model_or_a_list_of_models_fails_too(self):
        preset = "Core/3-Models/Models/Preset.cpp"
        code, text = self.run_tool("model-branches.py", MODELS, "--tables")
        self.assertEqual(code, 0, text)
        self.assertIn("Core, Controllers, App: 0 branches on a model", text)
        self.check("model-branches.py", MODELS, {
            "keyed by a model code": (preset, "const std::map<int, Setup> setups{\n    {0x1703, setupTobb},\n};\n",
                                      preset + ":8: keys a table by the model code 0x1703"),
            "by a model, through a subscript": (preset, "void h() { engines[DC::Osmuth] = {}; }\n",
                                                preset + ":7: keys a table by the model Osmuth"),
            "a list of models": (preset, "const std::set<DC::DeviceType> few{DC::Tobb, DC::Osmuth};\n",
                                 preset + ":7: keys a table by, or lists, the model Tobb"),
        }, "--tables")
        files = dict(MODELS)
        files[preset] += "void h() { engines[DC::Osmuth] = {}; }\n"
        code, text = self.run_tool("model-branches.py", files)
        self.assertEqual(code, 0, text)

    @unittest.skipUnless(shutil.which("git"), "needs git")
    def test_in_a_work_tree_only_the_tracked_pages_are_read(self):
        with tempfile.TemporaryDirectory() as root:
            def write(path, text):
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w") as out:
                    out.write(text)

            write("README.md", "- One item.\n")
            write("docs/page.md", "- One item.\n")
            write("build/test/_deps/README.md", "A list.- Item\n")
            git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
            subprocess.run(git + ["init", "-q"], check=True)
            subprocess.run(git + ["add", "README.md", "docs/page.md"], check=True)
            run = [sys.executable, os.path.join(TOOLS, "markdown-lists.py"), "--root", root]
            done = subprocess.run(run, capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            self.assertIn("2 pages: 0 list items", done.stdout)
            write("docs/page.md", "- One item.- Another\n")
            done = subprocess.run(run, capture_output=True, text=True)
            self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
            self.assertIn("docs/page.md:1:", done.stdout)


if __name__ == "__main__":
    unittest.main()
