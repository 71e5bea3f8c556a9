// The data build's pixel art: every sheet is drawn from its layout rows by seeded recipes in one
// isometric style (ground diamonds 60 x 30 shown as 60 x 29 pictures, 15 pixels per height level,
// buildings 60, 90 or 120 wide, light from the upper left, outlines one shade darker than the
// face they close). A hand-drawn PNG named <sheet>.<cell>.png replaces the generated cell.
//
// Layout table columns: sheet, cell, x, y, w, h, cols, rows, recipe, args. A row draws cols x rows
// cells of w x h from (x, y); args are key=value words in which $c, $r and $i stand for the
// cell's column, row and running index. A sheet is as large as its cells reach.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/gfx/image_codec.h"
#include "tools/tsv/tsv.h"

namespace vmf_tools::art {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Named base colours; a shade step lightens (positive) or darkens (negative) one step.
class Palette {
 public:
  static Palette Read(const std::string& path);
  static Palette Parse(const std::string& text, const std::string& name);
  bool Has(const std::string& name) const { return colours_.count(name) != 0; }
  // A palette name, or #RRGGBB. An unknown name raises DataError.
  Rgb Get(const std::string& name) const;
  static Rgb Shade(Rgb c, int step);
  size_t Size() const { return colours_.size(); }

 private:
  std::map<std::string, Rgb> colours_;
};

struct Cell {
  std::string sheet, name, recipe;
  int x = 0, y = 0, w = 0, h = 0, cols = 1, rows = 1;
  std::map<std::string, std::string> args;  // before substitution
  std::string file;
  int line = 0;
};

struct Sheet {
  std::string name;
  std::vector<Cell> cells;
  int width = 0, height = 0;
};

// Sheets in the order their first row names them.
std::vector<Sheet> ReadLayout(const std::string& path);
std::vector<Sheet> ParseLayout(const Tsv& table);

// The recipe names the generator knows.
std::vector<std::string> RecipeNames();

// Draws the sheet; png folder (may be empty) holds the overrides. Same inputs, same pixels.
engine::RgbaImage DrawSheet(const Sheet& sheet, const Palette& palette, const std::string& pngFolder);

}  // namespace vmf_tools::art
