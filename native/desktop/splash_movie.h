// The start-up movie's player: one MP4 file read by libavformat, its video stream decoded by libavcodec
// and each picture scaled by libswscale to fill a view (aspect-fill: scaled to cover the view, the
// overflow cut off evenly on both sides). It has no clock of its own: the caller says which movie
// time is due, so the same ticks give the same pictures. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace native::desktop {

// A picture of w x h filling a view: the part of the picture (in its pixels) the view shows,
// scaled to the view's size.
struct AspectFill {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
AspectFill AspectFillFor(int32_t pictureW, int32_t pictureH, int32_t viewW, int32_t viewH);

class SplashMoviePlayer {
 public:
  // Opens a movie and decodes its first picture; null, with `error` saying why, when the file
  // cannot be read, has no video stream this decoder knows, is larger than kMaxSide or shows no
  // picture.
  static std::unique_ptr<SplashMoviePlayer> Open(const std::string& path, std::string& error);
  ~SplashMoviePlayer();
  SplashMoviePlayer(const SplashMoviePlayer&) = delete;
  SplashMoviePlayer& operator=(const SplashMoviePlayer&) = delete;

  // Back to the first picture; false when the file fails (error() says why).
  bool SeekToZero();
  // Shows the picture nearest `micros` after the start; false once the movie has played to its
  // end (the last picture's time and duration are past) or a read failed (error() set).
  bool AdvanceTo(int64_t micros);
  // Counts the pictures shown, so a caller redraws only when it changed.
  int64_t PictureNumber() const;
  // The picture shown, filling a view of w x h: packed RGBA, the bottom row first (a texture's
  // order).
  std::vector<uint32_t> Picture(int32_t viewW, int32_t viewH);
  int32_t Width() const;
  int32_t Height() const;
  const std::string& Error() const;

  static constexpr int32_t kMaxSide = 8192;

 private:
  struct Impl;
  explicit SplashMoviePlayer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace native::desktop
