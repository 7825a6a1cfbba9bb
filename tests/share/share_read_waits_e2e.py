#!/usr/bin/env python3
"""Share reads that complete late, never, or only through the apartment of
the thread that waits: what orvat.exe does then. The share intake waits for
each read without a limit; a read whose source is another process completes
by a call into the waiting thread's apartment, which the wait serves, so the
host goes on, before any window exists. A read that never completes keeps it
waiting for good, without a window; the case shows that state from outside
(the stand-in's record, the process's windows, its output) and ends the
process. A slow read that completes on another thread is the control.

The stand-in's own cases show that its timings mean what they say: the read
from another process reaches a waiter in a single-threaded apartment only
once it serves its apartment, on that waiter's thread, and one in the
multi-threaded apartment on another thread, and a read that never completes
reaches no one.

Usage: share_read_waits_e2e.py --wine-run W --helper H --exe E --standin D
                               --workdir DIR CASE...
       share_read_waits_e2e.py --list
"""
import os
import subprocess
import sys
import time

import case_table
# The stand-in's scenario file has one writer, beside the stand-in.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                'standin', 'share_platform'))
import share_scenario  # noqa: E402
from share_scenario import windows_path  # noqa: E402

# A bound against a hang of the harness, not a measure: a host that goes on
# has ended long before it, and one that waits is looked at and ended at once.
HANG_GUARD_SECONDS = 40
HELPER_GUARD_SECONDS = 20
# The exit code the test ends a waiting host with.
ENDED_BY_TEST = 97

SHARE = share_scenario.share_lines(text='Photos from the holiday')

# name: (scenario lines, what to run, expectation)
#   ('host', waits): orvat.exe with the share; waits: whether it is still
#       waiting, without a window, once its record says it waits
#   ('standin', waiter, limit ms, said): the helper reads the text itself,
#       waiting as `waiter` (serve, hold, mta: see share_wait_helper.cpp), and
#       says what happened
CASES = {
    'host_waits_for_a_read_that_never_completes': (
        SHARE + ['timing never'], ('host', True)),
    'host_goes_on_once_a_read_from_another_process_completes': (
        SHARE + ['timing from-another-process'], ('host', False)),
    'host_goes_on_once_a_slow_read_completes': (
        SHARE + ['timing later 1000'], ('host', False)),
    'standin_read_from_another_process_reaches_a_waiter_that_serves_its_apartment': (
        SHARE + ['timing from-another-process'],
        ('standin', 'serve', 60000, 'completed thread=caller')),
    'standin_read_from_another_process_reaches_a_waiter_in_the_multithreaded_apartment': (
        SHARE + ['timing from-another-process'],
        ('standin', 'mta', 60000, 'completed thread=other')),
    # Its completion waits in the thread's queue until the thread serves
    # its apartment: a wait that does not serve it never gets it.
    'standin_read_from_another_process_waits_in_the_queue_until_the_apartment_is_served': (
        SHARE + ['timing from-another-process'],
        ('standin', 'hold', 60000, 'held, then completed thread=caller')),
    'standin_never_read_does_not_complete_for_a_waiter_that_serves_its_apartment': (
        SHARE + ['timing never'], ('standin', 'serve', 2000, 'still running')),
}


def read_lines(path):
    try:
        with open(path, encoding='utf-8', errors='replace') as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def helper(options, env, *arguments):
    """What the helper printed; with its exit code and stderr when it failed."""
    try:
        done = subprocess.run([options.wine_run, options.helper] + [str(a) for a in arguments],
                              env=env, capture_output=True, timeout=HELPER_GUARD_SECONDS)
    except subprocess.TimeoutExpired:
        return 'no answer within %d s' % HELPER_GUARD_SECONDS
    said = done.stdout.decode('utf-8', 'replace').strip()
    if done.returncode != 0:
        said += ' (exit %d, stderr %r)' % (done.returncode, done.stderr[:300])
    return said


