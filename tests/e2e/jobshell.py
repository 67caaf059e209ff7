"""Runs a program as a shell with job control runs a job: in a process group of its own, in
the foreground of the terminal, with this process (in another group of the same session)
as its parent, so that the group is not orphaned and a stop of the program can be
continued.

Usage: jobshell.py PIDFILE PROGRAM [ARGS...]. Writes the program's pid to PIDFILE, waits
for it through stops and continues, and ends as it ended: with its exit status, or of its
signal.
"""

import os
import signal
import sys


def main():
    pidfile, argv = sys.argv[1], sys.argv[2:]
    tty = os.open("/dev/tty", os.O_RDWR)
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)  # to hand the terminal over and back
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(tty, os.getpgrp())
        os.close(tty)
        # Python ignores these itself; the program gets them as a shell leaves them.
        for signo in (signal.SIGTTOU, signal.SIGPIPE, signal.SIGXFSZ):
            signal.signal(signo, signal.SIG_DFL)
        with open(pidfile + ".tmp", "w") as f:
            f.write("%d\n" % os.getpid())
        os.rename(pidfile + ".tmp", pidfile)
        os.execvp(argv[0], argv)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass  # the child did it first, or has already exec'd
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED | os.WCONTINUED)
        if os.WIFEXITED(status) or os.WIFSIGNALED(status):
            break
    try:
        os.tcsetpgrp(tty, os.getpgrp())
    except OSError:
        pass  # the terminal is gone
    if os.WIFSIGNALED(status):
        signal.signal(os.WTERMSIG(status), signal.SIG_DFL)
        os.kill(os.getpid(), os.WTERMSIG(status))
    sys.exit(os.WEXITSTATUS(status))


if __name__ == "__main__":
    main()
