#!/usr/bin/env python3
"""Counts the copies of a master password and of an entry's password left in the core's memory after a lock.

Run by hand (not part of the suites). Creates a vault under a unique master password, adds a login with a unique
password, reads it, lists, changes it once (a history record and a save), reads it again, then locks, waits, and
scans every readable region of the process (/proc/<pid>/maps and /proc/<pid>/mem) for both texts. Reading another
process's memory needs the same user and a ptrace scope that allows it (root always may).

    python3 tests/tools/memory_scan/memory_scan.py [--driver build/release/tests/tools/command-driver/command-driver]
    python3 tests/tools/memory_scan/memory_scan.py --program build/release/src/host/quorix

--driver runs the calls through the command driver. --program starts the desktop program under a private X server
and session bus (xvfb-run, dbus-run-session) with its test control, and makes the calls from its page, through
the page bridge, as the page does: the passwords reach the page encoded and the page checks the answers itself,
so neither text passes through the test control's own lines. The program's process (the host, where the core
runs) is scanned, and the page's web process is counted apart. --where says in which regions the copies are.
"""
import argparse
import base64
import json
import os
import re
import secrets
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def count_in_memory(pid, needles):
    """Copies of each needle, in total and by region name ([heap], [stack], a file, or anon for the rest).

    Only pages the process has in memory are read: reading one it never touched would make the system give it one
    (the web engine reserves gigabytes it never uses)."""
    counts = {needle: 0 for needle in needles}
    where = {needle: {} for needle in needles}
    overlap = max(len(needle) for needle in needles) - 1
    with open(f'/proc/{pid}/mem', 'rb', 0) as mem, open(f'/proc/{pid}/pagemap', 'rb', 0) as pagemap:
        for start, end, region in readable_regions(pid):
            for run_start, run_end in resident_runs(pagemap, start, end):
                for needle, found in copies_in_run(mem, run_start, run_end, needles, overlap).items():
                    counts[needle] += found
                    if found:
                        where[needle][region] = where[needle].get(region, 0) + found
    return counts, where


def readable_regions(pid):
    """(start, end, name) of each readable region with something resident, from /proc/<pid>/smaps."""
    regions, current = [], None
    with open(f'/proc/{pid}/smaps') as smaps:
        for line in smaps:
            fields = line.split()
            if re.match(r'^[0-9a-f]+-[0-9a-f]+$', fields[0]):
                start, end = (int(x, 16) for x in fields[0].split('-'))
                current = (start, end, fields[5] if len(fields) > 5 else 'anon') if 'r' in fields[1] else None
            elif fields[0] == 'Rss:' and current and int(fields[1]) > 0:
                regions.append(current)
    return regions


