#!/usr/bin/env python3
"""Lists the branches on a pedal model outside the model profiles and the
registry, and fails if there is one.

What a model does differently is a question its profile answers
(Core/1-Tables/Profiles/, one file a model); the registry
(Core/1-Tables/Registry/) holds each model's codes, name and group, and the
firmware loader's own tables (App/SystemLayer/dfu/) name the loaders they
drive. Everywhere else in Core/, Controllers/ and App/, code asks the profile
rather than naming a model. So outside those three folders nothing:

- compares with a model (==, !=, <=, >=, on either side), however it is
  qualified: `type == DC::Osmuth`, `DC::DeviceType::kTobb != t`,
  `::DC::DeviceTypes::Lirra == type`; nor with a model's name as text
  (`product == "TOBB"`);
- compares with a model's code, application's or loader's (0x1703, 0x1743),
  whatever names the other side: `fidpid == 0x1801`,
  `device.getFidPid2Bytes() != 0x1341`;
- has a `case` on a model or on a model's code;
- and, with --tables, keys a table by a model or a model's code
  (`{DC::Tobb, ...}`, `{0x1703, setupTobb}`, `engines[DC::Osmuth]`) or lists
  models (`{DC::Tessaly, DC::Parrow}`): the table belongs in the profiles.

The 3D board's own enum of body types (PedalType3D::Osmuth and the like) is
caught as any other qualified name: each model's look on the board is a record
in a file of its own (App/UI/Controllers/CentralPedalPanel/PedalPresentations/
3D/Models/Looks/<Model>3D.cpp) that names its type, and the board asks that
record rather than branching on the type. Those files are not exempt: a record
names its model, it does not compare with one.

The screens' own enum of models, UIPedalType, is spelled in lower camel case
(UIPedalType::osmuth, UIPedalType::parrowJQ): its enumerators are read from
its header (App/UI/Common/Models/UIPedalType.h), and any enumerator of a type
named ...Type that is a model's name in lower camel case (Type::cendralJQ)
counts too. `undefined` is no model. What the screens show of a model is its
row in UIPedalType.cpp, which names its model and compares with none.

The models and their codes are read from the registry: the enumerators of
DeviceType (Core/1-Tables/Registry/DeviceType.h) and the codes of its table of
models (Registry/DeviceType.cpp). Comments are not read, nor string and
character literals but for a comparison with a model's name.

    tools/model-branches.py [--tables] [--root DIR]

It prints each branch (the file, its line and what it names), then their
count, and exits 1 if there is one. --root checks the tree under DIR instead
of this source tree.
"""

import argparse
import os
import re
import sys

from cpp_source import blanked, source_files

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ("Core", "Controllers", "App")
# Where a model may be named.
ALLOWED = ("Core/1-Tables/Profiles/", "Core/1-Tables/Registry/", "App/SystemLayer/dfu/")
REGISTRY_HEADER = "Core/1-Tables/Registry/DeviceType.h"
REGISTRY_TABLE = "Core/1-Tables/Registry/DeviceType.cpp"
SCREENS_ENUM = "App/UI/Common/Models/UIPedalType.h"


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
        return source.read()


def registry():
    """(enumerator names, display names, codes) of the registry's models."""
    header = blanked(read(REGISTRY_HEADER))
    found = re.search(r"\benum\s+DeviceType\b[^{]*\{(.*?)\}", header, re.S)
    if not found:
        raise SystemExit(f"{REGISTRY_HEADER}: no enum DeviceType")
    names = [m.group(1) for m in re.finditer(r"\b([A-Za-z_]\w*)\s*(?:=[^,]*)?,?", found.group(1))]
    names = [name for name in names if name != "None"]
    table = blanked(read(REGISTRY_TABLE), keep_strings=True)
    rows = re.findall(r'\{\s*"([^"]*)"\s*,([^}]*)', table)
    titles = sorted({title for title, _ in rows if title})
    codes = set()
    for _, rest in rows:
        # The row's application code and loader code follow its name; 0 for none.
        for field in rest.split(",")[:2]:
            code = re.fullmatch(r"\s*0[xX]([0-9A-Fa-f]+)[uU]?\s*", field)
            if code and int(code.group(1), 16):
                codes.add(int(code.group(1), 16))
    return names, titles, codes


