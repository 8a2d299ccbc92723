// The bytes the terminal host writes for the magazine on each output path (not
// a test; bench/terminal_paths.py runs it). The magazine runs on the headless
// host's virtual clock with a frame at every retrace, as on a terminal that
// keeps up, and every frame goes through the renderer of each path at once.
//
//   glixmag_paths_bench SEED    (in a folder with the two splash files)
//
// The script: splash and main menu, article 3 opened at 8 s and closed at
// 12 s, the effects entry at 16 s (seed 1: the plasma; seed 0: the sand)
// left at 24 s, quit at 28 s. Prints one line a figure:
//
//   PATH PHASE BYTES FRAMES
//
// for the phases "start" (splash, the fade of the cleared screen, the menu's
// fade-in), "article" (fade out, draw, fade in), "effect" (the whole effect),
// and "splash-repaint", "menu-repaint" (the whole screen drawn again, as after
// a resize); and "PATH step BYTES" for each frame of the plasma's colour
// cycling.
#include <cstdio>
#include <string>
#include <vector>

#include "glixmag/shell/glixmag_main.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"
#include "platform/headless/headless_host.h"
#include "platform/render/picture.h"
#include "platform/terminal/screen_renderer.h"

namespace {

using dos::ColourMode;
using dos::CursorControl;
using dos::GlyphEncoding;

struct Path {
  const char* name;
  dos::OutputPath path;
};

const Path kPaths[] = {
    {"truecolor", {ColourMode::kTrueColour, GlyphEncoding::kUtf8, CursorControl::kXterm, true}},
    {"256", {ColourMode::k256, GlyphEncoding::kUtf8, CursorControl::kXterm, true}},
    {"16", {ColourMode::k16, GlyphEncoding::kUtf8, CursorControl::kNone, false}},
    {"mono", {ColourMode::kMono, GlyphEncoding::kUtf8, CursorControl::kNone, false}},
    {"ascii-256", {ColourMode::k256, GlyphEncoding::kAscii, CursorControl::kXterm, true}},
    {"xterm-palette", {ColourMode::kPalette256, GlyphEncoding::kUtf8, CursorControl::kXterm, true}},
    {"linux-palette", {ColourMode::kPalette16, GlyphEncoding::kUtf8, CursorControl::kLinux, false}},
};
constexpr size_t kPathCount = sizeof kPaths / sizeof kPaths[0];
constexpr char kScript[] =
    "@8000 Down Down Enter @12000 Esc @16000 Down Down Down Down Down Down Enter @24000 Esc "
    "@28000 Esc";
constexpr char kFrameQuery[] = "\x1b[c";  // the host's question after each frame

struct Tally {
  size_t bytes = 0;
  int frames = 0;
};

class BytesHost : public dos::HeadlessHost {
 public:
  BytesHost() : dos::HeadlessHost(kScript) {
    render_audio = false;
    for (size_t i = 0; i < kPathCount; ++i) renderers_.emplace_back(kPaths[i].path);
  }

  void Wait(dos::Machine& m, int64_t until_us, bool wake_on_input) override {
    dos::HeadlessHost::Wait(m, until_us, wake_on_input);
    int64_t slot = m.now_us / dos::kRetracePeriodUs;
    if (slot == last_slot_) return;
    last_slot_ = slot;
    Frame(m);
  }

  std::vector<Tally> start{kPathCount}, article{kPathCount}, effect{kPathCount};
  std::vector<std::vector<size_t>> steps{kPathCount};
  std::vector<size_t> splash_repaint, menu_repaint;

 private:
  void Frame(const dos::Machine& m) {
    dos::ComposePicture(m, picture_);
    const int64_t ms = m.now_us / 1000;
    const bool repaint_splash = splash_repaint.empty() && !picture_.text && ms > 1000;
    const bool repaint_menu = menu_repaint.empty() && ms > 7500;
    // The plasma's colour cycling: the same picture in another palette.
    const bool cycling = ms > 16000 && !picture_.text && picture_.pixels == last_.pixels &&
                         picture_.rgb != last_.rgb;
    for (size_t i = 0; i < kPathCount; ++i) {
      dos::ViewStyle style{kPaths[i].path.colours, dos::HasHalfBlocks(kPaths[i].path.glyphs)};
      dos::ComposeView(picture_, style, view_);
      std::string out;
      if (repaint_splash || repaint_menu) {
        renderers_[i].Flush(view_, out);  // whatever this frame changed first
        out.clear();
        renderers_[i].Invalidate();
        renderers_[i].Flush(view_, out);
        (repaint_splash ? splash_repaint : menu_repaint).push_back(out.size());
        continue;
      }
      renderers_[i].Flush(view_, out);
      if (out.empty()) continue;
      size_t bytes = out.size() + sizeof kFrameQuery - 1;
      Tally& t = ms < 8000 ? start[i] : ms < 12000 ? article[i] : effect[i];
      if (ms < 8000 || (ms >= 8000 && ms < 12000) || (ms >= 16000 && ms < 24000)) {
        t.bytes += bytes;
        ++t.frames;
      }
      if (cycling) steps[i].push_back(bytes);
    }
    last_ = picture_;
  }

  std::vector<dos::ScreenRenderer> renderers_;
  dos::Picture picture_, last_;
  dos::TermView view_;
  int64_t last_slot_ = -1;
};

}  // namespace

int main(int argc, char** argv) {
  BytesHost host;
  host.time_of_day_start_us = argc > 1 ? std::atoll(argv[1]) : 1;
  int code = dos::RunWithHost(host, {}, glix::GlixmagMain);
  if (code != 0) {
    std::fprintf(stderr, "the magazine ended with code %d\n", code);
    return 1;
  }
  for (size_t i = 0; i < kPathCount; ++i) {
    const char* name = kPaths[i].name;
    std::printf("%s start %zu %d\n", name, host.start[i].bytes, host.start[i].frames);
    std::printf("%s article %zu %d\n", name, host.article[i].bytes, host.article[i].frames);
    std::printf("%s effect %zu %d\n", name, host.effect[i].bytes, host.effect[i].frames);
    std::printf("%s splash-repaint %zu 1\n", name, host.splash_repaint[i]);
    std::printf("%s menu-repaint %zu 1\n", name, host.menu_repaint[i]);
    for (size_t bytes : host.steps[i]) std::printf("%s step %zu\n", name, bytes);
  }
  return 0;
}
