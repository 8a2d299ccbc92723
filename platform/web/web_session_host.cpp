#include "platform/web/web_session_host.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "platform/door/door_host.h"
#include "platform/render/picture.h"
#include "platform/render/render.h"
#include "platform/terminal/tty_control.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_protocol.h"

namespace dos::web {

namespace {

constexpr int64_t kAudioChunkUs = 20000;
// The largest file a reader takes away in one download.
constexpr size_t kMaxDownload = 4 << 20;
constexpr size_t kMostKeysWaiting = 64;
constexpr int kToneRateHz = 44100;
constexpr int16_t kToneLevel = 6000;

class WebSessionHost : public Host {
 public:
  explicit WebSessionHost(const WebSettings& settings)
      : settings_(settings), fd_(settings.session_fd) {}
  ~WebSessionHost() override { ::close(fd_); }

  void Start(Machine& m) override {
    tty::InstallSignalHandlers(false);
    ::signal(SIGPIPE, SIG_IGN);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    epoch_us_ = MonotonicUs() - m.now_us;
    last_key_us_ = m.now_us;
  }

  void Wait(Machine& m, int64_t until_us, bool wake_on_input) override;
  void Finish(Machine& m, int exit_code) noexcept override;
  int64_t TimeOfDayUs(const Machine& m) override {
    return settings_.seed_us >= 0 ? settings_.seed_us : Host::TimeOfDayUs(m);
  }
  std::string UserFileName(std::string_view typed) override { return door::PlainFileName(typed); }
  Delivery DeliverUserFile(std::string_view written) override;
  bool AudioOpen(AudioSource source, void* user, int rate_hz) override {
    source_ = source, user_ = user, rate_hz_ = rate_hz;
    audio_frames_ = 0;
    audio_start_us_ = -1;
    return true;
  }
  void AudioClose() override { source_ = nullptr; }
  // The speaker's tones, and the bell as a short one, in the page's sound.
  void Tone(int frequency_hz, int duration_ms) override {
    tone_hz_ = frequency_hz;
    tone_from_us_ = Now();
    tone_until_us_ = tone_from_us_ + int64_t{duration_ms} * 1000;
  }
  void Beep() override { Tone(kBellHz, kBellMs); }

 private:
  int64_t Now() const { return MonotonicUs() - epoch_us_; }
  int64_t IdleEndUs() const { return last_key_us_ + int64_t{settings_.idle_seconds} * 1000000; }
  void ReadPage(Machine& m);
  void Present(Machine& m);
  void Snap(Machine& m);
  void SendAudio(int64_t now);
  void AddTone(int64_t first_frame, int64_t frames);
  int64_t NextAudioUs() const;
  void Send(const std::string& payload);
  [[noreturn]] void HungUp() {
    hung_up_ = true;
    throw ProgramExit{tty::ExitCodeFor(SIGHUP)};  // as a hung-up terminal ends
  }

  WebSettings settings_;
  int fd_;
  std::string in_;  // framed messages from the page, not yet whole
  PictureEncoder encoder_;
  Picture picture_;
  FrameSchedule frames_;
  int64_t epoch_us_ = 0, last_key_us_ = 0;
  AudioSource source_ = nullptr;
  void* user_ = nullptr;
  int rate_hz_ = 0;
  bool sound_on_ = false;
  int64_t audio_start_us_ = -1, audio_frames_ = 0;
  std::vector<int16_t> audio_buf_;
  bool hung_up_ = false, ended_ = false;
  uint32_t snaps_ = 0;
  int tone_hz_ = 0;
  int64_t tone_from_us_ = 0, tone_until_us_ = 0;
};

// Writes the whole message, waiting while the socket is full; a server that
// has gone away ends the session.
void WebSessionHost::Send(const std::string& payload) {
  std::string framed;
  uint32_t n = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) framed += static_cast<char>((n >> (8 * i)) & 0xFF);
  framed += payload;
  size_t done = 0;
  while (done < framed.size()) {
    ssize_t w = ::write(fd_, framed.data() + done, framed.size() - done);
    if (w > 0) {
      done += static_cast<size_t>(w);
    } else if (w < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 1000);
      if (p.revents & (POLLHUP | POLLERR)) HungUp();
      if (tty::EndSignal()) throw ProgramExit{tty::ExitCodeFor(tty::EndSignal())};
    } else {
      HungUp();
    }
  }
}

