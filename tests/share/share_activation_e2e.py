#!/usr/bin/env python3
"""orvat.exe, unmodified, activated the way Windows hands a packaged program
its share: a package identity, AppInstance.GetActivatedEventArgs(), the share
operation's data view and its asynchronous reads. The platform is the share
stand-in (standin/share_platform) registered in the test prefix; the app is
the args app, which prints its entry arguments. Python's json module reads
the payload, not the product's writer.

One row is a later start: a window of the handover app listens, and a start
with a share hands it over (the args are then the ones the window was given).

Usage: share_activation_e2e.py --wine-run W --harness H --exe E --handover-exe X
                               --helper P --standin D --workdir DIR CASE...
       share_activation_e2e.py --list
"""
import json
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

TEXT = 'Photos from the holiday'
URI = 'https://example.com/album?id=7&from=a b'
AWKWARD_PATH = 'C:\\Users\\Zoë\\My Documents\\naïve café 日本.txt'
E_ACCESSDENIED = '0x80070005'
CANCELLED = '0x800704C7'
E_FAIL = '0x80004005'
E_ILLEGAL_CALL = '0x8000000E'
NOT_REGISTERED = '0x80040154'
CLASS_NOT_AVAILABLE = '0x80040111'
NO_INTERFACE = '0x80004002'
APP_INSTANCE = 'Windows.ApplicationModel.AppInstance'
FORMATS = 'Windows.ApplicationModel.DataTransfer.StandardDataFormats'


def share(text=None, uri=None, files=None, extra=()):
    return share_scenario.share_lines(text, uri, files) + list(extra)


def attachments(paths):
    return [{'type': 3, 'path': path} for path in paths]


ALL_THREE = dict(text=TEXT, uri=URI, files=['C:\\a.txt', 'D:\\folder'])
ALL_THREE_PAYLOAD = {'content': URI, 'attachments': attachments(['C:\\a.txt', 'D:\\folder'])}
MANY = ['C:\\share\\file %05d.txt' % i for i in range(10000)]

