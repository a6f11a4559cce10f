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

Usage: unity_groups.py BATCH FILE...
Prints one group number a line, in the order of the files ("-": alone).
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
        'Q_DECLARE_METATYPE', 'Q_OBJECT', 'QT_BEGIN_NAMESPACE', 'QT_END_NAMESPACE'}


def defined_names(path):
    """The file's top-level names, or None when it must be compiled alone."""
    names = set()
    with open(path, encoding='utf-8', errors='replace') as f:
        for line in f:
            if line.startswith('using namespace'):
                return None
            if not line or line[0] in ' \t#/}{*\n' or line.startswith(('namespace', 'extern', 'template')):
                continue
            for pattern in (TYPE, ALIAS, CONST, FUNC):
                m = pattern.match(line)
                if m:
                    if m.group(1) not in SKIP:
                        names.add(m.group(1))
                    break
    return names


def main():
    batch = int(sys.argv[1])
    groups = []  # [(names, count)]
    for path in sys.argv[2:]:
        names = defined_names(path)
        if names is None:
            print('-')
            continue
        for i, (taken, count) in enumerate(groups):
            if count < batch and not (taken & names):
                taken |= names
                groups[i] = (taken, count + 1)
                print(i)
                break
        else:
            groups.append((set(names), 1))
            print(len(groups) - 1)


main()
