#!/usr/bin/env python3
"""Puts a library's source files into unity groups.

A unity build compiles the files of a group as one translation unit, so two
files that define the same file-local name (a constant, a helper, a struct in
an anonymous namespace, a static function) cannot share a group. This reads
each file's top-level definitions (lines that start at the first column, as
the code is written) and packs the files, in the order given, into groups of
at most BATCH files in which no name is defined twice. A file with a
using-directive at file scope ("using namespace foodprint;") is compiled
alone: the directive would reach the files after it in the group, where a
name of that namespace can clash with one of their own.

With --using-last (the test programs, tests/CMakeLists.txt), such a file
goes into a group as the others do, to be compiled after the group's files
without a directive ("N last"), and only into a group whose other files
with a directive name the same namespaces: a directive then reaches only
files that have it too.

Usage: unity_groups.py [--using-last] BATCH FILE...
Prints one group number a line, in the order of the files ("-": alone;
"N last": last of group N).
"""
import re
import sys

# A definition at the first column: a type, an alias, a constant or a
# function (its name is the last word before the first parenthesis).
TYPE = re.compile(r'(?:struct|class|union|enum(?:\s+class)?)\s+(\w+)\s*(?:final\s*)?(?:[:{]|$)')
ALIAS = re.compile(r'using\s+(\w+)\s*=')
CONST = re.compile(r'(?:static\s+|inline\s+)*(?:constexpr|const)\s+[^=({;]*?\b(\w+)\s*(?:\[[^\]]*\])*\s*[={]')
FUNC = re.compile(r'(?:[\w:<>,*&\s]+?[\s*&])?(\w+)\s*\(')
SKIP = {'if', 'for', 'while', 'switch', 'return', 'namespace', 'template', 'main',
        'Q_DECLARE_METATYPE', 'Q_OBJECT', 'QT_BEGIN_NAMESPACE', 'QT_END_NAMESPACE',
        'ZENBAKO_TEST_MAIN', 'QTEST_MAIN', 'QTEST_GUILESS_MAIN'}


def defined_names(path):
    """The file's top-level names and the namespaces of its using-directives."""
    names = set()
    directives = set()
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            if line.startswith('using namespace'):
                directives.add(line.split()[2].rstrip(';'))
                continue
            if not line or line[0] in ' \t#/}{*\n' or line.startswith(('namespace', 'extern', 'template')):
                continue
            for pattern in (TYPE, ALIAS, CONST, FUNC):
                m = pattern.match(line)
                if m:
                    if m.group(1) not in SKIP:
                        names.add(m.group(1))
                    break
    return names, frozenset(directives)


def main():
    args = sys.argv[1:]
    using_last = args[0] == '--using-last'
    if using_last:
        args = args[1:]
    batch = int(args[0])
    files = [(path, *defined_names(path)) for path in args[1:]]
    if using_last:
        # The files with a directive first, each namespace's together: they
        # start the groups the others then fill.
        files.sort(key=lambda f: sorted(f[2]) if f[2] else [chr(0x10FFFF)])
    groups = []  # [(names, count, namespaces of the directives)]
    placed = {}
    for path, names, directives in files:
        last = bool(directives)
        if last and not using_last:
            placed[path] = '-'
            continue
        for i, (taken, count, used) in enumerate(groups):
            if count < batch and not (taken & names) and not (last and used and used != directives):
                groups[i] = (taken | names, count + 1, directives if last else used)
                break
        else:
            i = len(groups)
            groups.append((set(names), 1, directives))
        placed[path] = f'{i} last' if last else str(i)
    for path in args[1:]:
        print(placed[path])

main()
