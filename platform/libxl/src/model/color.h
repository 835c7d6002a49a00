// Colour values and the 56-colour palette.
//
// A colour value is an int: 8..63 name palette entries, 64/65 the system
// foreground/background, 81 the tooltip colour, 127 "none", 32767
// "automatic"; a packed RGB value 0x40000000 | r<<16 | g<<8 | b (bit 30 set)
// is accepted everywhere in either mode. xlBookColorPackW gives the nearest
// palette entry in palette mode and the packed value in RGB mode.
#pragma once

#include <array>
#include <cstdint>

namespace xl {

inline constexpr int kRgbColorFlag = 0x40000000;
inline constexpr int kPaletteFirst = 8;
inline constexpr int kPaletteSize = 56;
inline constexpr int kColorDefaultForeground = 64;
inline constexpr int kColorDefaultBackground = 65;
inline constexpr int kColorTooltip = 81;
inline constexpr int kColorNone = 127;
inline constexpr int kColorAuto = 32767;

inline constexpr bool isRgbColor(int color) { return (color & 0x7f000000) == kRgbColorFlag; }
inline constexpr int packRgb(int r, int g, int b) {
  return kRgbColorFlag | ((r & 0xff) << 16) | ((g & 0xff) << 8) | (b & 0xff);
}

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

class Palette {
 public:
  Palette();  // the BIFF8 default palette

  // index 8..63
  Rgb entry(int index) const;
  void setEntry(int index, Rgb rgb);
  bool isDefault() const;
  void reset();

  // The palette index (8..63) closest to rgb (squared distance, ties to the
  // lower index).
  int nearest(Rgb rgb) const;

  // The RGB a colour value stands for. False for values that are neither a
  // palette entry, a special colour nor a packed RGB (r,g,b then 0).
  bool resolve(int color, Rgb& out) const;

 private:
  std::array<Rgb, kPaletteSize> entries_;
};

const std::array<Rgb, kPaletteSize>& defaultPalette();

// The workbook's colour for r,g,b (components taken modulo 256).
int packColor(const Palette& palette, bool rgbMode, int r, int g, int b);

}  // namespace xl
