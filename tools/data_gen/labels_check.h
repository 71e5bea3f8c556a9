// The pictures of the label sheets: one per label row and layout, with the text the row shows
// and the width of its picture. A label whose text is wider than its picture fails the build.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/data_gen/texts_check.h"
#include "tools/tsv/tsv.h"

namespace datagen {

struct LabelPicture {
  int line = 0;      // of the row in the label table
  std::string text;  // trimmed, in the layout's language
  int flag = 0, x = 0, y = 0, width = 0;
};

// The base layout shows the Japanese texts packed several to a row; the other layout the English
// texts, each at x 0 on a row of its own.
std::vector<LabelPicture> LabelPictures(const vmf_tools::Tsv& labels, const TextSet& texts, bool base);
// Appends a problem for every picture whose text `measure` finds wider than the picture.
void CheckLabelWidths(const std::string& path, const std::vector<LabelPicture>& pictures,
                      const std::function<int(const std::string&)>& measure, std::vector<std::string>& problems);

}  // namespace datagen
