"""Runs the cases of an end-to-end table, one CTest entry a case, and keeps
the folders of a run under each Wine apart.

`--list` prints the case names, separated by ';', for CTest to register;
otherwise the named cases (all, when none is named) run, and the exit code
is 1 when any failed.
"""
import argparse
import os


def run(cases, run_case, options):
    """`run_case(name, parsed)` runs one case and says whether it passed;
    `options` names the further options the cases read (`--exe`, say)."""
    parser = argparse.ArgumentParser()
    parser.add_argument('--list', action='store_true')
    for option in options:
        parser.add_argument(option)
    parser.add_argument('cases', nargs='*')
    parsed = parser.parse_args()
    if parsed.list:
        print(';'.join(cases))
        return 0
    names = parsed.cases or list(cases)
    failed = [name for name in names if not run_case(name, parsed)]
    print('%d passed, %d failed' % (len(names) - len(failed), len(failed)))
    return 1 if failed else 0


def verdict(name, faults, details):
    """Prints a case's outcome: its faults and `details` (lines that help
    to read them) when it failed. Says whether it passed."""
    if faults:
        print('--- %s: FAILED' % name)
        for line in faults + details:
            print('  ' + line)
        return False
    print('--- %s: ok' % name)
    return True


def wine_workdir(workdir):
    """A folder of `workdir` for the prefix this run uses, so that runs of
    the same build under both Wines at once keep apart."""
    prefix = os.environ.get('ORVAT_TEST_WINEPREFIX') or os.environ.get('ORVAT_WINEPREFIX', '')
    parts = os.path.normpath(prefix).split(os.sep)[-2:] if prefix else ['default']
    return os.path.join(workdir, '-'.join(parts))
