// Pictures: the workbook's store of image bytes and their placements on sheets.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace xl {

// XLPictureType values; 255 when the bytes are not a known image.
int detectPictureType(std::span<const std::uint8_t> bytes);

// Width and height in pixels read from the image header, when the type
// gives them (PNG, JPEG, GIF, BMP/DIB; WMF/EMF from their frame at 96 dpi).
bool pictureDimensions(std::span<const std::uint8_t> bytes, int& width, int& height);

struct Picture {
  int type = 255;  // XLPictureType
  std::vector<std::uint8_t> bytes;
  int width = 0, height = 0;  // natural size in pixels (100 x 100 when the bytes give none)
};

// Where a picture sits on a sheet. Sizes and offsets are pixels; the
// bottom-right cell follows from the sheet's column widths and row heights.
struct PicturePlacement {
  int pictureId = 0;
  int row = 0, col = 0;          // top-left cell
  int offsetX = 0, offsetY = 0;  // within the top-left cell
  int width = 0, height = 0;
  double scale = 1.0;  // as placed by scale (1.0 when placed by size)
  int pos = 0;         // XLPosition
  int rowBottom = 0, colRight = 0;
  int offsetRight = 0, offsetBottom = 0;  // within the bottom-right cell
};

}  // namespace xl
