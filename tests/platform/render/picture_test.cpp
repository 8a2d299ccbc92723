// What the VGA shows: text colours through the palette registers with blink
// on and off, mode 12h through remapped palette registers and the colour
// select register, and when a frame is due.
#include "platform/render/picture.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/machine.h"

namespace dos {
namespace {

std::unique_ptr<Machine> PowerOn() { return std::make_unique<Machine>(); }

PictureCell CellAt(const Picture& p, int col, int row) {
  return p.cells[static_cast<size_t>(row * kColumns + col)];
}

TEST(Picture, TextColoursGoThroughThePaletteRegisters) {
  auto m = PowerOn();
  m->cells[0] = 'A', m->cells[1] = 0x6E;  // yellow on brown
  Picture p;
  ComposePicture(*m, p);
  EXPECT_EQ(CellAt(p, 0, 0).fg, 0x3E);
  EXPECT_EQ(CellAt(p, 0, 0).bg, 0x14) << "brown is DAC entry 14h, not 6";
  EXPECT_EQ(p.rgb[0x14], 0xAA5500u);
  m->attrc[14] = 0x01;  // yellow remapped to the blue entry
  ComposePicture(*m, p);
  EXPECT_EQ(CellAt(p, 0, 0).fg, 0x01);
}

// Attribute CFh: white on red blinking with blink on; white on light red
// (a bright background) with the mode control register's blink bit off.
TEST(Picture, BlinkBitIsBlinkOrBrightBackground) {
  auto m = PowerOn();
  m->cells[0] = '*', m->cells[1] = 0xCF;
  m->cells[2] = ' ', m->cells[3] = 0xCF;
  Picture p;
  ComposePicture(*m, p);
  EXPECT_EQ(CellAt(p, 0, 0).bg, 0x04);
  EXPECT_TRUE(CellAt(p, 0, 0).blink);
  EXPECT_FALSE(CellAt(p, 1, 0).blink) << "a blank cell shows the same either way";
  EXPECT_TRUE(p.Blinks());
  m->attrc[0x10] &= static_cast<uint8_t>(~0x08);
  ComposePicture(*m, p);
  EXPECT_EQ(CellAt(p, 0, 0).bg, 0x3C);
  EXPECT_EQ(CellAt(p, 0, 0).fg, 0x3F);
  EXPECT_FALSE(CellAt(p, 0, 0).blink);
}

TEST(Picture, Mode12hThroughPaletteAndColourSelect) {
  auto m = PowerOn();
  m->mode = kMode12h;
  m->attrc[0x10] = 0x01;
  m->planes[0][0] = 0x80;  // pixel 0: colour 1
  m->planes[2][0] = 0x40;  // pixel 1: colour 4
  m->attrc[1] = 0x1A;
  Picture p;
  ComposePicture(*m, p);
  ASSERT_FALSE(p.text);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 480);
  EXPECT_EQ(p.pixels[0], 0x1A);
  EXPECT_EQ(p.pixels[1], 0x04);
  EXPECT_EQ(p.pixels[2], 0x00);
  m->attrc[0x14] = 0x0E;  // colour select: bits 7-6 = 11, bits 5-4 = 10
  ComposePicture(*m, p);
  EXPECT_EQ(p.pixels[0], 0xDA);
  m->attrc[0x10] |= 0x80;  // bits 5-4 from colour select as well
  ComposePicture(*m, p);
  EXPECT_EQ(p.pixels[0], 0xEA);
}

TEST(Picture, GraphicsModesAndTheirShape) {
  auto m = PowerOn();
  Picture p;
  m->mode = kMode13h;
  m->frame[320 * 199 + 319] = 77;
  ComposePicture(*m, p);
  EXPECT_EQ(p.width * 1000 + p.height, 320200);
  EXPECT_EQ(p.pixels.back(), 77);
  EXPECT_EQ(p.aspect_w * 1000 + p.aspect_h, 4003);
  m->mode = kModeTweaked;
  m->frame[65535] = 9;
  ComposePicture(*m, p);
  EXPECT_EQ(p.width * 1000 + p.height, 256256);
  EXPECT_EQ(p.pixels.back(), 9);
  EXPECT_EQ(p.aspect_w, p.aspect_h) << "square on the monitor";
}

// A kept source is the same machine exactly when the machine composes the
// same picture: each change of a part that shows makes it differ, a change
// of video memory the mode does not read or of state no picture shows does not.
TEST(PictureSource, SameExactlyWhenThePictureIsTheSame) {
  struct Case {
    const char* what;
    int mode;
    void (*change)(Machine&);
  } cases[] = {
      {"nothing", kModeText, [](Machine&) {}},
      {"a DAC entry", kModeText, [](Machine& m) { m.dac[7].g ^= 1; }},
      {"a DAC entry no cell shows", kMode13h, [](Machine& m) { m.dac[200].r ^= 1; }},
      {"a palette register", kModeText, [](Machine& m) { m.attrc[1] ^= 1; }},
      {"a character", kModeText, [](Machine& m) { m.cells[2 * 1999] = 'x'; }},
      {"an attribute", kModeText, [](Machine& m) { m.cells[1] = 0x1F; }},
      {"the cursor's place", kModeText, [](Machine& m) { m.cursor_x = 5; }},
      {"the cursor's shape", kModeText, [](Machine& m) { m.cursor_shape = 0x2000; }},
      {"the mode", kModeText, [](Machine& m) { m.mode = kMode13h; }},
      {"a pixel", kMode13h, [](Machine& m) { m.frame[319 + 199 * 320] = 9; }},
      {"a pixel of the square mode", kModeTweaked, [](Machine& m) { m.frame[65535] = 9; }},
      {"a plane byte", kMode12h, [](Machine& m) { m.planes[3][38399] = 0x80; }},
      {"a plane byte in mode 13h", kMode13h, [](Machine& m) { m.planes[0][0] = 0xFF; }},
      {"a cell in mode 12h", kMode12h, [](Machine& m) { m.cells[0] = 'x'; }},
      {"the latches and the keyboard", kMode12h,
       [](Machine& m) {
         m.latches[0] = 0xFF;
         m.keyboard.scan_pending = true;
       }},
  };
  for (const Case& c : cases) {
    auto m = PowerOn();
    m->mode = c.mode;
    m->frame[100] = 3;
    m->planes[1][100] = 0x10;
    Picture before, after;
    ComposePicture(*m, before);
    PictureSource source;
    EXPECT_FALSE(source.Same(*m)) << "nothing kept yet";
    source.Keep(*m);
    c.change(*m);
    ComposePicture(*m, after);
    EXPECT_EQ(source.Same(*m), after == before) << c.what;
    // Compare tells a change of the DAC alone, after which the picture
    // needs its colours alone taken again.
    Picture recoloured = before;
    recoloured.rgb = after.rgb;
    const PictureSource::Change change = after == before       ? PictureSource::Change::kNone
                                         : after == recoloured ? PictureSource::Change::kPalette
                                                               : PictureSource::Change::kMore;
    EXPECT_EQ(source.Compare(*m), change) << c.what;
    if (change == PictureSource::Change::kPalette) {
      Picture palette_only = before;
      ComposePalette(*m, palette_only);
      EXPECT_TRUE(palette_only == after) << c.what;
      EXPECT_EQ(palette_only.pixels_id.value, before.pixels_id.value) << c.what;
      source.KeepPalette(*m);
      EXPECT_EQ(source.Compare(*m), PictureSource::Change::kNone) << c.what;
    }
    source.Forget();
    EXPECT_FALSE(source.Same(*m)) << c.what;
  }
}

TEST(FrameSchedule, FramesFollowTheProgramsTurnsOnTheRetraceGrid) {
  FrameSchedule f;
  EXPECT_EQ(f.Due(5000, false), 5000) << "the first frame at once";
  f.Shown(5000);
  EXPECT_EQ(f.Due(6000, false), FrameSchedule::kNever) << "nothing ran: nothing new";
  f.ProgramRan();
  EXPECT_EQ(f.Due(6000, false), kRetracePeriodUs) << "the next retrace";
  EXPECT_EQ(f.Due(50000, false), 50000) << "late: at once";
  f.Shown(3 * kRetracePeriodUs + 700);
  f.ProgramRan();
  EXPECT_EQ(f.Due(3 * kRetracePeriodUs + 800, false), 4 * kRetracePeriodUs)
      << "on the grid, not a period after the late frame";
  f.Invalidate();
  EXPECT_EQ(f.Due(123, false), 123);
}

TEST(FrameSchedule, ALookThatFoundNothingLeavesTheSlotToTheNextChange) {
  constexpr int64_t kSlot = 5 * kRetracePeriodUs;
  FrameSchedule f;
  f.Shown(kSlot - 100);
  f.ProgramRan();  // a key check
  ASSERT_EQ(f.Due(kSlot + 10, false), kSlot + 10);
  f.Looked(kSlot + 10);
  EXPECT_EQ(f.Due(kSlot + 20, false), FrameSchedule::kNever) << "no turn since the look";
  f.ProgramRan();  // the next palette step
  EXPECT_EQ(f.Due(kSlot + 30, false), kSlot + 30) << "at once, in the slot the look left free";
  f.Looked(kSlot + 30);  // found nothing again, in the same retrace
  f.ProgramRan();
  EXPECT_EQ(f.Due(kSlot + 40, false), kSlot + kRetracePeriodUs) << "a second look uses the slot up";
  f.Looked(kSlot + kRetracePeriodUs + 5);  // the program polls on: one look in the next retrace
  f.ProgramRan();
  EXPECT_EQ(f.Due(kSlot + kRetracePeriodUs + 6, false), kSlot + kRetracePeriodUs + 6);
}

TEST(FrameSchedule, ABlinkingPictureChangesWithTheBlinkSignal) {
  FrameSchedule f;
  f.Shown(1000);
  EXPECT_EQ(f.Due(2000, true), kBlinkHalfUs) << "at the signal's next edge";
  EXPECT_EQ(f.Due(kBlinkHalfUs + 5, true), kBlinkHalfUs + 5);
  EXPECT_TRUE(BlinkVisible(kBlinkHalfUs - 1));
  EXPECT_FALSE(BlinkVisible(kBlinkHalfUs));
  EXPECT_TRUE(BlinkVisible(2 * kBlinkHalfUs));
}

}  // namespace
}  // namespace dos
