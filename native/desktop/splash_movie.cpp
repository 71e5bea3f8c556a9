#include "native/desktop/splash_movie.h"

#include <algorithm>
#include <cmath>

#if VMF_HAVE_LIBAV
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}
#endif

namespace native::desktop {

AspectFill AspectFillFor(int32_t pictureW, int32_t pictureH, int32_t viewW, int32_t viewH) {
  AspectFill f;
  if (pictureW <= 0 || pictureH <= 0 || viewW <= 0 || viewH <= 0) return f;
  const double scale = std::max(static_cast<double>(viewW) / pictureW, static_cast<double>(viewH) / pictureH);
  f.width = std::clamp(static_cast<int32_t>(std::lround(viewW / scale)), 1, pictureW);
  f.height = std::clamp(static_cast<int32_t>(std::lround(viewH / scale)), 1, pictureH);
  f.x = (pictureW - f.width) / 2;
  f.y = (pictureH - f.height) / 2;
  return f;
}

#if VMF_HAVE_LIBAV

namespace {

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

}  // namespace

struct SplashMoviePlayer::Impl {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  int stream = -1;
  AVRational timeBase{1, 1};
  int64_t startPts = 0;
  int64_t frameMicros = 0;  // one picture's duration
  FramePtr shown{av_frame_alloc()}, next{av_frame_alloc()};
  bool hasShown = false, hasNext = false;
  int64_t shownMicros = 0, nextMicros = 0;
  bool drained = false;  // the decoder has given its last picture
  bool flushing = false;
  int64_t pictures = 0;
  std::string error;

