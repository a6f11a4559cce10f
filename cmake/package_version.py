#!/usr/bin/env python3
"""The Debian package's version, and its changelog, from git.

A later commit is a later package, so that `apt install ./zenbako_….deb`
takes each new build as an upgrade: the version is the program's version,
then the number of commits in the history of the commit built and its short
hash,

    5.0.0+git1316.dd04206

dpkg compares the count as a number, and every commit has more commits in
its history than any commit before it (a merge counts the commits it brings
in), so a build of a later commit of a branch is always the greater version.
Two commits of different branches compare by their counts alone: build the
office's packages from one branch (main). Changes not committed are not in
the version: commit before making a package for the office.

Where the count cannot be known the version says so, sorts below every build
of a known count (the next one from a whole clone upgrades it) and above
5.0.0, the packages made before the count was in the version, and a warning
says why:

- a shallow clone (`git clone --depth …`, as CI services make) holds only
  the last commits, so `git rev-list --count` would give a count far too
  small: 5.0.0+git0.shallow.<hash>; `git fetch --unshallow` fetches the rest;
- a source folder outside git (an unpacked archive), or no git installed:
  5.0.0+git0.unknown.

Usage: package_version.py SOURCE_DIR PROGRAM_VERSION
           [--changelog FILE --maintainer "NAME <ADDRESS>"]
prints the version; with --changelog also writes FILE, the package's
changelog (Debian's format, compressed with gzip -9n): one entry, this
build's, with the commit it was built from and the subjects of the last
commits.
"""
import argparse
import email.utils
import gzip
import os
import subprocess
import sys
import textwrap
import time

PACKAGE = 'zenbako'
# The commits a changelog names, the latest first.
CHANGES = 20


def git(source, *args):
    """git's output for the source folder, or None where git cannot say."""
    try:
        done = subprocess.run(['git', '-C', source, *args], capture_output=True, text=True, check=False)
    except OSError:
        return None
    return done.stdout.strip() if done.returncode == 0 else None


def describe(source, program_version):
    """(version, commit or None, warning or None) of the source folder."""
    # The source folder's own repository: not one that holds the folder
    # (an archive unpacked into a home kept in git).
    top = git(source, 'rev-parse', '--show-toplevel')
    inside = top is not None and os.path.realpath(top) == os.path.realpath(source)
    commit = git(source, 'rev-parse', '--verify', '--quiet', 'HEAD^{commit}') if inside else None
    if not commit:
        return (f'{program_version}+git0.unknown', None,
                f'{source} is not a git checkout (or git is not installed): the package is '
                f'{program_version}+git0.unknown, which no later build can be told from; '
                'build the office\'s packages from a clone of the repository')
    short = git(source, 'rev-parse', '--short=7', commit)
    if git(source, 'rev-parse', '--is-shallow-repository') == 'true':
        return (f'{program_version}+git0.shallow.{short}', commit,
                f'{source} is a shallow clone: the number of commits before {short} is not known, '
                f'and the package is {program_version}+git0.shallow.{short}, below every build of '
                'a whole clone; run `git fetch --unshallow` there and make the package again')
    count = git(source, 'rev-list', '--count', commit)
    return f'{program_version}+git{count}.{short}', commit, None


def bullet(text):
    return textwrap.fill(text, width=79, initial_indent='  * ', subsequent_indent='    ',
                         break_long_words=False, break_on_hyphens=False)


def changelog(source, version, commit, maintainer):
    """The changelog's text: one entry, for this build."""
    if commit:
        count = git(source, 'rev-list', '--count', commit) or '?'
        subjects = (git(source, 'log', f'-{CHANGES}', '--no-merges', '--format=%s', commit) or '').splitlines()
        built = (f'Built from commit {commit} ({count} commits in its history)'
                 if '+git0.' not in version else f'Built from commit {commit}')
        lines = [bullet(f'{built}; its last {len(subjects)} changes, the latest first:' if subjects
                        else f'{built}.')]
        lines += [bullet(s) for s in subjects]
        # The commit's own date: a package made again of the same commit is
        # the same package.
        date = git(source, 'log', '-1', '--format=%cD', commit)
    else:
        lines = [bullet('Built from a source folder outside git: the commit it was made of is '
                        'not known.')]
        epoch = os.environ.get('SOURCE_DATE_EPOCH')
        date = email.utils.formatdate(float(epoch) if epoch else time.time(), localtime=False)
    return (f'{PACKAGE} ({version}) bookworm; urgency=medium\n\n'
            + '\n'.join(lines)
            + f'\n\n -- {maintainer}  {date}\n')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('source')
    parser.add_argument('program_version')
    parser.add_argument('--changelog')
    parser.add_argument('--maintainer')
    args = parser.parse_args()
    version, commit, warning = describe(args.source, args.program_version)
    if warning:
        print(f'warning: {warning}', file=sys.stderr)
    if args.changelog:
        text = changelog(args.source, version, commit, args.maintainer).encode()
        # No name and no time in the gzip header (gzip -9n), the file is the
        # same for the same commit; written beside and renamed, so that an
        # install running at the same time (a test's and scripts/package)
        # never takes a part of it.
        part = f'{args.changelog}.{os.getpid()}'
        with open(part, 'wb') as out, \
                gzip.GzipFile(filename='', mode='wb', fileobj=out, compresslevel=9, mtime=0) as z:
            z.write(text)
        os.replace(part, args.changelog)
    print(version)


main()
