#!/usr/bin/env python3
"""Runs a command as a shell runs a job: in a process group of its own that has
the terminal, its parent (this) waiting for it, also while it is stopped. A
process whose group has no such parent (an orphaned group, as a pane's or a
pseudo-terminal's first command is) is not stopped by SIGTSTP at all.

  as_job.py COMMAND [ARG...]    ends with the command's exit code
"""
import os
import signal
import sys


def run_as_job(argv, env=None):
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    job = os.fork()
    if job == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpgrp())
        signal.signal(signal.SIGTTOU, signal.SIG_DFL)
        os.execve(argv[0], argv, os.environ if env is None else env)
    try:
        os.setpgid(job, job)
    except OSError:
        pass  # the child has set it itself and runs the command already (EACCES)
    while True:
        _, status = os.waitpid(job, os.WUNTRACED | os.WCONTINUED)
        if os.WIFEXITED(status):
            os._exit(os.WEXITSTATUS(status))
        if os.WIFSIGNALED(status):
            os._exit(128 + os.WTERMSIG(status))


if __name__ == "__main__":
    run_as_job(sys.argv[1:])
