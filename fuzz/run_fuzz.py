#!/usr/bin/env python3
"""Runs the host-event fuzzer on one or more cores for a set time.

Each job is one vandrel-fuzz process (libFuzzer) with its own random seed;
all of them grow the same corpus folder and read each other's finds from it.
Every 10 seconds one progress line: executions, exec/s, coverage and corpus;
at the end one summary line. Each job's full output goes to a log file beside
the artifacts. The exit status is 1 when any job found something.

    run_fuzz.py --fuzzer build/fuzz/fuzz/vandrel-fuzz --seconds 600 --jobs 2 \
        --corpus out/fuzz/corpus --seeds fuzz/corpus --artifacts out/fuzz/artifacts
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import threading
import time

STATUS = re.compile(r"^#(\d+)\s+(\w+)\s+cov: (\d+) ft: (\d+) corp: (\d+)/")
PLAYED = re.compile(r"^vandrel-fuzz: (\d+) inputs played")
FINAL_RUNS = re.compile(r"^stat::number_of_executed_units: (\d+)")
FINDING = re.compile(r"(ERROR: |\*\*\* |SUMMARY: |Test unit written to|artifact_prefix|==\d+==)")


class Job:
    def __init__(self, number, command, log_path):
        self.number = number
        self.executions = 0
        self.cov = self.ft = 0
        self.start_cov = self.start_ft = None
        self.findings = []
        self.log = open(log_path, "w", encoding="utf-8", errors="replace")
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, errors="replace", bufsize=1)
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for line in self.process.stderr:
            self.log.write(line)
            if m := STATUS.match(line):
                self.executions = max(self.executions, int(m.group(1)))
                self.cov, self.ft = int(m.group(3)), int(m.group(4))
                if m.group(2) == "INITED":
                    self.start_cov, self.start_ft = self.cov, self.ft
            elif m := PLAYED.match(line):
                self.executions = max(self.executions, int(m.group(1)))
            elif m := FINAL_RUNS.match(line):
                self.executions = max(self.executions, int(m.group(1)))
            elif FINDING.search(line) and not line.startswith("INFO"):
                self.findings.append(line.rstrip())
                print(f"fuzz job {self.number}: {line.rstrip()}", file=sys.stderr, flush=True)
        self.log.flush()


def corpus_size(folder):
    count = size = 0
    with os.scandir(folder) as entries:
        for entry in entries:
            try:
                if entry.is_file():
                    size += entry.stat().st_size
                    count += 1
            except FileNotFoundError:  # replaced by a smaller input meanwhile
                pass
    return count, size


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fuzzer", required=True)
    parser.add_argument("--seconds", type=int, default=600)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--corpus", required=True, help="the corpus the jobs grow")
    parser.add_argument("--seeds", action="append", default=[], help="read-only corpus folders")
    parser.add_argument("--artifacts", required=True, help="crashes, and each job's log")
    parser.add_argument("--every", type=float, default=10.0, help="seconds between progress lines")
    parser.add_argument("extra", nargs="*", help="further libFuzzer options")
    args = parser.parse_args()
    if args.jobs < 1:
        parser.error("--jobs must be at least 1")
    os.makedirs(args.corpus, exist_ok=True)
    os.makedirs(args.artifacts, exist_ok=True)

    jobs = []
    for number in range(args.jobs):
        command = [args.fuzzer, f"-max_total_time={args.seconds}", "-timeout=20", "-print_final_stats=1",
                   f"-artifact_prefix={os.path.join(args.artifacts, '')}", *args.extra, args.corpus, *args.seeds]
        jobs.append(Job(number, command, os.path.join(args.artifacts, f"job-{number}.log")))
    print(f"fuzz: {args.jobs} job(s) for {args.seconds} s; corpus {args.corpus}; "
          f"logs and findings in {args.artifacts}", flush=True)

    started = time.monotonic()
    last_time, last_executions = started, 0
    interrupted = False
    try:
        while any(job.process.poll() is None for job in jobs):
            deadline = time.monotonic() + args.every
            while time.monotonic() < deadline and any(job.process.poll() is None for job in jobs):
                time.sleep(0.2)
            now = time.monotonic()
            executions = sum(job.executions for job in jobs)
            count, size = corpus_size(args.corpus)
            recent = (executions - last_executions) / max(now - last_time, 1e-9)
            print(f"fuzz: {now - started:6.0f} s  {executions:>12,} executions  {recent:>7,.0f} exec/s  "
                  f"cov {max(job.cov for job in jobs):,}  ft {max(job.ft for job in jobs):,}  "
                  f"corpus {count:,} inputs ({size / 1024:,.0f} KB)", flush=True)
            last_time, last_executions = now, executions
    except KeyboardInterrupt:
        interrupted = True
        for job in jobs:
            if job.process.poll() is None:
                job.process.send_signal(signal.SIGINT)
    except BaseException:
        for job in jobs:
            if job.process.poll() is None:
                job.process.terminate()
        raise
    for job in jobs:
        job.process.wait()
        job.reader.join()
        job.log.close()

    elapsed = time.monotonic() - started
    executions = sum(job.executions for job in jobs)
    count, size = corpus_size(args.corpus)
    starts = [job for job in jobs if job.start_cov is not None]
    start_cov = f"{min(job.start_cov for job in starts):,}" if starts else "?"
    start_ft = f"{min(job.start_ft for job in starts):,}" if starts else "?"
    failed = [job for job in jobs if job.process.returncode != 0 and not interrupted]
    findings = "none" if not failed else f"{len(failed)} job(s) stopped on a finding; see {args.artifacts}"
    print(f"fuzz summary: {executions:,} executions in {elapsed:,.0f} s ({executions / max(elapsed, 1e-9):,.0f} exec/s, "
          f"{args.jobs} job(s)); cov {start_cov} -> {max(job.cov for job in jobs):,}, ft {start_ft} -> "
          f"{max(job.ft for job in jobs):,}; corpus {count:,} inputs ({size / 1024:,.0f} KB); findings: {findings}"
          + ("; interrupted" if interrupted else ""), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
