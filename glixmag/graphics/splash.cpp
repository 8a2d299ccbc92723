#include "glixmag/graphics/splash.h"

#include <cstring>
#include <memory>

#include "platform/core/console.h"
#include "platform/core/dosfile.h"
#include "platform/core/runtime.h"
#include "platform/core/vga.h"

namespace glix {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kPixelBytes = kWidth * kHeight;
constexpr int kHeaderBytes = 54;
constexpr int kColourTableBytes = 1024;

const char kPlace[] = "LoadBmpToFrame";

void ReadExactly(dos::BinaryFile& file, void* into, size_t bytes) {
  if (file.Read(into, bytes) != bytes) dos::RunError(dos::kErrReadPastEnd, kPlace);
}

}  // namespace

void LoadBmpToFrame(const std::string& file_name, uint8_t* frame) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kPixelBytes]);
  dos::BinaryFile file;
  int error = file.OpenRead(file_name);
  if (error != 0) dos::RunError(error, kPlace);

  uint8_t header[kHeaderBytes];
  ReadExactly(file, header, sizeof header);
  uint8_t colours[kColourTableBytes];
  ReadExactly(file, colours, sizeof colours);
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = colours + 4 * i;  // blue, green, red, reserved
    dos::SetDacEntry(i, entry[2] / 4, entry[1] / 4, entry[0] / 4);
  }
  ReadExactly(file, buffer.get(), kPixelBytes);
  file.Close();

  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(frame + y * kWidth, buffer.get() + (kHeight - 1 - y) * kWidth, kWidth);
  }
}

void ShowSplash(const std::string& file_name, int ms) {
  dos::SetVideoMode(dos::kMode13h);
  LoadBmpToFrame(file_name, dos::VgaFrame());
  dos::Delay(ms);
  dos::RestoreTextMode();
}

}  // namespace glix
