/*
 * Drives the FFmpeg libraries from raw RGBA pictures to a finished file. WriteMovie sets up the
 * container, encoder and scaler, then converts each picture into one reused frame and passes it to
 * Send, which empties the encoder into the file. Encoding owns the FFmpeg objects and Check turns
 * error codes into DataError, so a throw at any step still releases them. The order is fixed:
 * header, pictures, a final Send without a picture, trailer.
 */
#include "tools/start_up_movie/movie_writer.h"

#include "tools/tsv/tsv.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace vmf_tools::movie {

namespace {

// Frees what it was given however the writing ends.
struct Encoding {
  // All start as null, which the freeing calls accept, so the destructor works however far the
  // setup got.
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  // Set only once avio_open has succeeded, so the destructor closes no file that was never opened.
  bool opened = false;
  ~Encoding() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
    // Has to precede freeing the format context, which holds pb but does not close it.
    if (format && opened) avio_closep(&format->pb);
    avformat_free_context(format);
  }
};

// FFmpeg reports failure as a negative number; zero and positive results pass.
void Check(int r, const std::string& path, const char* what) {
  if (r >= 0) return;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(r, text, sizeof text);
  throw DataError(path + ": cannot " + what + ": " + text);
}

// Sends one picture (none: the end) and writes every packet the encoder gives back.
void Send(Encoding& e, AVStream* stream, const AVFrame* frame, const std::string& path) {
  Check(avcodec_send_frame(e.codec, frame), path, "encode");
  for (;;) {
    const int r = avcodec_receive_packet(e.codec, e.packet);
    // EAGAIN means the encoder wants another picture, EOF that it is empty after the end was sent.
    // Reading until one of them appears leaves room for the next picture.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    Check(r, path, "encode");
    // The encoder counts in 1/fps, but writing the header may have changed the stream's unit: at
    // 30 fps and a unit of 1/15360, time 1 becomes 512.
    av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
    e.packet->stream_index = stream->index;
    // Takes over the packet's data and leaves the packet blank, ready for the next turn.
    Check(av_interleaved_write_frame(e.format, e.packet), path, "write");
  }
}

}  // namespace

void WriteMovie(const std::string& path, int w, int h, int frames, int fps,
                const std::function<engine::RgbaImage(int)>& picture) {
  if (frames < 1 || fps < 1) throw DataError(path + ": a movie needs a picture and a rate");
  // YUV 4:2:0 stores one colour sample for each 2 x 2 pixels. Both argument checks come before the
  // file is opened, so bad values leave an existing file untouched.
  if (w <= 0 || h <= 0 || w % 2 || h % 2) throw DataError(path + ": the picture size must be even");
  Encoding e;
  Check(avformat_alloc_output_context2(&e.format, nullptr, "mp4", path.c_str()), path, "make the file");
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) throw DataError(path + ": no MPEG-4 encoder");
  AVStream* stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(encoder);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!stream || !e.codec || !e.frame || !e.packet) throw DataError(path + ": out of memory");
  e.codec->width = w;
  e.codec->height = h;
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one picture, so the picture's index serves as its time stamp below.
  e.codec->time_base = AVRational{1, fps};
  e.codec->framerate = AVRational{fps, 1};
  // A key frame at least once a second; without B-frames, packets come out in display order.
  e.codec->gop_size = fps;
  e.codec->max_b_frames = 0;
  e.codec->thread_count = 1;
  // A fixed quantiser: the size follows the pictures, the quality stays even.
  e.codec->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
  // Quantiser 3 in FFmpeg's lambda units; each frame has to carry the same value in its quality
  // field.
  e.codec->global_quality = FF_QP2LAMBDA * 3;
  // MP4 keeps the codec's setup data in the file's header; the flag only works if set before the
  // encoder is opened.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(e.codec, encoder, nullptr), path, "open the encoder");
  // Copied after opening, because opening fills in that setup data, and before the header is
  // written from it.
  Check(avcodec_parameters_from_context(stream->codecpar, e.codec), path, "describe the stream");
  stream->time_base = e.codec->time_base;
  stream->avg_frame_rate = e.codec->framerate;
  Check(avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE), path, "open");
  e.opened = true;
  Check(avformat_write_header(e.format, nullptr), path, "write the header");

  e.frame->format = e.codec->pix_fmt;
  e.frame->width = w;
  e.frame->height = h;
  // Allocates from the format and size set just above, so those must come first.
  Check(av_frame_get_buffer(e.frame, 0), path, "make a picture");
  e.scaler = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR | SWS_BITEXACT, nullptr,
                            nullptr, nullptr);
  if (!e.scaler) throw DataError(path + ": cannot convert the pictures");
  for (int i = 0; i < frames; ++i) {
    const engine::RgbaImage p = picture(i);
    // The scaler reads h rows of w * 4 bytes, so a smaller picture would be read past its end.
    if (p.width != w || p.height != h) throw DataError(path + ": the pictures differ in size");
    // The encoder may still hold the last picture's buffer; this gives the frame a fresh one in
    // that case.
    Check(av_frame_make_writable(e.frame), path, "make a picture");
    const uint8_t* src[4] = {p.pixels.data(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {w * 4, 0, 0, 0};
    sws_scale(e.scaler, src, srcStride, 0, h, e.frame->data, e.frame->linesize);
    e.frame->pts = i;
    e.frame->quality = e.codec->global_quality;
    Send(e, stream, e.frame, path);
  }
  // Fetches the packets the encoder still holds; the trailer must wait for them because it
  // completes the index that players need.
  Send(e, stream, nullptr, path);
  Check(av_write_trailer(e.format), path, "finish");
}

}  // namespace vmf_tools::movie
