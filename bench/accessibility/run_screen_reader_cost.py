"""What a real screen reader costs the window: screen_reader_cost_benchmarks in three set-ups.

    /usr/bin/python3 bench/accessibility/run_screen_reader_cost.py <build dir> \
        [--repetitions 5] [--quiet-ms 500] [--size 100,1000,10000] [--setups abc]
        [--keep DIR [--monitor] [--perf]] [--requests N]
        [benchmark options, e.g. --benchmark_filter=TabSwitch]

  a  no accessibility bus: the session bus address leads nowhere, so Qt's bridge never starts
  b  a private session bus with the accessibility bus, and the bridge on, with no assistive client
  c  as b, with Debian's Orca started before the window and having presented it

Each set-up has an Xvfb of its own (the display chosen by Xvfb) and runs the program once, with
every benchmark repeated; the table gives the median over the repetitions of the CPU time per step
and the ratios to set-up a, with the queued calls per step (with a client, about its requests: Qt's
D-Bus thread hands each to the bridge as one); --size takes several sizes, each measured in turn.
Orca runs as a user runs it, without a debug file (desktop_session.py: its own home and
preferences, no speech server, every utterance in its speech log); with --orca-debug it writes its
debug file as in the speech tests, whose descriptions of every event cost the window requests a
user's Orca never sends. --keep keeps each
set-up's folder (Orca's debug file, the program's output) for a look at what Orca asked and said.
With --requests N, set-up b first measures what each kind of request that Orca sends costs the
application (request_costs.py: N of each to the root, a tab and an item), before the benchmarks.
Run it with /usr/bin/python3 (python3-gi, gir1.2-atspi-2.0); needs xvfb, dbus-daemon, at-spi2-core
and orca.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "accessibility"))
import desktop_session  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import request_costs  # noqa: E402

WINDOW_TITLE = "File Manager"
SETUPS = {
    "a": "no accessibility bus",
    "b": "bus and bridge, no client",
    "c": "bus, bridge and Orca",
}


def _environment(processes, setup):
    """The display, and the buses the set-up asks for, as the application would find them."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY",
                        "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER",
                        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY")}
    runtime = os.path.join(processes.folder, "runtime")
    os.mkdir(runtime, 0o700)
    env["XDG_RUNTIME_DIR"] = runtime
    env["QT_QPA_PLATFORM"] = "xcb"
    env["DISPLAY"] = ":" + processes.spawn_reading(
        ["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
         "-noreset"], env, "xvfb.log", "the Xvfb display")
    if setup == "a":
        # Nothing listens there: no bus, so no bridge (and no bus started on demand either).
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(runtime, "no-bus")
        return env
    env["DBUS_SESSION_BUS_ADDRESS"] = processes.spawn_reading(
        ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"], env,
        "dbus.log", "the session bus address")
    # The accessibility bus, started through bus activation as a desktop starts it.
    reply = subprocess.run(["dbus-send", "--session", "--print-reply=literal",
                            "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                           env=env, capture_output=True, text=True, timeout=30)
    if reply.returncode != 0 or "unix:" not in reply.stdout:
        raise desktop_session.SessionError(f"no accessibility bus: {reply.stderr}")
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env["FM_COST_A11Y_BUS"] = reply.stdout.strip()
    return env


def _wait_for(probe, timeout, what, process):
    deadline = time.monotonic() + timeout
    while not probe():
        if process.poll() is not None:
            raise desktop_session.SessionError(f"the program exited with {process.returncode} "
                                               f"while waiting for {what}")
        if time.monotonic() > deadline:
            raise desktop_session.SessionError(f"timed out waiting for {what}")
        time.sleep(0.1)


def run_setup(setup, binary, folder, repetitions, quiet_ms, size, extra, monitor=False,
              profile=False, requests=0, orca_debug=False):
    """Runs the program in one set-up; returns its JSON report and the load averages seen.
    With `monitor`, every message on the accessibility bus while the benchmarks run goes into
    a11y-bus.txt; with `profile`, perf samples the program then into perf.data."""
    processes = desktop_session._Processes(folder)
    try:
        env = _environment(processes, setup)
        a11y_bus = env.pop("FM_COST_A11Y_BUS", None)
        reader = None
        if setup == "c":
            reader = desktop_session.ScreenReader(processes, env, folder, timeout=120,
                                                  debug=orca_debug)
        shown = os.path.join(folder, "shown")
        go = os.path.join(folder, "go")
        report = os.path.join(folder, "report.json")
        app_env = dict(env, FM_COST_SHOWN=shown, FM_COST_GO=go, FM_COST_QUIET_MS=str(quiet_ms),
                       FM_COST_SIZE=str(size))
        load_before = os.getloadavg()
        program = processes.spawn(
            [binary, f"--benchmark_repetitions={repetitions}", f"--benchmark_out={report}",
             "--benchmark_out_format=json", *extra], app_env, "program.log")
        _wait_for(lambda: os.path.exists(shown), 600, "the window", program)
        if reader:
            # The window counts once Orca has presented it: it listens to its events from then.
            said = reader.wait_until_said(WINDOW_TITLE, timeout=120)
            if WINDOW_TITLE not in "\n".join(said):
                raise desktop_session.SessionError("Orca never presented the window:\n"
                                                   + "\n".join(reader.spoken()))
            reader.settle(quiet=2.0, timeout=120)
        if monitor and a11y_bus:
            processes.spawn(["dbus-monitor", "--address", a11y_bus], env,
                            "a11y-bus.txt")
            time.sleep(1)
        if profile:
            processes.spawn(["perf", "record", "-g", "--call-graph", "dwarf,16384", "-F", "999",
                             "-p", str(program.pid), "-o", os.path.join(folder, "perf.data")],
                            env, "perf.log")
            time.sleep(2)
        if requests and a11y_bus:
            print(f"   application CPU per request (us), {requests} of each in a row", flush=True)
            for target, request, micros in request_costs.measure(a11y_bus, program.pid,
                                                                 requests):
                print(f"   {target:12} {request:18} {micros:8.1f}", flush=True)
        open(go, "w").close()
        _wait_for(lambda: program.poll() is not None, 7200, "the benchmarks", program)
        load_after = os.getloadavg()
        if program.returncode != 0:
            raise desktop_session.SessionError(f"the program exited with {program.returncode}")
        with open(report, encoding="utf-8") as data:
            return json.load(data), (load_before, load_after)
    finally:
        processes.end()


def runs_by_benchmark(report):
    """The CPU time per step (ms) of each repetition, and its counters, by benchmark name."""
    found = {}
    for run in report["benchmarks"]:
        if run.get("run_type") != "iteration":
            continue
        if run.get("error_occurred"):
            raise desktop_session.SessionError(f"{run['name']}: {run.get('error_message')}")
        name = run["run_name"].split("/")[0]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
        found.setdefault(name, []).append(dict(run, cpu_ms=run["cpu_time"] * scale))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="the build directory")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--quiet-ms", type=int, default=500)
    parser.add_argument("--setups", default="abc")
    parser.add_argument("--size", default="10000",
                        help="tabs, and items, in the window; several separated by commas")
    parser.add_argument("--keep", help="keep each set-up's folder under this directory")
    parser.add_argument("--monitor", action="store_true",
                        help="record the accessibility bus's messages (with --keep)")
    parser.add_argument("--perf", action="store_true",
                        help="sample the program with perf while it measures (with --keep)")
    parser.add_argument("--requests", type=int, default=0,
                        help="in set-up b, first measure each kind of request N times")
    parser.add_argument("--orca-debug", action="store_true",
                        help="run Orca with its debug file, as the speech tests do, instead of "
                             "as a user runs it")
    args, extra = parser.parse_known_args()
    binary = os.path.join(os.path.abspath(args.build), "bench", "accessibility",
                          "screen_reader_cost_benchmarks")

    for size in (int(value) for value in args.size.split(",")):
        measure_size(args, binary, size, extra)


def measure_size(args, binary, size, extra):
    """Every set-up at one size, then the table of medians and ratios."""
    results = {}
    for setup in args.setups:
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            folder = tempfile.mkdtemp(prefix=f"cost-{size}-{setup}-", dir=args.keep)
        else:
            folder = tempfile.mkdtemp(prefix=f"fm-cost-{size}-{setup}-")
        print(f"== {size}, {setup}: {SETUPS[setup]} ({folder})", flush=True)
        try:
            report, loads = run_setup(setup, binary, folder, args.repetitions, args.quiet_ms,
                                      size, extra, args.monitor, args.perf,
                                      args.requests if setup == "b" else 0, args.orca_debug)
        finally:
            if not args.keep:
                shutil.rmtree(folder, ignore_errors=True)
        results[setup] = runs_by_benchmark(report)
        print("   load average before %.2f %.2f %.2f, after %.2f %.2f %.2f"
              % (*loads[0], *loads[1]), flush=True)
        for name, runs in results[setup].items():
            cpu = [run["cpu_ms"] for run in runs]
            print(f"   {name:16} CPU ms per step: median {statistics.median(cpu):8.3f}  "
                  f"runs {' '.join(f'{value:.3f}' for value in cpu)}  "
                  f"busy ms {statistics.median(run['busy_ms'] for run in runs):.1f}  "
                  f"queued calls {statistics.median(run['queued_calls'] for run in runs):.0f}",
                  flush=True)

    print(f"\nCPU time per step until quiet (ms), median of {args.repetitions} runs, "
          f"{size} tabs and items, quiet period {args.quiet_ms} ms; queued calls per step")
    names = [name for name in next(iter(results.values()))]
    header = "   ".join(f"{setup} {SETUPS[setup]}" for setup in results)
    print(f"{'':16} {header}")
    for name in names:
        medians = {setup: statistics.median(run["cpu_ms"] for run in results[setup][name])
                   for setup in results if name in results[setup]}
        asked = {setup: statistics.median(run["queued_calls"] for run in results[setup][name])
                 for setup in results if name in results[setup]}
        row = "   ".join(f"{medians[setup]:>{len(setup) + 1 + len(SETUPS[setup])}.3f}"
                         for setup in medians)
        ratios = ""
        if "a" in medians:
            ratios = "   " + "  ".join(f"{setup}/a {medians[setup] / medians['a']:.2f}"
                                      for setup in medians if setup != "a")
        if "a" in medians and "BM_TabSwitch" in results["a"]:
            switch = statistics.median(run["cpu_ms"] for run in results["a"]["BM_TabSwitch"])
            ratios += "  " + "  ".join(f"{setup}/a-switch {medians[setup] / switch:.2f}"
                                       for setup in medians if setup != "a")
        requests = "  calls " + " ".join(f"{setup} {asked[setup]:.0f}" for setup in asked)
        steps = next(iter(results.values()))[name][0]["iterations"]
        print(f"{name:16} {row}{ratios}{requests}   ({steps} steps a run)")

if __name__ == "__main__":
    main()
