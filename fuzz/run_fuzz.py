#!/usr/bin/env python3
"""Runs the host-event fuzzer's lanes side by side on one corpus for a set time.

Two builds of one harness (docs/RELIABILITY.md, "Two lanes, one corpus"):
the sanitized lane (--fuzzer: AddressSanitizer and UndefinedBehaviorSanitizer)
and the fast lane (--fast-fuzzer: UndefinedBehaviorSanitizer alone, more than
twice the executions a second). With --jobs 2 or more and a fast build, one
job is the sanitized lane and the others are fast lanes; with --jobs 1, or no
fast build, every job is a sanitized one. Each job is a vandrel-fuzz process
(libFuzzer) with its own random seed; all of them grow the same corpus folder
and take each other's finds from it through libFuzzer's corpus reload. The
sanitized lane records which of the kept inputs it has run; when the time is
up a closing pass runs under the sanitizers every kept input it has not, so
every input the campaign keeps has run under AddressSanitizer before the
campaign ends. A finding in any lane ends the campaign.

Every 10 seconds one progress line: each lane's executions a second, the
corpus, and how many of its inputs the sanitized lane has run; at the end one
summary line. Each job's full output goes to a log file beside the artifacts.
The exit status is 1 when any lane found something.

    run_fuzz.py --fuzzer build/fuzz/fuzz/vandrel-fuzz --fast-fuzzer build/fuzz-fast/fuzz/vandrel-fuzz \\
        --seconds 600 --jobs 2 --corpus out/fuzz/corpus --seeds fuzz/corpus --artifacts out/fuzz/artifacts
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
# The closing pass's command lines stay far below the kernel's limit.
PASS_BATCH = 500

SANITIZED, FAST = "sanitized", "fast"


class Job:
    def __init__(self, number, lane, command, log_path, env, cpu):
        self.number = number
        self.lane = lane
        self.executions = 0
        self.cov = self.ft = 0
        self.start_cov = self.start_ft = None
        self.findings = []
        self.stopped = False  # by the campaign, not by a finding of its own
        self.log = open(log_path, "w", encoding="utf-8", errors="replace")
        pin = (lambda: os.sched_setaffinity(0, {cpu})) if cpu is not None else None
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                                        text=True, errors="replace", bufsize=1, preexec_fn=pin)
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
                print(f"fuzz {self.lane} job {self.number}: {line.rstrip()}", file=sys.stderr, flush=True)
        self.log.flush()

    def running(self):
        return self.process.poll() is None

    def found(self):
        return self.process.poll() not in (None, 0) and not self.stopped

    def stop(self):
        if self.running():
            self.stopped = True
            self.process.send_signal(signal.SIGINT)


def corpus_files(folder):
    """The corpus's inputs by name, with their total size."""
    names, size = set(), 0
    with os.scandir(folder) as entries:
        for entry in entries:
            try:
                if entry.is_file():
                    size += entry.stat().st_size
                    names.add(entry.name)
            except FileNotFoundError:  # replaced by a smaller input meanwhile
                pass
    return names, size


def recorded(path):
    """The kept inputs the sanitized lane has recorded running (fuzz/kept_inputs.h)."""
    try:
        with open(path, encoding="utf-8") as record:
            return {line.strip() for line in record if line.strip()}
    except FileNotFoundError:
        return set()


def lane_rates(jobs, lane, elapsed, last):
    executions = sum(job.executions for job in jobs if job.lane == lane)
    return executions, (executions - last.get(lane, 0)) / max(elapsed, 1e-9)


