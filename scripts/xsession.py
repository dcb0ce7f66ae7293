#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A private Xvfb and what the scripts need of it: to see a program's window
appear, to see it drawn, and to close it as a window manager's close box does.

Run as a script, it starts a command on its own Xvfb, waits for the command's
window to be drawn, checks its title, closes it, and exits 0 only when the
command then ends with status 0:

    xsession.py [--title TITLE] [--timeout SECONDS] -- COMMAND [ARGUMENT...]

or, with --run, only runs the command with that Xvfb as its display and
exits with the command's status, once the server has ended:

    xsession.py --run -- COMMAND [ARGUMENT...]

Either way, what the command started and left running is ended with it.
With --pid-namespace, as root where one can be made, all of it runs in a
PID namespace of its own, which the kernel empties when this script ends,
even killed outright (as ctest's tests run it).

When the server cannot start, it says so in one line, beginning "Xvfb", and
exits 1.
"""

import argparse
import ctypes
import os
import random
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

import Xlib.error
from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

# How long the server has to say that it is ready.
START_TIMEOUT = 30
# How long a program has to end once its window is closed: it takes well
# under a second, under the sanitizers and QEMU too.
CLOSE_TIMEOUT = 5
# In a /tmp of its own: a tmpfs mounted over /tmp in a mount namespace whose
# mounts do not reach the machine's.
# In a PID namespace of its own, which the kernel empties as soon as the
# process it runs ends, however it ends; its /proc shows that namespace's
# processes, which descendants() reads.
PID_NAMESPACE = ["unshare", "--pid", "--fork", "--kill-child", "--mount", "--mount-proc"]
PRIVATE_TMP = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
               'mount -t tmpfs xsession /tmp && exec "$@"', "sh"]
# The display numbers the tests' servers take: above those that display
# managers and desktops take, from 0 up as they start, so that a desktop
# session that begins while the tests run finds its usual number free.
NUMBERS = range(64, 1024)
# How many numbers found free may turn out to be taken at the server's start
# (by another run starting at the same moment) before this gives up.
START_TRIES = 16
# After a number turned out taken, the next is drawn from this many free
# numbers above it: runs that started together and lost the same number
# would otherwise all try the same next one, and all but one lose again, one
# more of them at each number, until the last has lost START_TRIES times.
SPREAD = 128
# The machine's /tmp, where every X client looks for a server's socket file.
MACHINE_TMP = "/tmp"


def socket_path(number, tmp=MACHINE_TMP):
    return f"{tmp}/.X11-unix/X{number}"


def lock_path(number, tmp=MACHINE_TMP):
    return f"{tmp}/.X{number}-lock"


def answers(address):
    """Whether something listens on the Unix socket address: a path, or an
    abstract name (beginning with NUL). A socket file left by a server that
    was killed refuses the connection."""
    try:
        with socket.socket(socket.AF_UNIX) as probe:
            probe.connect(address)
    except (ConnectionRefusedError, FileNotFoundError):
        return False
    except OSError:
        return True  # there, though not for this account
    return True


def taken(number, tmp=MACHINE_TMP):
    """Whether the display number is another server's, or could lead a client
    to one. Any socket file or lock of it in the machine's /tmp counts, live
    or left by a server that was killed: an X client that finds the socket
    file connects through it (python-xlib tries the abstract socket only when
    there is none), and Xvfb would remove a stale file to take its place,
    which is not this run's to touch. So does a server on its abstract
    socket, which is all a server in a /tmp of its own (another run's) shows.
    The abstract name is the same whatever /tmp the server has."""
    return (os.path.lexists(socket_path(number, tmp)) or os.path.lexists(lock_path(number, tmp))
            or answers("\0" + socket_path(number)))


def free_numbers(tmp=MACHINE_TMP, above=None):
    """The display numbers that are nobody's at this moment, lowest first;
    only those above `above` when it is given."""
    return (number for number in NUMBERS if (above is None or number > above) and not taken(number, tmp))


def number_after_race(lost, tmp=MACHINE_TMP):
    """The number to try after `lost` turned out taken at the server's start:
    one of the SPREAD free numbers above it (or, at the top of the range,
    the lowest ones), drawn at random, or None when there is none."""
    free = []
    for candidates in (free_numbers(tmp, above=lost), free_numbers(tmp)):
        for number in candidates:
            free.append(number)
            if len(free) == SPREAD:
                break
        if free:
            return random.choice(free)
    return None


def remove_leftovers(number, pid, tmp=MACHINE_TMP):
    """What the server `pid` on display `number` left in the ordinary /tmp
    when it could not remove its files itself (it was killed): its lock while
    that still names it, and its socket while the lock names it and nobody
    listens on the socket. Once the server has ended, another may take its
    number (it replaces the lock first): that one's files stay as they are."""
    lock = lock_path(number, tmp)
    try:
        with open(lock) as text:
            if text.read().strip() != str(pid):
                return
    except OSError:
        return
    listening = socket_path(number, tmp)
    if os.path.lexists(listening) and not answers(listening):
        os.remove(listening)
    os.remove(lock)


class XSessionError(Exception):
    """The X server could not start; the message says why, in one line."""


def private_tmp_works():
    """Whether this process may give the server a /tmp of its own. Root may,
    unless its root directory is no mount point (a plain chroot) or it lacks
    the capability to mount (most containers)."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        return False
    probe = subprocess.run(PRIVATE_TMP + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return probe.returncode == 0


def end_with_parent():
    """In the server's process before it starts: it is sent SIGTERM, and so
    removes its files, if the process that started it dies first."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def contain():
    """Runs this script again in a PID namespace of its own where root may
    make one (not in a plain chroot, nor without the capability to mount,
    as in most containers), so that nothing it starts outlives it, even when
    it is killed outright; elsewhere, returns: then end_descendants() and
    the parent's death signals end what it started."""
    if os.getpid() == 1 or os.geteuid() != 0 or not shutil.which("unshare"):
        return
    probe = subprocess.run(PID_NAMESPACE + ["true"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if probe.returncode == 0:
        sys.stdout.flush()
        os.execvp(PID_NAMESPACE[0], PID_NAMESPACE + [sys.executable, *sys.argv])


def command_alone():
    """In a command's process before it starts: a process group and session
    of its own, which it and its helpers share (a session bus's daemon, which
    dbus-run-session does not end when it is itself killed), so that they end
    together; and killed if the process that started it dies first."""
    os.setsid()
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def adopt_orphans():
    """This process becomes the parent of what its children leave behind when
    they end, even what left their process group: it stays among this
    process's descendants, which end_descendants() ends, and which ctest,
    ending a test past its time limit, looks for in /proc and kills."""
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def descendants(pid):
    """The processes that the process `pid` started, and theirs, in /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            continue
    found, new = set(), {pid}
    while new:
        new = {child for child, parent in parents.items() if parent in new and child not in found}
        found |= new
    return found


def end_descendants(keep):
    """Kills every process that this one started, directly or not, but those
    in `keep`, and reaps those that are its children, adopted or not; returns
    their command lines. A process is killed before the children it has, so
    that none starts another meanwhile."""
    ended = []
    while True:
        left = sorted(descendants(os.getpid()) - set(keep))
        if not left:
            return ended
        for pid in left:
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as text:
                    line = text.read().replace(b"\0", b" ").decode(errors="replace").strip()
                ended.append(line if len(line) <= 80 else line[:79] + "…")
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass  # ended meanwhile
        for pid in left:
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass  # another's child: its parent, killed too, leaves it to this one


def last_words(log):
    """The line of the server's own output that says why it stopped: the
    last one, without its "(EE)" marks, that is more than a heading."""
    log.seek(0)
    lines = [line.replace("(EE)", "").strip() for line in log.read().decode(errors="replace").splitlines()]
    lines = [line for line in lines if line and line != "Fatal server error:"]
    return lines[-1] if lines else "it printed nothing"


class XSession:
    def __init__(self):
        if not shutil.which("Xvfb"):
            raise XSessionError("Xvfb is missing: apt-get install xvfb")
        # As root (in CI), in a /tmp of its own where it can have one, which
        # goes with it: the lock and socket files it makes there never stay
        # behind on the machine, however it ends. Clients reach it through its
        # abstract socket (libxcb tries that first, python-xlib where the
        # machine has no socket file for the number). Elsewhere, in the
        # ordinary /tmp, from which it removes its files when it ends, and
        # this removes what it left.
        self.private = private_tmp_works()
        self.log = tempfile.TemporaryFile()
        self.made_socket_dir = not os.path.exists(MACHINE_TMP + "/.X11-unix")
        self.number = None
        # The lowest free number first, so that a run alone on the machine
        # always takes the same one.
        number = next(free_numbers(), None)
        tries = 0
        while not (number is not None and self.start(number)):
            if number is None:
                raise XSessionError(f"Xvfb has no free display number from :{NUMBERS[0]} to :{NUMBERS[-1]}")
            tries += 1
            if tries == START_TRIES:
                raise XSessionError(f"Xvfb found each of {tries} free display numbers taken at its start, "
                                    f"the last :{number}: {last_words(self.log)}")
            number = number_after_race(number)
        self.name = f":{self.number}"
        try:
            self.conn = xdisplay.Display(self.name)
        except Exception as error:
            self.stop()
            raise XSessionError(f"Xvfb started on {self.name}, but does not answer: {error}") from None
        self.conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.conn.sync()

    def start(self, number):
        """Starts the server on the display number; False when the number
        was taken in the meantime, by a server that started first."""
        # -noreset: the server stays up between the programs started on it.
        # -displayfd: it writes its number there once it is ready.
        server = [f":{number}", "-displayfd", "", "-screen", "0", "1280x1024x24", "-br", "-noreset",
                  "-nolisten", "tcp"]
        server = (PRIVATE_TMP if self.private else []) + ["Xvfb"] + server
        self.log.seek(0)
        self.log.truncate()
        read, write = os.pipe()
        server[server.index("-displayfd") + 1] = str(write)
        try:
            self.server = subprocess.Popen(server, pass_fds=[write], stdout=self.log, stderr=self.log,
                                           preexec_fn=end_with_parent)
        except OSError as error:
            raise XSessionError(f"Xvfb could not be started: {error.strerror}") from None
        finally:
            os.close(write)
        ready = b""
        deadline = time.monotonic() + START_TIMEOUT
        try:
            while not ready.endswith(b"\n") and time.monotonic() < deadline:
                if select.select([read], [], [], max(0.0, deadline - time.monotonic()))[0]:
                    chunk = os.read(read, 16)
                    if not chunk:
                        break
                    ready += chunk
        finally:
            os.close(read)
        if ready.strip() != str(number).encode():
            self.stop()
            # Its listening sockets, or its lock, already another server's.
            if self.server.returncode not in (None, 0, -signal.SIGTERM):
                if b"already" in self.log_text():
                    return False
                raise XSessionError(f"Xvfb could not start: {last_words(self.log)}")
            raise XSessionError(f"Xvfb did not say that it was ready within {START_TIMEOUT} s: "
                                f"{last_words(self.log)}")
        self.number = number
        # A socket file that another server made for the number since it was
        # found free would lead python-xlib there, not here.
        if self.private and os.path.lexists(socket_path(number)):
            self.stop()
            self.number = None
            return False
        return True

    def log_text(self):
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        """Ends the server, and removes what it left in the ordinary /tmp."""
        if self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        if not self.private and self.number is not None:
            remove_leftovers(self.number, self.server.pid)
            # The folder for the sockets goes when its last server has, if
            # this run made it, or another run of this account beside it
            # (the one that made it may end first): an account's own, not
            # the system's, which is root's. A server that another run
            # starts meanwhile makes it again, or listens on its abstract
            # socket alone, which its clients reach.
            folder = MACHINE_TMP + "/.X11-unix"
            try:
                ours = self.made_socket_dir or os.lstat(folder).st_uid == os.geteuid() != 0
                if ours:
                    os.rmdir(folder)  # only when empty
            except OSError:
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        try:
            self.conn.close()
        except Exception:
            pass  # a server that ended first has closed it
        self.stop()
        self.log.close()

    def environment(self):
        """The environment for a program to show its windows here, with no
        session bus: the caller starts one where it wants one."""
        env = dict(os.environ, DISPLAY=self.name)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        return env

    def forget_events(self):
        while self.conn.pending_events():
            self.conn.next_event()

    def wait_for_map(self, deadline, process):
        """The next top-level window to be mapped, while the process runs."""
        while time.monotonic() < deadline:
            while self.conn.pending_events():
                ev = self.conn.next_event()
                if ev.type == X.MapNotify:
                    return ev.window
            if process.poll() is not None:
                raise EndedError(f"ended with status {process.returncode} before it showed a window")
            time.sleep(0.0005)
        raise TimeoutError("no window was mapped")

    def wait_for_frame(self, window, deadline):
        """Until the window's middle row is drawn: unpainted, it shows the
        black root beneath it."""
        geometry = window.get_geometry()
        while time.monotonic() < deadline:
            row = window.get_image(0, geometry.height // 2, geometry.width, 1, X.ZPixmap, 0xFFFFFFFF).data
            if any(row):
                return
            time.sleep(0.001)
        raise TimeoutError("the window was never drawn")

    def window_state(self, window):
        """What became of a window that was asked to close."""
        try:
            attributes = window.get_attributes()
        except Xlib.error.XError:
            return "went"
        return "is still shown" if attributes.map_state == X.IsViewable else "was hidden, not destroyed"

    def title(self, window):
        name = window.get_full_property(self.conn.intern_atom("_NET_WM_NAME"), 0)
        return name.value.decode() if name else window.get_wm_name()

    def close(self, window):
        """What a window manager sends when the close box is clicked."""
        protocols = self.conn.intern_atom("WM_PROTOCOLS")
        delete = self.conn.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self.conn.flush()


class EndedError(Exception):
    """The command ended before it showed its window."""


class Echo:
    """A pipe for a command's output: what comes through it is copied at once
    to `sink`, and its end kept, to say what the command printed."""

    KEPT = 16384

    def __init__(self, sink):
        self.sink = sink
        self.kept = b""
        read, self.write = os.pipe()
        self.thread = threading.Thread(target=self._copy, args=(read,), daemon=True)
        self.thread.start()

    def _copy(self, read):
        with os.fdopen(read, "rb", buffering=0) as pipe:
            while chunk := pipe.read(65536):
                self.sink.write(chunk)
                self.sink.flush()
                self.kept = (self.kept + chunk)[-self.KEPT:]

    def started(self):
        """Once the command has its copy of the pipe's end."""
        os.close(self.write)

    def finish(self):
        """Once everything that held the pipe's end has ended."""
        self.thread.join()

    def lines(self):
        return self.kept.decode(errors="replace").strip().splitlines()


def said(echoes):
    """What the command printed, as the end of a failure's message: its last
    lines, or that it printed nothing."""
    lines = [line for echo in echoes for line in echo.lines()][-6:]
    return "; it printed: " + " | ".join(lines) if lines else "; it printed nothing"


def show_and_close(session, command, title, timeout, close_timeout=CLOSE_TIMEOUT):
    """Starts the command here, waits for its window to be drawn, checks its
    title and closes it; returns a failure message, or None when the command
    then ended with status 0 within `close_timeout` seconds. Nothing it
    started outlives this, whatever happens: a command that does not end is
    ended, with its helpers."""
    adopt_orphans()
    keep = descendants(os.getpid())  # the server
    sys.stdout.flush()  # what this printed comes before what the command prints
    echoes = [Echo(sys.stdout.buffer), Echo(sys.stderr.buffer)]
    try:
        process = subprocess.Popen(command, env=session.environment(), stdout=echoes[0].write,
                                   stderr=echoes[1].write, preexec_fn=command_alone)
    except OSError as error:
        return f"{command[0]}: {error.strerror}"
    finally:
        for echo in echoes:
            echo.started()
    what = " ".join(command)
    try:
        deadline = time.monotonic() + timeout
        window = session.wait_for_map(deadline, process)
        session.wait_for_frame(window, deadline)
        shown = session.title(window)
        if title is not None and shown != title:
            return f"the window is titled {shown!r}"
        session.close(window)
        status = process.wait(timeout=close_timeout)
    except (TimeoutError, EndedError) as error:
        return f"{what}: {error}{said(echoes)}"
    except subprocess.TimeoutExpired:
        return (f"{what}: did not end within {close_timeout} s of its window being closed, "
                f"and its window {session.window_state(window)}{said(echoes)}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        left = end_descendants(keep)
        for echo in echoes:
            echo.finish()
        if left:
            print(f"{what}: ended what it left running: {'; '.join(left)}")
    if status != 0:
        return f"{what} ended with status {status}{said(echoes)}"
    return None


def run(session, command):
    """The command's status, run with this session as its display; what it
    started and left running is ended then, or when this is."""
    adopt_orphans()
    keep = descendants(os.getpid())  # the server
    try:
        process = subprocess.Popen(command, env=session.environment(), preexec_fn=command_alone)
    except OSError as error:
        print(f"FAIL: {command[0]}: {error.strerror}", file=sys.stderr)
        return 127
    try:
        return process.wait()
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        end_descendants(keep)


def main():
    parser = argparse.ArgumentParser(description="Shows a command's window on a private Xvfb, then closes it.")
    parser.add_argument("--title")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--run", action="store_true", help="only run the command on the Xvfb")
    parser.add_argument("--pid-namespace", action="store_true",
                        help="as root, in a PID namespace of its own where one can be made")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    if args.pid_namespace:
        contain()
    # A signal that ends this script ends the server too, through stop().
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, lambda number, frame: sys.exit(128 + number))
    try:
        session = XSession()
    except XSessionError as error:
        print("FAIL:", error, file=sys.stderr)
        sys.exit(1)
    with session:
        if args.run:
            sys.exit(run(session, args.command))
        failure = show_and_close(session, args.command, args.title, args.timeout)
    if failure:
        print("FAIL:", failure)
        sys.exit(1)
    print(f"{' '.join(args.command)}: shown, closed, ended with status 0")


if __name__ == "__main__":
    main()
