// A job-control shell cut down to what a test of Ctrl+Z and fg needs: it runs its arguments as a job
// in a process group of its own, in front on the terminal; when the job stops it takes the terminal
// back, as an interactive shell does; on SIGUSR1 (its fg) it hands the terminal to the job again and
// continues it. It ends as the job ended. It writes nothing, so the terminal shows the job alone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

int main(int argc, char** argv) {
  if (argc < 2) return 125;
  // A shell keeps its hands on the terminal from behind: it hands it on while it is not in front.
  signal(SIGTTOU, SIG_IGN);
  sigset_t foreground;
  sigemptyset(&foreground);
  sigaddset(&foreground, SIGUSR1);
  sigprocmask(SIG_BLOCK, &foreground, nullptr);
  const pid_t job = fork();
  if (job < 0) return 125;
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    signal(SIGTTOU, SIG_DFL);
    sigprocmask(SIG_UNBLOCK, &foreground, nullptr);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  // Both sides set the group and hand it the terminal, whichever comes first.
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return 125;
    }
    if (WIFSTOPPED(status)) {
      tcsetpgrp(STDIN_FILENO, getpgrp());
      int taken = 0;
      sigwait(&foreground, &taken);
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
      continue;
    }
    if (WIFSIGNALED(status)) {
      signal(WTERMSIG(status), SIG_DFL);
      raise(WTERMSIG(status));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
  }
}
