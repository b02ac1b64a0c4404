#!/usr/bin/env python3
"""Where a thread was off its processor, from a perf recording of its switches.

Record the GUI thread (its id is the process id) of a running devicepage_bench:

    perf record -o gui.data -e sched:sched_switch --call-graph dwarf,16384 \\
        --switch-events -t <pid>

then

    perf script -i gui.data --show-switch-events -F tid,time,event,trace,ip,sym \\
        | gui_offcpu.py [--within FUNCTION] [--longest N]

Each interval from a switch out to the next switch in is charged to the
stack the thread left with and its state: S (asleep: a lock, a condition, the
event loop's poll), D (the disk, the memory map lock) or R (preempted, waiting
for a processor). --within keeps only intervals whose stack holds FUNCTION
(e.g. CBench::burst: the bursts, not start-up or shutdown).
"""
import argparse
import collections
import re
import sys


def intervals(lines):
    """(milliseconds, state, stack) for every interval off the processor."""
    switched = None  # (state, stack) of the last sched_switch
    out_at = None
    i = 0
    while i < len(lines):
        match = re.match(r'\s*\d+\s+([\d.]+):\s+(.*)', lines[i])
        i += 1
        if not match:
            continue
        at, text = float(match.group(1)), match.group(2)
        if 'sched:sched_switch' in text:
            stack = []
            while i < len(lines) and lines[i].strip():
                parts = lines[i].split(None, 1)
                if len(parts) == 2 and '[unknown]' not in parts[1]:
                    stack.append(parts[1].strip())
                i += 1
            switched = (re.search(r'prev_state=(\S+)', text).group(1), stack)
        elif text.startswith('PERF_RECORD_SWITCH OUT'):
            out_at = at
        elif text.startswith('PERF_RECORD_SWITCH IN') and out_at is not None:
            if switched:
                yield (at - out_at) * 1000.0, switched[0], switched[1]
            out_at, switched = None, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--within', default='')
    parser.add_argument('--longest', type=int, default=10)
    args = parser.parse_args()
    found = [r for r in intervals(sys.stdin.read().split('\n'))
             if not args.within or any(args.within in frame for frame in r[2])]
    print('off the processor %.1f ms in %d intervals' % (sum(r[0] for r in found), len(found)))
    # Kernel frames up to the system call entry say how; the rest says who.
    by_cause = collections.Counter()
    for ms, state, stack in found:
        user = [f for f in stack if not f.startswith(('__schedule', 'schedule', 'futex', 'do_', '__x64', 'entry_'))]
        by_cause[(state, ' <- '.join(user[:6]))] += ms
    for (state, where), ms in by_cause.most_common(args.longest):
        print('%8.1f ms %s %s' % (ms, state, where))


if __name__ == '__main__':
    main()
