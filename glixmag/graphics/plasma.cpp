#include "glixmag/graphics/plasma.h"

#include <cstdlib>
#include <cstring>

#include "glixmag/shell/random.h"
#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "platform/core/keys.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"

namespace glix {

uint8_t Speed = kPlasmaStartSpeed;

namespace {

constexpr int kLevels = 192;
constexpr const char kPlace[] = "RunPlasma";

uint8_t* Cloud;  // the frame being built

uint8_t& Pixel(int x, int y) { return Cloud[y * kPlasmaWidth + x]; }

// A uniform real in [0, 1).
double RandomFraction() {
  constexpr int kSteps = 1 << 30;
  return Random(kSteps) / static_cast<double>(kSteps);
}

void Adjust(int xa, int ya, int x, int y, int xb, int yb) {
  if (Pixel(x, y) != 0) return;  // shared with a neighbour that set it already
  int d = std::abs(xa - xb) + std::abs(ya - yb);
  double v = (Pixel(xa, ya) + Pixel(xb, yb)) / 2.0 + (RandomFraction() - 0.5) * d * 2;
  int level = static_cast<int>(v);  // toward zero
  if (level < 1) level = 1;
  if (level > kLevels) level = kLevels;
  Pixel(x, y) = static_cast<uint8_t>(level);
}

void Subdivide(int x1, int y1, int x2, int y2) {
  if (dos::KeyWaiting()) return;
  if (x2 - x1 < 2 && y2 - y1 < 2) return;
  int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  Adjust(x1, y1, mx, y1, x2, y1);
  Adjust(x2, y1, x2, my, x2, y2);
  Adjust(x1, y2, mx, y2, x2, y2);
  Adjust(x1, y1, x1, my, x1, y2);
  if (Pixel(mx, my) == 0) {
    int sum = Pixel(x1, y1) + Pixel(x2, y1) + Pixel(x2, y2) + Pixel(x1, y2);
    Pixel(mx, my) = static_cast<uint8_t>(sum / 4);
  }
  Subdivide(x1, y1, mx, my);
  Subdivide(mx, y1, x2, my);
  Subdivide(mx, my, x2, y2);
  Subdivide(x1, my, mx, y2);
}

uint8_t RandomLevel() { return static_cast<uint8_t>(1 + Random(kLevels)); }

// The cached picture, or a new one written to the cache. Reading a short
// cache, or failing to write it, ends the program with a run-time error.
void LoadOrBuildPicture(uint8_t* frame) {
  dos::BinaryFile file;
  bool cached = file.OpenRead(kPlasmaCacheName) == 0;
  if (cached && dos::ProgramArgs().empty()) {
    if (file.Read(frame, kPlasmaBytes) != kPlasmaBytes) dos::RunError(dos::kErrReadPastEnd, kPlace);
  } else {
    file.Close();
    ComputeCloud(frame);
    int error = file.Create(kPlasmaCacheName);
    if (error != 0) dos::RunError(error, kPlace);
    if (!file.Write(frame, kPlasmaBytes)) {
      error = file.Close();
      dos::RunError(error != 0 ? error : dos::kErrDiskWrite, kPlace);
    }
  }
  int error = file.Close();
  if (error != 0) dos::RunError(error, kPlace);
}

// True when the key ends the effect; the arrows change Speed.
bool HandleKey() {
  uint8_t ch = dos::GetKey();
  if (ch == 0) {
    uint8_t scan = dos::GetKey();
    if (scan == dos::key::kDown && Speed < 255) ++Speed;
    if (scan == dos::key::kUp && Speed > 0) --Speed;
    return false;
  }
  return ch == dos::key::kEsc || ch == 'q' || ch == 'Q';
}

}  // namespace

void BuildPlasmaPalette(uint8_t (&palette)[768]) {
  std::memset(palette, 0, sizeof palette);
  auto set = [&palette](int entry, int red, int green, int blue) {
    palette[3 * entry] = static_cast<uint8_t>(red);
    palette[3 * entry + 1] = static_cast<uint8_t>(green);
    palette[3 * entry + 2] = static_cast<uint8_t>(blue);
  };
  set(0, 32, 32, 32);
  for (int i = 0; i < 64; ++i) {
    set(1 + i, 63 - i, 63 - i, 63 + i);
    set(65 + i, 0, 63 + i, 63 - i);
    set(129 + i, i, i, 63 - i);
  }
}

void ComputeCloud(uint8_t* frame) {
  Cloud = frame;
  Randomize();
  constexpr int kRight = kPlasmaWidth - 1, kBottom = kPlasmaHeight - 1;
  Pixel(0, 0) = RandomLevel();
  Pixel(kRight, 0) = RandomLevel();
  Pixel(kRight, kBottom) = RandomLevel();
  Pixel(0, kBottom) = RandomLevel();
  Subdivide(0, 0, kRight, kBottom);
}

void RotatePlasmaPalette(uint8_t (&palette)[768]) {
  uint8_t first_two[6];
  std::memcpy(first_two, palette + 3, sizeof first_two);
  std::memmove(palette + 3, palette + 9, 3 * (kLevels - 2));
  std::memcpy(palette + 3 * (kLevels - 1), first_two, sizeof first_two);
}

void RunPlasma() {
  dos::SetVideoMode(dos::kMode13h);
  uint8_t palette[768];
  BuildPlasmaPalette(palette);
  dos::SetDacBlock(0, 256, palette);
  LoadOrBuildPicture(dos::VgaFrame());
  for (;;) {
    RotatePlasmaPalette(palette);
    dos::SetDacBlock(0, 256, palette);
    dos::Delay(Speed);
    if (dos::KeyWaiting() && HandleKey()) break;
  }
  dos::RestoreTextMode();
}

}  // namespace glix