  ~Impl() {
    sws_freeContext(scaler);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  int64_t MicrosOf(const AVFrame& f) const {
    int64_t pts = f.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = f.pts;
    if (pts == AV_NOPTS_VALUE) return pictures * frameMicros;
    return av_rescale_q(pts - startPts, timeBase, AVRational{1, 1000000});
  }

  // The decoder's next picture into `out`: 1 a picture, 0 the end, -1 a failure (error set).
  int Decode(AVFrame* out) {
    for (;;) {
      const int got = avcodec_receive_frame(codec, out);
      if (got == 0) {
        if (out->width != codec->width || out->height != codec->height || out->width <= 0 || out->height <= 0) {
          error = "the picture size changes inside the movie";
          return -1;
        }
        return 1;
      }
      if (got == AVERROR_EOF) return 0;
      if (got != AVERROR(EAGAIN)) {
        error = "cannot decode: " + AvError(got);
        return -1;
      }
      if (flushing) return 0;
      const int read = av_read_frame(format, packet);
      if (read == AVERROR_EOF) {
        flushing = true;
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (read < 0) {
        error = "cannot read: " + AvError(read);
        return -1;
      }
      if (packet->stream_index != stream) {
        av_packet_unref(packet);
        continue;
      }
      const int sent = avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        error = "cannot decode: " + AvError(sent);
        return -1;
      }
    }
  }

  // Makes sure the picture after the shown one is waiting, unless the stream has ended.
  bool FillNext() {
    if (hasNext || drained) return true;
    const int r = Decode(next.get());
    if (r < 0) return false;
    if (r == 0) {
      drained = true;
      return true;
    }
    hasNext = true;
    nextMicros = MicrosOf(*next);
    return true;
  }

  void TakeNext() {
    std::swap(shown, next);
    av_frame_unref(next.get());
    hasShown = true;
    hasNext = false;
    shownMicros = nextMicros;
    ++pictures;
  }
};

SplashMoviePlayer::SplashMoviePlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SplashMoviePlayer::~SplashMoviePlayer() = default;

std::unique_ptr<SplashMoviePlayer> SplashMoviePlayer::Open(const std::string& path, std::string& error) {
  // The caller logs what failed, in one line; the libraries' own messages would add more.
  av_log_set_level(AV_LOG_QUIET);
  auto m = std::make_unique<Impl>();
  // Only the MP4 reader: whatever else the file may hold is not a movie here.
  int r = avformat_open_input(&m->format, path.c_str(), av_find_input_format("mp4"), nullptr);
  if (r < 0) {
    error = "cannot open: " + AvError(r);
    return nullptr;
  }
  r = avformat_find_stream_info(m->format, nullptr);
  if (r < 0) {
    error = "cannot read the streams: " + AvError(r);
    return nullptr;
  }
  const AVCodec* decoder = nullptr;
  m->stream = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (m->stream < 0 || !decoder) {
    error = "no video stream this decoder knows";
    return nullptr;
  }
  AVStream* s = m->format->streams[m->stream];
  const AVCodecParameters* par = s->codecpar;
  if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide) {
    error = "the picture size " + std::to_string(par->width) + " x " + std::to_string(par->height) + " is refused";
    return nullptr;
  }
  m->codec = avcodec_alloc_context3(decoder);
  m->packet = av_packet_alloc();
  if (!m->codec || !m->packet || !m->shown || !m->next) {
    error = "out of memory";
    return nullptr;
  }
  avcodec_parameters_to_context(m->codec, par);
  // One thread: a picture is ready as soon as its packet went in, the same on every machine.
  m->codec->thread_count = 1;
  r = avcodec_open2(m->codec, decoder, nullptr);
  if (r < 0) {
    error = "cannot open the decoder: " + AvError(r);
    return nullptr;
  }
  m->timeBase = s->time_base;
  m->startPts = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
  AVRational rate = av_guess_frame_rate(m->format, s, nullptr);
  if (rate.num <= 0 || rate.den <= 0) rate = AVRational{30, 1};
  m->frameMicros = av_rescale_q(1, av_inv_q(rate), AVRational{1, 1000000});
  std::unique_ptr<SplashMoviePlayer> player(new SplashMoviePlayer(std::move(m)));
  if (!player->SeekToZero()) {
    error = player->Error();
    return nullptr;
  }
  return player;
}

bool SplashMoviePlayer::SeekToZero() {
  Impl& m = *impl_;
  if (!m.error.empty()) return false;
  if (m.hasShown || m.hasNext || m.drained || m.flushing) {
    const int r = av_seek_frame(m.format, m.stream, m.startPts, AVSEEK_FLAG_BACKWARD);
    if (r < 0) {
      m.error = "cannot seek: " + AvError(r);
      return false;
    }
    avcodec_flush_buffers(m.codec);
  }
  m.hasShown = m.hasNext = m.drained = m.flushing = false;
  if (!m.FillNext()) return false;
  if (!m.hasNext) {
    m.error = "no picture";
    return false;
  }
  m.TakeNext();
  m.shownMicros = 0;  // the first picture is the start, whatever its time stamp
  return true;
}

bool SplashMoviePlayer::AdvanceTo(int64_t micros) {
  Impl& m = *impl_;
  if (!m.error.empty()) return false;
  // The picture nearest the time is shown: ticks and time stamps round differently.
  const int64_t due = micros + m.frameMicros / 2;
  for (;;) {
    if (!m.FillNext()) return false;
    if (!m.hasNext || m.nextMicros > due) break;
    m.TakeNext();
  }
  return m.hasNext || due < m.shownMicros + m.frameMicros;
}

int64_t SplashMoviePlayer::PictureNumber() const { return impl_->pictures; }
int32_t SplashMoviePlayer::Width() const { return impl_->codec->width; }
int32_t SplashMoviePlayer::Height() const { return impl_->codec->height; }
const std::string& SplashMoviePlayer::Error() const { return impl_->error; }

std::vector<uint32_t> SplashMoviePlayer::Picture(int32_t viewW, int32_t viewH) {
  Impl& m = *impl_;
  std::vector<uint32_t> out(static_cast<size_t>(std::max(viewW, 0)) * static_cast<size_t>(std::max(viewH, 0)));
  if (out.empty() || !m.hasShown) return out;
  // Only the part the view shows is scaled, so the work and memory follow the view's size.
  const AspectFill fill = AspectFillFor(m.shown->width, m.shown->height, viewW, viewH);
  FramePtr part(av_frame_clone(m.shown.get()));
  if (!part) return out;
  part->crop_left = static_cast<size_t>(fill.x);
  part->crop_right = static_cast<size_t>(m.shown->width - fill.x - fill.width);
  part->crop_top = static_cast<size_t>(fill.y);
  part->crop_bottom = static_cast<size_t>(m.shown->height - fill.y - fill.height);
  if (av_frame_apply_cropping(part.get(), AV_FRAME_CROP_UNALIGNED) < 0) return out;
  m.scaler = sws_getCachedContext(m.scaler, part->width, part->height, static_cast<AVPixelFormat>(part->format), viewW,
                                  viewH, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!m.scaler) return out;
  // Rows written from the bottom up: the view's top row lands last.
  uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(&out[static_cast<size_t>(viewH - 1) * viewW]), nullptr, nullptr,
                        nullptr};
  const int strides[4] = {-viewW * 4, 0, 0, 0};
  sws_scale(m.scaler, part->data, part->linesize, 0, part->height, planes, strides);
  // Movies carry no alpha: the picture is opaque.
  for (uint32_t& p : out) p |= 0xFF000000u;
  return out;
}

#else  // built without FFmpeg (a program that shows no pictures): no movie opens

struct SplashMoviePlayer::Impl {
  std::string error;
};

SplashMoviePlayer::SplashMoviePlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SplashMoviePlayer::~SplashMoviePlayer() = default;

std::unique_ptr<SplashMoviePlayer> SplashMoviePlayer::Open(const std::string&, std::string& error) {
  error = "this program plays no movies";
  return nullptr;
}

bool SplashMoviePlayer::SeekToZero() { return false; }
bool SplashMoviePlayer::AdvanceTo(int64_t) { return false; }
int64_t SplashMoviePlayer::PictureNumber() const { return 0; }
int32_t SplashMoviePlayer::Width() const { return 0; }
int32_t SplashMoviePlayer::Height() const { return 0; }
const std::string& SplashMoviePlayer::Error() const { return impl_->error; }
std::vector<uint32_t> SplashMoviePlayer::Picture(int32_t, int32_t) { return {}; }

#endif

}  // namespace native::desktop
