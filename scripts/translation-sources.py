#!/usr/bin/env python3
"""Helpers of scripts/update-translations.sh.

copy SOURCE_ROOT COPY_ROOT: copies src/ to a scratch folder in the shape lupdate understands.

Many source files translate through a file-local helper,
    QString tr(const char *text) { return QCoreApplication::translate("Context", text); }
(or a local lambda auto tr = [](const char *text) { return QCoreApplication::translate(...); },
or a header that declares one), and call it as tr("...") from free functions. lupdate cannot
tell the context of such calls: it drops them or files them under the enclosing namespace. In
the copy each of those calls is written out as QCoreApplication::translate("Context", "..."),
on the same line, so lupdate sees the context the program uses at run time and the locations
in the .ts file still point at the real lines.

check FILE.ts: lists the texts whose translation is unfinished or empty, and translations whose
placeholders (%1, %2, ...) are not those of the source; exits 1 when there is any.
"""
import pathlib
import re
import shutil
import sys

WRAPPER = re.compile(
    r'(?:QString\s+tr|auto\s+tr\s*=\s*\[\s*\])\s*\(\s*const\s+char\s*\*\s*\w*\s*\)\s*\{\s*'
    r'return\s+QCoreApplication::translate\(\s*"([^"]+)"')
DECLARATION = re.compile(r'QString\s+tr\s*\(\s*const\s+char\s*\*\s*\w*\s*\)\s*;')
INCLUDE = re.compile(r'#\s*include\s+"([^"]+)"')
# A bare call of the helper with a literal: not a member call (x.tr, X::tr, p->tr).
CALL = re.compile(r'(?<![\w:.>])tr\((\s*)"')


def copy(src, out):
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(src, out)
    files = [p for p in out.rglob('*') if p.suffix in ('.cpp', '.h')]
    text = {p: p.read_text(encoding='utf-8') for p in files}

    context = {}
    for p, t in text.items():
        m = WRAPPER.search(t)
        if m:
            context[p] = m.group(1)

    # A header that only declares the helper takes the context of a file that defines it
    # and includes the header.
    declared = {p.name: p for p, t in text.items() if DECLARATION.search(t) and p not in context}
    header_context = {}
    for p, ctx in list(context.items()):
        for inc in INCLUDE.findall(text[p]):
            name = pathlib.PurePosixPath(inc).name
            if name in declared:
                header_context[name] = ctx
    for p, t in text.items():
        if p in context:
            continue
        for inc in INCLUDE.findall(t):
            name = pathlib.PurePosixPath(inc).name
            if name in header_context:
                context[p] = header_context[name]
                break

    for p, ctx in context.items():
        rewritten = CALL.sub(lambda m: 'QCoreApplication::translate("%s",%s"' % (ctx, m.group(1)), text[p])
        if rewritten != text[p]:
            p.write_text(rewritten, encoding='utf-8')


PLACEHOLDER = re.compile(r'%(\d+)')


def check(ts_path):
    import xml.etree.ElementTree as ET
    problems = []
    for context in ET.parse(ts_path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            source = message.findtext('source') or ''
            translation = message.find('translation')
            text = (translation.text or '') if translation is not None else ''
            kind = translation.get('type') if translation is not None else None
            if kind in ('vanished', 'obsolete'):
                continue
            if kind == 'unfinished' or not text:
                problems.append('%s: not translated: %r' % (name, source))
            elif sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
                problems.append('%s: placeholders differ: %r -> %r' % (name, source, text))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print('%s: %d entries to fix' % (ts_path, len(problems)), file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    if len(sys.argv) == 4 and sys.argv[1] == 'copy':
        copy(pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]))
    elif len(sys.argv) == 3 and sys.argv[1] == 'check':
        sys.exit(check(sys.argv[2]))
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
