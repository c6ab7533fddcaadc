"""What the source checks share: the C++ files of a tree, and their text with
comments and literals blanked out (line breaks kept, so positions and line
numbers stay those of the file)."""

import os

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".mm", ".inl", ".ipp", ".tcc")
LITERAL_PREFIXES = ("u8", "u", "U", "L")


def source_files(root, tree):
    """The C++ files under `tree` of `root`, as paths from `root` with '/', in name order."""
    for base, dirs, files in os.walk(os.path.join(root, tree)):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(base, name), root).replace(os.sep, "/")


def blanked(text, keep_strings=False):
    """The text with comments (and, unless kept, string and character literals)
    blanked out, its line breaks kept."""
    out = []
    i, n = 0, len(text)

    def blank(part):
        out.append("".join(c if c == "\n" else " " for c in part))

    def identifier_before(at):
        start = at
        while start > 0 and (text[start - 1].isalnum() or text[start - 1] == "_"):
            start -= 1
        return text[start:at]

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(text[i:end])
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            blank(text[i:end])
            i = end
        elif c in "\"'":
            before = identifier_before(i)
            if c == "'" and before and before not in LITERAL_PREFIXES:
                # A digit separator (1'000) or the end of a name: no literal.
                out.append(c)
                i += 1
                continue
            if c == '"' and before.endswith("R") and before[:-1] in ("",) + LITERAL_PREFIXES:
                # A raw literal: R"delim( ... )delim"
                open_paren = text.find("(", i)
                delimiter = text[i + 1 : open_paren] if open_paren >= 0 else ""
                close = text.find(")" + delimiter + '"', open_paren + 1) if open_paren >= 0 else -1
                end = n if close < 0 else close + len(delimiter) + 2
            else:
                end = i + 1
                while end < n and text[end] not in c + "\n":
                    end += 2 if text[end] == "\\" else 1
                end = min(end + 1, n)
            if keep_strings:
                out.append(text[i:end])
            else:
                blank(text[i:end])
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)
