/*
 * Finds label texts too wide for their pictures. LabelPictures joins each label row with its text
 * for one layout, and CheckLabelWidths measures those texts with the caller's function and adds to
 * the problem list, so one run can report them all.
 */
#include "tools/data_gen/labels_check.h"

namespace datagen {
namespace {

// Only spaces are trimmed; a text of nothing but spaces becomes empty.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<LabelPicture> LabelPictures(const vmf_tools::Tsv& labels, const TextSet& texts, bool base) {
  std::vector<LabelPicture> out;
  for (const vmf_tools::TsvRow& row : labels.rows) {
    LabelPicture p;
    p.line = row.line;
    const std::string& id = row.Get(base ? "text" : "text_other");
    // A row with no id, or an id that is not found, keeps an empty text, which CheckLabelWidths
    // skips; the picture itself still goes into the list.
    if (const TextRow* text = id.empty() ? nullptr : texts.Find(id)) p.text = Trimmed(base ? text->ja : text->en);
    p.flag = row.Int("flag");
    p.x = base ? row.Int("x") : 0;
    p.y = row.Int(base ? "y" : "y_other");
    p.width = row.Int(base ? "width" : "width_other");
    out.push_back(p);
  }
  return out;
}

void CheckLabelWidths(const std::string& path, const std::vector<LabelPicture>& pictures,
                      const std::function<int(const std::string&)>& measure, std::vector<std::string>& problems) {
  for (const LabelPicture& p : pictures) {
    if (p.text.empty()) continue;
    const int w = measure(p.text);
    // A text exactly as wide as its picture fits.
    if (w > p.width)
      problems.push_back(path + ":" + std::to_string(p.line) + ": label '" + p.text + "' is " + std::to_string(w) +
                         " pixels wide, its picture " + std::to_string(p.width));
  }
}

}  // namespace datagen
