"""What the input method hooks share: a private home for the framework's daemon and the
application, the wait for the daemon to be ready, and the end of its log for a failure message."""
import os
import time

SYSTEM_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"


def make(session):
    """A home under the session's folder; returns the variables that put a process in it."""
    home = os.path.join(session.folder, "home")
    for folder in (".config", ".cache", ".local/share"):
        os.makedirs(os.path.join(home, folder), exist_ok=True)
    return {"HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share")}


class InputMethodError(RuntimeError):
    pass


def wait_until_ready(session, daemon, ready, what, log, timeout):
    """Polls ready() until it answers something true, and returns that; fails with the daemon's
    log as soon as the daemon exits, or once the timeout has passed."""
    deadline = time.monotonic() + timeout
    while True:
        answer = ready()
        if answer:
            return answer
        if daemon.poll() is not None:
            raise InputMethodError(f"{daemon.args[0]} exited with {daemon.returncode}:\n"
                                   + log_tail(session, log))
        if time.monotonic() > deadline:
            raise InputMethodError(f"{what}:\n" + log_tail(session, log))
        time.sleep(0.05)


def log_tail(session, name):
    try:
        with open(os.path.join(session.folder, name), encoding="utf-8", errors="replace") as log:
            return log.read()[-3000:]
    except OSError:
        return ""
