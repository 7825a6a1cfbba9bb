"""The share platform stand-in's scenario file, written the one way it is
read (the format is in README.md beside this file): the run command's share
and every test that offers the stand-in a share write it through here.
"""
import os


def windows_path(path):
    """A path of this machine as a Windows program under Wine names it."""
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


def escape(text):
    """A value as a scenario line holds it: a backslash doubled, \\uXXXX for
    a control character and for a lone surrogate (a UTF-16 unit that UTF-8
    cannot carry)."""
    out = []
    for unit in text.encode('utf-16-le', 'surrogatepass').decode('utf-16-le', 'surrogatepass'):
        code = ord(unit)
        if unit == '\\':
            out.append('\\\\')
        elif code < 0x20 or 0xD800 <= code <= 0xDFFF:
            out.append('\\u%04x' % code)
        else:
            out.append(unit)
    return ''.join(out)


def share_lines(text=None, uri=None, files=None):
    """A packaged process activated as a share target that offers what is
    given: `files` a list (empty: storage items without any), None for a
    format not offered."""
    lines = ['packaged yes', 'activation share']
    if text is not None:
        lines.append('text ' + escape(text))
    if uri is not None:
        lines.append('uri ' + escape(uri))
    if files is not None:
        lines.append('files')
        lines += ['file ' + escape(path) for path in files]
    return lines


def write(path, lines, record=None):
    """Writes the scenario's lines, and the line naming the stand-in's record
    file when `record` (a path of this machine) is given."""
    if record is not None:
        lines = list(lines) + ['record ' + escape(windows_path(record))]
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(lines) + '\n')
