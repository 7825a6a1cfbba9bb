// Capture of what the code under test writes to a standard stream, for tests
// that check its lines.
#ifndef ORVAT_TESTS_SUPPORT_STREAM_CAPTURE_H_
#define ORVAT_TESTS_SUPPORT_STREAM_CAPTURE_H_

#include <io.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

namespace orvat::test {

// Sends what is written to std::cerr into a string while it lives.
class CerrCapture {
 public:
  CerrCapture() : saved_(std::cerr.rdbuf(captured_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(saved_); }
  CerrCapture(const CerrCapture&) = delete;
  CerrCapture& operator=(const CerrCapture&) = delete;

  std::string text() const { return captured_.str(); }

 private:
  std::ostringstream captured_;
  std::streambuf* saved_;
};

// Captures what the process writes to standard output through the C
// runtime's stream, between construction and Finish.
class StdoutCapture {
 public:
  StdoutCapture() {
    std::fflush(stdout);
    file_ = std::tmpfile();
    saved_ = _dup(_fileno(stdout));
    _dup2(_fileno(file_), _fileno(stdout));
  }
  StdoutCapture(const StdoutCapture&) = delete;
  StdoutCapture& operator=(const StdoutCapture&) = delete;
  ~StdoutCapture() { Finish(); }

  // Restores standard output; returns what was written, line ends as '\n'.
  std::string Finish() {
    if (file_ == nullptr) return captured_;
    std::fflush(stdout);
    _dup2(saved_, _fileno(stdout));
    _close(saved_);
    std::rewind(file_);
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) {
      if (c != '\r') captured_ += static_cast<char>(c);
    }
    std::fclose(file_);
    file_ = nullptr;
    return captured_;
  }

 private:
  std::FILE* file_ = nullptr;
  int saved_ = -1;
  std::string captured_;
};

}  // namespace orvat::test

#endif  // ORVAT_TESTS_SUPPORT_STREAM_CAPTURE_H_
