#!/usr/bin/env python3
"""The syntax files of editors (editors/): written from the language's names
as scripts/editors_syntax.py writes them now, and highlighting chosen tokens
of sample files as they should. The TextMate grammar is run by a small
TextMate tokenizer below; the Vim syntax file by a headless Neovim's synID
(skipped, with a note, when nvim is missing).

    check_syntax.py --pack BRIXEL_PACK SOURCE_DIR"""
import argparse
import filecmp
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# (line from 1, token, its occurrence on the line from 1, TextMate scope or
# None for plain code, Vim group or "" for none)
EXPECTED = [
    (1, "Moves", 1, "comment.line.double-slash.brx", "brxComment"),
    (1, "if", 1, "comment.line.double-slash.brx", "brxComment"),
    (3, "while", 1, "comment.block.brx", "brxComment"),
    (4, "var", 1, "storage.type.brx", "brxDeclaration"),
    (4, "speed_x", 1, None, ""),
    (5, "globalvar", 1, "storage.type.brx", "brxDeclaration"),
    (6, "point_distance", 1, "entity.name.function.brx", "brxCall"),
    (6, "x", 1, "variable.language.brx", "brxVariable"),
    (6, "mouse_y", 1, "variable.language.brx", "brxVariable"),
    (7, "if", 1, "keyword.control.brx", "brxStatement"),
    (7, "4", 1, "constant.numeric.brx", "brxNumber"),
    (7, "and", 1, "keyword.operator.word.brx", "brxOperatorWord"),
    (7, "not", 1, "keyword.operator.word.brx", "brxOperatorWord"),
    (7, "keyboard_check", 1, "entity.name.function.brx", "brxCall"),
    (7, "vk_shift", 1, "constant.language.brx", "brxConstant"),
    (8, "4.5", 1, "constant.numeric.brx", "brxNumber"),
    (9, "hspeed", 1, "variable.language.brx", "brxVariable"),
    (9, "mod", 1, "keyword.operator.word.brx", "brxOperatorWord"),
    (10, "else", 1, "keyword.control.brx", "brxStatement"),
    (11, "while", 1, "string.quoted.double.brx", "brxString"),
    (11, "if", 1, "string.quoted.double.brx", "brxString"),
    (12, "c_red", 1, "constant.language.brx", "brxConstant"),
    (12, "$FF00", 1, "constant.numeric.hex.brx", "brxNumber"),
    (14, "scr_helper", 1, "entity.name.function.brx", "brxCall"),
    (14, "it", 1, "string.quoted.single.brx", "brxString"),
    (14, "1.2.3", 1, "constant.numeric.brx", "brxNumber"),
    (14, ".5", 1, "constant.numeric.brx", "brxNumber"),
]


class Grammar:
    """Enough of a TextMate tokenizer for the grammar: match rules with
    captures, begin/end rules (multi-line), includes of the repository."""

    def __init__(self, grammar):
        self.grammar = grammar
        self.rules = self.expand(grammar["patterns"])

    def expand(self, patterns):
        rules = []
        for p in patterns:
            if "include" in p:
                rules += self.expand([self.grammar["repository"][p["include"][1:]]])
            elif "patterns" in p and "match" not in p and "begin" not in p:
                rules += self.expand(p["patterns"])
            else:
                rules.append(p)
        return rules

    def scopes(self, text):
        """The innermost scope of each character (None for plain code)."""
        scopes = [None] * len(text)
        at, inside = 0, None  # inside: the begin/end rule we are in, and where it began
        while at < len(text):
            if inside:
                rule, began = inside
                m = re.compile(rule["end"]).search(text, at)
                end = m.end() if m else len(text)
                for i in range(began, end):
                    scopes[i] = rule["name"]
                at, inside = end, None
                continue
            best = None
            for index, rule in enumerate(self.rules):
                m = re.compile(rule.get("match") or rule["begin"], re.M).search(text, at)
                if m and (best is None or m.start() < best[1].start()):
                    best = (rule, m)
            if not best:
                break
            rule, m = best
            if "begin" in rule:
                inside, at = (rule, m.start()), m.end()
                continue
            if "name" in rule:
                for i in range(m.start(), m.end()):
                    scopes[i] = rule["name"]
            for group, capture in rule.get("captures", {}).items():
                if m.group(int(group)) is not None:
                    for i in range(m.start(int(group)), m.end(int(group))):
                        scopes[i] = capture["name"]
            at = max(m.end(), at + 1)
        return scopes