def screens_models(names):
    """The lower camel case names the screens give the models: the
    enumerators of UIPedalType but `undefined`, and each registry name with its
    first letter in lower case."""
    lower = {name[0].lower() + name[1:] for name in names}
    if os.path.exists(os.path.join(ROOT, SCREENS_ENUM)):
        header = blanked(read(SCREENS_ENUM))
        found = re.search(r"\benum\s+class\s+UIPedalType\b[^{]*\{(.*?)\}", header, re.S)
        if not found:
            raise SystemExit(f"{SCREENS_ENUM}: no enum class UIPedalType")
        lower |= {m.group(1) for m in re.finditer(r"\b([A-Za-z_]\w*)\s*(?:=[^,]*)?,?", found.group(1))}
    lower.discard("undefined")
    return sorted(lower)


def patterns(names, titles, codes, lower=()):
    """(regex, what it finds, read with string literals, a table) for each
    kind of branch; group 1 names the model."""
    name = "|".join(sorted(names, key=len, reverse=True))
    # However the name is qualified: DC::, DC::DeviceType::, ::DC::DeviceTypes::, and a k before it.
    model = rf"(?<![\w:])(?:::\s*)?(?:\w+\s*::\s*)*k?({name})(?![\w])"
    if lower:
        # The screens' spelling, only where an enum ...Type qualifies it.
        screens = "|".join(sorted(lower, key=len, reverse=True))
        model = rf"(?:{model}|(?<![\w:])(?:::\s*)?(?:\w+\s*::\s*)*\w*Type\s*::\s*({screens})(?![\w]))"
    code = r"(?<![\w.])(0[xX]0*[0-9A-Fa-f]+)[uUlL]*(?![\w.])"
    title = "|".join(re.escape(t) for t in sorted(titles + names, key=len, reverse=True))
    compare = r"(?:[!=]=|<=|>=)"
    # A model cast to its number: == static_cast<int>(UIPedalType::cendral).
    cast = r"(?:static_cast\s*<[^<>;]*>\s*\(\s*)?"
    return [
        (re.compile(rf"{compare}\s*{cast}{model}"), "compares with the model", False, False),
        (re.compile(rf"{model}\s*{compare}(?!=)"), "compares with the model", False, False),
        (re.compile(rf"{compare}\s*{code}"), "compares with the model code", False, False),
        (re.compile(rf"{code}\s*{compare}(?!=)"), "compares with the model code", False, False),
        (re.compile(rf"\bcase\s+{model}\s*:(?!:)"), "has a case on the model", False, False),
        (re.compile(rf"\bcase\s+{code}\s*:(?!:)"), "has a case on the model code", False, False),
        (re.compile(rf"\{{\s*{model}\s*,"), "keys a table by, or lists, the model", False, True),
        (re.compile(rf"\[\s*{model}\s*\]"), "keys a table by the model", False, True),
        (re.compile(rf"\{{\s*{code}\s*,"), "keys a table by the model code", False, True),
        (re.compile(rf'{compare}\s*(?:u8)?"({title})"'), "compares with the model's name", True, False),
        (re.compile(rf'(?:u8)?"({title})"\s*{compare}'), "compares with the model's name", True, False),
    ]


def files_under(tree):
    return (path for path in source_files(ROOT, tree) if not path.startswith(ALLOWED))


def branches_in(path, kinds, codes):
    """(line, what, the model or code named) of each branch in the file."""
    text = read(path)
    code, with_strings = blanked(text), blanked(text, keep_strings=True)
    found = set()
    for regex, what, on_strings, _ in kinds:
        for match in regex.finditer(with_strings if on_strings else code):
            # The model's name is the group that matched (the registry's or the screens' spelling).
            group = next(i for i in range(1, regex.groups + 1) if match.group(i) is not None)
            named = match.group(group)
            if named.lower().startswith("0x"):
                if int(named, 16) not in codes:
                    continue
                named = f"0x{int(named, 16):04X}"
            found.add((code.count("\n", 0, match.start(group)) + 1, what, named))
    return sorted(found)


def main():
    global ROOT
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--tables", action="store_true", help="also list the tables keyed by a model, and lists of models")
    parser.add_argument("--root", help="the source tree to check (default: this one)")
    args = parser.parse_args()
    if args.root:
        ROOT = os.path.abspath(args.root)
    names, titles, codes = registry()
    kinds = [kind for kind in patterns(names, titles, codes, screens_models(names)) if args.tables or not kind[3]]
    count = 0
    for tree in TREES:
        for path in files_under(tree):
            for line, what, named in branches_in(path, kinds, codes):
                print(f"{path}:{line}: {what} {named}")
                count += 1
    print(f"{', '.join(TREES)}: {count} branches on a model outside the profiles and the registry")
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main())
