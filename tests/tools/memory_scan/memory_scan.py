#!/usr/bin/env python3
"""Counts the copies of a master password and of an entry's password left in the core's memory after a lock.

Run by hand (not part of the suites): starts the command driver with a fresh data folder, creates a vault under
a unique master password, adds a login with a unique password, reads it back, changes it once (a history record
and a save), then locks, waits, and scans every readable region of the process (/proc/<pid>/maps and
/proc/<pid>/mem) for both texts. Reading another process's memory needs the same user and a ptrace scope that
allows it (root always may).

    python3 tests/tools/memory_scan/memory_scan.py [--driver build/release/tests/tools/command-driver/command-driver]
"""
import argparse
import json
import os
import re
import secrets
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def call(driver, cmd, args):
    driver.stdin.write(json.dumps({'cmd': cmd, 'args': args}) + '\n')
    driver.stdin.flush()
    answer = json.loads(driver.stdout.readline())
    if 'err' in answer:
        raise SystemExit(f'{cmd} failed: {answer["err"]}')
    return answer['ok']


def count_in_memory(pid, needles):
    counts = {needle: 0 for needle in needles}
    with open(f'/proc/{pid}/maps') as maps, open(f'/proc/{pid}/mem', 'rb', 0) as mem:
        for line in maps:
            fields = line.split()
            if 'r' not in fields[1]:
                continue
            start, end = (int(x, 16) for x in fields[0].split('-'))
            try:
                mem.seek(start)
                chunk = mem.read(end - start)
            except (OSError, ValueError, OverflowError):
                continue  # [vvar] and other regions that cannot be read
            for needle in needles:
                counts[needle] += len(re.findall(re.escape(needle), chunk))
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--driver', default=os.path.join(ROOT, 'build/release/tests/tools/command-driver/command-driver'))
    parser.add_argument('--wait', type=float, default=5.0, help='seconds between the lock and the scan')
    options = parser.parse_args()

    master = 'master-' + secrets.token_hex(12)
    entry_password = 'entry-' + secrets.token_hex(12)
    with tempfile.TemporaryDirectory(prefix='quorix-memory-scan-') as appdata:
        driver = subprocess.Popen([options.driver], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, env={**os.environ, 'APPDATA': appdata})
        try:
            call(driver, 'create_vault', {'request': {'password': master}})
            entry_id = call(driver, 'add_entry', {'request': {'title': 'Mail', 'username': 'me',
                                                              'password': entry_password}})
            call(driver, 'get_entry', {'id': entry_id})
            call(driver, 'list_entries', {})
            call(driver, 'update_entry', {'request': {'id': entry_id, 'title': 'Mail (work)'}})
            call(driver, 'get_entry', {'id': entry_id})
            call(driver, 'lock', {})
            time.sleep(options.wait)
            counts = count_in_memory(driver.pid, [master.encode(), entry_password.encode()])
        finally:
            driver.stdin.close()
            driver.wait(timeout=30)
    print(f'master password copies: {counts[master.encode()]}')
    print(f'entry password copies: {counts[entry_password.encode()]}')


if __name__ == '__main__':
    sys.exit(main())