def place(lines, line, token, occurrence):
    """The column (from 0) of a token's occurrence on a line, as a whole word
    where it is a name."""
    text, column = lines[line - 1], -1
    for _ in range(occurrence):
        column = text.find(token, column + 1)
        while column >= 0 and re.match(r"\w", token) and (
                (column > 0 and re.match(r"\w", text[column - 1])) or
                (column + len(token) < len(text) and re.match(r"\w", text[column + len(token)]))):
            column = text.find(token, column + 1)
    assert column >= 0, "no %r on line %d" % (token, line)
    return column


def vim_groups(source, sample, places):
    nvim = shutil.which("nvim")
    if not nvim:
        print("check_syntax: nvim is missing; the Vim syntax file is not checked")
        return None
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "groups.json")
        script = os.path.join(work, "groups.lua")
        with open(script, "w") as f:
            f.write("vim.cmd('edit ' .. vim.fn.fnameescape(%s))\n" % json.dumps(sample))
            f.write("local groups = {vim.bo.filetype}\n")
            for line, column in places:
                f.write("table.insert(groups, vim.fn.synIDattr(vim.fn.synID(%d, %d, 1), 'name'))\n" % (line, column + 1))
            f.write("local f = io.open(%s, 'w')\nf:write(vim.fn.json_encode(groups))\nf:close()\n" % json.dumps(out))
            f.write("vim.cmd('qall!')\n")
        env = dict(os.environ, XDG_CONFIG_HOME=work, XDG_DATA_HOME=work, XDG_CACHE_HOME=work, XDG_STATE_HOME=work)
        # The folder joins the runtime path before start-up ends, as a line of
        # init.lua does, so that its ftdetect/ is read.
        rtp = "set runtimepath+=" + os.path.join(source, "editors", "vim").replace(" ", "\\ ")
        subprocess.run([nvim, "--headless", "--clean", "--cmd", rtp, "-c", "luafile " + script], env=env, timeout=60,
                       check=True, stdin=subprocess.DEVNULL)
        with open(out) as f:
            groups = json.load(f)
    assert groups[0] == "brx", "ftdetect/brx.vim did not set the file type: %r" % groups[0]
    return groups[1:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    parser.add_argument("source")
    args = parser.parse_args()
    faults = []

    # The files are those the generator writes from the language's names now.
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, os.path.join(args.source, "scripts", "editors_syntax.py"), args.pack, fresh],
                       check=True)
        for part in ["vscode/syntaxes/brx.tmLanguage.json", "vim/syntax/brx.vim"]:
            if not filecmp.cmp(os.path.join(fresh, part), os.path.join(args.source, "editors", part), shallow=False):
                faults.append("editors/%s is stale: run scripts/editors_syntax.py %s" % (part, args.pack))

    sample = os.path.join(args.source, "tests", "editors", "samples", "highlight.brx")
    text = open(sample).read()
    lines = text.split("\n")
    with open(os.path.join(args.source, "editors", "vscode", "syntaxes", "brx.tmLanguage.json")) as f:
        scopes = Grammar(json.load(f)).scopes(text)
    places = [(line, place(lines, line, token, n)) for line, token, n, _, _ in EXPECTED]
    offsets = [sum(len(l) + 1 for l in lines[:line - 1]) + column for line, column in places]
    groups = vim_groups(args.source, sample, places)
    for i, (line, token, n, scope, group) in enumerate(EXPECTED):
        if scopes[offsets[i]] != scope:
            faults.append("line %d, %r: TextMate scope %r, expected %r" % (line, token, scopes[offsets[i]], scope))
        if groups is not None and groups[i] != group:
            faults.append("line %d, %r: Vim group %r, expected %r" % (line, token, groups[i], group))
    for fault in faults:
        print("check_syntax: " + fault, file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
