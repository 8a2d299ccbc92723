#include "platform/plain_host.h"

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/core/cp437.h"
#include "platform/core/keys.h"
#include "platform/core/runtime.h"

namespace dos {

namespace {

int64_t MonotonicUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

class PlainHost : public Host {
 public:
  void Start(Machine& m) override {
    start_us_ = MonotonicUs();
    m.now_us = 0;
  }

  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override {
    if (until_us == kForever && wake_on_input) {
      int c = std::getchar();
      if (c == EOF) {
        std::fflush(stdout);
        std::fputs("\nStandard input ended where a key was expected.\n", stderr);
        throw ProgramExit{1};
      }
      uint8_t ch = c == '\n' ? 13 : static_cast<uint8_t>(c);
      m.keys.push_back({ch, key::ScanForChar(ch)});
    } else if (until_us > m.now_us) {
      int64_t left = until_us - (MonotonicUs() - start_us_);
      if (left > 0) usleep(static_cast<useconds_t>(left));
    }
    m.now_us = std::max(m.now_us, MonotonicUs() - start_us_);
  }

  void Finish(Machine&, int) noexcept override {
    if (column_ > 0) std::fputc('\n', stdout);
    std::fflush(stdout);
  }

  bool LineMode() const override { return true; }

  void WriteThrough(std::string_view cp437) override {
    std::string out;
    for (char c : cp437) {
      auto b = static_cast<unsigned char>(c);
      if (b == '\r') {
        pending_cr_ = true;
        continue;
      }
      if (b == '\n') {
        out += '\n';
        column_ = 0;
        pending_cr_ = false;
        continue;
      }
      if (pending_cr_ && column_ > 0) {
        out += '\n';
        column_ = 0;
      }
      pending_cr_ = false;
      if (b == 7) continue;
      if (b == 8) {
        if (column_ > 0) --column_;
        continue;
      }
      AppendUtf8(out, kCp437Glyph[b]);
      if (++column_ == 80) {
        out += '\n';
        column_ = 0;
      }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }

  bool ReadLineThrough(std::string& line) override {
    std::fflush(stdout);
    std::string raw;
    if (!std::getline(std::cin, raw)) return false;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line = Utf8ToCp437(raw);
    column_ = 0;
    return true;
  }

 private:
  int64_t start_us_ = 0;
  int column_ = 0;
  bool pending_cr_ = false;
};

}  // namespace

std::unique_ptr<Host> MakePlainHost() { return std::make_unique<PlainHost>(); }

}  // namespace dos
