// Cost and quality of the OPL emulators that AdPlug offers, on the shipped
// tunes, and the cost of the kit's own render path. Prints raw samples; it
// asserts nothing (bench/music.py runs it and summarises).
//
// Quality is judged against Nuked OPL3 (a cycle-exact model of the chip): the
// average difference, in dB, of the energy in third-octave bands 50 Hz..16 kHz
// over the whole render once the overall level is matched (the spectral shape),
// plus peak, RMS and clipped samples.
#include <adplug/emuopl.h>
#include <adplug/fprovide.h>
#include <adplug/hsc.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>
#include <binstr.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "glixmag/content/tunes.h"
#include "glixmag/shell/music_kit.h"
#include "platform/core/machine.h"
#include "platform/headless/headless_host.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;

double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class Provider : public CFileProvider {
 public:
  explicit Provider(const glix::TuneImage& t) : t_(t) {}
  binistream* open(std::string) const override {
    auto* in = new binisstream(const_cast<uint8_t*>(t_.address), t_.bytes);
    in->setFlag(binio::BigEndian, false);
    return in;
  }
  void close(binistream* in) const override { delete in; }

 private:
  const glix::TuneImage& t_;
};

std::unique_ptr<Copl> MakeOpl(const std::string& name) {
  if (name == "nuked") return std::make_unique<CNemuopl>(kRate);
  if (name == "woody") return std::make_unique<CWemuopl>(kRate, true, true);
  if (name == "tatsuyuki") return std::make_unique<CTemuopl>(kRate, true, true);
  auto e = std::make_unique<CEmuopl>(kRate, true, true);
  e->settype(Copl::TYPE_OPL2);
  return e;
}

// Renders like the kit: ticks counted in frames, the emulator in 512-frame chunks.
std::vector<int16_t> Render(Copl& opl, const glix::TuneImage& tune, double* cpu) {
  ChscPlayer player(&opl);
  player.load("tune.hsc", Provider(tune));
  std::vector<int16_t> out(size_t(kRate) * kSeconds * 2);
  double t0 = CpuSeconds();
  int64_t phase = 0, frames = int64_t(kRate) * kSeconds, done = 0;
  while (done < frames) {
    if (phase <= 0) {
      player.update();
      phase += int64_t(kRate) * 10;
    }
    int64_t n = std::min<int64_t>({frames - done, (phase + 181) / 182, int64_t{512}});
    opl.update(out.data() + 2 * done, int(n));
    phase -= 182 * n;
    done += n;
  }
  *cpu = CpuSeconds() - t0;
  return out;
}

void Fft(std::vector<std::complex<double>>& a) {
  size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double turn = 2 * M_PI / static_cast<double>(len);
    std::complex<double> w(std::cos(turn), -std::sin(turn));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wn(1);
      for (size_t k = 0; k < len / 2; ++k, wn *= w) {
        auto u = a[i + k], v = a[i + k + len / 2] * wn;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Energy in third-octave bands from 50 Hz, in dB, over the whole (mono) signal.
std::vector<double> Bands(const std::vector<int16_t>& s) {
  constexpr size_t kN = 4096;
  std::vector<double> centre;
  for (double f = 50; f < 16000; f *= std::cbrt(2.0)) centre.push_back(f);
  std::vector<double> energy(centre.size(), 1e-9);
  std::vector<std::complex<double>> buf(kN);
  for (size_t at = 0; at + kN <= s.size() / 2; at += kN) {
    for (size_t i = 0; i < kN; ++i) {
      double hann = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / (kN - 1));
      buf[i] = hann * (s[2 * (at + i)] + s[2 * (at + i) + 1]) / 65536.0;
    }
    Fft(buf);
    for (size_t k = 1; k < kN / 2; ++k) {
      double f = double(k) * kRate / kN;
      for (size_t b = 0; b < centre.size(); ++b) {
        if (f >= centre[b] / std::pow(2.0, 1.0 / 6) && f < centre[b] * std::pow(2.0, 1.0 / 6)) {
          energy[b] += std::norm(buf[k]);
          break;
        }
      }
    }
  }
  for (double& e : energy) e = 10 * std::log10(e);
  return energy;
}

struct Level {
  double rms_db, peak;
  long clipped;
};
Level Measure(const std::vector<int16_t>& s) {
  double sum = 0;
  int peak = 0;
  long clipped = 0;
  for (int16_t v : s) {
    sum += double(v) * v;
    peak = std::max(peak, std::abs(int(v)));
    if (v >= 32767 || v <= -32768) ++clipped;
  }
  return {20 * std::log10(std::sqrt(sum / static_cast<double>(s.size())) / 32768.0 + 1e-12),
          peak / 32768.0, clipped};
}

// 16-bit stereo PCM as a WAV file.
void WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t data = uint32_t(pcm.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16), u16(1), u16(2), u32(kRate), u32(kRate * 4), u16(4), u16(16);
  std::fwrite("data", 1, 4, f);
  u32(data);
  std::fwrite(pcm.data(), 2, pcm.size(), f);
  std::fclose(f);
}