# name: (scenario lines, expected payload or None for no share,
#        expected stderr lines of the intake, extra checks)
CASES = {
    # What is shared, and how it becomes the payload.
    'text_only': (share(text=TEXT), {'content': TEXT}, [], ()),
    'uri_only': (share(uri=URI), {'content': URI}, [], ()),
    'text_and_uri_gives_the_uri': (share(text=TEXT, uri=URI), {'content': URI}, [], ()),
    'text_with_nul_and_surrogates': (share(text='a\0b \U0001F600 z'),
                                     {'content': 'a\0b \U0001F600 z'}, [], ()),
    'awkward_file_path': (share(files=[AWKWARD_PATH]),
                          {'attachments': attachments([AWKWARD_PATH])}, [], ()),
    'empty_file_list': (share(files=[]), {'attachments': []}, [], ()),
    'ten_thousand_files': (share(files=MANY), {'attachments': attachments(MANY)}, [], ()),
    'item_without_path': (share(files=['C:\\a.txt', '', 'D:\\b']),
                          {'attachments': attachments(['C:\\a.txt', '', 'D:\\b'])}, [], ()),
    'nothing_offered': (share(), {}, [], ('three_format_ids',)),
    'all_three_formats': (share(**ALL_THREE), ALL_THREE_PAYLOAD, [], ('three_format_ids',)),
    # However the reads finish, the payload is the same and built before
    # any window exists.
    'reads_finish_300ms_later_on_another_thread': (
        share(**ALL_THREE, extra=['timing later 300']), ALL_THREE_PAYLOAD, [],
        ('completed_on_another_thread',)),
    'reads_finish_while_the_handler_is_set': (
        share(**ALL_THREE, extra=['timing while-setting-handler']), ALL_THREE_PAYLOAD, [], ()),
    # A source in another process: each completion is a call into the
    # intake's apartment, which its wait serves.
    'reads_from_another_process': (
        share(**ALL_THREE, extra=['timing from-another-process']), ALL_THREE_PAYLOAD, [],
        ('through_the_apartment',)),
    'uri_read_from_another_process_fails': (
        share(**ALL_THREE, extra=['timing from-another-process',
                                  'outcome uri error ' + E_ACCESSDENIED]),
        {'content': TEXT, 'attachments': ALL_THREE_PAYLOAD['attachments']},
        ['reading the URI failed with ' + E_ACCESSDENIED], ('through_the_apartment',)),
    'files_read_from_another_process_cancelled': (
        share(text=TEXT, files=['C:\\a.txt'], extra=['timing from-another-process',
                                                     'outcome files cancelled']),
        {'content': TEXT}, ['reading the storage items failed with ' + CANCELLED],
        ('through_the_apartment',)),
    # Failed reads: the field stays absent, the others are still read.
    'uri_read_fails': (share(**ALL_THREE, extra=['timing later 50',
                                                 'outcome uri error ' + E_ACCESSDENIED]),
                       {'content': TEXT, 'attachments': ALL_THREE_PAYLOAD['attachments']},
                       ['reading the URI failed with ' + E_ACCESSDENIED], ()),
    'text_read_cancelled': (share(text=TEXT, files=['C:\\a.txt'],
                                  extra=['outcome text cancelled']),
                            {'attachments': attachments(['C:\\a.txt'])},
                            ['reading the text failed with ' + CANCELLED], ()),
    'uri_read_cancelled_on_another_thread': (
        share(uri=URI, extra=['timing later 50', 'outcome uri cancelled']), {},
        ['reading the URI failed with ' + CANCELLED], ()),
    'text_read_fails_without_an_error_code': (
        share(text=TEXT, extra=['outcome text error 0']), {},
        ['reading the text failed with ' + E_FAIL], ()),
    'storage_items_read_fails': (share(**ALL_THREE, extra=['outcome files error ' + E_ACCESSDENIED]),
                                 {'content': URI},
                                 ['reading the storage items failed with ' + E_ACCESSDENIED], ()),
    'formats_class_refused': (share(**ALL_THREE, extra=['refuse-class ' + FORMATS]), {},
                              ['testing for text failed with ' + CLASS_NOT_AVAILABLE,
                               'testing for a URI failed with ' + CLASS_NOT_AVAILABLE,
                               'testing for storage items failed with ' + CLASS_NOT_AVAILABLE], ()),
    'share_kind_without_share_target_arguments': (
        share(**ALL_THREE, extra=['share-target-interface no']), None,
        ['taking the arguments as share-target arguments failed with ' + NO_INTERFACE], ()),
    # A report the share operation refuses is written like any failure, and
    # start-up goes on with the whole share.
    'start_report_refused': (share(text=TEXT, extra=['refuse-report started ' + E_FAIL]),
                             {'content': TEXT}, ['reporting the start failed with ' + E_FAIL], ()),
    'final_report_refused': (share(text=TEXT, extra=['refuse-report completed ' + E_ILLEGAL_CALL]),
                             {'content': TEXT},
                             ['reporting the share completed failed with ' + E_ILLEGAL_CALL], ()),
    'error_report_refused': (share(text=TEXT, uri=URI, extra=['outcome uri cancelled',
                                                              'refuse-report error ' + E_FAIL]),
                             {'content': TEXT}, ['reading the URI failed with ' + CANCELLED,
                                                 'reporting the share failed failed with ' + E_FAIL],
                             ()),
    # A later start reads and reports as any start, then hands the share to
    # the window that listens.
    'later_start_hands_its_share_over': (share(**ALL_THREE), ALL_THREE_PAYLOAD, [],
                                         ('handed_over',)),
    # Not a share.
    'not_packaged': (['packaged no', 'activation share', 'text ' + TEXT], None, [],
                     ('no_activation_calls',)),
    'packaged_launch': (['packaged yes', 'activation launch', 'text ' + TEXT], None, [],
                        ('arguments_only',)),
    'packaged_without_activation_arguments': (['packaged yes', 'activation none'], None, [],
                                              ('arguments_only',)),
    'packaged_file_activation': (['packaged yes', 'activation file'], None, [],
                                 ('arguments_only',)),
    'packaged_protocol_activation': (['packaged yes', 'activation protocol'], None, [],
                                     ('arguments_only',)),
    # Wine as it is: the classes have no library. Changes the prefix's
    # registry, so it runs alone.
    'packaged_classes_not_registered': (share(**ALL_THREE), None,
                                        ['getting the activation arguments failed with '
                                         + NOT_REGISTERED], ('unregistered',)),
}

COMMAND_LINE = ['first', 'second one']


def arguments_seen(out):
    """The entry arguments the args app printed, as bytes."""
    seen = []
    for line in out.split(b'\n'):
        if line.startswith(b'ARG '):
            seen.append(bytes.fromhex(line.split(b' ', 2)[2].decode()))
    return seen


# What the user is told could not be read, by the intake's failure lines.
UNREAD_PARTS = [('text', ('testing for text', 'reading the text')),
                ('link', ('testing for a URI', 'reading the URI')),
                ('files', ('testing for storage items', 'reading the storage items',
                           'reading the number of storage items', 'reading a storage item'))]


