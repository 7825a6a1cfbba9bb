#!/usr/bin/env python3
"""The share stand-in makes misuse loud: each misuse ends the process with
70 and one line naming the call (among them a share operation told out of
order, twice, too late, or not at all), and objects left referenced at exit
are listed. Its record names the windows that exist when a read finishes, which
the end-to-end tests rely on. Runs standin_misuse once per case.

Usage: check_standin_misuse.py <wine-run> <standin_misuse.exe> <stand-in dll> <workdir>
"""
import os
import subprocess
import sys

import case_table
# The stand-in's scenario file has one writer, beside the stand-in.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir,
                                'standin', 'share_platform'))
import share_scenario  # noqa: E402
from share_scenario import windows_path  # noqa: E402

# case: (exit code, exact stderr)
CASES = {
    'call-after-release': (70, 'share stand-in: AppInstance::GetActivatedEventArgs: '
                               'AppInstance factory used after its last reference was released\n'),
    'release-past-zero': (70, 'share stand-in: AppInstanceFactory::Release: '
                              'AppInstance factory released past zero\n'),
    'results-before-completion': (70, 'share stand-in: IAsyncOperation::GetResults: '
                                      'called before the text read completed\n'),
    'handler-set-twice': (70, 'share stand-in: IAsyncOperation::put_Completed: '
                              'called twice on the text read\n'),
    'handler-not-agile': (70, 'share stand-in: AsyncOperationCompletedHandler::Invoke: the '
                              'handler is not agile, so Windows would call it on the apartment '
                              'thread that waits for it\n'),
    'left-referenced': (0, 'share stand-in: 6 objects still referenced: 1 ActivatedEventArgs, '
                           '1 AppInstance factory, 1 DataPackageView, 1 ShareOperation, '
                           '1 StandardDataFormats factory, 1 text operation\n'),
    'window-before-completion': (0, 'share stand-in: 5 objects still referenced: '
                                    '1 ActivatedEventArgs, 1 AppInstance factory, '
                                    '1 DataPackageView, 1 ShareOperation, 1 text operation\n'),
    # The share operation's reports: each once, in order, the final one
    # last and before the last release, every read between the first two.
    'report-twice': (70, 'share stand-in: ShareOperation::ReportStarted: reported twice\n'),
    'report-out-of-order': (70, 'share stand-in: ShareOperation::ReportCompleted: '
                                'a final report before ReportDataRetrieved\n'),
    'read-before-started': (70, 'share stand-in: DataPackageView::GetTextAsync: '
                                'read before ReportStarted\n'),
    'read-after-data-retrieved': (70, 'share stand-in: DataPackageView::GetTextAsync: read after '
                                      'ReportDataRetrieved, when the source may be gone\n'),
    'report-after-the-final-one': (70, 'share stand-in: ShareOperation::ReportError: '
                                       'a report after the final one\n'),
    'report-after-release': (70, 'share stand-in: ShareOperation::ReportCompleted: '
                                 'ShareOperation used after its last reference was released\n'),
    'released-without-a-final-report': (70, 'share stand-in: ShareOperation::Release: last '
                                            'reference released without a final report '
                                            '(ReportCompleted or ReportError)\n'),
    'all-released': (0, ''),
}

# case: the start of a line the record must hold (Wine adds its IME window)
RECORDED = {
    'window-before-completion': 'completed text status=1 thread=other windows=ShareProbeWindow',
    'left-referenced': 'completed text status=1 thread=other windows=none',
}


def main():
    wine_run, driver, standin, workdir = sys.argv[1:5]
    workdir = case_table.wine_workdir(workdir)
    os.makedirs(workdir, exist_ok=True)
    scenario = os.path.join(workdir, 'misuse-scenario.txt')
    record = os.path.join(workdir, 'misuse-record.txt')
    share_scenario.write(scenario, ['packaged no', 'activation share', 'text x', 'timing later 1000'],
                         record=record)
    env = dict(os.environ, ORVAT_SHARE_SCENARIO=windows_path(scenario))
    failed = 0
    for case, (code, expected) in CASES.items():
        # No clock of its own: CTest's timeout ends a case that hangs, and the
        # cases printed so far say which one it was.
        done = subprocess.run([wine_run, driver, windows_path(standin), case], env=env,
                              capture_output=True)
        err = done.stderr.decode('utf-8', 'replace').replace('\r\n', '\n')
        with open(record, encoding='utf-8') as f:
            recorded = f.read().splitlines()
        if case in RECORDED and not any(l.startswith(RECORDED[case]) for l in recorded):
            failed += 1
            print('--- %s: FAILED: record %r' % (case, recorded), flush=True)
        elif done.returncode != code or err != expected:
            failed += 1
            print('--- %s: FAILED: exit %d, stderr %r' % (case, done.returncode, err), flush=True)
        else:
            print('--- %s: ok' % case, flush=True)
    print('%d passed, %d failed' % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