double KitRender(const glix::TuneImage& tune, std::vector<int16_t>& pcm) {
  glix::MusicKit kit;
  kit.PlayerInit();
  kit.PlayerSelect(tune);
  kit.PlayerStart();
  pcm.assign(size_t(kRate) * kSeconds * 2, 0);
  double t0 = CpuSeconds();
  const int64_t frames = int64_t(kRate) * kSeconds;
  for (int64_t done = 0; done < frames; done += 1024)
    glix::MusicKit::AudioCallback(&kit, pcm.data() + 2 * done,
                                  int(std::min<int64_t>(1024, frames - done)));
  double cpu = CpuSeconds() - t0;
  kit.PlayerDone();
  return cpu;
}

}  // namespace

// Prints one line per render, for bench/music.py to summarise:
//   cpu ROUND TUNE EMULATOR SECONDS      (EMULATOR "kit": the kit's own render path)
//   quality TUNE EMULATOR RMS_DB PEAK CLIPPED BANDS_DB   (first round only)
// Each round renders every tune with every emulator in turn, then with the kit.
// --rounds N (default 1); --wav DIR also writes the kit's render of each tune there.
int main(int argc, char** argv) {
  int rounds = 1;
  std::string wav_dir;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (opt == "--wav") wav_dir = argv[i + 1];
  }
  const glix::TuneImage* tunes[] = {&glix::TuneRevenge, &glix::TuneIllusions, &glix::TuneEmptyNest};
  const char* names[] = {"Revenge", "Illusions", "EmptyNest"};
  const char* emulators[] = {"nuked", "woody", "tatsuyuki", "mame"};
  dos::HeadlessHost host;
  host.render_audio = false;
  dos::SetHost(&host);
  for (int round = 0; round < rounds; ++round) {
    for (int t = 0; t < 3; ++t) {
      std::vector<double> reference;
      for (const char* e : emulators) {
        auto opl = MakeOpl(e);
        double cpu = 0;
        auto pcm = Render(*opl, *tunes[t], &cpu);
        std::printf("cpu %d %s %s %.6f\n", round, names[t], e, cpu);
        if (round > 0) continue;
        Level l = Measure(pcm);
        std::vector<double> bands = Bands(pcm);
        if (reference.empty()) reference = bands;
        // The spectral shape only: the overall level difference is taken out first.
        double offset = 0, diff = 0;
        for (size_t b = 0; b < bands.size(); ++b) offset += bands[b] - reference[b];
        offset /= static_cast<double>(bands.size());
        for (size_t b = 0; b < bands.size(); ++b)
          diff += std::fabs(bands[b] - reference[b] - offset);
        diff /= static_cast<double>(bands.size());
        std::printf("quality %s %s %.2f %.4f %ld %.3f\n", names[t], e, l.rms_db, l.peak, l.clipped,
                    diff);
      }
    }
    for (int t = 0; t < 3; ++t) {
      std::vector<int16_t> pcm;
      double cpu = KitRender(*tunes[t], pcm);
      std::printf("cpu %d %s kit %.6f\n", round, names[t], cpu);
      if (round == 0 && !wav_dir.empty()) WriteWav(wav_dir + "/" + names[t] + ".wav", pcm);
    }
    std::fflush(stdout);
  }
  dos::SetHost(nullptr);
  return 0;
}