def resident_runs(pagemap, start, end):
    """Runs of pages that are in memory or swapped out (bits 63 and 62 of each /proc/<pid>/pagemap entry)."""
    page = os.sysconf('SC_PAGE_SIZE')
    pagemap.seek(start // page * 8)
    entries = memoryview(pagemap.read((end - start) // page * 8)).cast('Q')
    run_start = None
    for index, entry in enumerate(entries):
        address = start + index * page
        if entry >> 62:
            if run_start is None:
                run_start = address
        elif run_start is not None:
            yield run_start, address
            run_start = None
    if run_start is not None:
        yield run_start, end


def copies_in_run(mem, start, end, needles, overlap, piece=64 << 20):
    """Reads in pieces that overlap by a needle's length less one byte; a copy that starts in the overlap is
    counted with the next piece. A copy that spans two runs is not seen (a page in between is not in memory)."""
    found = {needle: 0 for needle in needles}
    at = start
    while at < end:
        try:
            mem.seek(at)
            chunk = mem.read(min(piece + overlap, end - at))
        except (OSError, ValueError, OverflowError):
            break  # [vvar] and other regions that cannot be read
        for needle in needles:
            found[needle] += sum(1 for m in re.finditer(re.escape(needle), chunk) if m.start() < piece)
        at += piece
    return found


class Driver:
    """The command driver: one JSON line in, one answer line out."""

    def __init__(self, path, appdata):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, env={**os.environ, 'APPDATA': appdata})
        self.pid = self.process.pid

    def call(self, cmd, args):
        self.process.stdin.write(json.dumps({'cmd': cmd, 'args': args}) + '\n')
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if 'err' in answer:
            raise SystemExit(f'{cmd} failed: {answer["err"]}')
        return answer['ok']

    def run(self, master, entry_password):
        self.call('create_vault', {'request': {'password': master}})
        entry_id = self.call('add_entry', {'request': {'title': 'Mail', 'username': 'me', 'password': entry_password}})
        self.call('get_entry', {'id': entry_id})
        self.call('list_entries', {})
        self.call('update_entry', {'request': {'id': entry_id, 'title': 'Mail (work)'}})
        self.call('get_entry', {'id': entry_id})
        self.call('lock', {})

    def pages(self):
        return []

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def descendants(pid):
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as stat:
                    parent = int(stat.read().rsplit(')', 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def executable(pid):
    try:
        return os.path.realpath(f'/proc/{pid}/exe')
    except OSError:
        return ''


class Program:
    """The desktop program under Xvfb, driven through its test control; every call is made by its page."""

    def __init__(self, path, appdata):
        env = {**os.environ, 'APPDATA': appdata, 'NO_AT_BRIDGE': '1', 'WEBKIT_DISABLE_DMABUF_RENDERER': '1'}
        self.process = subprocess.Popen(
            ['xvfb-run', '-a', '-s', '-screen 0 1280x1024x24', 'dbus-run-session', '--', path, '--test-control'],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env,
            start_new_session=True)
        self.next_id = 1
        self.wait_for(lambda message: message.get('event') == 'loaded', 'the page')
        program = os.path.realpath(path)
        self.pid = next(p for p in descendants(self.process.pid) if executable(p) == program)

    def wait_for(self, matches, what, timeout=120):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            line = self.process.stdout.readline()
            if not line:
                raise SystemExit(f'the program ended while waiting for {what}')
            if line.startswith('QUORIX-TEST '):
                message = json.loads(line[len('QUORIX-TEST '):])
                if matches(message):
                    return message
        raise SystemExit(f'timed out waiting for {what}')

    def page(self, body):
        """Runs an async function body in the page and answers its value."""
        request_id = self.next_id
        self.next_id += 1
        self.process.stdin.write(json.dumps({'id': request_id, 'js': body}) + '\n')
        self.process.stdin.flush()
        answer = self.wait_for(lambda message: message.get('id') == request_id, 'an answer')
        if not answer['ok']:
            raise SystemExit(f'the page failed: {answer["value"]}')
        return answer['value']

    def run(self, master, entry_password):
        encoded = {name: base64.b64encode(text.encode()).decode() for name, text in
                   (('master', master), ('entry', entry_password))}
        # The page keeps the texts and the entry's id between calls; every answer is checked there.
        result = self.page(f"""
            const scan = window.__memoryScan = {{ master: atob('{encoded['master']}'), entry: atob('{encoded['entry']}') }};
            const call = (cmd, args) => window.__QUORIX__.invoke(cmd, args);
            await call('create_vault', {{ request: {{ password: scan.master }} }});
            scan.id = await call('add_entry', {{ request: {{ title: 'Mail', username: 'me', password: scan.entry }} }});
            const read = async () => JSON.stringify(await call('get_entry', {{ id: scan.id }})).includes(scan.entry);
            const first = await read();
            await call('list_entries', {{}});
            await call('update_entry', {{ request: {{ id: scan.id, title: 'Mail (work)' }} }});
            const second = await read();
            await call('lock', {{}});
            delete window.__memoryScan;
            return first && second;""")
        if result is not True:
            raise SystemExit(f'the page did not read the entry back: {result}')

    def pages(self):
        return [p for p in descendants(self.pid) if os.path.basename(executable(p)) == 'WebKitWebProcess']

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        self.process.wait(timeout=30)


def report(label, counts, where, needles, show_where):
    for name, needle in needles:
        line = f'{label}{name} copies: {counts[needle]}'
        if show_where and where[needle]:
            line += '  (' + ', '.join(f'{region}: {n}' for region, n in sorted(where[needle].items())) + ')'
        print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    target = parser.add_mutually_exclusive_group()
    target.add_argument('--driver', default=os.path.join(ROOT, 'build/release/tests/tools/command-driver/command-driver'))
    target.add_argument('--program', help='the desktop program (build/release/src/host/quorix)')
    parser.add_argument('--wait', type=float, default=5.0, help='seconds between the lock and the scan')
    parser.add_argument('--where', action='store_true', help='say in which memory regions the copies are')
    options = parser.parse_args()

    master = 'master-' + secrets.token_hex(12)
    entry_password = 'entry-' + secrets.token_hex(12)
    needles = [('master password', master.encode()), ('entry password', entry_password.encode())]
    with tempfile.TemporaryDirectory(prefix='quorix-memory-scan-') as appdata:
        subject = Program(options.program, appdata) if options.program else Driver(options.driver, appdata)
        try:
            subject.run(master, entry_password)
            time.sleep(options.wait)
            scans = [('', count_in_memory(subject.pid, [n for _, n in needles]))]
            scans += [(f'page process {pid}: ', count_in_memory(pid, [n for _, n in needles])) for pid in subject.pages()]
        finally:
            subject.close()
    for label, (counts, where) in scans:
        report(label, counts, where, needles, options.where)


if __name__ == '__main__':
    sys.exit(main())
