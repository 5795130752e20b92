#pragma once
// The local test server (tests/web/serve.py, Python's standard library) on a free port of
// 127.0.0.1, for as long as this object lives. It serves tests/web/files and the special paths
// its own description lists (/picture/WxH.png, /404/, /hang/, /truncated/, /unsized/).
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

class LocalWebServer {
 public:
  LocalWebServer() {
    // Test traffic goes straight to our own server, whatever proxy the machine names.
    setenv("NO_PROXY", "*", 1);
    setenv("no_proxy", "*", 1);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string python = STUNTCAB_PYTHON, script = STUNTCAB_WEB_SERVER, watch = "--watch-stdin";
    char* argv[] = {python.data(), script.data(), watch.data(), nullptr};
    if (posix_spawn(&pid_, python.c_str(), &fa, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];  // held open: the server stops when it closes, even if this process dies
    if (FILE* f = fdopen(out[0], "r")) {
      if (std::fscanf(f, "port %d", &port_) != 1) port_ = 0;
      std::fclose(f);
    } else {
      close(out[0]);
    }
  }
  ~LocalWebServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (stdin_ >= 0) close(stdin_);
  }
  LocalWebServer(const LocalWebServer&) = delete;
  LocalWebServer& operator=(const LocalWebServer&) = delete;

  // 0 when the server did not start.
  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  pid_t pid_ = 0;
  int port_ = 0;
  int stdin_ = -1;
};
