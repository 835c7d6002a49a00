#pragma once

#include <string>

namespace xl {

struct Comment {
  std::u32string text;
  std::u32string author;
  int width = 0;   // pixels; 0 = the default box (129 x 75)
  int height = 0;
  bool visible = false;
};

inline constexpr int kDefaultCommentWidth = 129;
inline constexpr int kDefaultCommentHeight = 75;

}  // namespace xl