def run_host(options, env, record, workdir, lines, waits, expect):
    out_path = os.path.join(workdir, 'stdout.txt')
    err_path = os.path.join(workdir, 'stderr.txt')
    with open(out_path, 'wb') as out, open(err_path, 'wb') as err:
        process = subprocess.Popen([options.wine_run, options.exe], env=env, stdout=out,
                                   stderr=err, stdin=subprocess.DEVNULL)
    pids = []
    try:
        # The state to watch: the intake has set its handler on the text
        # read and waits for it.
        deadline = time.monotonic() + HANG_GUARD_SECONDS
        while 'waiting text' not in read_lines(record):
            if process.poll() is not None or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        expect('waiting text' in read_lines(record), 'the intake never waited for the text')
        # A host that waits is looked at as it waits, and ended; one that
        # goes on is waited for to its end, and its record read then.
        if not waits:
            try:
                process.wait(timeout=HANG_GUARD_SECONDS)
            except subprocess.TimeoutExpired:
                expect(False, 'the host did not end within %d s' % HANG_GUARD_SECONDS)
        recorded = read_lines(record)
        completed = [l for l in recorded if l.startswith('completed ')]
        pids = [l.split(' ', 1)[1] for l in recorded if l.startswith('process ')]
        expect(len(pids) == 1, 'the process number in the record: %r' % pids)
        if waits:
            expect(process.poll() is None, 'the host ended (exit %r)' % process.poll())
            expect(completed == [], 'a read completed: %r' % completed)
            if pids:
                # No window at all, visible or hidden: neither the host's nor
                # the engine's, nor one the user could find.
                census = helper(options, env, 'census', pids[0])
                expect(census == 'windows none', 'the process has windows: %r' % census)
                ended = helper(options, env, 'end', pids[0], ENDED_BY_TEST)
                expect(ended == 'ended', 'ending it: %r' % ended)
        code = process.poll()
        if waits:
            try:
                code = process.wait(timeout=HELPER_GUARD_SECONDS)
            except subprocess.TimeoutExpired:
                expect(False, 'the host did not end within %d s of being ended'
                       % HELPER_GUARD_SECONDS)
    finally:
        if process.poll() is None:
            # Killing the harness alone would leave Wine's process behind.
            if pids:
                helper(options, env, 'end', pids[0], ENDED_BY_TEST)
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
    with open(out_path, 'rb') as f:
        out = f.read()
    with open(err_path, 'rb') as f:
        err = f.read()
    if waits:
        expect(code == ENDED_BY_TEST, 'exit code %r, not the one it was ended with' % code)
        # Nothing printed: no "share:" line, the app never ran.
        expect(out == b'', 'stdout %r' % out[:300])
        expect(err == b'', 'stderr %r' % err[:300])
    else:
        expect(code == 0, 'exit code %r' % code)
        expect(len(completed) == 1 and completed[0].endswith(' windows=none'),
               'the read completed before any window: %r' % completed)
        delivered = [l for l in recorded if l.startswith('delivered ')]
        if 'timing from-another-process' in lines:
            expect(delivered == ['delivered text thread=caller'],
                   'the completion came through the apartment: %r' % delivered)
        expect(out.startswith(b'share: {"content":"Photos from the holiday"}'),
               'stdout %r' % out[:300])
    return out, err


def run_case(name, options):
    lines, how = CASES[name]
    workdir = os.path.join(case_table.wine_workdir(options.workdir), name)
    os.makedirs(workdir, exist_ok=True)
    record = os.path.join(workdir, 'record.txt')
    if os.path.exists(record):
        os.remove(record)
    scenario = os.path.join(workdir, 'scenario.txt')
    share_scenario.write(scenario, lines, record=record)
    env = dict(os.environ)
    env['ORVAT_SHARE_SCENARIO'] = windows_path(scenario)

    faults = []

    def expect(condition, what):
        if not condition:
            faults.append(what)

    shown = ''
    if how[0] == 'host':
        env['ORVAT_SHARE_STANDIN'] = windows_path(options.standin)
        out, err = run_host(options, env, record, workdir, lines, how[1], expect)
        shown = 'stdout %r\n  stderr %r' % (out[:300], err[:300])
    else:
        _, mode, limit_ms, expected = how
        said = helper(options, env, 'read', windows_path(options.standin), mode, limit_ms)
        expect(said == expected, 'the helper said %r, not %r' % (said, expected))
        shown = 'helper %r' % said

    return case_table.verdict(name, faults, [shown, 'record: %r' % read_lines(record)[:40]])


def main():
    return case_table.run(CASES, run_case,
                          ['--wine-run', '--helper', '--exe', '--standin', '--workdir'])


if __name__ == '__main__':
    sys.exit(main())
