#include "glixmag/graphics/fades.h"

#include "platform/core/vga.h"

namespace glix {

uint8_t SavedPalette[768];

namespace {
constexpr int kFadeSteps = 64;

uint8_t Down(uint8_t v) { return v > 0 ? v - 1 : 0; }
uint8_t Up(uint8_t v, uint8_t target) { return v < target ? v + 1 : v; }
}  // namespace

void SavePalette() {
  for (int i = 0; i < 256; ++i) {
    dos::Rgb6 e = dos::GetDacEntry(i);
    SavedPalette[3 * i] = e.r;
    SavedPalette[3 * i + 1] = e.g;
    SavedPalette[3 * i + 2] = e.b;
  }
}

void FadeOut() {
  for (int step = 0; step < kFadeSteps; ++step) {
    dos::WaitRetraceStart();
    for (int i = 1; i < 256; ++i) {
      dos::Rgb6 e = dos::GetDacEntry(i);
      dos::SetDacEntry(i, Down(e.r), Down(e.g), Down(e.b));
    }
  }
}

void BlackOutPalette() {
  dos::WaitRetraceStart();
  for (int i = 0; i < 256; ++i) dos::SetDacEntry(i, 0, 0, 0);
}

void FadeIn() {
  for (int step = 0; step < kFadeSteps; ++step) {
    dos::WaitRetraceStart();
    for (int i = 0; i < 256; ++i) {
      dos::Rgb6 e = dos::GetDacEntry(i);
      dos::SetDacEntry(i, Up(e.r, SavedPalette[3 * i]), Up(e.g, SavedPalette[3 * i + 1]),
                       Up(e.b, SavedPalette[3 * i + 2]));
    }
  }
}

void FadeOutSequence() {
  SavePalette();
  FadeOut();
  BlackOutPalette();
}

}  // namespace glix