def closing_pass(fuzzer, names, args, env, log_path):
    """Runs the given kept inputs under the sanitizers; False when one broke."""
    ok = True
    with open(log_path, "w", encoding="utf-8", errors="replace") as log:
        ordered = sorted(names)
        for start in range(0, len(ordered), PASS_BATCH):
            files = [os.path.join(args.corpus, name) for name in ordered[start:start + PASS_BATCH]]
            files = [f for f in files if os.path.exists(f)]
            if not files:
                continue
            # Of the further options only the inputs' length applies: given
            # files, libFuzzer runs each of them -runs times.
            lengths = [option for option in args.extra if option.startswith("-max_len=")]
            command = [fuzzer, "-timeout=20", f"-artifact_prefix={os.path.join(args.artifacts, '')}",
                       *lengths, *files]
            result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env,
                                    text=True, errors="replace")
            log.write(result.stderr)
            if result.returncode != 0:
                for line in result.stderr.splitlines():
                    if FINDING.search(line) and not line.startswith("INFO"):
                        print(f"fuzz closing pass: {line}", file=sys.stderr, flush=True)
                ok = False
                break
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fuzzer", required=True, help="the sanitized build (build/fuzz)")
    parser.add_argument("--fast-fuzzer", help="the fast build (build/fuzz-fast); without it every job is sanitized")
    parser.add_argument("--seconds", type=int, default=600)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--corpus", required=True, help="the corpus the jobs grow")
    parser.add_argument("--seeds", action="append", default=[], help="read-only corpus folders")
    parser.add_argument("--artifacts", required=True, help="crashes, and each job's log")
    parser.add_argument("--every", type=float, default=10.0, help="seconds between progress lines")
    parser.add_argument("--cpus", help="pin job N to the Nth CPU of this comma-separated list (job 0 is sanitized)")
    parser.add_argument("extra", nargs="*", help="further libFuzzer options")
    args = parser.parse_args()
    if args.jobs < 1:
        parser.error("--jobs must be at least 1")
    cpus = [int(c) for c in args.cpus.split(",")] if args.cpus else []
    if cpus and len(cpus) < args.jobs:
        parser.error("--cpus names fewer CPUs than --jobs")
    os.makedirs(args.corpus, exist_ok=True)
    os.makedirs(args.artifacts, exist_ok=True)

    record = os.path.join(args.artifacts, "kept-run-sanitized.txt")
    open(record, "w").close()
    sanitized_env = dict(os.environ, VANDREL_FUZZ_KEPT=args.corpus, VANDREL_FUZZ_KEPT_RECORD=record)
    lanes = [SANITIZED] + [FAST if args.fast_fuzzer else SANITIZED] * (args.jobs - 1)
    jobs = []
    for number, lane in enumerate(lanes):
        fuzzer = args.fast_fuzzer if lane == FAST else args.fuzzer
        command = [fuzzer, f"-max_total_time={args.seconds}", "-timeout=20", "-print_final_stats=1",
                   f"-artifact_prefix={os.path.join(args.artifacts, '')}", *args.extra, args.corpus, *args.seeds]
        env = sanitized_env if lane == SANITIZED else dict(os.environ)
        jobs.append(Job(number, lane, command, os.path.join(args.artifacts, f"job-{number}.log"), env,
                        cpus[number] if cpus else None))
    count = {lane: lanes.count(lane) for lane in (SANITIZED, FAST)}
    shape = f"{count[SANITIZED]} sanitized" + (f" and {count[FAST]} fast" if count[FAST] else "")
    print(f"fuzz: {shape} job(s) for {args.seconds} s; corpus {args.corpus}; logs and findings in {args.artifacts}",
          flush=True)

    def rates_text(elapsed, last):
        parts = []
        for lane in (FAST, SANITIZED):
            if count[lane]:
                executions, rate = lane_rates(jobs, lane, elapsed, last)
                parts.append(f"{lane} {rate:>6,.0f} exec/s ({executions:,})")
        return "  ".join(parts)

    started = time.monotonic()
    last_time, last = started, {}
    interrupted = False
    try:
        while any(job.running() for job in jobs):
            deadline = time.monotonic() + args.every
            while time.monotonic() < deadline and any(job.running() for job in jobs):
                if any(job.found() for job in jobs):
                    break
                time.sleep(0.2)
            found = any(job.found() for job in jobs)
            if found:
                # Past a finding nothing checks what the other lanes keep.
                for job in jobs:
                    job.stop()
                for job in jobs:
                    job.process.wait()
            now = time.monotonic()
            names, size = corpus_files(args.corpus)
            run = len(names & recorded(record))
            print(f"fuzz: {now - started:6.0f} s  {rates_text(now - last_time, last)}  "
                  f"cov {max(job.cov for job in jobs):,}  ft {max(job.ft for job in jobs):,}  "
                  f"corpus {len(names):,} inputs ({size / 1024:,.0f} KB), {run:,} run sanitized", flush=True)
            last_time = now
            last = {lane: sum(job.executions for job in jobs if job.lane == lane) for lane in (FAST, SANITIZED)}
            if found:
                break
    except KeyboardInterrupt:
        interrupted = True
        for job in jobs:
            if job.running():
                job.process.send_signal(signal.SIGINT)
    except BaseException:
        for job in jobs:
            if job.running():
                job.process.terminate()
        raise
    for job in jobs:
        job.process.wait()
        job.reader.join()
        job.log.close()
    elapsed = time.monotonic() - started

    failed = [job for job in jobs if job.found() and not interrupted]
    names, _ = corpus_files(args.corpus)
    live = names & recorded(record)
    closing = ""
    if not failed and not interrupted:
        if not closing_pass(args.fuzzer, names - live, args, sanitized_env,
                            os.path.join(args.artifacts, "closing-pass.log")):
            failed.append("the closing pass")
        run = recorded(record)
        closing = f" ({len((names & run) - live):,} in the closing pass)"
    else:
        run = live

    names, size = corpus_files(args.corpus)
    starts = [job for job in jobs if job.start_cov is not None]
    start_cov = f"{min(job.start_cov for job in starts):,}" if starts else "?"
    start_ft = f"{min(job.start_ft for job in starts):,}" if starts else "?"
    lanes_text = []
    for lane in (FAST, SANITIZED):
        if count[lane]:
            executions = sum(job.executions for job in jobs if job.lane == lane)
            lanes_text.append(f"{lane} {executions:,} executions ({executions / max(elapsed, 1e-9):,.0f} exec/s, "
                              f"{count[lane]} job(s))")
    if not failed:
        findings = "none"
    else:
        where = sorted({job.lane + " lane" if isinstance(job, Job) else job for job in failed})
        findings = f"{' and '.join(where)} stopped on a finding; see {args.artifacts}"
    print(f"fuzz summary: {elapsed:,.0f} s; {', '.join(lanes_text)}; cov {start_cov} -> "
          f"{max(job.cov for job in jobs):,}, ft {start_ft} -> {max(job.ft for job in jobs):,}; "
          f"corpus {len(names):,} inputs ({size / 1024:,.0f} KB), {len(names & run):,} run sanitized{closing}; "
          f"findings: {findings}" + ("; interrupted" if interrupted else ""), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