def expected_reports(lines, expected, intake_errors):
    """The report lines the stand-in must record, in order: none without a
    share operation; else the start before anything is read, the data
    retrieved and the final report after every read, each with how much was
    read before it, the final one ReportError naming what could not be read
    when a read failed."""
    if expected is None:
        return []
    offered = {l.split(' ')[0] for l in lines if l.split(' ')[0] in ('text', 'uri', 'files')}
    failed = {l.split(' ')[1] for l in lines
              if l.startswith('outcome ') and l.split(' ')[2] != 'completed'}
    if any(l.startswith('refuse-class ') for l in lines):
        offered = set()
    counts = 'results=%d paths=%d' % (len(offered - failed), len(expected.get('attachments', [])))
    refused = dict((l.split(' ')[1], l.split(' ')[2]) for l in lines
                   if l.startswith('refuse-report '))
    unread = [part for part, steps in UNREAD_PARTS
              if any(e.startswith(steps) for e in intake_errors)]
    if unread:
        listed = ', '.join(unread[:-1]) + ' and ' + unread[-1] if len(unread) > 1 else unread[0]
        final = 'error', ' text=Orvat could not read the shared %s.' % listed
    else:
        final = 'completed', ''
    reports = []
    for name, count, detail in [('started', 'results=0 paths=0', ''),
                                ('data-retrieved', counts, ''), (final[0], counts, final[1])]:
        line = 'report %s %s' % (name, count)
        if name in refused:
            line += ' refused 0x%08X' % int(refused[name], 16)
        reports.append(line + detail)
    return reports


# A bound against a hang of the harness, not a measure.
HANG_GUARD_SECONDS = 90
ENDED_BY_TEST = 97