void WebSessionHost::ReadPage(Machine& m) {
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      in_.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) HungUp();
    if (errno == EINTR) continue;
    if (errno == EAGAIN) break;
    HungUp();
  }
  size_t at = 0;
  while (at < in_.size() && at + 1 + static_cast<uint8_t>(in_[at]) <= in_.size()) {
    const size_t len = static_cast<uint8_t>(in_[at]);
    PageKey msg;
    if (ReadPageMessage(std::string_view(in_).substr(at + 1, len), msg)) {
      switch (msg.type) {
        case kKeyDown:
          last_key_us_ = m.now_us;
          // Keys beyond what a program may take soon are dropped, so that a
          // flood from a page holds no memory.
          if (m.keyboard.queue.size() + m.keyboard.held.size() < kMostKeysWaiting)
            PageKeyDown(m, msg.code, msg.mods, msg.typed);
          break;
        case kKeyUp: PageKeyUp(m, msg.code); break;
        case kSoundOn: sound_on_ = true; break;
        case kBlur:
          if (m.keyboard.down != Key::kNone) KeyUp(m, m.keyboard.down);
          break;
        case kSnap: Snap(m); break;
      }
    }
    at += 1 + len;
  }
  in_.erase(0, at);
  ServiceKeyboard(m);
}

void WebSessionHost::Present(Machine& m) {
  frames_.Shown(m.now_us);
  ComposePicture(m, picture_);
  std::vector<std::string> out;
  encoder_.Encode(picture_, out);
  for (const std::string& msg : out) Send(msg);
}

// The picture as it is now, sent and written as the headless host's dumps are.
void WebSessionHost::Snap(Machine& m) {
  if (settings_.snaps_folder.empty()) return;
  Present(m);
  ++snaps_;
  std::string name = "snap-" + std::to_string(::getpid()) + "-" + std::to_string(snaps_) + ".png";
  WritePng(settings_.snaps_folder + "/" + name, RenderScreen(m, true));
  Send(SnappedMessage(name));
}

// A square wave over the frames that fall in the tone's time: the frames
// are sent kAudioLeadUs ahead of the clock, so the tone is placed as late.
void WebSessionHost::AddTone(int64_t first_frame, int64_t frames) {
  if (tone_hz_ <= 0) return;
  for (int64_t f = 0; f < frames; ++f) {
    const int64_t at_us = audio_start_us_ + (first_frame + f) * 1000000 / rate_hz_ - kAudioLeadUs;
    if (at_us < tone_from_us_ || at_us >= tone_until_us_) continue;
    const int64_t phase = (at_us - tone_from_us_) * tone_hz_ * 2 / 1000000;
    const int16_t v = phase % 2 ? -kToneLevel : kToneLevel;
    for (int c = 0; c < 2; ++c) {
      int16_t& out = audio_buf_[static_cast<size_t>(2 * f + c)];
      out = static_cast<int16_t>(std::clamp(out + v, -32768, 32767));
    }
  }
}

int64_t WebSessionHost::NextAudioUs() const {
  if ((!source_ && Now() >= tone_until_us_) || !sound_on_) return kForever;
  if (audio_start_us_ < 0) return 0;
  return audio_start_us_ + audio_frames_ * 1000000 / rate_hz_ - kAudioLeadUs + kAudioChunkUs;
}

