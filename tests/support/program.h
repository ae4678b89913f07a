#pragma once
// Runs the built program as a user would, through the shell, and hands back its exit status and
// what it wrote on standard output and standard error.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `environment` is put in front of the command, e.g. "LANG=C ".
inline Outcome Program(const std::string& args, const std::string& environment = "") {
  namespace fs = std::filesystem;
  fs::path errFile = fs::temp_directory_path() / ("rps-program-err-" + std::to_string(::getpid()));
  std::string cmd = environment + std::string(RPS_BINARY) + " " + args + " 2>" + errFile.string();
  Outcome r{-1, {}, {}};
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  r.status = ::pclose(p);
  std::ifstream e(errFile);
  std::stringstream ss;
  ss << e.rdbuf();
  r.err = ss.str();
  fs::remove(errFile);
  return r;
}