def read_bytes(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except FileNotFoundError:
        return b''


def wait_for(path, sentinel, process):
    """Waits until the file holds `sentinel` or the process has ended."""
    deadline = time.monotonic() + HANG_GUARD_SECONDS
    while sentinel not in read_bytes(path):
        if process.poll() is not None or time.monotonic() > deadline:
            return False
        time.sleep(0.1)
    return True


def run_handover(options, env, workdir, expect):
    """A window of the handover app that listens, unpackaged; then the later
    start with the share. Returns the later start's run and the entry
    arguments the window was handed."""
    window_record = os.path.join(workdir, 'window-record.txt')
    window_scenario = os.path.join(workdir, 'window-scenario.txt')
    share_scenario.write(window_scenario, ['packaged no'], record=window_record)
    window_env = dict(env, ORVAT_SHARE_SCENARIO=windows_path(window_scenario))
    window_out = os.path.join(workdir, 'window-stdout.txt')
    with open(window_out, 'wb') as out:
        window = subprocess.Popen([options.wine_run, options.handover_exe, '--listen'],
                                  env=window_env, stdout=out, stderr=subprocess.DEVNULL,
                                  stdin=subprocess.DEVNULL)
    pids = []
    try:
        expect(wait_for(window_out, b'LISTEN success', window), 'the window never listened')
        done = subprocess.run([options.wine_run, options.handover_exe] + COMMAND_LINE, env=env,
                              capture_output=True, timeout=HANG_GUARD_SECONDS)
        expect(wait_for(window_out, b'STARTED ', window), 'the window was handed nothing')
        with open(window_record, encoding='utf-8', errors='replace') as f:
            pids = [l.split(' ', 1)[1] for l in f.read().splitlines() if l.startswith('process ')]
    finally:
        if window.poll() is None and pids:
            subprocess.run([options.wine_run, options.helper, 'end', pids[0], str(ENDED_BY_TEST)],
                           env=env, capture_output=True, timeout=60)
        try:
            window.wait(timeout=30)
        except subprocess.TimeoutExpired:
            window.kill()
            window.wait()
    handed = []
    for line in read_bytes(window_out).split(b'\n'):
        if line.startswith(b'STARTED-ARG '):
            handed.append(bytes.fromhex(line.split(b' ', 2)[2].decode()))
    return done, handed


def run_case(name, options):
    lines, expected, intake_errors, checks = CASES[name]
    workdir = os.path.join(case_table.wine_workdir(options.workdir), name)
    os.makedirs(workdir, exist_ok=True)
    record = os.path.join(workdir, 'record.txt')
    if os.path.exists(record):
        os.remove(record)
    scenario = os.path.join(workdir, 'scenario.txt')
    share_scenario.write(scenario, lines, record=record)

    env = dict(os.environ)
    env['ORVAT_SHARE_STANDIN'] = windows_path(options.standin)
    env['ORVAT_SHARE_SCENARIO'] = windows_path(scenario)
    share_standin = os.path.join(options.harness, 'share-standin')
    if 'unregistered' in checks:
        subprocess.run([share_standin, 'unregister'], check=True, env=env)
    faults = []

    def expect(condition, what):
        if not condition:
            faults.append(what)

    try:
        if 'handed_over' in checks:
            done, handed = run_handover(options, env, workdir, expect)
        else:
            done = subprocess.run([options.wine_run, options.exe] + COMMAND_LINE, env=env,
                                  capture_output=True, timeout=90)
    finally:
        if 'unregistered' in checks:
            subprocess.run([share_standin, 'register', options.standin], check=True, env=env)

    out, err = done.stdout, done.stderr
    with open(record, encoding='utf-8', errors='replace') as f:
        recorded = f.read().splitlines()
    expect(done.returncode == 0, 'exit code %d' % done.returncode)
    expect(b'share stand-in:' not in err, 'the stand-in objected')
    expect('live 0' in recorded, 'objects left referenced at exit')
    expect(not [l for l in recorded if l.startswith('unexpected ')],
           'calls the intake has no business making')

    stderr_lines = [l for l in err.decode('utf-8', 'replace').splitlines()]
    intake_lines = [l[len('share intake: '):] for l in stderr_lines
                    if l.startswith('share intake: ')]
    expect(intake_lines == intake_errors, 'intake diagnostics %r' % intake_lines)

    # A later start's arguments reach the window's app, not an app of its own.
    seen = handed if 'handed_over' in checks else arguments_seen(out)
    expect(seen[:2] == [a.encode() for a in COMMAND_LINE], 'the command line comes first')
    out_lines = out.decode('utf-8', 'replace').replace('\r\n', '\n').split('\n')
    if expected is None:
        expect(len(seen) == 2, 'no --share for a start that is not a share: %r' % seen[2:3])
        expect(not out.startswith(b'share:') and b'\nshare:' not in out, 'no "share:" line')
    else:
        expect(len(seen) == 4 and seen[2] == b'--share', '--share and the payload last')
        if len(seen) == 4:
            text = seen[3].decode('utf-8', 'surrogatepass')
            document = json.loads(text)
            expect(document == expected, 'payload %s' % text[:300])
            # The key order of the document: content before attachments.
            expect(list(document) == list(expected), 'key order %r' % list(document))
            # The console line comes first; the C runtime's narrow output
            # can only carry it whole when it is ASCII.
            if text.isascii():
                expect(out_lines[0] == 'share: ' + text, 'console line %r' % out_lines[0][:200])
            else:
                expect(out_lines[0].startswith('share: {'), 'console line %r' % out_lines[0][:80])

    # Told how the share went, on every row.
    reports = [l for l in recorded if l.startswith('report ')]
    expect(reports == expected_reports(lines, expected, intake_errors),
           'reports %r, not %r' % (reports, expected_reports(lines, expected, intake_errors)))
    if reports:
        reads = [i for i, l in enumerate(recorded) if l.startswith(('contains ', 'results '))]
        expect(not reads or recorded.index(reports[0]) < reads[0] and
               recorded.index(reports[1]) > reads[-1],
               'the reads come between the start and the data retrieved')

    completions = [l for l in recorded if l.startswith('completed ')]
    for line in completions:
        expect(line.endswith(' windows=none'),
               'a read finished after a window existed: ' + line)
    if 'completed_on_another_thread' in checks:
        expect(len(completions) == 3 and all(' thread=other ' in l for l in completions),
               'reads finished elsewhere: %r' % completions)
    if 'through_the_apartment' in checks:
        delivered = [l for l in recorded if l.startswith('delivered ')]
        expect(len(delivered) == len(completions) > 0 and
               all(l.endswith(' thread=caller') for l in delivered),
               'completions delivered on the waiting thread: %r of %r' % (delivered, completions))
    if 'three_format_ids' in checks:
        ids = [l for l in recorded if l.startswith('format-id ')]
        expect(len(ids) == 3, 'one format identifier per test: %r' % ids)
    factories = [l for l in recorded if l.startswith('factory ')]
    if 'no_activation_calls' in checks:
        expect(factories == [] and 'call AppInstance::GetActivatedEventArgs' not in recorded,
               'an unpackaged process asked the platform: %r' % factories)
    if 'arguments_only' in checks:
        expect(factories == ['factory ' + APP_INSTANCE], 'factories asked for: %r' % factories)
    if 'unregistered' in checks:
        expect(factories == [], 'the stand-in was reached: %r' % factories)

    return case_table.verdict(name, faults, ['stdout (start): %r' % out[:600],
                                             'stderr: %r' % err[:2000],
                                             'record (start): %r' % recorded[:40]])


def main():
    return case_table.run(CASES, run_case,
                          ['--wine-run', '--harness', '--exe', '--handover-exe', '--helper',
                           '--standin', '--workdir'])


if __name__ == '__main__':
    sys.exit(main())