// The music up to kAudioLeadUs ahead of the clock, in chunks.
void WebSessionHost::SendAudio(int64_t now) {
  if (!sound_on_ || (!source_ && now >= tone_until_us_)) return;
  if (!source_) rate_hz_ = kToneRateHz;
  if (audio_start_us_ < 0) audio_start_us_ = now;
  const int64_t due = (now + kAudioLeadUs - audio_start_us_) * rate_hz_ / 1000000;
  const int64_t chunk = int64_t{rate_hz_} * kAudioChunkUs / 1000000;
  while (due - audio_frames_ >= chunk) {
    // A session that fell far behind (a long computation) skips what it missed.
    if (due - audio_frames_ > 4 * chunk * 10) audio_frames_ = due - chunk;
    audio_buf_.assign(static_cast<size_t>(chunk) * 2, 0);
    if (source_) source_(user_, audio_buf_.data(), static_cast<int>(chunk));
    AddTone(audio_frames_, chunk);
    Send(AudioMessage(audio_buf_.data(), static_cast<int>(chunk), rate_hz_));
    audio_frames_ += chunk;
  }
}

void WebSessionHost::Wait(Machine& m, int64_t until_us, bool wake_on_input) {
  frames_.ProgramRan();
  for (;;) {
    if (int sig = tty::EndSignal()) throw ProgramExit{tty::ExitCodeFor(sig)};
    int64_t now = Now();
    m.now_us = std::max(m.now_us, now);
    ReadPage(m);
    if (m.now_us >= IdleEndUs()) {
      ended_ = true;
      Present(m);
      Send(EndMessage("No key for " + door::IdleText(settings_.idle_seconds) + ". Goodbye!"));
      throw ProgramExit{0};
    }
    int64_t due = frames_.Due(m.now_us, false);
    if (due != FrameSchedule::kNever && m.now_us >= due) Present(m);
    SendAudio(m.now_us);
    if (wake_on_input && !m.keyboard.queue.empty()) return;
    if (m.now_us >= until_us) return;
    int64_t wake = std::min({until_us, IdleEndUs(), NextAudioUs()});
    due = frames_.Due(m.now_us, false);
    if (due != FrameSchedule::kNever) wake = std::min(wake, due);
    int64_t left = std::max<int64_t>(0, wake - Now());
    pollfd fds[2] = {{fd_, POLLIN, 0}, {tty::WakeFd(), POLLIN, 0}};
    timespec ts = ToTimespec(left);
    ::ppoll(fds, fds[1].fd >= 0 ? 2 : 1, &ts, nullptr);
    if (fds[1].revents) tty::DrainWake();
  }
}

// The article goes to the page as a download; one too large for it (or a
// file that cannot be read back) is not offered.
Delivery WebSessionHost::DeliverUserFile(std::string_view written) {
  std::ifstream in(HostPath(written), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return Delivery::kBroken;
  if (bytes.size() > kMaxDownload) return Delivery::kNotStarted;
  Send(FileMessage(written, bytes));
  return Delivery::kDone;
}

void WebSessionHost::Finish(Machine& m, int exit_code) noexcept {
  (void)exit_code;
  try {
    if (!hung_up_ && !ended_) {
      Present(m);
      Send(EndMessage("The magazine has ended."));
    }
  } catch (...) {
  }
}

}  // namespace

std::unique_ptr<Host> MakeWebSessionHost(const WebSettings& settings, std::string& error) {
  if (settings.session_fd < 0 || ::fcntl(settings.session_fd, F_GETFD) < 0) {
    error = "DOSHOST=web-session is started by the web server (DOSHOST=web)";
    return nullptr;
  }
  // The data files are where the server was started, unless installed.
  if ((DataFolder().empty() || !std::filesystem::is_directory(DataFolder())) &&
      !settings.data_folder.empty())
    SetDataFolder(settings.data_folder);
  return std::make_unique<WebSessionHost>(settings);
}

}  // namespace dos::web
