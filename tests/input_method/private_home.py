"""What the input method hooks share: a private home for the framework's daemon and the
application, and the end of the daemon's log for a failure message."""
import os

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


def log_tail(session, name):
    try:
        with open(os.path.join(session.folder, name), encoding="utf-8", errors="replace") as log:
            return log.read()[-3000:]
    except OSError:
        return ""
