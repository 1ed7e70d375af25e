#!/usr/bin/env python3
"""Writes the syntax files of editors for .brx code from the game language's
own names (brixel-pack --language-names): the TextMate grammar
editors/vscode/syntaxes/brx.tmLanguage.json (VS Code, Sublime Text and other
TextMate-style highlighters) and the Vim/Neovim syntax file
editors/vim/syntax/brx.vim.

    scripts/editors_syntax.py PACK [OUT_DIR]

PACK is a brixel-pack; OUT_DIR defaults to the checkout's editors/ folder
(the test editors/syntax writes into a scratch folder and compares)."""
import json
import os
import subprocess
import sys

# How the keywords are shown: the words of expressions, the declarations,
# the words that open and close blocks, and the rest (statements).
OPERATOR_WORDS = ["and", "or", "not", "xor", "div", "mod"]
DECLARATIONS = ["var", "globalvar"]
BLOCK_WORDS = ["begin", "end"]


def language_names(pack):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    out = subprocess.run([pack, "--language-names"], check=True, capture_output=True, text=True, env=env).stdout
    names = {"keyword": [], "function": [], "variable": [], "constant": []}
    for line in out.splitlines():
        kind, name = line.split(" ", 1)
        names[kind].append(name)
    return names


def alternation(words):
    # Longer words first, so that no word stops at a shorter one it starts with.
    return "|".join(sorted(set(words), key=lambda w: (-len(w), w)))


def grammar(names):
    statements = [w for w in names["keyword"] if w not in OPERATOR_WORDS + DECLARATIONS + BLOCK_WORDS]
    word = lambda words: "(?<![A-Za-z0-9_])(?:" + alternation(words) + ")(?![A-Za-z0-9_])"
    return {
        "$comment": "Written by scripts/editors_syntax.py from brixel-pack --language-names; do not edit.",
        "name": "Brixel code",
        "scopeName": "source.brx",
        "fileTypes": ["brx"],
        "patterns": [{"include": "#" + part} for part in
                     ["comments", "strings", "numbers", "keywords", "calls", "constants", "variables", "operators"]],
        "repository": {
            "comments": {"patterns": [
                {"name": "comment.line.double-slash.brx", "match": "//.*"},
                {"name": "comment.block.brx", "begin": "/\\*", "end": "\\*/"},
            ]},
            "strings": {"patterns": [
                {"name": "string.quoted.double.brx", "begin": "\"", "end": "\""},
                {"name": "string.quoted.single.brx", "begin": "'", "end": "'"},
            ]},
            "numbers": {"patterns": [
                {"name": "constant.numeric.hex.brx", "match": "\\$[0-9A-Fa-f]+"},
                {"name": "constant.numeric.brx", "match": "(?<![A-Za-z0-9_])(?:[0-9][0-9.]*|\\.[0-9][0-9.]*)"},
            ]},
            "keywords": {"patterns": [
                {"name": "keyword.control.brx", "match": word(statements + BLOCK_WORDS)},
                {"name": "storage.type.brx", "match": word(DECLARATIONS)},
                {"name": "keyword.operator.word.brx", "match": word(OPERATOR_WORDS)},
            ]},
            "calls": {"match": "(?<![A-Za-z0-9_])([A-Za-z_][A-Za-z0-9_]*)\\s*(?=\\()",
                      "captures": {"1": {"name": "entity.name.function.brx"}}},
            "constants": {"name": "constant.language.brx", "match": word(names["constant"])},
            "variables": {"name": "variable.language.brx", "match": word(names["variable"])},
            "operators": {"patterns": [
                {"name": "keyword.operator.assignment.brx", "match": ":=|\\+=|-=|\\*=|/=|\\|=|&=|\\^=|=(?!=)"},
                {"name": "keyword.operator.brx", "match": "&&|\\|\\||\\^\\^|==|!=|<>|<=|>=|<<|>>|[<>+\\-*/!&|^~]"},
            ]},
        },
    }


def keyword_lines(group, words):
    lines, line = [], []
    for w in words:
        line.append(w)
        if len(" ".join(line)) > 90:
            lines.append("syn keyword %s %s" % (group, " ".join(line)))
            line = []
    if line:
        lines.append("syn keyword %s %s" % (group, " ".join(line)))
    return "\n".join(lines)


def vim(names):
    statements = [w for w in names["keyword"] if w not in OPERATOR_WORDS + DECLARATIONS + BLOCK_WORDS]
    return "\n".join([
        "\" Vim syntax file",
        "\" Language: Brixel code (.brx)",
        "\" Written by scripts/editors_syntax.py from brixel-pack --language-names; do not edit.",
        "if exists('b:current_syntax')",
        "  finish",
        "endif",
        "",
        keyword_lines("brxStatement", statements),
        keyword_lines("brxBlock", BLOCK_WORDS),
        keyword_lines("brxDeclaration", DECLARATIONS),
        keyword_lines("brxOperatorWord", OPERATOR_WORDS),
        "",
        "\" Built-in constants and variables.",
        keyword_lines("brxConstant", names["constant"]),
        keyword_lines("brxVariable", names["variable"]),
        "",
        "\" A name followed by '(' is a call: a built-in function or a script.",
        "syn match brxCall \"\\<\\h\\w*\\ze\\s*(\"",
        "syn match brxNumber \"\\$\\x\\+\"",
        "syn match brxNumber \"\\<\\d[0-9.]*\"",
        "syn match brxNumber \"\\(\\w\\)\\@<!\\.\\d[0-9.]*\"",
        "syn region brxString start=+\"+ end=+\"+",
        "syn region brxString start=+'+ end=+'+",
        "syn match brxComment \"//.*$\" contains=@Spell",
        "syn region brxComment start=\"/\\*\" end=\"\\*/\" contains=@Spell",
        "\" Where drawing starts partway through a file, look back for an open block comment.",
        "syn sync ccomment brxComment minlines=50",
        "",
        "hi def link brxStatement Statement",
        "hi def link brxBlock Statement",
        "hi def link brxDeclaration Type",
        "hi def link brxOperatorWord Operator",
        "hi def link brxConstant Constant",
        "hi def link brxVariable Identifier",
        "hi def link brxCall Function",
        "hi def link brxNumber Number",
        "hi def link brxString String",
        "hi def link brxComment Comment",
        "",
        "let b:current_syntax = 'brx'",
        "",
    ])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    names = language_names(sys.argv[1])
    out = sys.argv[2] if len(sys.argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "editors")
    os.makedirs(os.path.join(out, "vscode", "syntaxes"), exist_ok=True)
    os.makedirs(os.path.join(out, "vim", "syntax"), exist_ok=True)
    with open(os.path.join(out, "vscode", "syntaxes", "brx.tmLanguage.json"), "w") as f:
        json.dump(grammar(names), f, indent=2)
        f.write("\n")
    with open(os.path.join(out, "vim", "syntax", "brx.vim"), "w") as f:
        f.write(vim(names))


if __name__ == "__main__":
    main()
