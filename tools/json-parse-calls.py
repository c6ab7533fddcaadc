#!/usr/bin/env python3
"""Lists the calls of RapidJSON's parser that bypass the depth limit, and
fails if there is one.

RapidJSON's parser and every reader of what it parsed descend a level of the
thread's stack for each level of the text, so a text from outside nested
deeply enough ends the program. The engine, the screens' core halves and the
application read every JSON text through the depth wrapper (the functions of
namespace JsonDepth in Core/0-Base/Json/RapidJson.h), which refuses a text
nested past its limit before RapidJSON sees it. So in Core/, Controllers/ and
App/ nothing but that wrapper calls one of the parser's entry points (Parse,
ParseInsitu, ParseStream, of a document or of a reader):

- through a value or a reference: `document.Parse(text)`,
  `document.Parse<kParseDefaultFlags>(text)`;
- through a pointer: `index->Parse(text)`;
- by a qualified name, whatever type or alias of GenericDocument or
  GenericReader names it: `Document::Parse`, `rapidjson::GenericDocument<...>::ParseStream`,
  which also takes a pointer to the member or brings the name into a class
  (`using Base::Parse;`).

Comments, string and character literals (raw ones too) are not read.

    tools/json-parse-calls.py [--root DIR] [TREE ...]
        (default: Core Controllers App)

It prints each call (the file, its line and the name called), then their
count, and exits 1 if there is one. --root checks the tree under DIR instead
of this source tree.
"""

import argparse
import os
import re
import sys

from cpp_source import blanked, source_files

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TREES = ["Core", "Controllers", "App"]
# The wrapper: the one place that calls the parser, inside this namespace of this file.
WRAPPER_FILE = "Core/0-Base/Json/RapidJson.h"
WRAPPER_NAMESPACE = "JsonDepth"
ENTRY = re.compile(r"(\.|->|::)\s*(Parse|ParseInsitu|ParseStream)\b")


def skip_template_arguments(code, at):
    """The position after the balanced <...> that starts at `at`; None when unbalanced."""
    depth = 0
    for i in range(at, len(code)):
        if code[i] == "<":
            depth += 1
        elif code[i] == ">":
            depth -= 1
            if depth == 0:
                return i + 1
        elif code[i] in ";{}":
            return None
    return None


def is_called(code, at):
    """Whether the name that ends at `at` is called: ( or <template arguments>( follows."""
    while at < len(code) and code[at].isspace():
        at += 1
    if at < len(code) and code[at] == "<":
        after = skip_template_arguments(code, at)
        if after is None:
            return False
        at = after
        while at < len(code) and code[at].isspace():
            at += 1
    return at < len(code) and code[at] == "("


def wrapper_span(code):
    """Where the wrapper's namespace stands in its file's code: (start, end), or None."""
    found = re.search(r"\bnamespace\s+" + WRAPPER_NAMESPACE + r"\s*\{", code)
    if not found:
        return None
    depth = 0
    for i in range(found.end() - 1, len(code)):
        if code[i] == "{":
            depth += 1
        elif code[i] == "}":
            depth -= 1
            if depth == 0:
                return found.start(), i
    return found.start(), len(code)


def calls_in(path):
    """(line, name, how) of each call of the parser in the file outside the wrapper."""
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
        code = blanked(source.read())
    allowed = wrapper_span(code) if path == WRAPPER_FILE else None
    found = []
    for match in ENTRY.finditer(code):
        if allowed and allowed[0] <= match.start() < allowed[1]:
            continue
        how, name = match.group(1), match.group(2)
        # A qualified name is a way in whether or not it is called here.
        if how != "::" and not is_called(code, match.end()):
            continue
        found.append((code.count("\n", 0, match.start()) + 1, name, how))
    return found


def main():
    global ROOT
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("trees", nargs="*", default=TREES)
    parser.add_argument("--root", help="the source tree to check (default: this one)")
    args = parser.parse_args()
    if args.root:
        ROOT = os.path.abspath(args.root)
    count = 0
    for tree in args.trees:
        for path in source_files(ROOT, tree):
            for line, name, how in calls_in(path):
                print(f"{path}:{line}: calls {how}{name} outside the depth wrapper ({WRAPPER_NAMESPACE}::parse)")
                count += 1
    print(f"{', '.join(args.trees)}: {count} calls of the JSON parser outside the depth wrapper")
    return 1 if count else 0


if __name__ == "__main__":
    sys.exit(main())
